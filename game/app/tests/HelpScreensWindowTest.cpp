// The how-to-play pages and the help before a game, in a real window as a
// player meets them: the pause menu's pages stand where the main menu's
// Help & Options shows them, each drawn whole inside its strip, in Classic
// and again in Zen; the help before each mode's first game stands on the
// menus' scene, alike for every mode.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/app/InterfaceSlots.h"
#include "game/app/tests/PlatformScreensWindowKit.h"
#include "game/board/Board.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/OptionsHelpContainer.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/HelpDialog.h"
#include "hostkit/gl/Gl.h"

namespace helpscreens {
namespace {

using namespace Vilo;
using windowedgame::Describe;
using windowedgame::Inside;
using windowedgame::PlatformScreensWindowTest;
using windowedgame::ScreenRect;

constexpr int kOptions = 2;

// A column of a frame's pixels, from y0 to y1.
std::vector<uint32_t> Column(const hostkit::gl::testing::Frame& frame, int x, int y0, int y1) {
    std::vector<uint32_t> pixels;
    for (int y = y0; y < y1; ++y) pixels.push_back(frame.Argb(x, y));
    return pixels;
}

// The largest difference of a colour channel between two runs of pixels.
int Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int most = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int shift : {0, 8, 16})
            most = std::max(most, std::abs(static_cast<int>(a[i] >> shift & 255) - static_cast<int>(b[i] >> shift & 255)));
    return a.size() == b.size() ? most : 255;
}

// A help strip as the window shows it: its pages' places on the screen and
// the strip's, and the frame.
struct StripShown {
    std::vector<TRect<int>> pages;
    TRect<int> strip;
    hostkit::gl::testing::Frame frame;
};

class HelpScreensTest : public PlatformScreensWindowTest {
protected:
    // The strip at its start, its first page playing and every page faded
    // in, as the window shows it.
    StripShown AwaitStripAtItsStart(OptionsHelpContainer* strip) {
        const auto atStart = [strip] {
            return strip->mLoaded && strip->mSelected == 0 && strip->mScroller->mOffset.x == 0 &&
                   HelpWindow::mHelpAlpha.GetOutVal() >= 1;
        };
        StripShown shown;
        for (int tries = 0; tries < 5 && shown.frame.empty(); ++tries) {
            if (!WaitUntil(atStart)) break;
            EXPECT_TRUE(WaitSteps(5)); // the window shows a frame drawn so
            shown = OnMain([&] {
                StripShown now;
                if (!atStart()) return now; // moved on meanwhile: looked at again
                for (HelpWindow* page : strip->mWindows) now.pages.push_back(ScreenRect(page));
                now.strip = ScreenRect(strip->mScroller);
                now.frame = hostkit::gl::testing::WindowPixels();
                return now;
            });
        }
        EXPECT_FALSE(shown.frame.empty()) << "the strip never stood at its start";
        return shown;
    }

    // The pages the strip shows whole: each drawn with its box's right rim,
    // as the first page's rim is drawn.
    static void ExpectWholePagesDrawn(const StripShown& shown, const std::vector<size_t>& whole) {
        ASSERT_FALSE(whole.empty());
        const auto rim = [&](size_t page) {
            const TRect<int>& r = shown.pages[page];
            return Column(shown.frame, r.x + r.width - 2, r.y + r.height / 4, r.y + r.height * 3 / 4);
        };
        for (size_t page : whole) {
            EXPECT_LE(Difference(rim(page), rim(whole.front())), 8)
                << "page " << page << " at " << Describe(shown.pages[page]) << " is not drawn to its right rim";
        }
    }

    // The mode's help before its first game, come in with its pages.
    HelpDialog* AwaitModeHelp() {
        auto* help = OnMain([&] { return static_cast<HelpDialog*>(app->mInterfaceWidgets[kHelpDialogSlot]); });
        EXPECT_TRUE(WaitUntil([&] {
            return app->mInterfaceState == kModeIntro && Settled(help) && help->mHelpContainer->mLoaded;
        })) << "state " << State();
        return help;
    }
};

class PauseMenuPagesTest : public HelpScreensTest, public ::testing::WithParamInterface<const char*> {};

