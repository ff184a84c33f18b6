// A session of game starts, ends and returns as a player plays it, on the
// virtual clock, with the behaviour-control document and the cross-promotion
// server answered from the content as play has them. Every event that asks
// for an interstitial shows one when the ad prerolled is for its placement
// and ready: the menu's once a run, a start from the menu, NEW GAME, PLAY
// AGAIN, leaving by the pause or end-game menu and a return after more than
// 45 s in the menu. The mode's interval is kept, not waited for: its
// timestamp counts from the game's start, the return to the foreground or
// an interstitial's close while a game's timer runs.

#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "game/board/Board.h"
#include "game/menus/EndGameMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Qv3Dialog.h"
#include "game/services/AdMobController.h"
#include "game/services/Qv3InterstitialController.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/tests/ServicesPlayThrough.h"
#include "hostkit/adsim/AdScreen.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/testing/BuildPath.h"
#include "hostkit/ui/Ui.h"

namespace {

using namespace Vilo;

class InterstitialEventsPlayTest : public gametest::ServicesPlayThroughTest {
protected:
    InterstitialEventsPlayTest() {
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
    ~InterstitialEventsPlayTest() override { hostkit::ui::Window::Key().SetRootViewController(nullptr); }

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
    // What the last event started (a reply on its way) arrives, time passes
    // in play (or in the menu), then everything it leads to settles.
    void Wait(uint64_t seconds) {
        PlayUntil([] { return false; }, 500);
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
    void OpenPauseMenu() {
        app->mBoard->ButtonDepress(app->mBoard->mMenuButton->mId);
        ASSERT_TRUE(PlayUntil([&] { return app->mInterfaceState == 16; }, 2000));
        RunFor(1500);
    }
    void LeaveByPauseMenu() {
        ASSERT_NO_FATAL_FAILURE(OpenPauseMenu());
        Tap(static_cast<PauseMenu*>(Slot(7))->mMainMenuButton);
        ASSERT_NO_FATAL_FAILURE(AwaitMenu());
    }
    void AwaitMenu() {
        ASSERT_TRUE(PlayUntil([&] { return app->mInterfaceState == 1; }, 10000));
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }
    // The pause menu's NEW GAME, answered yes.
    void NewGame() {
        ASSERT_NO_FATAL_FAILURE(OpenPauseMenu());
        Tap(static_cast<PauseMenu*>(Slot(7))->mRestartButton);
        ASSERT_TRUE(PlayUntil([&] { return app->GetDialog(22) != nullptr; }, 3000));
        RunFor(1000);
        Tap(FindButton(app->GetDialog(22), 1000));
        ASSERT_TRUE(PlayUntil([&] { return app->mInterfaceState == 21 && app->GetDialog(22) == nullptr; }, 10000));
    }
    // The game lost and its continue offer declined, up to the end-game menu.
    EndGameMenu* LoseGame() {
        app->mBoard->GameOver(true);
        auto* end = static_cast<EndGameMenu*>(Slot(6));
        const uint64_t until = hostkit::clock::MonotonicMs() + 30000;
        while (!(app->mInterfaceState == 3 && Settled(end)) && hostkit::clock::MonotonicMs() < until) {
            PlayUntil([] { return false; }, 100);
            if (auto* rankUp = dynamic_cast<Qv3Dialog*>(app->GetDialog(43)); rankUp && FindButton(rankUp, 0))
                Tap(FindButton(rankUp, 0));
            if (app->mInterfaceState == 4) TapThroughBadges();
            if (app->GetDialog(53) == nullptr) continue;
            PlayUntil([] { return false; }, 1000); // the offer comes in
            if (auto* offer = dynamic_cast<Qv3Dialog*>(app->GetDialog(53)); offer && offer->mSecondButton)
                Tap(offer->mSecondButton);
        }
        return end;
    }
    void PlayAgain() {
        EndGameMenu* end = LoseGame();
        ASSERT_EQ(app->mInterfaceState, 3);
        Tap(end->mPlayAgainButton);
        ASSERT_TRUE(PlayUntil([&] { return app->mInterfaceState == 21 && Settled(app->mBoard); }, 10000));
    }
    void LeaveEndGame() {
        EndGameMenu* end = LoseGame();
        ASSERT_EQ(app->mInterfaceState, 3);
        Tap(end->mMainMenuButton);
        ASSERT_NO_FATAL_FAILURE(AwaitMenu());
    }
    // Away from the game for a while, then back.
    void Away(uint64_t seconds) {
        // The platform's order: focus lost, into the background, back, focus.
        PlayUntil([] { return false; }, 500);
        app->LostFocus();
        app->AppEnteredBackground();
        hostkit::clock::testing::Advance(seconds * 1000);
        app->AppEnteredForeground();
        app->GotFocus();
        PlayUntil([] { return false; }, 2000);
    }

    hostkit::ui::ViewController root;
    int shown = 0;
};

TEST_F(InterstitialEventsPlayTest, EveryEventThatAsksShowsOneWhileTheModesIntervalCountsFromItsStart) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_TRUE(AwaitServices([&] { return app->IsMainMenuAdDone(); }));
    // The document came from the content and is kept.
    const std::optional<hostkit::prefs::Value> cached = hostkit::prefs::Open("standard")->Get("QBC");
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(app->mBehaviorControl->GetInterstitialInterval(0), 180);
    EXPECT_EQ(app->mBehaviorControl->GetNoMonInterval(static_cast<long>(app->mInstallTime), false), -1);
    EXPECT_EQ(shown, 0); // the menu's, once a run, comes in the ads module's first minute: refused

    enum class Event { Start, Leave, NewGame, PlayAgain, LeaveEndGame, Away };
    struct Step {
        const char* what;
        uint64_t seconds; // played (or spent in the menu) before the event
        Event event;
        int interstitials;
        const char* prepared; // the placement prepared next
        bool counting;     // the mode's timer runs, its timestamp the event's time
        uint64_t away = 0; // seconds in the background
    };
    // An event shows the ad prepared when it is for the event's placement
    // (a start asks for the start's and prepares the end's; NEW GAME, PLAY
    // AGAIN and leaving ask for the end's and prepare the start's), and the
    // ads module's own rules hold every show: none in the first 60 s after
    // launch, none within 300 s of the last one.
    const char* start = "GameStart_IronSource";
    const char* end = "GameOver_IronSource";
    const Step session[] = {
        {"a start from the menu 70 s after launch", 70, Event::Start, 1, end, true},
        {"NEW GAME 20 s in: within 300 s", 20, Event::NewGame, 0, start, true},
        {"NEW GAME 300 s in: the start's is prepared", 300, Event::NewGame, 0, start, true},
        {"PLAY AGAIN 30 s in: its start shows the start's", 30, Event::PlayAgain, 1, end, true},
        {"away 200 s in a game, saved at the focus loss", 10, Event::Away, 0, end, true, 200},
        {"left by the pause menu 5 s after the return", 5, Event::Leave, 0, start, false},
        {"away 30 s in the menu", 0, Event::Away, 0, start, false, 30},
        {"away 400 s in the menu", 0, Event::Away, 1, start, false, 400},
        {"a start from the menu at once: within 300 s", 0, Event::Start, 0, end, true},
        {"left by the end-game menu 310 s in", 310, Event::LeaveEndGame, 1, start, false},
        {"a start from the menu 310 s later: the end's is prepared at the close", 310, Event::Start, 1, end, true},
        {"PLAY AGAIN 400 s in: the end's prepared at the close shows", 400, Event::PlayAgain, 1, end, true},
        {"away 200 s in a game, saved at the focus loss", 10, Event::Away, 0, end, true, 200},
        {"PLAY AGAIN 141 s after the return", 141, Event::PlayAgain, 1, end, true},
    };
    for (const Step& step : session) {
        SCOPED_TRACE(step.what);
        const int before = shown;
        Wait(step.seconds);
        switch (step.event) {
        case Event::Start: ASSERT_NO_FATAL_FAILURE(StartClassic()); break;
        case Event::Leave: ASSERT_NO_FATAL_FAILURE(LeaveByPauseMenu()); break;
        case Event::NewGame: ASSERT_NO_FATAL_FAILURE(NewGame()); break;
        case Event::PlayAgain: ASSERT_NO_FATAL_FAILURE(PlayAgain()); break;
        case Event::LeaveEndGame: ASSERT_NO_FATAL_FAILURE(LeaveEndGame()); break;
        case Event::Away: Away(step.away); break;
        }
        const double since = hostkit::clock::WallSeconds() - gInterstitialController->timestamp;
        EXPECT_EQ(shown - before, step.interstitials);
        EXPECT_EQ(app->mAdController->mPlacement, step.prepared);
        EXPECT_EQ(gInterstitialController->currentTimerId, step.counting ? 0 : -1);
        if (step.counting) {
            EXPECT_EQ(gInterstitialController->duration, 180);
            EXPECT_LT(since, 40) << "the timestamp is the event's";
        }
    }
}

// The first run of a data folder: the ads module loads nothing in its first
// ten minutes after install, and each event only asks for the placement it
// prepares. A start at 570 s finds nothing loaded and its preroll is
// refused; leaving by the pause menu at 620 s finds nothing either, and its
// preroll, now allowed, is ready seconds later; the next event shows it.
TEST_F(InterstitialEventsPlayTest, AFirstRunShowsTheFirstAdAtTheFirstEventAfterALoadPastTenMinutes) {
    const int64_t installed = static_cast<int64_t>(hostkit::clock::WallSeconds());
    ASSERT_TRUE(hostkit::prefs::Open("standard")->Set("INSTALL_TIMESTAMP", installed));
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    const auto secondsInstalled = [&] { return static_cast<int64_t>(hostkit::clock::WallSeconds()) - installed; };
    const auto waitUntilInstalled = [&](int64_t seconds) {
        ASSERT_LT(secondsInstalled(), seconds);
        Wait(static_cast<uint64_t>(seconds - secondsInstalled()));
    };
    ASSERT_NO_FATAL_FAILURE(waitUntilInstalled(570));
    ASSERT_NO_FATAL_FAILURE(StartClassic());
    EXPECT_EQ(shown, 0) << "a start at " << secondsInstalled() << " s: nothing loaded";
    Wait(20);
    EXPECT_FALSE(PellinManager::Ready()) << "the end's preroll is refused before 600 s";
    ASSERT_NO_FATAL_FAILURE(waitUntilInstalled(620));
    ASSERT_NO_FATAL_FAILURE(LeaveByPauseMenu());
    EXPECT_EQ(shown, 0) << "MAIN MENU at " << secondsInstalled() << " s: the end's was never loaded";
    Wait(30);
    EXPECT_TRUE(AwaitServices([] { return PellinManager::Ready(); }))
        << "the start's preroll at the leaving loads past 600 s";
    EXPECT_EQ(app->mAdController->mPlacement, "GameStart_IronSource");
    ASSERT_NO_FATAL_FAILURE(waitUntilInstalled(712));
    ASSERT_NO_FATAL_FAILURE(StartClassic());
    EXPECT_EQ(shown, 1) << "the start at " << secondsInstalled() << " s shows the start's";
}

} // namespace
