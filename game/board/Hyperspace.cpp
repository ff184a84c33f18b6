// The board's side of a level transition: the two slides the whirlpool waits on.
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/HyperspaceWhirlpool.h"

namespace Vilo {

void Board::UpdateBoardTransition(bool) {
    if (boardapp::AdvanceCurve(mBoardTransitionCurve)) return;
    if (auto* whirlpool = dynamic_cast<HyperspaceWhirlpool*>(mHyperspace)) whirlpool->mBoardTransitionRunning = false;
}

void Board::UpdateSlidingHUD(bool) {
    if (boardapp::AdvanceCurve(mHUDSlideCurve)) return;
    if (auto* whirlpool = dynamic_cast<HyperspaceWhirlpool*>(mHyperspace)) whirlpool->mHUDSliding = false;
}

} // namespace Vilo
