#pragma once

#include <string>

#include "game/ui/Qv3Dialog.h"

namespace Vilo {

class Board;

// The dialog at the end of a quest board's game (application dialog 38):
// it names the quest mode. Its button 1 leads back to the quest menu for a
// board whose end-level kind is 1. The menus' own issue completes its page.
class EndLevelDialog : public Qv3Dialog {
public:
    static constexpr int kDialogId = 38;

    explicit EndLevelDialog(Board* board);

    void SetQuestName(const std::wstring& name);

    Board* mBoard; // not owned
    std::wstring mQuestName;
};

} // namespace Vilo
