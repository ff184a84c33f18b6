// A gem at the field's left edge as the player sees it on a Zen board (the
// built content at 1024x768, on the OpenGL ES 2.0 and the software device):
// swapped into a match and zooming as it is removed, it grows only up to
// the frame's rims; the left rim looks as it did before the move throughout.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/BoardApp.h"
#include "game/board/Piece.h"
#include "game/modes/tests/BoardPixelsKit.h"

namespace edgegempixels {

using namespace boardpixels;

constexpr int kZen = 1;
constexpr unsigned long kDeal = 23;

class EdgeGemPixelsTest : public BoardPixelsTest {
protected:
    static bool OnBoard(int row, int col) {
        return static_cast<unsigned>(row) < Board::kSize && static_cast<unsigned>(col) < Board::kSize;
    }
    // Whether the swap of the gem at (row, col) with the one at (toRow,
    // toCol) lines up three or more that take in a gem of the first column.
    static bool MatchesAtTheLeftEdge(Board& board, int row, int col, int toRow, int toCol) {
        Piece* moved = board.mGrid[row][col];
        const auto colourAt = [&](int r, int c) {
            if (r == toRow && c == toCol) return moved->mColor;
            if (r == row && c == col) return board.mGrid[toRow][toCol]->mColor;
            return board.mGrid[r][c]->mColor;
        };
        const auto run = [&](int dr, int dc) {
            int length = 0;
            for (int r = toRow + dr, c = toCol + dc; OnBoard(r, c) && colourAt(r, c) == moved->mColor; r += dr, c += dc)
                ++length;
            return length;
        };
        const int left = run(0, -1), right = run(0, 1), up = run(-1, 0), down = run(1, 0);
        return (left + right >= 2 && toCol - left == 0) || (up + down >= 2 && toCol == 0);
    }
};

TEST_P(EdgeGemPixelsTest, AGemRemovedAtTheLeftEdgeZoomsOnlyUpToTheRim) {
    ASSERT_NO_FATAL_FAILURE(StartMode(kZen, kDeal));
    Board& board = *app->mBoard;
    Steps([&] { return !boardapp::IsCurveRunning(board.mSunPosition); }, 3000);
    const TRect<int> field = board.GetFieldInsideRims();
    const int cell = Px(Board::kCell);
    // The left rim, and a little of the frame beyond it, beside the rows.
    const TRect<int> rim(field.x - cell / 2, field.y, cell / 2, field.height);
    const Frame before = Draw();
    static constexpr int kSteps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    bool swapped = false;
    for (int row = 0; row < Board::kSize && !swapped; ++row)
        for (int col = 0; col < 3 && !swapped; ++col)
            for (const auto& step : kSteps) {
                const int toRow = row + step[0], toCol = col + step[1];
                if (OnBoard(toRow, toCol) && MatchesAtTheLeftEdge(board, row, col, toRow, toCol) &&
                    board.QueueSwap(board.mGrid[row][col], toRow, toCol, false, true, false)) {
                    swapped = true;
                    break;
                }
            }
    ASSERT_TRUE(swapped) << "no move matches at the left edge";
    // The swap and the removal's zoom, every second step drawn.
    int most = 0;
    for (int step = 0; step < 120; step += 2) {
        Steps([&] { return false; }, 2);
        most = std::max(most, ChangedPixels(Draw(), before, rim, 60));
    }
    EXPECT_EQ(most, 0) << "pixels of the left rim changed by the move";
}

INSTANTIATE_TEST_SUITE_P(Devices, EdgeGemPixelsTest, ::testing::Values(Device::ES20, Device::Software), DeviceName);

} // namespace edgegempixels
