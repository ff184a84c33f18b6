#pragma once

#include "game/board/Board.h"

namespace Vilo {

// The board of the Butterflies mode.
class ButterflyBoard : public Board {
public:
    // Butterflies flying off the board; kept by the butterfly effects.
    int mButterflyCount = 0;
};

} // namespace Vilo
