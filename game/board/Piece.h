#pragma once

namespace Vilo {

class Board;

// One gem of the board; its position is in board units relative to the
// board's corner.
class Piece {
public:
    explicit Piece(Board* board) : mBoard(board) {}

    // The position on the screen, in board units; CX and CY its centre.
    float GetScreenX();
    float GetScreenY();
    float CX() { return GetScreenX() + 64; }
    float CY() { return GetScreenY() + 64; }

    Board* mBoard;
    float mX = 0;
    float mY = 0;
};

} // namespace Vilo
