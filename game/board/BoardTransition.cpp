// What the level transition asks of the board.
#include "game/board/Board.h"
#include "game/board/Piece.h"

namespace Vilo {

void Board::MoveRazeOffscreen() {
    for (int row = 0; row < kSize; ++row)
        for (Piece* piece : mGrid[row])
            if (piece != nullptr) piece->mY = static_cast<float>(GetBoardY() - 1408 + kCell * row);
}

} // namespace Vilo
