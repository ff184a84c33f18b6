// Classic's level transition as a player sees it on the OpenGL ES 2.0
// device, on the built content at each art set: as the transition parts the
// board's top and bottom frames and the field closes between them, every
// frame drawn shows one frame round the field, none of the parted frames'
// rims standing above or below it; a replay offered as the level completes
// leaves with the HUD and comes back with it; Zen, which offers no replays,
// draws nothing of an offer.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/HyperspaceWhirlpool.h"
#include "game/menus/tests/LayoutChecks.h"
#include "game/menus/tests/PlayThroughTestKit.h"

namespace {

using namespace Vilo;
using Vilo::testing::GLApi;
using Vilo::testing::GLDevice;
using Vilo::testing::RgbDistance;

class LevelTransitionFrameTest : public playthrough::ScreenModePlayThroughTest {
protected:
    // Classic started, run on the device as the application does: the level
    // transition it starts is the whirlpool.
    void StartClassicOnTheDevice() { StartOnTheDevice(&MainMenuScrollContainer::mClassicButton, 0); }
    // The mode of a main menu's ball started, run on the device.
    void StartOnTheDevice(CrystalBall* MainMenuScrollContainer::*ball, int gameMode) {
        ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->*ball, gameMode));
        AnswerDialogs();
        gl = std::make_unique<GLDevice>(GLApi::ES2, app->mWidth, app->mHeight);
        ASSERT_TRUE(gl->ok());
        driver = std::make_unique<Vilo::testing::GLDriver>(&gl->device());
        app->mGraphicsDriver = driver.get();
        app->mWidgetManager->mScreenImage = &gl->target();
    }
    // The level's points all but reached: the next match completes it.
    void CompleteTheLevelByTouch() {
        Board* board = app->mBoard;
        board->mLevelPointsTotal = board->GetLevelPoints() - 1;
        ASSERT_TRUE(SwapByTouch());
    }
    ~LevelTransitionFrameTest() override {
        // The new level's backdrop was made by the device: the game ends while it lives.
        app.reset();
    }

    std::unique_ptr<GLDevice> gl;
    std::unique_ptr<Vilo::testing::GLDriver> driver;
};

TEST_P(LevelTransitionFrameTest, TheFrameClosesRoundTheFieldAsOne) {
    ASSERT_NO_FATAL_FAILURE(StartClassicOnTheDevice());
    Board* board = app->mBoard;
    ASSERT_NO_FATAL_FAILURE(CompleteTheLevelByTouch());

    const int w = app->mWidth, h = app->mHeight;
    const int cell = Board::kCell * h / 1200;
    int checked = 0;
    bool parted = false;
    for (int step = 0; step < 3000 && !(parted && board->mFrameSplitY == 0); ++step) {
        RunFor(10);
        auto* whirlpool = dynamic_cast<HyperspaceWhirlpool*>(board->mHyperspace);
        if (whirlpool == nullptr || whirlpool->mState != 1) continue;
        parted = parted || board->mFrameSplitY > 0;
        // The field between the frames' rims; the frame's left rim just
        // left of it, read at the field's middle.
        const TRect<int> field = board->GetFieldInsideRims();
        const int x = board->mX + field.x - 2;
        const int above = board->mY + field.y - cell, below = board->mY + field.y + field.height + cell;
        if (above <= 0 && below >= h) continue;
        app->mWidgetManager->DrawScreen();
        const std::vector<uint32_t> pixels = gl->Pixels();
        const uint32_t rim = pixels[size_t(board->mY + field.y + field.height / 2) * w + x];
        int rows = 0, rimRows = 0;
        for (int y = 0; y < h; ++y) {
            if (y >= above && y <= below) continue;
            ++rows;
            if (RgbDistance(pixels[size_t(y) * w + x], rim) <= 24) ++rimRows;
        }
        ++checked;
        EXPECT_LE(rimRows, rows / 10) << "parted by " << board->mFrameSplitY << " px: " << rimRows << " of " << rows
                                      << " rows outside the closing frame show its rim at x " << x;
    }
    EXPECT_TRUE(parted) << "the level transition did not part the frames";
    EXPECT_GE(checked, 5);
}

// The replay offer standing as the level completes: its panel and button
// slide out as the whirlpool begins, none of them is drawn while the HUD is
// away, and the offer is back once the new level has come in.
TEST_P(LevelTransitionFrameTest, AReplayOfferedLeavesWithTheHUDAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(StartClassicOnTheDevice());
    Board* board = app->mBoard;
    board->mReplayOffered = true; // a move worth replaying was made
    board->ShowReplayWidget();
    ASSERT_TRUE(RunUntil([&] { return board->mReplayButton->mHitTestable; }, 3000));
    ASSERT_NO_FATAL_FAILURE(CompleteTheLevelByTouch());
    ASSERT_TRUE(RunUntil([&] { return board->mHyperspace != nullptr; }, 10000));

    auto replayDrawn = [&] {
        layout::FrameRecorder recorder(&gl->target());
        recorder.Start(0);
        app->mWidgetManager->DrawScreen();
        recorder.Stop();
        return std::count_if(recorder.images.begin(), recorder.images.end(), [](const layout::DrawnImage& image) {
            return image.image == IMAGE_INGAMEUI_REPLAY_WIDGET || image.image == IMAGE_INGAMEUI_REPLAY_BUTTON;
        });
    };
    int awayFrames = 0;
    while (board->mHyperspace != nullptr) {
        RunFor(50);
        auto* whirlpool = dynamic_cast<HyperspaceWhirlpool*>(board->mHyperspace);
        if (whirlpool == nullptr || whirlpool->mState < 2) continue; // the slide-out's time
        ++awayFrames;
        EXPECT_EQ(replayDrawn(), 0) << "the replay offer drawn in the whirlpool's state " << whirlpool->mState;
        EXPECT_FALSE(board->mReplayButton->mVisible);
        ASSERT_LT(awayFrames, 400) << "the transition does not end";
    }
    EXPECT_GE(awayFrames, 5);
    ASSERT_TRUE(RunUntil([&] { return board->mReplayButton->mHitTestable; }, 3000)) << "the offer did not come back";
    EXPECT_EQ(replayDrawn(), 2); // the panel and the button
}

// Zen offers no replays: as its game is played by touch, nothing of a
// replay offer is drawn. Each frame is the same with the replay button
// hidden.
TEST_P(LevelTransitionFrameTest, ZenDrawsNoReplayOffer) {
    ASSERT_NO_FATAL_FAILURE(StartOnTheDevice(&MainMenuScrollContainer::mZenButton, 1));
    Board* board = app->mBoard;
    ASSERT_FALSE(board->SupportsReplays());
    ASSERT_NE(board->mReplayButton, nullptr);
    const auto frame = [&] {
        app->mWidgetManager->DrawScreen();
        return gl->Pixels();
    };
    for (int move = 0; move < 3; ++move) {
        ASSERT_TRUE(SwapByTouch());
        RunFor(700);
        const std::vector<uint32_t> drawn = frame();
        const bool visible = board->mReplayButton->mVisible;
        board->mReplayButton->SetVisible(false);
        const std::vector<uint32_t> withoutButton = frame();
        board->mReplayButton->SetVisible(visible);
        const auto differing = std::inner_product(drawn.begin(), drawn.end(), withoutButton.begin(), size_t{0},
                                                  std::plus<>(), std::not_equal_to<>());
        EXPECT_EQ(differing, 0u) << "the replay button drawn after move " << move + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, LevelTransitionFrameTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
