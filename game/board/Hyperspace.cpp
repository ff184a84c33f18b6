// The board's side of a level transition: the two slides the whirlpool waits on.
#include "game/board/Board.h"
#include "game/board/HyperspaceWhirlpool.h"

namespace Vilo {

void Board::UpdateBoardTransition(bool out) {
    // Going out the frame opens; coming back it closes.
    if (!OpenBoardFrame(out)) return;
    if (auto* whirlpool = dynamic_cast<HyperspaceWhirlpool*>(mHyperspace)) whirlpool->mBoardTransitionRunning = false;
}

void Board::UpdateSlidingHUD(bool out) {
    if (!SlideHUD(out)) return;
    if (auto* whirlpool = dynamic_cast<HyperspaceWhirlpool*>(mHyperspace)) whirlpool->mHUDSliding = false;
}

} // namespace Vilo
