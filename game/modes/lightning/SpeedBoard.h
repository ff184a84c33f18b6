#pragma once

#include "game/board/Board.h"

namespace Vilo {

// The board of the Lightning mode.
class SpeedBoard : public Board {
public:
    // The score when the Last Hurrah began.
    int mLastHurrahScore = 0;
};

} // namespace Vilo
