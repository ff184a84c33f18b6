// The Ice Storm and Butterflies boards as the player sees them: the game
// launched on the built content (1024x768) on the OpenGL ES 2.0 device
// (headless on EGL) and on the software device of a memory image, a mode's
// game started, and the frame read back. The ice of each column is drawn in
// its cells up to its height; Diamond Mine's board has a gold rail down each
// side; a butterfly is drawn as a butterfly (coloured
// wings either side of a dark body) in its cell and goes up with its cell;
// a butterfly's wings keep to its cell, and one set free flies clear of the
// score; the board's frame holds all eight
// rows; the spider hangs in the web over
// its column, and a butterfly that reaches the web ends the game, the board
// dimmed under the lit large spider. The frost at an ice column's foot stands
// inside the field's rims at every screen mode, and the spiders keep their
// size on the board at every screen mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/tests/BoardPixelsKit.h"

namespace {

using namespace boardpixels;

constexpr int kButterflies = 3, kIceStorm = 5;

// Two pixels of a frame drawn with and without something: more than the
// drawing's rounding apart.
bool Differ(uint32_t a, uint32_t b) {
    return std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b)) > 6;
}

// Ice: a bright, clearly blue pixel.
bool Icy(uint32_t argb) { return Blue(argb) > 150 && Blue(argb) > Red(argb) + 40; }

// Ice shows at the edge of a cell, beside its gem, in every row the ice has
// reached and in none above it: a single column three cells high and a
// double column six cells high.
TEST_P(BoardPixelsTest, EachIceColumnIsDrawnInItsCellsUpToItsHeight) {
    ASSERT_NO_FATAL_FAILURE(StartMode(kIceStorm));
    auto* board = dynamic_cast<InfernoBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    const struct {
        int slot, size;
        float height;
    } columns[] = {{1, 1, 3}, {4, 2, 6}};
    // Only the test's columns: those the game started are switched off.
    for (int slot = 0; slot < InfernoBoard::kCols; ++slot)
        if (board->mCols[slot].mOwner == slot) board->ToggleColActive(slot, board->mCols[slot].mSize, false);
    for (const auto& c : columns) {
        board->ToggleColActive(c.slot, c.size, true);
        board->mCols[c.slot].mEmerged = true;
        board->mCols[c.slot].mStrength = c.height;
    }
    const Frame frame = Draw();
    for (const auto& c : columns) {
        // The top of the ice: the column's drawing position less its offset.
        const int minY = c.size == 2 ? INFERNOBOARD_MIN_Y_TWO_COLUMN : INFERNOBOARD_MIN_Y_ONE_COLUMN;
        const int top = board->ColumnTopY(c.slot) - minY;
        EXPECT_NEAR(top, CellY(*board, Board::kSize) - c.height * Px(Board::kCell), Px(Board::kCell) / 2);
        for (int col = c.slot; col < c.slot + c.size; ++col)
            for (int row = 0; row < Board::kSize; ++row) {
                // A cell's corner, which no gem covers.
                const int x = CellX(*board, col) + Px(8), y = CellY(*board, row) + Px(10);
                if (std::abs(y - top) < Px(24)) continue; // the frosted edge of the ice
                EXPECT_EQ(Icy(frame.Argb(x, y)), y > top)
                    << "column " << col << " row " << row << " at (" << x << "," << y << "), ice from " << top
                    << ": " << std::hex << frame.Argb(x, y);
            }
    }
    // A column without ice shows none.
    EXPECT_FALSE(Icy(frame.Argb(CellX(*board, 7) + Px(8), CellY(*board, 7) + Px(10))));
}

// A test's name for its device and screen mode, as "SoftwareAt768".
std::string DeviceAndScreenName(const ::testing::TestParamInfo<std::tuple<Device, const char*>>& info) {
    return std::string(std::get<0>(info.param) == Device::ES20 ? "ES20" : "Software") + "At" +
           (std::get<1>(info.param) + 1);
}

