#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The main menu's options panel (interface slot 5); it expands over the menu.
class MainMenuOptions : public Qv3Widget {
public:
    MainMenuOptions() : Qv3Widget(5, false, 0) {}
    bool mExpanded = false;
};

} // namespace Vilo
