#pragma once

#include "game/modes/quest/QuestGoal.h"

namespace Vilo {

class InfernoBoard;

// The goal of a "SURVIVAL" or "SCORE" quest of the Ice Storm board: the
// board keeps the progress (ticks survived, or the score) and the target;
// the goal wins the quest once the progress reaches a positive target.
// Everything else is the neutral goal's.
class InfernoGoal : public QuestGoal {
public:
    explicit InfernoGoal(InfernoBoard* board);

    bool CheckWin() override;
    int GetLevelPoints() override;

private:
    InfernoBoard* mInfernoBoard; // not owned
};

} // namespace Vilo