// Ice Storm on each device at each screen mode and its art.
class IceFrostPixelsTest : public BoardPixelsKit,
                           public ::testing::WithParamInterface<std::tuple<Device, const char*>> {
protected:
    Device UsedDevice() const override { return std::get<0>(GetParam()); }
    // A game of Ice Storm at the screen mode with only the test's columns, a
    // single at `single` and a double from `pair`, there from the start:
    // those the game started are switched off.
    void StartWithColumns(int single, int pair) {
        ASSERT_NO_FATAL_FAILURE(StartMode(kIceStorm, 0, std::get<1>(GetParam())));
        board = dynamic_cast<InfernoBoard*>(app->mBoard);
        ASSERT_NE(board, nullptr);
        for (int slot = 0; slot < InfernoBoard::kCols; ++slot)
            if (board->mCols[slot].mOwner == slot) board->ToggleColActive(slot, board->mCols[slot].mSize, false);
        board->ToggleColActive(single, 1, true);
        board->ToggleColActive(pair, 2, true);
    }
    // The frame drawn without the columns' animations (their ice).
    Frame DrawWithoutIce() {
        std::vector<std::pair<std::unique_ptr<KelAnim>, std::unique_ptr<KelAnim>>> anims;
        for (ColData& col : board->mCols) anims.emplace_back(std::move(col.mColumnAnim1), std::move(col.mColumnAnim2));
        Frame without = Draw();
        for (size_t i = 0; i < anims.size(); ++i) {
            board->mCols[i].mColumnAnim1 = std::move(anims[i].first);
            board->mCols[i].mColumnAnim2 = std::move(anims[i].second);
        }
        return without;
    }

    InfernoBoard* board = nullptr;
};

// The frost at a column's foot, there from the column's start, lies inside
// the field's rims, over the column's own cells: the pixels it changes (the
// frame with it at its full against the frame without it) are all inside the
// field, none on its bottom rim, and at the bottom of the column's cells.
TEST_P(IceFrostPixelsTest, TheFrostAtAColumnsFootStandsInsideTheFieldsRims) {
    const struct {
        int slot, size;
    } columns[] = {{1, 1}, {4, 2}};
    ASSERT_NO_FATAL_FAILURE(StartWithColumns(columns[0].slot, columns[1].slot)); // not yet emerged
    const auto frost = [&](float f) {
        for (const auto& c : columns) board->mCols[c.slot].mFrostBottom.SetConstant(f);
        return Draw();
    };
    const Frame full = frost(1), none = frost(0);
    const TRect<int> field = board->GetFieldInsideRims();
    int outside = 0, inColumns = 0;
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            if (!Differ(full.Argb(x, y), none.Argb(x, y))) continue;
            if (!field.Contains(x, y)) {
                ++outside;
                continue;
            }
            for (const auto& c : columns)
                inColumns += x >= CellX(*board, c.slot) && x < CellX(*board, c.slot + c.size) &&
                             y >= CellY(*board, Board::kSize - 1);
        }
    EXPECT_EQ(outside, 0) << "frost outside the field's rims " << field.x << "," << field.y << " " << field.width
                          << "x" << field.height;
    EXPECT_GT(inColumns, Px(Board::kCell) * Px(Board::kCell) / 8) << "the frost shows in the columns' bottom cells";
}

// A column that has no ice yet shows none in the field: the frame drawn with
// the columns' animations is the frame drawn without them, inside the rims.
TEST_P(IceFrostPixelsTest, AColumnWithoutIceShowsNoneOfItInTheField) {
    ASSERT_NO_FATAL_FAILURE(StartWithColumns(2, 4));
    for (ColData& col : board->mCols) col.mFrostBottom.SetConstant(0);
    const Frame drawn = Draw(), without = DrawWithoutIce();
    const TRect<int> field = board->GetFieldInsideRims();
    int ice = 0;
    for (int y = field.y; y < field.y + field.height; ++y)
        for (int x = field.x; x < field.x + field.width; ++x) ice += drawn.Argb(x, y) != without.Argb(x, y);
    EXPECT_EQ(ice, 0) << "pixels of ice in the field";
}

