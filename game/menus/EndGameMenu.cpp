#include "game/menus/EndGameMenu.h"

#include "game/board/Board.h"

namespace Vilo {

void EndGameMenu::GetStatsFromBoard(Board* board) {
    if (board == nullptr) return;
    mScore = board->mPoints;
    mLevel = board->mLevel;
}

} // namespace Vilo
