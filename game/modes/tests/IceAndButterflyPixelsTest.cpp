// The Ice Storm and Butterflies boards as the player sees them: the game
// launched on the built content (1024x768) on the OpenGL ES 2.0 device
// (headless on EGL) and on the software device of a memory image, a mode's
// game started, and the frame read back. The ice of each column is drawn in
// its cells up to its height; a butterfly is drawn as a butterfly (coloured
// wings either side of a dark body) in its cell and goes up with its cell;
// the board's frame holds all eight rows; the spider hangs in the web over
// its column, and a butterfly that reaches the web ends the game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <string>
#include <nlohmann/json.hpp>

#include "framework/app/Dialog.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/app/tests/ShippedContent.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/player/Profile.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

namespace {

using namespace Vilo;
using hostkit::gl::testing::Frame;

constexpr int kButterflies = 3, kIceStorm = 5;

enum class Device { ES20, Software };

std::string DeviceName(const ::testing::TestParamInfo<Device>& info) {
    return info.param == Device::ES20 ? "ES20" : "Software";
}

int Red(uint32_t argb) { return static_cast<int>((argb >> 16) & 255); }
int Green(uint32_t argb) { return static_cast<int>((argb >> 8) & 255); }
int Blue(uint32_t argb) { return static_cast<int>(argb & 255); }
// Ice: a bright, clearly blue pixel.
bool Icy(uint32_t argb) { return Blue(argb) > 150 && Blue(argb) > Red(argb) + 40; }

class BoardPixelsTest : public hostkit::testing::HostTest, public ::testing::WithParamInterface<Device> {
protected:
    BoardPixelsTest() {
        EXPECT_TRUE(gametest::LinkShippedContent(roots.Content()));
        bridges::testing::ForgetCaches();
        hostkit::settings::Override("screen.points", nlohmann::json::array({1024, 768}));
        hostkit::settings::Override("screen.scale", 1);
    }
    ~BoardPixelsTest() override {
        // The application's images go while the device they live on still exists.
        app.reset();
        delegate.reset();
        SetAppDriver(nullptr);
    }

    // The game launched on the device with a named player, and a game of the
    // mode started and run until its board has come in.
    void StartMode(int gameMode) {
        app = std::make_unique<Qv3App>();
        app->mAutoStartLoadingThread = false;
        driver = static_cast<iPhoneOSAppDriver*>(app->mAppDriver);
        driver->InitPreAppLaunch();
        if (GetParam() == Device::Software) {
            app->Init();
            screen.Create(app->mWidth, app->mHeight);
            app->mWidgetManager->mScreenImage = &screen;
        } else {
            SetAppDriver(driver);
            delegate = std::make_unique<ViloApplicationDelegate>();
            ASSERT_TRUE(delegate->initApplicaion());
            ASSERT_TRUE(driver->mGraphicsDriver != nullptr && driver->mGraphicsDriver->IsES20());
        }
        WaitForLoadingThread(*app);
        app->mLoaded = true;
        app->LoadingThreadCompleted();
        app->mProfile->mName = L"Pixels";
        // Every tutorial seen: no box opens over the board.
        app->mProfile->SetTutorialCleared(19, true);
        hostkit::runloop::testing::RunUntilIdle();
        Steps([&] { return app->mInterfaceState == 1; }, 5000);
        ASSERT_EQ(app->mInterfaceState, 1);
        app->DoNewGame(gameMode);
        ASSERT_NE(app->mBoard, nullptr);
        // The mode's start box answered as a player does, with its button.
        Steps([&] { return app->GetDialogCount() != 0; }, 1000);
        while (auto* dialog = app->GetDialogCount() != 0 ? dynamic_cast<Dialog*>(app->mDialogList.back()) : nullptr) {
            ASSERT_NE(dialog->mFirstButton, nullptr);
            const int id = dialog->mId;
            dialog->ButtonDepress(dialog->mFirstButton->mId);
            Steps([&] { return app->GetDialog(id) == nullptr; }, 500);
            ASSERT_EQ(app->GetDialog(id), nullptr);
        }
        Steps([&] { return app->mInterfaceState == 21 && app->mBoard->IsBoardStill() && app->mBoard->CanPlay(); }, 3000);
        Steps([&] { return false; }, 300); // the board's entrance
    }
    template <class Condition>
    void Steps(Condition condition, int most) {
        for (int step = 0; step < most && !condition(); ++step) app->UpdateFrames();
    }
    // The whole screen drawn on the device and read back. With
    // QV3_PIXEL_SHOTS naming a folder, each frame is also written there as
    // "board<n>.png" to be looked at.
    Frame Draw() {
        const Frame frame = DrawFrame();
        if (const char* folder = std::getenv("QV3_PIXEL_SHOTS"); folder != nullptr && *folder != '\0') {
            ImageLib::Image image(frame.width, frame.height);
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) image.GetBits()[y * frame.width + x] = frame.Argb(x, y) | 0xFF000000u;
            static int shots = 0;
            ImageLib::WritePNGImage(std::string(folder) + "/board" + std::to_string(shots++) + ".png", &image);
        }
        return frame;
    }
    Frame DrawFrame() {
        if (delegate != nullptr) SetGLViewContext(driver);
        app->mWidgetManager->MarkAllDirty();
        app->mWidgetManager->DrawScreen();
        if (delegate == nullptr) {
            Frame frame{screen.mWidth, screen.mHeight, {}};
            const uint32_t* bits = screen.GetBits();
            for (int i = 0; i < screen.mWidth * screen.mHeight; ++i)
                for (int shift : {16, 8, 0, 24}) frame.rgba.push_back(static_cast<uint8_t>(bits[i] >> shift));
            return frame;
        }
        driver->mGraphicsDriver->Redraw(nullptr);
        return hostkit::gl::testing::ReadPixels(0, 0, app->mWidth, app->mHeight);
    }
    // Board units of a 1200-high screen in pixels.
    int Px(double units) const { return static_cast<int>(units * app->mHeight / 1200); }
    int CellX(Board& board, int col) const { return Px(board.GetBoardX() + Board::kCell * col); }
    int CellY(Board& board, int row) const { return Px(board.GetBoardY() + Board::kCell * row); }

    std::unique_ptr<Qv3App> app;
    iPhoneOSAppDriver* driver = nullptr;
    std::unique_ptr<ViloApplicationDelegate> delegate;
    MemoryImage screen;
};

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
        const uint32_t left = frame.Argb(x + Px(10), y + Px(55)), right = frame.Argb(x + Px(121), y + Px(55));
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

INSTANTIATE_TEST_SUITE_P(Devices, BoardPixelsTest, ::testing::Values(Device::ES20, Device::Software), DeviceName);
INSTANTIATE_TEST_SUITE_P(Devices, ButterflyPixelsTest, ::testing::Values(Device::ES20, Device::Software), DeviceName);

} // namespace
