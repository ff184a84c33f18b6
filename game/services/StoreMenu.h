#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The store screen (interface slot 23).
class StoreMenu : public Qv3Widget {
public:
    StoreMenu() : Qv3Widget(23, true, 17) {}
};

} // namespace Vilo
