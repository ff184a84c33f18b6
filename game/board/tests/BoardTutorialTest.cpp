#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/player/Profile.h"
#include "game/ui/HintDialog.h"
#include "game/ui/Qv3Button.h"

namespace gametest {
namespace {

// A player who has seen no tutorial, and a board where moving (7, 2) up
// makes four reds in row 7.
class BoardTutorialTest : public GameAppTest {
protected:
    BoardTutorialTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        BindFont(FONT_SUBHEADER);
        profile.mName = L"Learner";
        app->mProfile = &profile;
        board = std::make_unique<SeededBoard>(3);
        LayOut(*board, {kA, kB, kA, kB, kA, kB, "gwrywbgy", "rrgryrwg"});
    }
    ~BoardTutorialTest() override {
        app->KillDialog(18);
        app->ProcessSafeDeleteList();
        board.reset();
        app->mProfile = nullptr;
    }
    void Settle() {
        for (int i = 0; i < 3000; ++i) {
            board->Update();
            if (board->IsBoardStill() && board->mSwapData.empty() && board->mQueuedMoves.empty()) return;
        }
    }
    int CountFlags(int flags) {
        int count = 0;
        for (auto& row : board->mGrid)
            for (Piece* piece : row) count += piece != nullptr && piece->IsFlagSet(flags);
        return count;
    }

