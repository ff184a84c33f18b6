// A session of game starts and ends as a player plays it, on the virtual
// clock, with the behaviour-control document and the cross-promotion server
// answered from the content as play has them: the Classic interval the
// document gives a player in the grace period after install (180 seconds)
// lets an interstitial come only once that long has run since the game's
// start or the last interstitial, whatever the ads module's own rules allow.

#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "game/board/Board.h"
#include "game/menus/PauseMenu.h"
#include "game/ui/HelpDialog.h"
#include "game/services/AdMobController.h"
#include "game/services/Qv3InterstitialController.h"
#include "game/services/tests/ServicesPlayThrough.h"
#include "hostkit/adsim/AdScreen.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/testing/BuildPath.h"
#include "hostkit/ui/Ui.h"

namespace {

using namespace Vilo;

class InterstitialPacingPlayTest : public gametest::ServicesPlayThroughTest {
protected:
    InterstitialPacingPlayTest() {
        PresentOnceASecond(); // no frame is read
        hostkit::settings::Override("screen.points", nlohmann::json::array({1024, 768}));
        hostkit::settings::Override("sim.gamecenter.available", false);
        hostkit::ui::Window::Key().SetRootViewController(&root);
        // The sites and the server the shipped host settings name.
        const std::optional<hostkit::Bytes> shipped = hostkit::fs::ReadFile(
            hostkit::testing::BuildPath("QV3_SHIPPED_CONTENT") + "/host/settings.json");
        EXPECT_TRUE(shipped.has_value());
        const nlohmann::json settings = nlohmann::json::parse(shipped.value_or(hostkit::Bytes{}), nullptr, false);
        hostkit::settings::Override("net.sites", settings.at("net").at("sites"));
        hostkit::settings::Override("behaviorControl.baseUrl", settings.at("behaviorControl").at("baseUrl"));
        hostkit::settings::Override("sim.ads.answer", "player");
        // Installed an hour ago: past the ads module's first ten minutes,
        // inside the document's grace period of three days.
        EXPECT_TRUE(hostkit::prefs::Open("standard")->Set(
            "INSTALL_TIMESTAMP", static_cast<int64_t>(hostkit::clock::WallSeconds()) - 3600));
    }
    ~InterstitialPacingPlayTest() override { hostkit::ui::Window::Key().SetRootViewController(nullptr); }

    // Runs, serving the main queue, until the condition holds; each
    // interstitial met on the way is counted and closed by the player.
    bool PlayUntil(const std::function<bool()>& done, uint64_t ms) {
        return RunServedUntil([&] {
            if (hostkit::adsim::sim::AdScreenShown()) {
                ++shown;
                hostkit::adsim::sim::CloseAdScreen();
            }
            return !app->mAdController->mAdShowing && done();
        }, ms);
    }
    // Time passes in play (or in the menu), then everything it leads to settles.
    void Wait(uint64_t seconds) {
        hostkit::clock::testing::Advance(seconds * 1000);
        PlayUntil([] { return false; }, 2000);
    }
    void StartClassic() {
        Tap(menu->mScrollContainer->mClassicButton);
        ASSERT_TRUE(PlayUntil([&] { return app->mInterfaceState == 18 || app->mInterfaceState == 21 ||
                                           app->GetDialogCount() != 0; }, 10000));
        if (app->GetDialogCount() != 0) { // the game left before is not resumed
            RunFor(500);
            Tap(FindButton(app->GetDialog(20), 1001));
        }
        ASSERT_TRUE(PlayUntil([&] { return app->mInterfaceState == 18 || app->mInterfaceState == 21; }, 10000));
        if (app->mInterfaceState == 18) {
            auto* help = static_cast<HelpDialog*>(Slot(8));
            ASSERT_TRUE(PlayUntil([&] { return Settled(help); }, 3000));
            Tap(help->mCloseButton);
        }
        ASSERT_TRUE(PlayUntil([&] { return app->mInterfaceState == 21 && Settled(app->mBoard); }, 5000));
    }
    void LeaveByPauseMenu() {
        app->mBoard->ButtonDepress(app->mBoard->mMenuButton->mId);
        ASSERT_TRUE(PlayUntil([&] { return app->mInterfaceState == 16; }, 2000));
        RunFor(1500);
        Tap(static_cast<PauseMenu*>(Slot(7))->mMainMenuButton);
        ASSERT_TRUE(PlayUntil([&] { return app->mInterfaceState == 1; }, 10000));
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }

    hostkit::ui::ViewController root;
    int shown = 0;
};

TEST_F(InterstitialPacingPlayTest, AGameStartOrEndShowsAnInterstitialOnlyOnceTheDocumentsIntervalHasRun) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_TRUE(PlayUntil([&] { return app->IsMainMenuAdDone(); }, 10000));
    // The document came from the content and is kept.
    const std::optional<hostkit::prefs::Value> cached = hostkit::prefs::Open("standard")->Get("QBC");
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(app->mBehaviorControl->GetInterstitialInterval(0), 180);
    EXPECT_EQ(app->mBehaviorControl->GetNoMonInterval(static_cast<long>(app->mInstallTime), false), -1);

    struct Step {
        const char* what;
        uint64_t seconds; // played (or spent in the menu) before the step
        bool start;       // a game start; else the game is left by the pause menu
        int interstitials;
    };
    const Step session[] = {
        {"a start long after the menu's", 400, true, 1},
        {"left 170 s after the last interstitial", 170, false, 0},
        {"started again at once", 0, true, 0},
        {"left 170 s into the game, 340 s after the last interstitial", 170, false, 0},
        {"started again at once", 0, true, 0},
        {"left 200 s into the game", 200, false, 1},
        {"started again at once", 0, true, 0},
        {"left 100 s into the game", 100, false, 0},
    };
    for (const Step& step : session) {
        SCOPED_TRACE(step.what);
        const int before = shown;
        Wait(step.seconds);
        if (step.start) {
            ASSERT_NO_FATAL_FAILURE(StartClassic());
            EXPECT_EQ(gInterstitialController->duration, 180);
        } else {
            ASSERT_NO_FATAL_FAILURE(LeaveByPauseMenu());
        }
        EXPECT_EQ(shown - before, step.interstitials);
    }
}

} // namespace
