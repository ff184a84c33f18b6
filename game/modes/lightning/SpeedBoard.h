#pragma once

#include "game/board/Board.h"

namespace Vilo {

// The board of the Lightning mode.
class SpeedBoard : public Board {
public:
    // The score when the Last Hurrah began.
    int mLastHurrahScore = 0;
    // How full the time bar is (0 to 1); the bar-fill bolt ends there.
    float mTimeBarFraction = 0;
};

} // namespace Vilo
