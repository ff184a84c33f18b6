// A banner's landing page over a timed board, in a real window as a player
// meets it: the mode started from the main menu by its crystal ball, its
// first game's help answered, the banner clicked where it is drawn. While
// the page is up the board stands (the timed modes' clock, Ice Storm's ice),
// however long the main loop runs on; once its Close button is clicked it
// runs on from there.

#include <atomic>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/app/tests/PlatformScreensWindowKit.h"
#include "game/board/Board.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/menus/MainMenuButtons.h"
#include "game/ui/CrystalBall.h"
#include "hostkit/adsim/IronSourceBanner.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Panel.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/ScreensOver.h"

namespace landingpage {
namespace {

using namespace Vilo;
using windowedgame::PlatformScreensWindowTest;
namespace ironsource = hostkit::adsim::ironsource;

// What runs on by itself in a mode's play, as the player reads it, and which
// way it goes: the time-limit board's time left, in hundredths of a second,
// down; Ice Storm's ice, the heights of its columns added up, up.
float TimeLeft(Board& board) { return static_cast<float>(board.GetTicksLeft()); }
float IceHeight(Board& board) {
    float height = 0;
    for (const ColData& col : dynamic_cast<InfernoBoard&>(board).mCols) height += col.mStrength;
    return height;
}

struct TimedMode {
    const char* name;
    CrystalBall* MainMenuScrollContainer::*ball;
    float (*read)(Board&);
    float way; // -1 down, +1 up
};

const TimedMode kModes[] = {
    {"DiamondMine", &MainMenuScrollContainer::mDiamondMineButton, TimeLeft, -1},
    {"Lightning", &MainMenuScrollContainer::mLightningButton, TimeLeft, -1},
    {"IceStorm", &MainMenuScrollContainer::mIceStormButton, IceHeight, +1},
};

class LandingPageWindowTest : public PlatformScreensWindowTest,
                              public ::testing::WithParamInterface<std::tuple<const char*, TimedMode>> {
protected:
    // The board in play, and what runs on by itself in it going on.
    bool AwaitBoardInPlay(const TimedMode& mode) {
        if (!AwaitPlayableBoard()) return false;
        const float now = Reading(mode);
        return WaitUntil([&] { return mode.way * (mode.read(*app->mBoard) - now) > 0; });
    }
    float Reading(const TimedMode& mode) { return OnMain([&] { return mode.read(*app->mBoard); }); }

    // The banner on the window, faded in: its frame there.
    hostkit::ui::Rect AwaitBanner() {
        hostkit::ui::Rect frame{};
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<std::shared_ptr<ironsource::BannerView>> live = ironsource::sim::LiveBanners();
            if (live.empty() || live.back()->Superview() == nullptr || live.back()->alpha < 1) return false;
            frame = hostkit::ui::FrameOnScreen(*live.back());
            return frame.w > 0 && frame.h > 0;
        })) << "no banner shown";
        return frame;
    }
    // The main run loop has run this many more passes of a timer at the
    // display's refresh: the frames' time has gone by with the loop serving
    // it, whether or not the game draws them.
    bool AwaitRefreshes(int refreshes) {
        auto fired = std::make_shared<std::atomic<int>>(0);
        const hostkit::runloop::TimerId timer = OnMain([&] {
            const double interval = 1000.0 / hostkit::runloop::DisplayLink::RefreshRate();
            return hostkit::runloop::RunLoop::Main().AddTimer(
                interval, interval, [fired] { ++*fired; }, hostkit::runloop::Mode::Common);
        });
        const bool ran = WaitUntil([&] { return *fired >= refreshes; });
        OnMain([&] { return hostkit::runloop::RunLoop::Main().Invalidate(timer); });
        return ran;
    }
};

TEST_P(LandingPageWindowTest, TheBoardStandsUnderTheLandingPageAndRunsOnAfterItCloses) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    const auto& [screenMode, mode] = GetParam();
    Play(screenMode, [&] {
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        MainMenu* menu = Menu();
        Tap(OnMain([&] { return menu->mScrollContainer->*mode.ball; }));
        ASSERT_TRUE(AwaitBoardInPlay(mode)) << "state " << State();

        const hostkit::ui::Rect banner = AwaitBanner();
        ASSERT_GT(banner.w, 0);
        TapAt(static_cast<int>(banner.x + banner.w / 2), static_cast<int>(banner.y + banner.h / 2));
        ASSERT_TRUE(WaitUntil([] { return ironsource::sim::LandingShown() && hostkit::ui::TopScreen() != nullptr; }))
            << "the click opened no landing page";

        // The page drawn over the game: from the moment it is up no step
        // runs, so the clock stands while the host shows it frame after frame.
        const auto [held, heldAt] = OnMain([&] { return std::make_pair(mode.read(*app->mBoard), app->mUpdateCount); });
        ASSERT_TRUE(AwaitRefreshes(120));
        EXPECT_FALSE(SaveWindow("landing").empty());
        const auto [under, stepsUnder] =
            OnMain([&] { return std::make_pair(mode.read(*app->mBoard), app->mUpdateCount - heldAt); });
        EXPECT_EQ(under, held) << "the board ran on under the landing page";
        EXPECT_EQ(stepsUnder, 0) << "steps ran under the landing page";

        // Its Close button: the game goes on, the clock down from where it stood.
        hostkit::ui::View* page = OnMain([] { return hostkit::ui::TopScreen(); });
        Click(OnMain([&] { return static_cast<hostkit::ui::View*>(hostkit::ui::FindButton(*page, "Close")); }));
        ASSERT_TRUE(WaitUntil([] { return !ironsource::sim::LandingShown(); })) << "the page stays";
        ASSERT_TRUE(WaitSteps(50));
        const auto [after, steps] = OnMain([&] { return std::make_pair(mode.read(*app->mBoard), app->mUpdateCount - heldAt); });
        EXPECT_GT(mode.way * (after - held), 0) << "the board stands after the page closed";
        // The clock: a hundredth a step at most, and no step ran under the
        // page: the time it was up is not made up.
        if (mode.read == TimeLeft) {
            EXPECT_GE(after, held - steps) << "the clock jumped on when the page closed";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(TimedModes, LandingPageWindowTest,
                         ::testing::Combine(::testing::Values("-600", "-768", "-1200"), ::testing::ValuesIn(kModes)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, TimedMode>>& info) {
                             return std::string(std::get<1>(info.param).name) + "At" + (std::get<0>(info.param) + 1);
                         });

} // namespace
} // namespace landingpage
