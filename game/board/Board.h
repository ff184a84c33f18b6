#pragma once

#include "framework/app/DialogListener.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The 8x8 gem board, a sliding panel of the game. Board units: a virtual
// screen 1200 high; a cell is 128 units, the board 1024 units square.
class Board : public Qv3Widget, public DialogListener {
public:
    Board();
    ~Board() override;

    // A dialog of the application has closed.
    virtual void DialogClosed(int) {}
    void DialogButtonDepress(int, int) override {}

    int GetColX(int col) const { return col * 128; }
    int GetRowY(int row) const { return row * 128; }
    // The board's corner in board units (BOARD_X, BOARD_Y scaled to 1200 high).
    virtual int GetBoardX();
    virtual int GetBoardY();
    int GetBoardCenterX() { return GetBoardX() + 512; }
    int GetBoardCenterY() { return GetBoardY() + 512; }
    // The centre of the board's control column, in board units.
    virtual int GetUICenterX();
    // The game's time limit in seconds; 0 without one.
    virtual int GetTimeLimit() { return 0; }
};

} // namespace Vilo
