#include "game/modes/quest/ClearGoal.h"

#include <algorithm>

#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

void ClearGoal::NewGame() {
    mRaze = mQuestBoard->GetParamInt("Raze");
    mRazePerLevel = mQuestBoard->GetParamInt("RazePerLevel");
    mRazeMax = mQuestBoard->GetParamInt("RazeMax");
    QuestGoal::NewGame();
}

void ClearGoal::PieceTallied(Piece* piece) {
    // A loaded game's totals can already stand at the largest int: they stop there.
    for (int* total : {&mQuestBoard->mPoints, &mQuestBoard->mLevelPointsTotal})
        if (*total < Board::kMaxInt) ++*total;
    QuestGoal::PieceTallied(piece);
}

int ClearGoal::GetLevelPoints() {
    // Widened so that large configured values cannot overflow.
    const long long target = static_cast<long long>(mRaze) + static_cast<long long>(mRazePerLevel) * mQuestBoard->mLevel;
    const long long capped = mRazeMax > 0 ? std::min<long long>(target, mRazeMax) : target;
    return static_cast<int>(std::clamp<long long>(capped, 0, Board::kMaxInt));
}

} // namespace Vilo