// The first low ice of a single and a double column, one cell high, is as
// wide as the column's cells: in the bottom row the pixels it changes
// (beyond rounding) all lie in its own cells, and they reach across most of
// them.
TEST_P(IceFrostPixelsTest, LowIceStaysInItsColumnsCells) {
    const struct {
        int slot, size;
    } columns[] = {{1, 1}, {4, 2}};
    ASSERT_NO_FATAL_FAILURE(StartWithColumns(columns[0].slot, columns[1].slot));
    for (ColData& col : board->mCols) col.mFrostBottom.SetConstant(0);
    for (const auto& c : columns) {
        board->mCols[c.slot].mEmerged = true;
        board->mCols[c.slot].mStrength = 1;
    }
    const Frame drawn = Draw(), without = DrawWithoutIce();
    const TRect<int> field = board->GetFieldInsideRims();
    const int top = CellY(*board, Board::kSize - 1), bottom = std::min(CellY(*board, Board::kSize), field.y + field.height);
    for (const auto& c : columns) {
        SCOPED_TRACE(::testing::Message() << "column of " << c.size << " at " << c.slot);
        const int left = CellX(*board, c.slot), right = CellX(*board, c.slot + c.size);
        int first = right, last = left - 1;
        for (int y = top; y < bottom; ++y)
            for (int x = std::max(field.x, CellX(*board, c.slot - 1)); x < CellX(*board, c.slot + c.size + 1); ++x)
                if (Differ(drawn.Argb(x, y), without.Argb(x, y))) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        // A pixel either side is the rounding of the column's place.
        EXPECT_GE(first, left - 1) << "ice left of the cells " << left << " to " << right;
        EXPECT_LE(last, right) << "ice right of the cells " << left << " to " << right;
        EXPECT_GT(last - first, (right - left) * 3 / 4) << "the ice is narrower than its cells";
    }
}

INSTANTIATE_TEST_SUITE_P(DevicesAndScreens, IceFrostPixelsTest,
                         ::testing::Combine(::testing::Values(Device::ES20, Device::Software),
                                            ::testing::Values("-600", "-768", "-1200")),
                         DeviceAndScreenName);

class ButterflyPixelsTest : public BoardPixelsTest {
protected:
    void StartButterflies() {
        ASSERT_NO_FATAL_FAILURE(StartMode(kButterflies));
        board = dynamic_cast<ButterflyBoard*>(app->mBoard);
        ASSERT_NE(board, nullptr);
        // Only the butterflies the test makes (no swap is played, so no more come).
        for (auto& row : board->mGrid)
            for (Piece* piece : row)
                if (piece != nullptr && piece->IsFlagSet(Piece::BUTTERFLY)) piece->mFlags = 0;
    }
    Piece* MakeButterfly(int row, int col, int counter) {
        Piece* piece = board->mGrid[row][col];
        board->Butterflyify(piece);
        piece->mCounter = counter;
        return piece;
    }
    // A butterfly is drawn in the cell: wings of its colour left and right
    // of a dark body at the cell's middle. The wings' colour is that of the
    // gem's colour: its strongest channel.
    void ExpectButterflyAt(const Frame& frame, int row, int col, int color) {
        SCOPED_TRACE(::testing::Message() << "butterfly at row " << row << " col " << col);
        const int x = CellX(*board, col), y = CellY(*board, row);
        const uint32_t left = frame.Argb(x + Px(30), y + Px(55)), right = frame.Argb(x + Px(98), y + Px(55));
        const uint32_t body = frame.Argb(x + Px(64), y + Px(72));
        const auto strong = [&](uint32_t argb) {
            switch (color) {
            case 0: return Red(argb) > 150 && Red(argb) > Green(argb) + 60;
            case 2: return Green(argb) > 120 && Green(argb) > Red(argb) + 50;
            default: return Blue(argb) > 150 && Blue(argb) > Red(argb) + 50;
            }
        };
        EXPECT_TRUE(strong(left)) << std::hex << left;
        EXPECT_TRUE(strong(right)) << std::hex << right;
        EXPECT_LT(Red(body) + Green(body) + Blue(body), 200) << std::hex << body;
    }

    // Whether the butterfly's swap with the gem above it would make a set.
    bool ClimbMatches(Piece* piece) {
        const int row = piece->mRow, col = piece->mCol;
        Piece* above = board->mGrid[row - 1][col];
        std::swap(board->mGrid[row][col], board->mGrid[row - 1][col]);
        std::swap(piece->mRow, above->mRow);
        const bool matches = board->HasSet(piece) || board->HasSet(above);
        std::swap(piece->mRow, above->mRow);
        std::swap(board->mGrid[row][col], board->mGrid[row - 1][col]);
        return matches;
    }

    ButterflyBoard* board = nullptr;
};

