/*
 * Ends the quest by comparing the progress and target that the board keeps.
 */
#include "game/modes/icestorm/InfernoGoal.h"

#include "game/modes/icestorm/InfernoBoard.h"

namespace Vilo {

InfernoGoal::InfernoGoal(InfernoBoard* board) : QuestGoal(board), mInfernoBoard(board) {}

bool InfernoGoal::CheckWin() {
    const bool won = mInfernoBoard->mGoalTarget > 0 && mInfernoBoard->mGoalProgress >= mInfernoBoard->mGoalTarget;
    // LevelUp runs on each call that finds the target reached.
    if (won) mInfernoBoard->LevelUp();
    return won;
}

int InfernoGoal::GetLevelPoints() { return mInfernoBoard->mGoalTarget; }

} // namespace Vilo
