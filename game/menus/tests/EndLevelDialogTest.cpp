/*
 * Builds end-of-level dialogs directly from boards and checks what they copy, how the score counts
 * up, and how buttons and keys leave them. Dialogs that are only inspected live on the stack,
 * while those passed to AddDialog are heap objects that the app disposes of. Killing such a dialog
 * is deferred, so the code runs the safe-delete list after KillDialog where the dialog has to be
 * really gone.
 */
#include "game/app/tests/ShellTestKit.h"
#include "game/menus/ButterflyEndLevelDialog.h"
#include "game/menus/EndLevelDialog.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/player/HighScoreMgr.h"
#include "game/ui/RankBarWidget.h"

namespace gametest {
namespace {

class EndLevelDialogTest : public ShellTest {
protected:
    EndLevelDialogTest() { app->mHighScoreMgr = &scores; }
    // Any dialog still open goes first, while the score manager exists. The app's pointer is then
    // cleared because scores is a member of this fixture and dies before the base class.
    ~EndLevelDialogTest() override {
        app->KillDialog(EndLevelDialog::kDialogId);
        app->ProcessSafeDeleteList();
        app->mHighScoreMgr = nullptr;
    }
    HighScoreMgr scores;
};

TEST_F(EndLevelDialogTest, TheDialogCopiesTheBoardAndTheTopFiveOnceHighlighted) {
    Board* board = StartBoard(0);
    board->mPoints = 12345;
    board->mGameStats[25] = 77;
    HighScoreTable* table = scores.GetOrCreateTable(L"Quest X");
    // Seven scores from 1000 down to 994, so the dialog has to cut the list to its first five.
    for (int i = 0; i < 7; ++i) table->Submit(L"P" + std::to_wstring(i), 1000 - i, 0);
    table->mEntries[1].mNew = true;
    EndLevelDialog dialog(board);
    dialog.SetQuestName(L"Quest X");
    ASSERT_EQ(dialog.mHighScores.size(), 5u);
    EXPECT_EQ(dialog.mHighScores[0].mName, L"P0");
    EXPECT_TRUE(dialog.mHighScores[1].mNew);
    // Taking the scores over clears the new marks in the table itself, while the dialog's copy
    // keeps its own.
    for (const HighScoreTable::Entry& entry : table->mEntries) EXPECT_FALSE(entry.mNew);
    EXPECT_EQ(dialog.mPoints, 12345);
    EXPECT_EQ(dialog.mGameStats[25], 77);
    // A second dialog for the same table highlights nothing.
    EndLevelDialog second(board);
    second.SetQuestName(L"Quest X");
    for (const HighScoreTable::Entry& entry : second.mHighScores) EXPECT_FALSE(entry.mNew);
    // A table that does not exist yet is made with empty entries.
    EndLevelDialog empty(board);
    empty.SetQuestName(L"Nobody Played");
    EXPECT_EQ(empty.mHighScores.size(), 5u);
}

TEST_F(EndLevelDialogTest, TheScoreCountsUpInSixtyUpdatesAndWaitsForDialog39) {
    Board* board = StartBoard(0);
    board->mPoints = 5000;
    EndLevelDialog dialog(board);
    app->DoDialog(39, true, L"h", L"l", L"", 0);
    // Updates made while dialog 39 is open do not advance the count, so the sixty start only after
    // it has gone.
    for (int i = 0; i < 30; ++i) dialog.Update();
    EXPECT_EQ(dialog.mCountUp.GetInVal(), 0.0f);
    app->KillDialog(39);
    app->ProcessSafeDeleteList();
    // After 59 updates the truncated score is still below 5000 and the sixtieth reaches it
    // exactly. Further updates leave it there.
    for (int i = 0; i < 59; ++i) dialog.Update();
    EXPECT_LT(static_cast<int>(dialog.mCountUp.GetOutVal() * dialog.mPoints), 5000);
    dialog.Update();
    EXPECT_EQ(static_cast<int>(dialog.mCountUp.GetOutVal() * dialog.mPoints), 5000);
    for (int i = 0; i < 10; ++i) dialog.Update();
    EXPECT_EQ(static_cast<int>(dialog.mCountUp.GetOutVal() * dialog.mPoints), 5000);
}

TEST_F(EndLevelDialogTest, ButtonsAndKeysLeaveThroughTheBoard) {
    Board* board = StartBoard(0);
    auto* dialog = new EndLevelDialog(board);
    app->AddDialog(EndLevelDialog::kDialogId, dialog);
    EXPECT_EQ(dialog->mButtons.count(0), 1u);
    EXPECT_EQ(dialog->mButtons.count(2), 1u);
    EXPECT_EQ(dialog->mButtons.count(1), 0u); // not a quest board
    // An id without a button is ignored, and the dialog stays open.
    dialog->ButtonDepress(1);
    EXPECT_FALSE(dialog->mKilled);
    // 27 is the Escape key code.
    dialog->KeyDown(27);
    EXPECT_TRUE(dialog->mKilled);
    // Without a board the buttons leave the dialog open.
    auto* orphan = new EndLevelDialog(nullptr);
    app->RemoveBoard();
    // This dialog was never added to the app, so the test deletes it itself.
    orphan->ButtonDepress(0);
    EXPECT_FALSE(orphan->mKilled);
    delete orphan;
}

TEST_F(EndLevelDialogTest, NudgeMovesOnlyTheDialogsOwnButtons) {
    EndLevelDialog dialog(nullptr);
    const int y = dialog.mButtons.at(0)->mY;
    dialog.NudgeButtons(-12);
    EXPECT_EQ(dialog.mButtons.at(0)->mY, y - 12);
    // Unkern puts a tilde after every character, the last one included.
    EXPECT_EQ(Unkern(L"1,2"), L"1~,~2~");
}

TEST_F(EndLevelDialogTest, TheButterflyDialogWritesItsTimeAsMinutesAndSeconds) {
    // Minutes are not carried into hours, so 3600 seconds read 60:00, and negative times count as
    // zero.
    EXPECT_EQ(ButterflyEndLevelDialog::TimeText(59), L"0:59");
    EXPECT_EQ(ButterflyEndLevelDialog::TimeText(3600), L"60:00");
    EXPECT_EQ(ButterflyEndLevelDialog::TimeText(-5), L"0:00");
    auto* board = new ButterflyBoard();
    StartBoard(3, board);
    ButterflyEndLevelDialog dialog(board);
    EndLevelDialog plain(board);
    const int h = app->mHeight;
    // Integer division drops the fraction toward zero: at a height of 768 the buttons would sit 25
    // pixels higher than in the plain dialog and the rank bar 19 lower.
    EXPECT_EQ(dialog.mButtons.at(0)->mY, plain.mButtons.at(0)->mY + h / -30);
    EXPECT_EQ(dialog.mRankBar->mY, plain.mRankBar->mY + h / 40);
    app->AddDialog(EndLevelDialog::kDialogId, new ButterflyEndLevelDialog(board));
    DrawScreen(); // every frame and line drawn without the game's images
}

} // namespace
} // namespace gametest
