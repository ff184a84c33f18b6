#include "game/board/LightningStorm.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

// A resting board on a screen of the given height (768: a tablet, no move
// assist; 480: a phone).
class BoardInputTest : public GameAppTest {
protected:
    void Make(int height, std::initializer_list<const char*> rows = {kA, kB, kA, kB, kA, kB, kA, kB}) {
        app->mHeight = height;
        board = std::make_unique<SeededBoard>(1);
        LayOut(*board, rows);
    }
    ~BoardInputTest() override { board.reset(); }
    // The pixel at (dx, dy) board units from the top-left of cell (row, col).
    int PixelX(int col, int dx = 64) { return (board->GetBoardX() + col * 128 + dx) * app->mHeight / 1200; }
    int PixelY(int row, int dy = 64) { return (board->GetBoardY() + row * 128 + dy) * app->mHeight / 1200; }
    void Tap(int row, int col) {
        board->MouseDown(PixelX(col), PixelY(row), 0, 1);
        board->MouseUp(PixelX(col), PixelY(row));
    }
    bool Queued(int pieceRow, int pieceCol, int row, int col) {
        const int id = board->mGrid[pieceRow][pieceCol]->mId;
        for (const QueuedMove& move : board->mQueuedMoves)
            if (move.mPieceId == id && move.mRow == row && move.mCol == col) return true;
        return false;
    }

    std::unique_ptr<SeededBoard> board;
};

TEST_F(BoardInputTest, DragsQueueASwapFromAThirtiethOfTheScreen) {
    struct Case {
        const char* name;
        int row, col, dx, dy;
        int toRow, toCol; // -1: nothing queued
    };
    const int t = 768 / 30;
    for (const Case& c : std::initializer_list<Case>{
             {"short of the threshold", 3, 3, t - 1, -(t - 1), -1, -1},
             {"exactly the threshold", 3, 3, t, 0, 3, 4},
             {"left", 3, 3, -t - 5, 2, 3, 2},
             {"up", 3, 3, 3, -t, 2, 3},
             {"diagonal tie is vertical", 3, 3, t + 2, t + 2, 4, 3},
             {"column 7 to the right", 2, 7, t, 0, -1, -1},
             {"row 0 upwards", 0, 2, 0, -t, -1, -1},
         }) {
        Make(768);
        const int x = PixelX(c.col), y = PixelY(c.row);
        board->MouseDown(x, y, 0, 1);
        ASSERT_TRUE(board->mGrid[c.row][c.col]->mSelected) << c.name;
        board->MouseDrag(x + c.dx, y + c.dy);
        if (c.toRow < 0) {
            EXPECT_TRUE(board->mQueuedMoves.empty()) << c.name;
        } else {
            ASSERT_EQ(board->mQueuedMoves.size(), 1u) << c.name;
            EXPECT_TRUE(Queued(c.row, c.col, c.toRow, c.toCol)) << c.name;
        }
    }
}

TEST_F(BoardInputTest, TapsSelectMoveTheSelectionAndDeselect) {
    Make(768);
    auto& sounds = app->sounds;
    SOUND_SELECT = 40;
    Tap(3, 3);
    Piece* piece = board->mGrid[3][3];
    EXPECT_TRUE(piece->mSelected);
    EXPECT_EQ(app->CountSound(40), 1);
    // The same gem again deselects it on its release.
    Tap(3, 3);
    EXPECT_FALSE(piece->mSelected);
    // Another gem that is not a neighbour takes the selection.
    Tap(3, 3);
    Tap(6, 6);
    EXPECT_FALSE(piece->mSelected);
    EXPECT_TRUE(board->mGrid[6][6]->mSelected);
    EXPECT_TRUE(board->mQueuedMoves.empty());
    // A neighbour queues the swap; while a storm runs it does nothing.
    board->mLightningStorms.push_back(new LightningStorm(board.get(), board->mGrid[0][0], 1));
    board->MouseDown(PixelX(7), PixelY(6), 0, 1);
    EXPECT_TRUE(board->mQueuedMoves.empty());
    EXPECT_TRUE(board->mGrid[6][6]->mSelected);
    delete board->mLightningStorms.back();
    board->mLightningStorms.clear();
    board->MouseDown(PixelX(7), PixelY(6), 0, 1);
    EXPECT_TRUE(Queued(6, 6, 6, 7));
    // No touch while replaying; a screen without height converts safely.
    board->mQueuedMoves.clear();
    board->mInReplay = true;
    Tap(0, 0);
    EXPECT_FALSE(board->mGrid[0][0]->mSelected);
    board->mInReplay = false;
    app->mHeight = 0;
    board->MouseDown(10, 10, 0, 1);
    sounds.clear();
    SOUND_SELECT = -1;
}

