#include "game/menus/DigGoalEndLevelDialog.h"

#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

DigGoalEndLevelDialog::DigGoalEndLevelDialog(QuestBoard* board) : EndLevelDialog(board), mQuestBoard(board) {}

} // namespace Vilo
