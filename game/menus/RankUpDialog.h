#pragma once

#include "framework/foundation/CurvedVal.h"
#include "game/board/Board.h"
#include "game/ui/Qv3Dialog.h"

namespace Vilo {

class Label;
class RankBarWidget;

// The rank-up dialog of a finished game (dialog 43, the one id the board
// and the shell open it under). Its rank bar counts the player's rank points
// up from their value before the game and calls DoRankUp on every rank
// passed; the new rank's name then pops.
class RankUpDialog : public Qv3Dialog {
public:
    static constexpr int kDialogId = DIALOG_RANK_UP;

    explicit RankUpDialog(Board* board);
    ~RankUpDialog() override;

    using Qv3Dialog::Resize;

    void Draw(Graphics* g) override;
    // Always at (0, 0): the application centres the dialog.
    void Resize(int x, int y, int width, int height) override;
    void ButtonDepress(int id) override;

    // Starts the rank-name pop.
    virtual void DoRankUp();

    Board* mBoard = nullptr;                 // not owned
    RankBarWidget* mRankBar = nullptr;       // child
    CurvedVal mRankUpTimeline;
    CurvedVal mNameScale, mGlowScale, mGlowAlpha;
    Label* mPromotedLabel = nullptr;         // child
    DialogButton* mContinueButton = nullptr; // child, outside the dialog's own button layout
};

} // namespace Vilo
