/*
 * Checks the board's data model without drawing it: cell lookups, the piece registry, screen
 * geometry, swap records, the reset done by Init and the parsing of grid layouts. Most tests put
 * pieces straight into the grid and set the board's public fields by hand, then read the result
 * back through its methods. Positions are in board units, with cells of 128 and a board of 1024 a
 * side. The layout test works on text alone and needs no board.
 */
#include "game/board/Board.h"

#include "game/board/Effect.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

class BoardModelTest : public BoardTest {
protected:
    // Puts a new piece at rest in its cell, so its drawn position and grid slot agree until a test
    // moves it. The slot is simply overwritten, so the cell should be empty beforehand.
    Piece* Place(int row, int col) {
        auto* piece = new Piece(board.get());
        piece->mRow = row;
        piece->mCol = col;
        piece->mX = static_cast<float>(col * 128);
        piece->mY = static_cast<float>(row * 128);
        board->mGrid[row][col] = piece;
        return piece;
    }
};

TEST_F(BoardModelTest, CellLookups) {
    // Both sides of the cell edges: 127 is still in cell 0 and 128 starts cell 1. The -1 entry
    // matters because plain integer division, -1 / 128, would give 0 and put an outside point in
    // the first cell.
    const std::pair<int, int> cols[] = {{-1, -1}, {0, 0}, {127, 0}, {128, 1}, {895, 6}, {896, 7}, {1023, 7}, {1024, -1}};
    for (auto [x, col] : cols) {
        EXPECT_EQ(Board::GetColAt(x), col) << x;
        EXPECT_EQ(Board::GetRowAt(x), col) << x;
    }
    Piece* piece = Place(3, 4);
    EXPECT_EQ(board->GetPieceAtRowCol(3, 4), piece);
    EXPECT_EQ(board->GetPieceAtRowCol(8, 0), nullptr);
    EXPECT_EQ(board->GetPieceAtRowCol(-1, 0), nullptr);
    EXPECT_EQ(board->GetPieceAtRowCol(0, -1), nullptr);
    // Pieces are found where they are drawn, not by their cell.
    piece->mX += 64;
    // The piece now starts at x = 576, so 522 misses it although that lies in column 4, while 582
    // hits.
    EXPECT_EQ(board->GetPieceAtXY(4 * 128 + 10, 3 * 128 + 5), nullptr);
    EXPECT_EQ(board->GetPieceAtXY(4 * 128 + 70, 3 * 128 + 5), piece);
    EXPECT_EQ(board->GetPieceAtScreenXY(board->GetBoardX() + 4 * 128 + 70, board->GetBoardY() + 3 * 128), piece);
    // 576 / 128 is 4.5, and the column is expected to stay 4, not round up to 5.
    EXPECT_EQ(piece->FindColFromX(), 4);
    EXPECT_EQ(piece->FindRowFromY(), 3);
}

TEST_F(BoardModelTest, RegistryIgnoresIdMinusOneAndClearingEmptiesIt) {
    Piece* piece = Place(0, 0);
    Place(7, 7);
    board->AddToPieceMap(-1, piece);
    EXPECT_EQ(board->GetPieceById(-1), nullptr);
    board->RemoveFromPieceMap(-1);
    SwapData swap;
    swap.mPiece1 = piece;
    // A swap record points at its pieces, so clearing the board must drop it too, or it would
    // outlast them.
    board->mSwapData.push_back(swap);
    board->ClearAllPieces();
    EXPECT_TRUE(board->mPieceMap.empty());
    EXPECT_TRUE(board->mSwapData.empty());
    EXPECT_EQ(board->mGrid[7][7], nullptr);
}

TEST_F(BoardModelTest, GeometryFollowsTheScreenHeight) {
    const int height = app->mHeight;
    ASSERT_GT(height, 0);
    // Converts screen pixels to units of a 1200-high screen: at a height of 480, pixel 100 becomes
    // 250.
    EXPECT_EQ(board->GetBoardX(), BOARD_X * 1200 / height);
    EXPECT_EQ(board->GetBoardCenterY(), board->GetBoardY() + 512);
    Piece* left = Place(0, 0);
    Piece* right = Place(0, 7);
    // mX is a piece's left edge, so a shift of half a cell centres these two on the board's edges,
    // 0 and 1024, where the pan reaches -800 and 800.
    left->mX = -64;
    right->mX = 1024 - 64;
    EXPECT_EQ(board->GetPanPosition(left), -800);
    EXPECT_EQ(board->GetPanPosition(right), 800);
    EXPECT_EQ(board->GetPanPosition(nullptr), 0);
    // A zero height must give 0 rather than divide by zero.
    app->mHeight = 0;
    EXPECT_EQ(board->GetBoardX(), 0);
    EXPECT_EQ(board->GetBoardY(), 0);
    app->mHeight = height;
}

