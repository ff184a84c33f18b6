#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Board;

// The end-of-game screen (interface slot 6). The rank bar it shows calls
// DoRankUp on every rank passed while counting.
class EndGameMenu : public Qv3Widget {
public:
    EndGameMenu() : Qv3Widget(6, true, 17) {}

    // Starts the screen's rank-up animation.
    virtual void DoRankUp() {}
    // The mode whose results the screen shows.
    virtual void SetMode(int gameMode) { mGameMode = gameMode; }
    // Takes the finished game's score and level from the board.
    virtual void GetStatsFromBoard(Board* board);

    int mGameMode = 0;
    int mScore = 0;
    int mLevel = 0;
};

} // namespace Vilo
