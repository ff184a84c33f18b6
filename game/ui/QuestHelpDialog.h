#pragma once

#include "game/ui/Qv3Dialog.h"

namespace Vilo {

class Board;

// Explains the current quest (dialog 40): its title and help text from the
// quest's parameters and, for a timed quest, a clock with the time limit.
// It stands over the board and grows out of the board's control column.
class QuestHelpDialog : public Qv3Dialog {
public:
    QuestHelpDialog();

    using Qv3Dialog::Resize;

    void Draw(Graphics* g) override;
    // Exactly the rectangle asked for; the OK button at the bottom centre.
    void Resize(int x, int y, int width, int height) override;
    // The dialog's layout, the help's text block narrowed by ClockRoom.
    void LinkUpAssets() override;
    // The height of the help wrapped beside the clock, where one shows.
    int GetPreferredHeight(int width) override { return Qv3Dialog::GetPreferredHeight(width - ClockRoom()); }
    // The width the help text leaves free at its right for the clock of a
    // timed quest: 0 for an untimed one.
    int ClockRoom() const;

    Board* mQuestBoard; // not owned
};

} // namespace Vilo
