#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The options screen's list of controls.
class OptionsContainer : public Qv3Widget {
public:
    OptionsContainer() : Qv3Widget(9, false, 0) { mIsSlidingMenu = false; }
    // Lays the controls out again for the current options.
    virtual void ReorganizeLayout() { ++mLayoutCount; }
    int mLayoutCount = 0;
};

// The options screen (interface slot 9).
class OptionsMenu : public Qv3Widget {
public:
    OptionsMenu() : Qv3Widget(9, true, 17) {}
    OptionsContainer mOptionsContainer;
};

} // namespace Vilo