// The pause menu's strip is narrower than the Help & Options one: its pages
// stand at the same places across the screen all the same, each one that Help &
// Options shows whole drawn whole inside the pause menu's strip; in Classic,
// and opened again in Zen, whose buttons stand apart.
TEST_P(PauseMenuPagesTest, StandWhereHelpAndOptionsShowsThem) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play(GetParam(), [&] {
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        auto* strip = OnMain([&] { return static_cast<MainMenuOptions*>(app->mInterfaceWidgets[kOptionsStripSlot]); });
        Tap(strip->mOptionsButton);
        auto* options = OnMain([&] { return static_cast<OptionsMenu*>(app->mInterfaceWidgets[kOptionsMenuSlot]); });
        ASSERT_TRUE(WaitUntil([&] { return app->mInterfaceState == kOptions && Settled(options); }));
        const StripShown fromOptions = AwaitStripAtItsStart(options->mHelpContainer);
        ASSERT_FALSE(fromOptions.frame.empty());
        std::vector<size_t> whole;
        for (size_t page = 0; page < fromOptions.pages.size(); ++page)
            if (Inside(fromOptions.pages[page], fromOptions.strip)) whole.push_back(page);
        ASSERT_GE(whole.size(), 2u) << "Help & Options shows " << whole.size() << " page(s) whole";
        ASSERT_NO_FATAL_FAILURE(ExpectWholePagesDrawn(fromOptions, whole));
        EXPECT_FALSE(SaveWindow("options").empty());
        Tap(OnMain([&] { return options->mTopButton; }));
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());

        MainMenu* menu = Menu();
        auto* pause = OnMain([&] { return static_cast<PauseMenu*>(app->mInterfaceWidgets[kPauseMenuSlot]); });
        for (const auto& [name, ball] : {std::pair{"Classic", &MainMenuScrollContainer::mClassicButton},
                                         {"Zen", &MainMenuScrollContainer::mZenButton}}) {
            SCOPED_TRACE(name);
            Tap(OnMain([&] { return menu->mScrollContainer->*ball; }));
            ASSERT_EQ(OpenPauseMenu(), pause); // the mode's intro answered on the way
            const int mode = OnMain([&] { return app->mGameMode; });
            const StripShown fromPause = AwaitStripAtItsStart(pause->mHelpContainer);
            ASSERT_EQ(fromPause.pages.size(), fromOptions.pages.size());
            const TRect<int> panel = OnMain([&] { return ScreenRect(pause); });
            EXPECT_TRUE(Inside(fromPause.strip, panel)) << Describe(fromPause.strip) << " in " << Describe(panel);
            for (size_t page : whole) {
                // Across the screen: the panels stand at heights of their own,
                // both centred on the screen (to a pixel of rounding).
                EXPECT_NEAR(fromPause.pages[page].x, fromOptions.pages[page].x, 1) << "page " << page;
                EXPECT_EQ(fromPause.pages[page].width, fromOptions.pages[page].width) << "page " << page;
                EXPECT_TRUE(Inside(fromPause.pages[page], fromPause.strip))
                    << "page " << page << " at " << Describe(fromPause.pages[page]) << " out of the strip "
                    << Describe(fromPause.strip);
            }
            ASSERT_NO_FATAL_FAILURE(ExpectWholePagesDrawn(fromPause, whole));
            EXPECT_FALSE(SaveWindow("pause_mode" + std::to_string(mode)).empty());
            Tap(pause->mMainMenuButton);
            ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        }
    });
}

// The help before each mode's first game stands on the menus' scene: the
// window beside and above the help panel shows the same for every mode, and
// it is the scene, not a black screen. Each mode is started from the main
// menu by its crystal ball, its help read, played and left by the pause menu.
TEST_F(HelpScreensTest, TheHelpBeforeEachModesFirstGameStandsOnTheMenusScene) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play("-768", [&] {
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        MainMenu* menu = Menu();
        auto* pause = OnMain([&] { return static_cast<PauseMenu*>(app->mInterfaceWidgets[kPauseMenuSlot]); });
        struct Backdrop {
            const char* mode;
            double red, green, blue;
        };
        std::vector<Backdrop> seen;
        for (const auto& [name, ball] : {std::pair{"Classic", &MainMenuScrollContainer::mClassicButton},
                                         {"Diamond Mine", &MainMenuScrollContainer::mDiamondMineButton},
                                         {"Butterflies", &MainMenuScrollContainer::mButterfliesButton},
                                         {"Lightning", &MainMenuScrollContainer::mLightningButton},
                                         {"Ice Storm", &MainMenuScrollContainer::mIceStormButton},
                                         {"Poker", &MainMenuScrollContainer::mPokerButton}}) {
            SCOPED_TRACE(name);
            Tap(OnMain([&] { return menu->mScrollContainer->*ball; }));
            HelpDialog* help = AwaitModeHelp();
            ASSERT_TRUE(WaitSteps(10)); // the window shows the panel come in
            const auto [panel, frame] = OnMain([&] { return std::pair(ScreenRect(help), hostkit::gl::testing::WindowPixels()); });
            ASSERT_FALSE(frame.empty());
            // Left of the panel's frame, above its middle: the scene's sky,
            // where nothing of it moves.
            Backdrop backdrop{name, 0, 0, 0};
            const int width = panel.x / 2, height = panel.y + panel.height / 2;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const uint32_t pixel = frame.Argb(x, y);
                    backdrop.red += pixel >> 16 & 255, backdrop.green += pixel >> 8 & 255, backdrop.blue += pixel & 255;
                }
            for (double* channel : {&backdrop.red, &backdrop.green, &backdrop.blue}) *channel /= width * height;
            seen.push_back(backdrop);
            EXPECT_FALSE(SaveWindow(std::string("help_") + name).empty());

            Tap(help->mCloseButton);
            ASSERT_EQ(OpenPauseMenu(), pause);
            Tap(pause->mMainMenuButton);
            ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        }
        for (const Backdrop& backdrop : seen) {
            EXPECT_GT(0.299 * backdrop.red + 0.587 * backdrop.green + 0.114 * backdrop.blue, 15)
                << backdrop.mode << "'s help stands on black";
            EXPECT_NEAR(backdrop.red, seen.front().red, 2) << backdrop.mode << " and " << seen.front().mode;
            EXPECT_NEAR(backdrop.green, seen.front().green, 2) << backdrop.mode << " and " << seen.front().mode;
            EXPECT_NEAR(backdrop.blue, seen.front().blue, 2) << backdrop.mode << " and " << seen.front().mode;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, PauseMenuPagesTest, ::testing::Values("-600", "-768", "-1200"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("At") + (info.param + 1);
                         });

} // namespace
} // namespace helpscreens
