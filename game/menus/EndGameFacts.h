#pragma once

namespace Vilo {

class Board;

// What the end-game pages read of a finished game beyond the board core's
// statistics: the Lightning board's collected bonus time, the Poker board's
// hand statistics and the Diamond Mine goal's depth and treasure. A fact the
// finished board does not keep reads as 0.
struct EndGameFacts {
    int lightningBonusSeconds = 0;
    int pokerBestHandPoints = 0;
    int pokerHandsPlayed = 0;
    int pokerSkullsBusted = 0;
    int pokerCoinFlips = 0;
    int pokerHandCounts[7] = {}; // hand values 1 to 7, Pair first
    int digDepthMetres = 0;
    int digBestTreasure = 0;
    double digTreasure[3] = {};  // gold, raze, treasure
};

EndGameFacts ReadEndGameFacts(Board* board);

} // namespace Vilo
