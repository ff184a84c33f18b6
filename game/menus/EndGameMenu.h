#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The end-of-game screen. The rank bar it shows calls DoRankUp on every rank
// passed while counting.
class EndGameMenu : public Qv3Widget {
public:
    EndGameMenu() : Qv3Widget(10, true, 17) {}

    // Starts the screen's rank-up animation.
    virtual void DoRankUp() {}
};

} // namespace Vilo
