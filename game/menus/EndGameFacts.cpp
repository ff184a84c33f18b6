/*
 * Collects the mode-specific figures of a finished game by testing what kind of board it is; a
 * null board fails each cast and yields zeros throughout.
 */
#include "game/menus/EndGameFacts.h"

#include <algorithm>
#include <iterator>

#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

// Stops the build if the fixed array size in the header and the board's number of hands drift
// apart.
static_assert(std::size(EndGameFacts{}.pokerHandCounts) == PokerBoard::kHands);

EndGameFacts ReadEndGameFacts(Board* board) {
    EndGameFacts facts;
    if (auto* speed = dynamic_cast<SpeedBoard*>(board)) facts.lightningBonusSeconds = speed->mTotalBonusSeconds;
    if (auto* poker = dynamic_cast<PokerBoard*>(board)) {
        facts.pokerBestHandPoints = poker->mBestHandPoints;
        facts.pokerHandsPlayed = poker->mHandsPlayed;
        facts.pokerSkullsBusted = poker->mSkullsBusted;
        facts.pokerCoinFlips = poker->mHandCounts[0];
        // Entry 0 went to the coin flips above, so hand value n lands at index n - 1.
        std::copy(std::begin(poker->mHandCounts) + 1, std::end(poker->mHandCounts), facts.pokerHandCounts);
    }
    auto* quest = dynamic_cast<QuestBoard*>(board);
    if (auto* dig = quest != nullptr ? dynamic_cast<DigGoal*>(quest->mQuestGoal.get()) : nullptr) {
        facts.digDepthMetres = dig->GetDepthMetres();
        facts.digBestTreasure = dig->GetBestArtifact().second;
        std::copy(std::begin(dig->mCollectedCounts), std::end(dig->mCollectedCounts), facts.digTreasure);
    }
    return facts;
}

} // namespace Vilo
