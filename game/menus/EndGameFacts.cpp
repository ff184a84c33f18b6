#include "game/menus/EndGameFacts.h"

#include "game/modes/lightning/SpeedBoard.h"

namespace Vilo {

EndGameFacts ReadEndGameFacts(Board* board) {
    EndGameFacts facts;
    if (auto* speed = dynamic_cast<SpeedBoard*>(board)) facts.lightningBonusSeconds = speed->mTotalBonusSeconds;
    return facts;
}

} // namespace Vilo
