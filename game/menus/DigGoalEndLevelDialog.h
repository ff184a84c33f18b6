#pragma once

#include "game/menus/EndLevelDialog.h"

namespace Vilo {

class QuestBoard;

// The end-level dialog of the Diamond Mine main mode (dialog 38): the
// end-level dialog over a dig board, reading the dig goal's collected
// treasure totals and its rows per scroll.
class DigGoalEndLevelDialog : public EndLevelDialog {
public:
    explicit DigGoalEndLevelDialog(QuestBoard* board);

    QuestBoard* mQuestBoard; // not owned
};

} // namespace Vilo
