// The game started at each screen-mode switch, headless on the built content:
// the screen takes the mode's size, its art set loads whole, the main menu is
// laid out as on the 1024x768 screen at the mode's scale, and a touch on a
// mode's ball starts that mode's board, drawn across the screen.

#include <algorithm>
#include <map>

#include "game/app/Res.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "hostkit/log/Log.h"

namespace {

using namespace Vilo;
using playthrough::Describe;
using playthrough::PlayThroughTest;

struct ScreenMode {
    const char* name;
    int artRes, width, height;
};

// The 1024x768 screen first: the others are compared with it.
constexpr ScreenMode kModes[] = {{"-768", 768, 1024, 768}, {"-600", 600, 800, 600}, {"-1200", 1200, 1600, 1200}};

class ScreenModesTest : public PlayThroughTest {
protected:
    ScreenModesTest() { PresentOnceASecond(); } // each frame read is drawn by MeanBrightness
    // The game ended as the fixture ends it, ready to start again with the
    // player already made.
    void StopApp() {
        app.reset();
        Ostrel::WendrelWrapper::DestroyInstance();
        MainMenu::sServicesStarted = false;
        hostkit::events::Clear();
        scaleConstantsToArtRes(768);
    }
    // The darkest of the four quarters of a frame drawn now.
    double DarkestQuarter() {
        const int w = screen.GetWidth() / 2, h = screen.GetHeight() / 2;
        double darkest = 255;
        for (const TRect<int>& quarter : {TRect<int>(0, 0, w, h), TRect<int>(w, 0, w, h), TRect<int>(0, h, w, h),
                                          TRect<int>(w, h, w, h)})
            darkest = std::min(darkest, MeanBrightness(quarter));
        return darkest;
    }
    static std::vector<std::string> MissingResources() {
        std::vector<std::string> missing;
        for (const auto& line : hostkit::log::Take())
            if (line.text.find("Missing resource") != std::string::npos) missing.push_back(line.text);
        return missing;
    }
};

TEST_F(ScreenModesTest, EachModeDrawsItsMenuAndBoardAtItsOwnSizeWithItsWholeArtSet) {
    // Where the mode balls stand on the 1024x768 screen.
    std::map<std::string, TRect<int>> reference;
    for (const ScreenMode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        ForgetLoggedMissingResources();
        hostkit::log::Capture(true);
        screenMode = mode.name;
        if (mode.artRes == 768) {
            ASSERT_NO_FATAL_FAILURE(ReachMainMenu()); // the player is made on the first start
        } else {
            ASSERT_NO_FATAL_FAILURE(StartApp());
            ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        }
        EXPECT_EQ(app->mArtRes, mode.artRes);
        EXPECT_EQ(app->mResourceManager->mArtRes, mode.artRes);
        EXPECT_EQ(app->mWidth, mode.width);
        EXPECT_EQ(app->mHeight, mode.height);
        // The display, and so the touch area, takes the mode's size.
        EXPECT_EQ(app->mWidgetManager->mMouseSourceRect.width, mode.width);
        EXPECT_EQ(app->mWidgetManager->mMouseSourceRect.height, mode.height);

        // The menu fills the screen: no quarter of it is left black.
        EXPECT_GT(DarkestQuarter(), 12.0);
        // Each ball where the 1024x768 screen has it, at the mode's scale,
        // with its art drawn at its place.
        for (const auto& ball : ModeBalls()) {
            SCOPED_TRACE(ball.name);
            const TPoint<int> at = ball.ball->GetAbsPos();
            const TRect<int> rect(at.x, at.y, ball.ball->mWidth, ball.ball->mHeight);
            if (mode.artRes == 768) {
                reference[ball.name] = rect;
            } else {
                const TRect<int>& base = reference[ball.name];
                const auto scaled = [&](int v) { return v * mode.artRes / 768; };
                EXPECT_NEAR(rect.x + rect.width / 2, scaled(base.x + base.width / 2), 3) << Describe(rect);
                EXPECT_NEAR(rect.y + rect.height / 2, scaled(base.y + base.height / 2), 3) << Describe(rect);
                EXPECT_NEAR(rect.width, scaled(base.width), 3) << Describe(rect);
            }
            EXPECT_GT(MeanBrightness(TRect<int>(rect.x + rect.width / 4, rect.y + rect.height / 4, rect.width / 2,
                                                rect.height / 2)),
                      25.0);
        }

        // A touch where the Classic ball is drawn starts Classic (the game
        // the earlier mode left is resumed); its board fills the screen too.
        if (mode.artRes != 768) {
            Tap(menu->mScrollContainer->mClassicButton);
            ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() != 0; }, 3000));
            AnswerDialogs();
            ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 5000)) << app->mInterfaceState;
            ASSERT_TRUE(RunUntil([&] { return Settled(app->mBoard); }, 5000));
        } else {
            ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
        }
        RunFor(500);
        EXPECT_GT(DarkestQuarter(), 12.0);
        const int cell = mode.artRes * Board::kCell / 1200;
        EXPECT_NEAR(IMAGE_GEMSNORMAL_RED->GetCelWidth(), cell, 2) << "the gems are drawn from the mode's art set";

        EXPECT_EQ(MissingResources(), std::vector<std::string>());
        hostkit::log::Capture(false);
        StopApp();
    }
}

} // namespace
