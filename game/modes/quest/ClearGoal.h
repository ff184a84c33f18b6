#pragma once

#include "game/modes/quest/QuestGoal.h"

namespace Vilo {

// The quest goal "CLEAR RAZE": every gem cleared counts one point towards
// the level target, which is the number of gems to clear.
class ClearGoal : public QuestGoal {
public:
    using QuestGoal::QuestGoal;

    // Raze + RazePerLevel x level, capped by RazeMax when that is above 0.
    int GetLevelPoints() override;
    void PieceTallied(Piece* piece) override;
    void NewGame() override;

    int mRaze = 0;
    int mRazePerLevel = 0;
    int mRazeMax = 0;
};

} // namespace Vilo
