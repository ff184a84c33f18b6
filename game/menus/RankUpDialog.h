#pragma once

#include "game/ui/Qv3Dialog.h"

namespace Vilo {

class Board;

// The rank-up dialog of a finished game (dialog 23). The rank bar it shows
// calls DoRankUp on every rank passed while counting.
class RankUpDialog : public Qv3Dialog {
public:
    explicit RankUpDialog(Board* board);

    // Starts the dialog's rank-up animation.
    virtual void DoRankUp() {}

    Board* mBoard; // not owned
};

} // namespace Vilo
