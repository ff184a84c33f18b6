#include <utility>

#include "framework/app/Dialog.h"
#include "game/board/Background.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardSaveKit.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/player/Profile.h"

namespace gametest {
namespace {

using PowerGemTest = GameAppTest;

// The super tool turns a swappable gem into a hypercube or a flame gem, by
// the board's generator; with no swappable gem it does nothing.
TEST_F(PowerGemTest, APowerGemIsPickedFromSwappableGemsOnly) {
    for (int percent : {0, 100}) {
        auto board = std::make_unique<SeededBoard>(5);
        LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
        struct Percent : Qv3BehaviorControl {
            explicit Percent(int p) : p(p) {}
            int GetPowerGemPercent() override { return p; }
            int p;
        };
        app->mBehaviorControl = std::make_unique<Percent>(percent);
        for (auto& row : board->mGrid)
            for (Piece* piece : row) piece->mCanSwap = piece == board->mGrid[5][2];
        board->UseSuperTool();
        const int kind = percent == 100 ? Piece::HYPERCUBE : Piece::FLAME;
        EXPECT_TRUE(board->mGrid[5][2]->IsFlagSet(kind)) << percent;
        int changed = 0;
        for (auto& row : board->mGrid)
            for (Piece* piece : row) changed += piece->mFlags != 0;
        EXPECT_EQ(changed, 1) << percent;

        board->mGrid[5][2]->mCanSwap = false;
        const std::string before = Digest(*board);
        board->PowerGem();
        EXPECT_TRUE(Digest(*board) == before); // no gem can swap: nothing changes, nothing is drawn
        for (auto& row : board->mGrid)
            for (Piece* piece : row) EXPECT_LE(piece->mFlags != 0, piece == board->mGrid[5][2]);
    }
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

using BoardTransitionTest = GameAppTest;

// Every piece goes up by the same height, ready to fall back in; a board with
// gaps is fine.
TEST_F(BoardTransitionTest, RazeMoveOffscreenAboveTheirCells) {
    auto board = std::make_unique<SeededBoard>(2);
    LayOut(*board, {kA, "gy.wgyrw", kA, kB, kA, kB, kA, "........"});
    board->MoveRazeOffscreen();
    const float lift = static_cast<float>(1408 - board->GetBoardY());
    for (int row = 0; row < 8; ++row)
        for (Piece* piece : board->mGrid[row])
            if (piece != nullptr) {
                EXPECT_EQ(piece->mY, 128.0f * row - lift) << row;
            }
    EXPECT_LT(board->mGrid[6][0]->GetScreenY() + 128, 0); // above the screen's top
    RunUntilStill(*board);
    EXPECT_EQ(board->mGrid[0][0]->mY, 0.0f); // fallen back in
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// A player with tool charges in every mode and a dealt Classic board.
class BoardControlsTest : public BoardSaveTest {
protected:
    BoardControlsTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        for (int mode = 0; mode < 7; ++mode) {
            *profile.ToolCounter(mode) = 3;
            *profile.SuperToolCounter(mode) = 3;
        }
        board = Played(9, 0);
    }
    ~BoardControlsTest() override {
        for (int id : {22, 70, 73, 75, 76}) app->KillDialog(id);
        app->ProcessSafeDeleteList();
        board.reset();
        app->mGameMode = 0;
    }
    bool ToolUsed() { return std::exchange(board->mScrambleTicks, 0) == 100; }

    std::unique_ptr<SavingBoard> board;
};

// A mode's first press of the tool explains it and uses it only on yes; the
// next press uses it at once. Zen explains nothing; no charge, no tool.
TEST_F(BoardControlsTest, AToolIsExplainedOnceBeforeItsFirstUse) {
    board->ButtonDepress(9);
    EXPECT_FALSE(ToolUsed());
    ASSERT_NE(app->GetDialog(75), nullptr);
    EXPECT_EQ(app->GetDialog(75)->mListener, board.get());
    EXPECT_FALSE(profile.mHints[Profile::HINT_C]);
    EXPECT_EQ(*profile.ToolCounter(0), 3);
    board->DialogButtonDepress(75, 1000);
    EXPECT_EQ(app->GetDialog(75), nullptr);
    EXPECT_TRUE(ToolUsed());
    EXPECT_EQ(*profile.ToolCounter(0), 2);

    board->ButtonDepress(9);
    EXPECT_TRUE(ToolUsed());
    EXPECT_EQ(app->GetDialog(75), nullptr);
    EXPECT_EQ(*profile.ToolCounter(0), 1);

    // The super tool keeps its own flag; a no closes without using it.
    board->ButtonDepress(10);
    ASSERT_NE(app->GetDialog(76), nullptr);
    board->DialogButtonDepress(76, 1001);
    EXPECT_EQ(app->GetDialog(76), nullptr);
    EXPECT_EQ(*profile.SuperToolCounter(0), 3);

    app->mGameMode = 1; // Zen
    board->ButtonDepress(9);
    EXPECT_EQ(app->GetDialog(75), nullptr);
    EXPECT_TRUE(ToolUsed());
    EXPECT_EQ(*profile.ToolCounter(1), 2);

    *profile.ToolCounter(1) = 0;
    board->ButtonDepress(9);
    EXPECT_FALSE(ToolUsed());
    EXPECT_EQ(*profile.ToolCounter(1), 0);
}

// No button acts while a replay plays, a level completes or the game-over
// count runs.
TEST_F(BoardControlsTest, ButtonsRestDuringReplaysAndEndings) {
    profile.mHints[Profile::HINT_C] = false;
    for (int state = 0; state < 3; ++state) {
        board->mInReplay = state == 0;
        board->mLevelCompleteTicks = state == 1;
        board->mGameOverCount = state == 2;
        board->ButtonDepress(9);
        EXPECT_FALSE(ToolUsed()) << state;
    }
    board->mInReplay = false;
    board->mLevelCompleteTicks = board->mGameOverCount = 0;
    board->ButtonDepress(9);
    EXPECT_TRUE(ToolUsed());
}

// Restarting deals a new game and deletes the save; a no keeps both.
TEST_F(BoardControlsTest, RestartDealsANewGameAndDeletesTheSave) {
    const std::string dealt = Digest(*board);
    for (int i = 0; i < 400; ++i) script.Step(*board);
    ASSERT_TRUE(board->SaveGame(false));
    const std::string played = Digest(*board);
    ASSERT_NE(played, dealt);

    board->RestartGameRequest();
    ASSERT_NE(app->GetDialog(22), nullptr);
    board->DialogButtonDepress(22, 1001);
    EXPECT_EQ(app->GetDialog(22), nullptr);
    EXPECT_TRUE(board->HasSavedGame());
    EXPECT_EQ(Digest(*board), played);

    board->RestartGameRequest();
    board->DialogButtonDepress(22, 1000);
    EXPECT_EQ(app->GetDialog(22), nullptr);
    EXPECT_FALSE(board->HasSavedGame());
    EXPECT_FALSE(board->mGameLoaded);
    EXPECT_EQ(board->mPoints, 0);
    EXPECT_EQ(board->mLevel, 0);
    EXPECT_TRUE(board->mMoveDataVector.empty());
    EXPECT_NE(Digest(*board), played);
    for (auto& row : board->mGrid)
        for (Piece* piece : row) EXPECT_NE(piece, nullptr);
}

// With no moves (70) or no time (73) left, yes spends a charge of Classic or
// Diamond Mine on the tool; no ends the game.
TEST_F(BoardControlsTest, OutOfMovesOrTimeOffersTheTool) {
    for (int dialog : {70, 73}) {
        board->DialogButtonDepress(dialog, 1000);
        EXPECT_TRUE(ToolUsed()) << dialog;
    }
    EXPECT_EQ(*profile.ToolCounter(0), 2);
    EXPECT_EQ(*profile.ToolCounter(2), 2);
    board->DialogButtonDepress(70, 1002);
    EXPECT_FALSE(ToolUsed());
    EXPECT_EQ(board->mGameOverState, 0);
    board->DialogButtonDepress(70, 1001);
    EXPECT_NE(board->mGameOverState, 0);
}

// Leaving for the menu hides the scene and starts the slide-out once.
TEST_F(BoardControlsTest, BackToMenuRunsOnce) {
    board->mBoardAlpha.SetConstant(1);
    board->SetupBackground(1);
    ASSERT_NE(board->mBackground, nullptr);
    board->BackToMenu();
    EXPECT_TRUE(board->mExiting);
    EXPECT_FALSE(board->mBackground->mVisible);
    board->mBoardAlpha.SetConstant(0.5f);
    board->mBackground->SetVisible(true);
    board->BackToMenu();
    EXPECT_EQ(board->mBoardAlpha.GetOutVal(), 0.5f);
    EXPECT_TRUE(board->mBackground->mVisible);
}

} // namespace
} // namespace gametest
