#include "game/menus/EndGameFacts.h"

#include <algorithm>
#include <iterator>

#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"

namespace Vilo {

static_assert(std::size(EndGameFacts{}.pokerHandCounts) == PokerBoard::kHands);

EndGameFacts ReadEndGameFacts(Board* board) {
    EndGameFacts facts;
    if (auto* speed = dynamic_cast<SpeedBoard*>(board)) facts.lightningBonusSeconds = speed->mTotalBonusSeconds;
    if (auto* poker = dynamic_cast<PokerBoard*>(board)) {
        facts.pokerBestHandPoints = poker->mBestHandPoints;
        facts.pokerHandsPlayed = poker->mHandsPlayed;
        facts.pokerSkullsBusted = poker->mSkullsBusted;
        facts.pokerCoinFlips = poker->mHandCounts[0];
        std::copy(std::begin(poker->mHandCounts) + 1, std::end(poker->mHandCounts), facts.pokerHandCounts);
    }
    return facts;
}

} // namespace Vilo
