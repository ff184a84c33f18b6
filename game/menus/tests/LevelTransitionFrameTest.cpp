// Classic's level transition as a player sees it on the OpenGL ES 2.0
// device, on the built content at each art set: as the transition parts the
// board's top and bottom frames and the field closes between them, every
// frame drawn shows one frame round the field, none of the parted frames'
// rims standing above or below it.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/board/Board.h"
#include "game/board/HyperspaceWhirlpool.h"
#include "game/menus/tests/PlayThroughTestKit.h"

namespace {

using namespace Vilo;
using Vilo::testing::GLApi;
using Vilo::testing::GLDevice;
using Vilo::testing::RgbDistance;

class LevelTransitionFrameTest : public playthrough::ScreenModePlayThroughTest {};

TEST_P(LevelTransitionFrameTest, TheFrameClosesRoundTheFieldAsOne) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    AnswerDialogs();
    // The game runs on the device, as the application does at 1024x768:
    // the level transition it starts is the whirlpool that parts the frames.
    GLDevice gl(GLApi::ES2, app->mWidth, app->mHeight);
    ASSERT_TRUE(gl.ok());
    Vilo::testing::GLDriver driver(&gl.device());
    app->mGraphicsDriver = &driver;
    app->mWidgetManager->mScreenImage = &gl.target();
    Board* board = app->mBoard;
    // The level's points all but reached: the next match completes it.
    board->mLevelPointsTotal = board->GetLevelPoints() - 1;
    ASSERT_TRUE(SwapByTouch());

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
        const std::vector<uint32_t> pixels = gl.Pixels();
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
    // The new level's backdrop was made by the device: the game ends while it lives.
    app.reset();
    EXPECT_TRUE(parted) << "the level transition did not part the frames";
    EXPECT_GE(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, LevelTransitionFrameTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
