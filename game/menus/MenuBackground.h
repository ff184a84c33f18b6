#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The backdrop behind every menu screen (interface slot 0).
class MenuBackground : public Qv3Widget {
public:
    MenuBackground() : Qv3Widget(0, false, 0) { mIsSlidingMenu = false; }
};

} // namespace Vilo