    Profile profile;
    std::unique_ptr<SeededBoard> board;
};

TEST_F(BoardTutorialTest, TheFirstFlameRunIsHeldBackForItsTutorial) {
    ASSERT_TRUE(board->QueueSwap(board->mGrid[7][2], 6, 2, false, true, false));
    for (int i = 0; i < 100 && board->mDeferredTutorials.empty(); ++i) board->Update();
    ASSERT_EQ(board->mDeferredTutorials.size(), 1u);
    EXPECT_EQ(board->mDeferredTutorials[0].mKind, 1);
    EXPECT_GT(board->mDeferredTutorials[0].mReplay.mState.GetDataLen(), 0); // the move can be replayed
    EXPECT_EQ(CountFlags(Piece::FLAME), 0);
    int bulging = 0;
    for (int col = 0; col < 4; ++col) bulging += board->mGrid[7][col]->mBulging;
    EXPECT_GE(bulging, 3); // the run stays, bulging, instead of leaving
    EXPECT_FALSE(board->WantsTutorial(1));
}

TEST_F(BoardTutorialTest, ATutorialIsShownAsDialog18OnceTheBoardRests) {
    Piece* piece = board->mGrid[4][4];
    board->DeferTutorialDialog(1, piece);
    EXPECT_EQ(app->GetDialog(18), nullptr);
    Settle();
    EXPECT_NE(dynamic_cast<HintDialog*>(app->GetDialog(18)), nullptr);
    for (int i = 0; i < 5; ++i) board->Update(); // the iris opens while the dialog stands
    EXPECT_EQ(board->GetTutorialIrisPiece(), piece);
    EXPECT_TRUE(profile.HasClearedTutorial(1));
    EXPECT_TRUE(board->mTutorialBits & (1 << 1));

    board->DialogButtonDepress(18, 1000);
    app->KillDialog(18);
    EXPECT_TRUE(board->mDeferredTutorials.empty());
    EXPECT_EQ(board->GetTutorialIrisPiece(), nullptr);
    EXPECT_FALSE(board->WantsTutorial(1)); // seen: never again
}

// The board holds its controls while a tip waits; the tip opens in the very
// update in which the last falling piece lands, so a touch on MENU never
// meets a board at rest whose controls are held with no tip on the screen.
TEST_F(BoardTutorialTest, ATipOpensInTheUpdateTheBoardComesToRest) {
    Settle();
    board->DeferTutorialDialog(1, board->mGrid[4][4]);
    board->mFallTicks = 3; // pieces still on their way
    for (int i = 0; i < 10 && !board->IsBoardStill(); ++i) {
        EXPECT_EQ(app->GetDialog(18), nullptr);
        board->Update();
    }
    ASSERT_TRUE(board->IsBoardStill());
    EXPECT_NE(app->GetDialog(18), nullptr) << "at rest, controls held, and no tip";
}

TEST_F(BoardTutorialTest, PendingTutorialsAreDroppedOrRefused) {
    // The pause menu's top button rests while a tutorial waits.
    Qv3Widget pause(7, false, 0);
    auto top = std::make_unique<Qv3Button>(0, nullptr, 0, false);
    pause.mTopButton = top.get();
    app->mInterfaceWidgets[7] = &pause;

    // A gem gone before the board rests: dropped, and the kind stays new.
    Piece* piece = board->mGrid[2][2];
    ASSERT_TRUE(board->WantsTutorial(3));
    board->DeferTutorialDialog(3, piece);
    EXPECT_TRUE(top->mDisabled);
    EXPECT_FALSE(board->WantsTutorial(3)); // already pending
    board->DeletePiece(piece, false);
    board->CheckForTutorialDialogs();
    EXPECT_TRUE(board->mDeferredTutorials.empty());
    EXPECT_FALSE(top->mDisabled);
    EXPECT_EQ(app->GetDialog(18), nullptr);
    EXPECT_FALSE(profile.HasClearedTutorial(3));
    app->mInterfaceWidgets[7] = nullptr;
    pause.mTopButton = nullptr;

    // A time-gem tutorial whose gem lost the flag is dropped; kind 24 names
    // no gem and is shown at once.
    Piece* timeGem = board->mGrid[3][3];
    board->DeferTutorialDialog(9, timeGem);
    board->DeferTutorialDialog(24, nullptr);
    board->CheckForTutorialDialogs();
    EXPECT_NE(app->GetDialog(18), nullptr);
    ASSERT_EQ(board->mDeferredTutorials.size(), 1u);
    EXPECT_EQ(board->mDeferredTutorials[0].mKind, 24);
    EXPECT_FALSE(profile.HasClearedTutorial(9));
    EXPECT_TRUE(profile.HasClearedTutorial(24));
    app->KillDialog(18);

    // Tutorials switched off: none is wanted, pending ones are discarded.
    profile.SetTutorialCleared(19, true);
    EXPECT_FALSE(board->WantsTutorial(1));
    board->CheckForTutorialDialogs();
    EXPECT_TRUE(board->mDeferredTutorials.empty());
}

TEST_F(BoardTutorialTest, WithoutAPlayerNoTutorialHoldsASpecialBack) {
    app->mProfile = nullptr;
    ASSERT_TRUE(board->QueueSwap(board->mGrid[7][2], 6, 2, false, true, false));
    Settle();
    EXPECT_TRUE(board->mDeferredTutorials.empty());
    EXPECT_EQ(CountFlags(Piece::FLAME), 1);
}

// The replay answer makes the kind new again (so the tutorial follows the
// replay), keeps the options buttons off meanwhile and closes the dialog.
TEST_F(BoardTutorialTest, TheReplayAnswerLeavesTheKindNewAndClosesTheDialog) {
    board->DeferTutorialDialog(3, board->mGrid[4][4]);
    board->CheckForTutorialDialogs();
    ASSERT_NE(app->GetDialog(18), nullptr);
    ASSERT_TRUE(profile.HasClearedTutorial(3));
    board->DialogButtonDepress(18, 1001);
    EXPECT_TRUE(board->mTutorialReplay);
    EXPECT_TRUE(app->mOptionsButtonsDisabled);
    EXPECT_FALSE(profile.HasClearedTutorial(3));
    EXPECT_EQ(board->mTutorialBits & (1 << 3), 0);
    EXPECT_EQ(board->GetTutorialIrisPiece(), nullptr);
    app->ProcessSafeDeleteList();
    EXPECT_EQ(app->GetDialog(18), nullptr); // the answer closes the dialog
}

} // namespace
} // namespace gametest
