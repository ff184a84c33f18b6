#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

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
