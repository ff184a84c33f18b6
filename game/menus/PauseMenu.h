#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The in-game pause screen (interface slot 7).
class PauseMenu : public Qv3Widget {
public:
    PauseMenu() : Qv3Widget(7, true, 17) {}
    // The mode whose options the screen offers.
    virtual void SetMode(int gameMode) { mGameMode = gameMode; }
    int mGameMode = 0;
};

} // namespace Vilo
