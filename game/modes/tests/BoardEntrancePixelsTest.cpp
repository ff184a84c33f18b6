// A board's entrance as the player sees it: while the board comes in and
// before the scene behind it plays, the backdrop is drawn beside the HUD,
// never the dark-red fill of a backdrop that has nothing to show.

#include <gtest/gtest.h>

#include "game/board/Background.h"
#include "game/modes/tests/BoardPixelsKit.h"

namespace {

using namespace boardpixels;

// The share of pixels in a strip down the screen's left edge, beside the
// HUD, where only the backdrop is drawn, that show no backdrop: the
// dark-red fill or near black.
double UnlitShare(const Frame& frame) {
    int unlit = 0, all = 0;
    for (int y = frame.height / 10; y < frame.height * 9 / 10; y += 2)
        for (int x = 0; x < frame.width / 40; ++x, ++all) {
            const uint32_t argb = frame.Argb(x, y);
            const bool fill = Red(argb) == 64 && Green(argb) == 0 && Blue(argb) == 0;
            unlit += fill || Red(argb) + Green(argb) + Blue(argb) < 30;
        }
    return static_cast<double>(unlit) / all;
}

using BoardEntrancePixelsTest = BoardPixelsTest;

TEST_P(BoardEntrancePixelsTest, TheEntranceShowsTheBackdropBeforeItsAnimationPlays) {
    ASSERT_NO_FATAL_FAILURE(LaunchToMainMenu());
    app->DoNewGame(0);
    ASSERT_NE(app->mBoard, nullptr);
    Background* backdrop = app->mBoard->mBackground;
    ASSERT_NE(backdrop, nullptr);
    // The backdrop's loads done, waited for as its drawing waits for them:
    // the group, then the animation its update posts once the group is in;
    // the board still coming in.
    Steps([&] {
        backdrop->mGroupWorker.WaitForTask();
        return backdrop->mLoadCount >= 2;
    }, 100);
    backdrop->mAnimWorker.WaitForTask();
    ASSERT_NE(backdrop->mAnim, nullptr);
    ASSERT_FALSE(backdrop->mAnimStarted);
    EXPECT_LT(UnlitShare(Draw()), 0.05);
}

// The backdrops are animations, which only a 3D device plays.
INSTANTIATE_TEST_SUITE_P(Devices, BoardEntrancePixelsTest, ::testing::Values(Device::ES20), DeviceName);

} // namespace