TEST_F(BoardModelTest, SwapRecordsCountByTheirFilter) {
    Piece* a = Place(0, 0);
    Piece* b = Place(0, 1);
    struct Case {
        bool forward, exchanged;
        int hold;
        bool any, anyForward, notExchanged;
    };
    // A held swap (3 ticks) still counts as swapping but not as a forward one, and an exchanged
    // swap counts only when the second argument is true.
    const Case cases[] = {
        {true, false, 0, true, true, true},
        {true, false, 3, true, false, true},
        {false, false, 0, true, false, true},
        {true, true, 0, true, true, false},
    };
    for (const Case& c : cases) {
        board->mSwapData.clear();
        SwapData swap;
        swap.mPiece1 = a;
        swap.mPiece2 = b;
        swap.mForward = c.forward;
        swap.mExchanged = c.exchanged;
        swap.mHoldTicks = c.hold;
        board->mSwapData.push_back(swap);
        for (Piece* piece : {a, b}) {
            EXPECT_EQ(board->IsPieceSwapping(piece, true, false), c.any);
            EXPECT_EQ(board->IsPieceSwapping(piece, true, true), c.anyForward);
            EXPECT_EQ(board->IsPieceSwapping(piece, false, false), c.notExchanged);
        }
    }
    EXPECT_FALSE(board->IsPieceSwapping(Place(1, 1), true, false));
}

TEST_F(BoardModelTest, ColourTables) {
    EXPECT_EQ(gGemColors[0].ToInt(), Color(255, 0, 0).ToInt());
    EXPECT_EQ(gGemColors[6].ToInt(), Color(0, 128, 255).ToInt());
    EXPECT_EQ(gPointColors[0].ToInt(), Color(255, 0, 0).ToInt());
    // The two tables differ at index 6, so one can't stand in for the other.
    EXPECT_EQ(gPointColors[6].ToInt(), Color(0, 0, 255).ToInt());
}

TEST_F(BoardModelTest, InitClearsTheGameButKeepsTheIdCounter) {
    Piece* piece = Place(2, 2);
    Effect* effect = board->mPostFXManager->AllocEffect(5);
    piece->BindEffect(effect);
    board->mPostFXManager->AddEffect(effect);
    board->mQueuedMoves.push_back(QueuedMove{});
    board->mPoints = 900;
    board->mLevel = 3;
    board->mPointMultiplier = 4;
    board->mUpdateCount = 77;
    board->mColumnMoveId[5] = 12;
    board->mScramblerUses = 0;
    auto image = widgettest::SolidImage(2, 2, Argb(255, 0, 0));
    image->mSourcePath = "gem";
    Graphics g(&screen);
    gGR->mRecording = true;
    gGR->DrawImage(&g, image.get(), 0, 0);
    // Proves something was recorded, so that the -1 after Init shows it was cleared.
    ASSERT_EQ(gGR->GetLastOperationTimestamp(), 0);
    const int nextId = board->mNextPieceId;

    board->Init();
    EXPECT_EQ(board->mGrid[2][2], nullptr);
    EXPECT_TRUE(board->mPieceMap.empty());
    EXPECT_TRUE(board->mQueuedMoves.empty());
    EXPECT_TRUE(board->mPostFXManager->GetEffects().empty());
    EXPECT_EQ(gGR->GetLastOperationTimestamp(), -1);
    EXPECT_EQ(board->mPoints, 0);
    EXPECT_EQ(board->mLevel, 0);
    EXPECT_EQ(board->mPointMultiplier, 1);
    EXPECT_EQ(board->mUpdateCount, 0);
    EXPECT_EQ(board->mColumnMoveId[5], -1);
    EXPECT_EQ(board->mScramblerUses, 2);
    EXPECT_EQ(board->mCheckerColor2.ToInt(), Color(24, 24, 24, 160).ToInt());
    // Ids carry on across games, so a new piece can't get an id handed out before the reset.
    EXPECT_EQ(board->mNextPieceId, nextId);
    gGR->mRecording = false;
}

TEST(GridLayoutTest, Layouts) {
    std::vector<GridData> layouts;
    // A letter belongs to the digit before it. The two tiles are padded with zeros to a row of 8,
    // or to a full 64 when the last argument is true.
    Board::ParseGridLayout(L"1a2", layouts, false);
    ASSERT_EQ(layouts.size(), 1u);
    ASSERT_EQ(layouts[0].size(), 8u);
    EXPECT_EQ(layouts[0][0].mValue, 1);
    EXPECT_EQ(layouts[0][0].mAttribute, 'a');
    EXPECT_EQ(layouts[0][1].mValue, 2);
    EXPECT_EQ(layouts[0][1].mAttribute, 0);
    EXPECT_EQ(layouts[0][7].mValue, 0);

    layouts.clear();
    Board::ParseGridLayout(L"1a2", layouts, true);
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].size(), 64u);

    // Rows of 8 grow the one layout; 65 digits split into two layouts.
    layouts.clear();
    // The ten digits need two rows; spaces, commas and the newline take no cell, so the final 1
    // lands at index 9.
    Board::ParseGridLayout(L"12345678 9, 1\n", layouts, false);
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].size(), 16u);
    EXPECT_EQ(layouts[0][9].mValue, 1);
    layouts.clear();
    Board::ParseGridLayout(std::wstring(65, L'3') + L"b", layouts, true);
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[1][0].mValue, 3);
    EXPECT_EQ(layouts[1][0].mAttribute, 'b');

    // A letter before any tile, or no text at all, adds nothing.
    for (const wchar_t* text : {L"a12", L"", L"zz", L"x"}) {
        layouts.clear();
        Board::ParseGridLayout(text, layouts, false);
        EXPECT_LE(layouts.size(), 1u) << text;
        if (!layouts.empty()) {
            // In "a12" the leading letter is dropped, not carried over to the 1 that follows.
            EXPECT_EQ(layouts[0][0].mAttribute, 0) << text;
        }
    }
}

} // namespace
} // namespace gametest