// A red, a green and a blue gem, each in a row of its own, become
// butterflies; the green one's countdown runs out and it goes up a row with
// the next step, and is drawn there.
TEST_P(ButterflyPixelsTest, ButterfliesAreDrawnAsButterfliesAndGoUp) {
    ASSERT_NO_FATAL_FAILURE(StartButterflies());
    Piece* made[3] = {};
    const int colors[3] = {0, 2, 6};
    bool rowTaken[Board::kSize] = {};
    for (int i = 0; i < 3; ++i)
        for (int row = Board::kSize - 1; row >= 1 && made[i] == nullptr; --row)
            for (int col = 0; col < Board::kSize && made[i] == nullptr && !rowTaken[row]; ++col)
                if (board->mGrid[row][col]->mColor == colors[i]) {
                    made[i] = MakeButterfly(row, col, 100);
                    rowTaken[row] = true;
                }
    for (Piece* piece : made) ASSERT_NE(piece, nullptr);
    Steps([&] { return false; }, 5);
    const Frame frame = Draw();
    for (int i = 0; i < 3; ++i) ExpectButterflyAt(frame, made[i]->mRow, made[i]->mCol, colors[i]);

    // The climber: a butterfly whose climb matches nothing, so it stays in
    // its new cell (a match there would set it free).
    Piece* climber = nullptr;
    int climberColor = -1;
    for (int i = 0; i < 3 && climber == nullptr; ++i)
        if (!ClimbMatches(made[i])) {
            climber = made[i];
            climberColor = colors[i];
        }
    ASSERT_NE(climber, nullptr);
    const int from = climber->mRow;
    climber->mCounter = 0;
    Steps([&] { return climber->mRow == from - 1 && board->IsBoardStill(); }, 300);
    ASSERT_EQ(climber->mRow, from - 1);
    ExpectButterflyAt(Draw(), climber->mRow, climber->mCol, climberColor);
}

// A butterfly keeps to its cell as its wings beat: the cells beside it show
// the same pixels as when it is a plain gem.
TEST_P(ButterflyPixelsTest, AButterflysWingsKeepToItsCell) {
    ASSERT_NO_FATAL_FAILURE(StartButterflies());
    const int row = 4, col = 3;
    Piece* piece = board->mGrid[row][col];
    const int x = CellX(*board, col), y = CellY(*board, row), cell = Px(Board::kCell), beside = Px(24);
    const Frame plain = Draw();
    MakeButterfly(row, col, 100);
    for (int beat = 0; beat < 6; ++beat) {
        Steps([&] { return false; }, 7);
        const Frame frame = Draw();
        int changed = 0;
        for (int dy = 0; dy < cell; ++dy)
            for (int dx = 0; dx < beside; ++dx)
                for (int px : {x - 1 - dx, x + cell + dx}) {
                    const uint32_t a = plain.Argb(px, y + dy), b = frame.Argb(px, y + dy);
                    changed += std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b)) > 24;
                }
        EXPECT_LE(changed, cell / 4) << changed << " pixels beside the cell at beat " << beat << ", wing phase " << piece->mSpecialAnimCurve.GetOutVal();
    }
}

// A butterfly set free flies off the board away from the score: nothing of
// it or its trail is drawn over the score box in the whole of its flight.
TEST_P(ButterflyPixelsTest, AFreedButterflyFliesClearOfTheScore) {
    ASSERT_NO_FATAL_FAILURE(StartButterflies());
    const int id = IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC_ID;
    const TRect<int> box(Px(ImgXOfs(id)), Px(ImgYOfs(id)), IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC->GetWidth(),
                         IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC->GetHeight());
    const Frame plain = Draw();
    Piece* piece = MakeButterfly(2, 0, 100); // in the column beside the score
    board->ReleaseButterfly(piece, false);
    int flying = 0;
    for (int step = 0; step < 400 && board->mButterflyCount > 0; step += 20, ++flying) {
        Steps([&] { return false; }, 20);
        const Frame frame = Draw();
        int changed = 0;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) {
                const uint32_t a = plain.Argb(x, y), b = frame.Argb(x, y);
                changed += std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b)) > 24;
            }
        EXPECT_EQ(changed, 0) << "over the score after " << step + 20 << " steps";
    }
    EXPECT_GT(flying, 2) << "the butterfly never flew";
    EXPECT_EQ(board->mButterflyCount, 0) << "the butterfly never left";
}

