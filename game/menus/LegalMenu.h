#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The legal screen (interface slot 20).
class LegalMenu : public Qv3Widget {
public:
    LegalMenu() : Qv3Widget(20, true, 17) {}
};

} // namespace Vilo
