#pragma once

#include "game/modes/quest/QuestGoal.h"

namespace Vilo {

// The quest goal "CATCH BUTTERFLIES". Until its own rules exist it plays as
// a neutral goal.
class ButterflyGoal : public QuestGoal {
public:
    explicit ButterflyGoal(QuestBoard* board) : QuestGoal(board) {}
};

} // namespace Vilo