// The frame lies round the board: the bottom row's gems sit inside it, above
// its lower edge; the screen under the board is the frame's, not a gem's.
TEST_P(ButterflyPixelsTest, TheFrameHoldsTheBottomRow) {
    ASSERT_NO_FATAL_FAILURE(StartButterflies());
    const Frame frame = Draw();
    const int bottom = CellY(*board, Board::kSize);
    EXPECT_LE(bottom, app->mHeight);
    const int frameTop = Px(ImgYOfs(IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_ID));
    const int frameBottom = frameTop + IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME->GetHeight();
    EXPECT_LE(frameTop, CellY(*board, 0));
    EXPECT_GE(frameBottom, bottom);
    // Below the last row's cells the frame is drawn at every column.
    for (int col = 0; col < Board::kSize; ++col) {
        const uint32_t below = frame.Argb(CellX(*board, col) + Px(64), std::min(bottom + 3, app->mHeight - 1));
        EXPECT_GT(Red(below) + Green(below) + Blue(below), 60) << "col " << col << std::hex << below;
    }
}

// A butterfly in the top row whose countdown runs out flies into the web:
// the spider, hanging over the web, walks to it, grabs it and the game ends.
TEST_P(ButterflyPixelsTest, TheSpiderTakesAButterflyThatReachesTheWebAndTheGameEnds) {
    ASSERT_NO_FATAL_FAILURE(StartButterflies());
    MakeButterfly(6, 2, 100);
    Steps([&] { return !board->mSpiderNotYetDropped && board->mSpiderReady; }, 2000);
    ASSERT_FALSE(board->mSpiderNotYetDropped);
    ASSERT_TRUE(board->mSpiderReady) << "the spider's drop never ends";
    // The spider's dark body in the web over its column.
    const Frame frame = Draw();
    const int x = Px(board->GetBoardX() + Board::kCell * board->mSpiderCol + 64);
    int dark = 0;
    for (int y = 0; y < CellY(*board, 0); ++y) {
        const uint32_t argb = frame.Argb(x, y);
        dark += Red(argb) < 90 && Green(argb) < 60 && Blue(argb) < 100 && Blue(argb) > Green(argb);
    }
    EXPECT_GE(dark, Px(20)) << "no spider over column " << board->mSpiderCol;

    Piece* escaping = MakeButterfly(0, 5, 0);
    Steps([&] { return board->mGameOverState != 0; }, 6000);
    EXPECT_NE(board->mGameOverState, 0) << "the butterfly at row " << escaping->mRow << " never escaped";
}

// Once the spider has taken its butterfly, the board stays in view, dimmed
// round the spider's light, and the large spider coming down over it is
// drawn lit: a light sheen on its dark violet body.
TEST_P(ButterflyPixelsTest, TheDeathSequenceDimsTheBoardUnderTheLitLargeSpider) {
    ASSERT_NO_FATAL_FAILURE(StartButterflies());
    MakeButterfly(0, 5, 0);
    // The last steps of the death sequence, the large spider come down.
    Steps([&] { return board->mIrisShown && board->mDeathCountdown <= 2; }, 8000);
    ASSERT_LT(board->mSpiderDropOffset, ButterflyBoard::kLargeSpiderOffset) << "the large spider never comes";
    ASSERT_EQ(board->mGameOverState, 0);
    const Frame frame = Draw();
    // The bottom-left cell, far from the spider: its gem still shows.
    int brightest = 0;
    for (int dy = 0; dy < Px(Board::kCell); ++dy)
        for (int dx = 0; dx < Px(Board::kCell); ++dx) {
            const uint32_t argb = frame.Argb(CellX(*board, 0) + dx, CellY(*board, Board::kSize - 1) + dy);
            brightest = std::max(brightest, Red(argb) + Green(argb) + Blue(argb));
        }
    EXPECT_GT(brightest, 90) << "the board is drawn black";
    int sheen = 0;
    const TRect<int>& spider = board->mLargeSpiderRect;
    for (int y = std::max(0, spider.y); y < std::min(app->mHeight, spider.y + Px(900)); ++y)
        for (int x = std::max(0, spider.x); x < std::min(app->mWidth, spider.x + Px(500)); ++x) {
            const uint32_t argb = frame.Argb(x, y);
            sheen += Red(argb) > 110 && Blue(argb) > 110 && Green(argb) < Red(argb) - 30;
        }
    EXPECT_GE(sheen, Px(40)) << "the large spider shows no sheen";
}

