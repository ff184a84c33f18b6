/*
 * Checks where a hint box is placed around the gem it speaks of, when its text scrolls, and where
 * its answers go. The fixture hands each dialog to the application under id 18 and gives it a
 * board that logs the answers, so a button press can be followed from the dialog to the board.
 */
#include "game/ui/HintDialog.h"

#include "framework/app/DialogButton.h"

#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/ui/Label.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class AnswerBoard : public Board {
public:
    void DialogButtonDepress(int dialog, int button) override { answers.emplace_back(dialog, button); }
    std::vector<std::pair<int, int>> answers;
};

class HintDialogTest : public GameAppTest {
protected:
    HintDialogTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        BindFont(FONT_SUBHEADER);
    }
    HintDialog* Open(const std::wstring& text, bool replay, Piece* piece) {
        auto* dialog = new HintDialog(L"HINT", text, replay, true, piece, &board);
        app->AddDialog(18, dialog);
        return dialog;
    }
    AnswerBoard board;
};

TEST_F(HintDialogTest, TheBoxSitsBelowAnUpperGemAndAboveALowerOneWithinTheMargins) {
    for (int row : {0, 7}) {
        Piece piece(&board);
        piece.mY = static_cast<float>(row * 128);
        HintDialog* dialog = Open(L"Match three", false, &piece);
        // The expected height follows the wrapped text, so the positions below hold for whatever
        // the font measures.
        const int h = dialog->mTextContainer->mTextLabel->GetTextBlock().height + HINTDIALOG_HEIGHT_OFFSET;
        const int lowest = app->mHeight - (h + HINTDIALOG_Y_BOTTOM);
        // The middle of the gem, half a cell of 128 down, scaled from 1200 units: a screen y of
        // 896 at an art resolution of 600 gives 960 * 600 / 1200 = 480.
        const int anchor = static_cast<int>((piece.GetScreenY() + 64) * app->mArtRes / 1200);
        EXPECT_EQ(dialog->mHeight, h);
        if (row == 0)
            EXPECT_EQ(dialog->mY, anchor + HINTDIALOG_Y); // room below the gem
        else
            EXPECT_EQ(dialog->mY, std::min(lowest, std::max(HINTDIALOG_Y_BOTTOM, anchor - HINTDIALOG_Y - h)));
        EXPECT_GE(dialog->mY, HINTDIALOG_Y_BOTTOM);
        EXPECT_LE(dialog->mY + h, app->mHeight - HINTDIALOG_Y_BOTTOM);
        EXPECT_EQ(dialog->mX, HINTDIALOG_X);
        EXPECT_EQ(dialog->mTextScroller, nullptr);
        // Closed while the piece, local to this round, still exists, which also frees id 18 for
        // the next round.
        app->KillDialog(18);
    }
    // Without a gem the box hangs from the top of board row 1.
    HintDialog* noPiece = Open(L"x", false, nullptr);
    EXPECT_EQ(noPiece->mY, board.GetRowY(1) + HINTDIALOG_Y);
}

TEST_F(HintDialogTest, TallTextScrollsAndAnswersGoToTheBoardWithoutDimming) {
    std::wstring tall;
    // Far more than the box can hold, which forces the scroller that the short text above did
    // without.
    for (int i = 0; i < 1000; ++i) tall += L"word ";
    HintDialog* dialog = Open(tall, true, nullptr);
    ASSERT_NE(dialog->mTextScroller, nullptr);
    EXPECT_EQ(dialog->mTextScroller->mHeight, HINTDIALOG_TEXT_HEIGHT);
    EXPECT_GE(dialog->mY, HINTDIALOG_Y_BOTTOM);
    // Asking for a replay adds the second button; the assertion guards the indexing that follows.
    ASSERT_EQ(dialog->mButtons.size(), 2u);
    EXPECT_EQ(dialog->mButtons[0]->mId, 1001); // REPLAY first in the row
    EXPECT_LT(dialog->mButtons[0]->mX, dialog->mButtons[1]->mX);
    Step();
    EXPECT_FALSE(app->mBackFadeRequested);
    dialog->ButtonDepress(1001);
    EXPECT_EQ(board.answers, (std::vector<std::pair<int, int>>{{18, 1001}}));
    manager()->DrawScreen();
}

} // namespace
} // namespace gametest
