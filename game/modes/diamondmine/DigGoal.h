#pragma once

#include "game/modes/quest/QuestGoal.h"

namespace Vilo {

// The quest goal "DIG" of the Diamond Mine mode. Until its own rules exist
// it plays as a neutral goal.
class DigGoal : public QuestGoal {
public:
    explicit DigGoal(QuestBoard* board) : QuestGoal(board) {}
};

} // namespace Vilo