// Butterflies on each device at each screen mode and its art.
class SpiderPixelsTest : public BoardPixelsKit, public ::testing::WithParamInterface<std::tuple<Device, const char*>> {
protected:
    Device UsedDevice() const override { return std::get<0>(GetParam()); }
    // How wide the spider of the slot shows, in cells of the board: the
    // span of the pixels that the frame drawn without it differs in.
    float CellsWide(std::unique_ptr<KelAnim>& spider) {
        const Frame drawn = Draw();
        std::unique_ptr<KelAnim> aside = std::move(spider);
        const Frame without = Draw();
        spider = std::move(aside);
        int left = drawn.width, right = -1;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x)
                if (Differ(drawn.Argb(x, y), without.Argb(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right < left ? 0.0f : static_cast<float>(right - left + 1) / static_cast<float>(Px(Board::kCell));
    }
};

// The spider hanging in the web and the large spider of the death sequence
// keep their size on the board at every screen mode: as many cells wide as
// at 1024x768, not as many pixels.
TEST_P(SpiderPixelsTest, TheSpidersScaleWithTheScreen) {
    ASSERT_NO_FATAL_FAILURE(StartMode(kButterflies, 0, std::get<1>(GetParam())));
    auto* board = dynamic_cast<ButterflyBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    Steps([&] { return !board->mSpiderNotYetDropped && board->mSpiderReady; }, 2000);
    ASSERT_FALSE(board->mSpiderNotYetDropped);
    const float spider = CellsWide(board->mSpider);
    // A butterfly at the top whose countdown has run out: the death sequence.
    Piece* piece = board->mGrid[0][5];
    board->Butterflyify(piece);
    piece->mCounter = 0;
    Steps([&] { return board->mIrisShown && board->mDeathCountdown <= 2; }, 8000);
    ASSERT_LT(board->mSpiderDropOffset, ButterflyBoard::kLargeSpiderOffset) << "the large spider never comes";
    const float large = CellsWide(board->mLargeSpider);
    // At 1024x768 the spider spans 1.16 cells and the large one 3.5.
    EXPECT_GT(spider, 1.1f) << "a spider of " << spider << " cells";
    EXPECT_LT(spider, 1.25f) << "a spider of " << spider << " cells";
    EXPECT_GT(large, 3.3f) << "a large spider of " << large << " cells";
    EXPECT_LT(large, 3.7f) << "a large spider of " << large << " cells";
}

INSTANTIATE_TEST_SUITE_P(DevicesAndScreens, SpiderPixelsTest,
                         ::testing::Combine(::testing::Values(Device::ES20, Device::Software),
                                            ::testing::Values("-600", "-768", "-1200")),
                         DeviceAndScreenName);

// Diamond Mine's board stands in a frame: a gold rail runs down each side of
// it, just outside its cells, over the whole height of its rows.
TEST_P(BoardPixelsTest, DiamondMinesBoardHasAGoldRailDownEachSide) {
    constexpr int kDiamondMine = 2;
    ASSERT_NO_FATAL_FAILURE(StartMode(kDiamondMine));
    Board& board = *app->mBoard;
    const Frame frame = Draw();
    const int left = CellX(board, 0) - Px(6), right = CellX(board, Board::kSize) + Px(6);
    for (int row = 0; row < Board::kSize; ++row)
        for (int x : {left, right}) {
            const int y = CellY(board, row) + Px(Board::kCell) / 2;
            const uint32_t argb = frame.Argb(x, y);
            EXPECT_TRUE(Red(argb) > 80 && Green(argb) > 60 && Blue(argb) + 25 < Green(argb))
                << "no gold at (" << x << "," << y << "): " << std::hex << argb;
        }
}

INSTANTIATE_TEST_SUITE_P(Devices, BoardPixelsTest, ::testing::Values(Device::ES20, Device::Software), DeviceName);
INSTANTIATE_TEST_SUITE_P(Devices, ButterflyPixelsTest, ::testing::Values(Device::ES20, Device::Software), DeviceName);

} // namespace
