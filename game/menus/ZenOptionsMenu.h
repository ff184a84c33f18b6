#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The Zen options screen (interface slot 21).
class ZenOptionsMenu : public Qv3Widget {
public:
    ZenOptionsMenu() : Qv3Widget(21, true, 17) {}
};

} // namespace Vilo
