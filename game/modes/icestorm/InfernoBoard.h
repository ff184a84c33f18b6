#pragma once

#include "game/board/Board.h"

namespace Vilo {

// The board of the Ice Storm mode.
class InfernoBoard : public Board {
public:
    // The highest column combo reached in the current game.
    int mMaxCombo = 0;
};

} // namespace Vilo