// On a phone a touch near the edge of a gem that cannot match takes the
// neighbour under the finger that can; on a tablet only the gem itself counts.
TEST_F(BoardInputTest, TheMoveAssistPicksTheNeighbourThatMatches) {
    // (6, 3) 'o' cannot make a run; of the neighbours the finger covers at
    // its bottom-right corner, (6, 4), (7, 3) and (7, 4), only (7, 4) can.
    const std::initializer_list<const char*> rows = {kA, kB, kA, kB, kA, kB, "rwgoybgy", "rbyrpwpp"};
    for (int height : {480, 768}) {
        Make(height, rows);
        int flames = 0, multipliers = 0, stars = 0;
        for (auto [row, col] : {std::pair{6, 3}, {6, 4}, {7, 3}}) {
            int best = 0;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                best = std::max(best, board->EvalGemSwap(board->mGrid[row][col], dx, dy, flames, multipliers, stars));
            ASSERT_LT(best, 3) << row << "," << col;
        }
        ASSERT_GE(board->EvalGemSwap(board->mGrid[7][4], 1, 0, flames, multipliers, stars), 3);
        board->MouseDown(PixelX(3, 120), PixelY(6, 120), 0, 1);
        EXPECT_EQ(board->mGrid[7][4]->mSelected, height == 480) << height;
        EXPECT_EQ(board->mGrid[6][3]->mSelected, height == 768) << height;
    }
}

TEST_F(BoardInputTest, LongestRunsFollowTheAssistRules) {
    Make(768);
    struct Case {
        const char* row;
        int longest;
    };
    for (const Case& c : std::initializer_list<Case>{{"rrrwgyrw", 3},
                                                     {"rr.rwgyr", 2},
                                                     {"wrrrrgyw", 4},
                                                     {"**.*gyrw", 3}, // colourless runs continue over a gap
                                                     {"........", -1}}) {
        LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, c.row});
        EXPECT_EQ(board->GetLargestSetAtRow(7, nullptr), c.longest) << c.row;
    }
    LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, "RrRwgyrw"});
    Board::MoveAssistEval eval;
    EXPECT_EQ(board->GetLargestSetAtRow(7, &eval), 3);
    EXPECT_EQ(eval.mFlames, 2);
}

TEST_F(BoardInputTest, KeysDriveACursorAndSwaps) {
    Make(768);
    board->KeyDown(39); // right
    EXPECT_EQ(board->mCursorCol, 4);
    EXPECT_EQ(board->mCursorRow, 3);
    for (int i = 0; i < 5; ++i) board->KeyDown(39);
    EXPECT_EQ(board->mCursorCol, 7);
    board->KeyDown(37); // left
    board->KeyDown('A'); // picks the gem under the cursor and swaps it left
    EXPECT_TRUE(board->mGrid[3][6]->mSelected);
    EXPECT_TRUE(Queued(3, 6, 3, 5));
    EXPECT_EQ(board->mCursorCol, 6); // pick keys leave the cursor
    board->KeyDown(32); // space deselects
    EXPECT_FALSE(board->mGrid[3][6]->mSelected);
    // A touch hides the cursor.
    Tap(0, 0);
    EXPECT_EQ(board->mCursorCol, -1);
}

// A touch on an open tooltip closes the tooltip and selects nothing.
TEST_F(BoardInputTest, ATouchOnATooltipOnlyClosesIt) {
    Make(768);
    Tooltip tip;
    tip.mBoxPos = {PixelX(2) - 10, PixelY(2) - 10};
    tip.mWidth = tip.mHeight = 20;
    app->mTooltipManager->mTooltips.push_back(tip);
    board->MouseDown(PixelX(2), PixelY(2), 0, 1);
    EXPECT_EQ(board->GetSelectedPiece(), nullptr);
    EXPECT_TRUE(app->mTooltipManager->mTooltips.empty());
    board->MouseDown(PixelX(2), PixelY(2), 0, 1);
    EXPECT_EQ(board->GetSelectedPiece(), board->mGrid[2][2]);
}

} // namespace
} // namespace gametest
