// The board as a sliding panel: it loads its content when shown, fades rather
// than slides out, and never moves for a dialog; and what the level transition
// asks of it.
#include "game/board/Board.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

// The curve-table entries of the board's show and of its fade out.
constexpr int kShowCurve = 24;
constexpr int kFadeOutCurve = 27;

} // namespace

void Board::Show() {
    if (mWidgetState != STATE_SHOWN) LoadContent(false);
    Qv3Widget::Show();
    Resize(0, mY, mWidth, mHeight);
    ResetFadedBack(false);
}

void Board::Hide() {
    Qv3Widget::Hide();
    CopyCurve(kFadeOutCurve, false);
    mTransition = TRANSITION_NONE;
}

int Board::GetShowCurve() { return kShowCurve; }

bool Board::SlideForDialog(bool, Qv3Dialog*, Qv3ButtonType) {
    Resize(0, mY, mWidth, mHeight);
    return false;
}

void Board::MoveRazeOffscreen() {
    for (int row = 0; row < kSize; ++row)
        for (Piece* piece : mGrid[row])
            if (piece != nullptr) piece->mY = static_cast<float>(GetBoardY() - 1408 + kCell * row);
}

} // namespace Vilo
