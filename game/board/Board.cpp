#include "game/board/Board.h"

#include "game/app/Qv3App.h"
#include "game/board/LayoutConstants.h"

namespace Vilo {

namespace {

int ScreenHeight() { return gApp != nullptr ? gApp->mHeight : 0; }

int ToBoardUnits(int pixels) {
    const int height = ScreenHeight();
    return height != 0 ? pixels * 1200 / height : 0;
}

} // namespace

Board::Board() : Qv3Widget(1, false, 17) {}

Board::~Board() {
    if (gApp != nullptr && gApp->mBoard == this) gApp->mBoard = nullptr;
}

int Board::GetBoardX() { return ToBoardUnits(BOARD_X); }

int Board::GetBoardY() { return ToBoardUnits(BOARD_Y); }

int Board::GetUICenterX() { return ToBoardUnits(BOARD_UI_SCORE_CENTER_X); }

} // namespace Vilo
