// The game headless on the built content with the services SDK's real
// modules on loopback: the consent form answered by clicks at its controls,
// the restrictive default without central services and at the menu's
// time-out, a later answer replacing it, the settings flow from the about
// menu, and the metrics reports reaching the analytics module.

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/menus/AboutMenu.h"
#include "game/menus/EndGameMenu.h"
#include "game/services/AdMobController.h"
#include "game/services/AgeGateView.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/Qv3InterstitialController.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "game/services/tests/ServicesPlayThrough.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "hostkit/adsim/IronSource.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/ui/Ui.h"

namespace gametest {
namespace {

class ServicesGameTest : public ServicesPlayThroughTest {
protected:
    ServicesGameTest() { PresentOnceASecond(); } // no frame is read
    ~ServicesGameTest() override { Vilo::PellinManager::Destroy(); }

    // The marketing component the game started, replaced by one over a
    // driver that records what the game tells it from now on.
    void ListenToPellin() {
        ASSERT_NE(Vilo::PellinManager::Component(), nullptr);
        Vilo::PellinManager::InitWith({pellinDriver}, std::make_shared<pellintest::ScriptedNetworker>());
        pellinDriver->ageVerified.clear();
    }

    std::shared_ptr<pellintest::RecordingDriver> pellinDriver = std::make_shared<pellintest::RecordingDriver>("pellin");

    static Ostrel::WendrelWrapper* wrapper() { return Ostrel::WendrelWrapper::GetInstance(); }

    // The answer as the game holds it: the age, the compliance and the
    // profile's usage-sharing, targeted-marketing and internal-targeted-ads flags.
    struct Held {
        int64_t age;
        bool compliant;
        bool targetedAds;
        bool operator==(const Held&) const = default;
        friend void PrintTo(const Held& h, std::ostream* os) {
            *os << "age " << h.age << (h.compliant ? ", compliant" : ", not compliant")
                << (h.targetedAds ? ", targeted ads" : ", no targeted ads");
        }
    };
    Held Answer() const { return {app->mPlayerAge, app->mAgeCompliant, wrapper()->mTargetedAds}; }
    void ExpectRestrictiveDefault() {
        EXPECT_TRUE(wrapper()->IsConsentDefaulted());
        EXPECT_FALSE(wrapper()->IsConsentFlowDone());
        EXPECT_EQ(Answer(), (Held{10, false, false}));
        EXPECT_TRUE(wrapper()->mUnderAge);
        EXPECT_FALSE(wrapper()->mAttAccepted || wrapper()->mUsageSharing || wrapper()->mInternalTargetedAds);
        EXPECT_FALSE(app->mAgeConfirmed.load());
    }
};

// One answer of the form: the birth month, the ads consent, what the game holds then.
struct FormCase {
    const char* birthMonth;
    bool ads;
    int64_t age;
    bool compliant;
    bool targetedAds;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.birthMonth << (c.ads ? " ads accepted" : " ads declined"); }

class ServicesGameFormTest : public ServicesGameTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ServicesGameFormTest, TheFormsAnswerSetsAgeComplianceAndAdsAndLetsTheLoaderFinish) {
    const FormCase& c = GetParam();
    hostkit::log::Capture(true);
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    wendrel::Wendrel& hub = wendrel::Wendrel::getInstance();
    EXPECT_TRUE(hub.centralServices() && hub.analytics() && hub.ads());
    ASSERT_NE(Form(), nullptr);
    RunFor(500);
    EXPECT_EQ(menu->mSmoothedProgress, 0.0f); // the loader waits for the answer
    std::vector<std::string> asked;
    ASSERT_NO_FATAL_FAILURE(AnswerForm(c.birthMonth, c.ads, &asked));
    EXPECT_EQ(asked, (std::vector<std::string>{"notice", "age_gate", "ads_consent"}));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000)); // the new-player screen
    EXPECT_TRUE(wrapper()->IsConsentFlowDone());
    EXPECT_FALSE(wrapper()->IsConsentDefaulted());
    EXPECT_EQ(Answer(), (Held{c.age, c.compliant, c.targetedAds}));
    EXPECT_EQ(wrapper()->mUnderAge, c.age == 10);
    // The configurations were read, their texts (the ad network's key) never logged.
    bool loggedSize = false;
    for (const hostkit::log::Line& line : hostkit::log::Take()) {
        EXPECT_EQ(line.text.find(ServicesLoopback::kAdsKey), std::string::npos) << line.text;
        loggedSize |= line.text.find("UlqAdsIOSConfigProd.json =  ") != std::string::npos &&
                      line.text.find(" bytes") != std::string::npos;
    }
    hostkit::log::Capture(false);
    EXPECT_TRUE(loggedSize);
}

INSTANTIATE_TEST_SUITE_P(Answers, ServicesGameFormTest,
                         ::testing::Values(FormCase{"1990-01", true, 40, true, true},
                                           FormCase{"2020-01", true, 10, false, false},
                                           FormCase{"1990-01", false, 40, true, false}));

TEST_F(ServicesGameTest, ASettingsFlowFromTheAboutMenuChangesTheAnswerButNotTheCompliance) {
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", true));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    Vilo::Profile* profile = app->mProfile;
    profile->mPartnerMarketing = true;
    profile->mUsageSharing = profile->mPublisherMarketing = false;
    ASSERT_NO_FATAL_FAILURE(ListenToPellin());

    app->DoAboutMenu();
    auto* about = static_cast<Vilo::AboutMenu*>(Slot(19));
    ASSERT_TRUE(RunUntil([&] { return Settled(about); }, 5000));
    ASSERT_TRUE(about->mPartnerAdsLink->mVisible); // shown to an age-compliant player
    Tap(about->mPartnerAdsLink);
    // The settings ask the ads question alone: the age stays as first given.
    std::vector<std::string> asked;
    ASSERT_NO_FATAL_FAILURE(AnswerForm("2015-06", false, &asked));
    EXPECT_EQ(asked, std::vector<std::string>{"ads_consent"});
    ASSERT_TRUE(AwaitServices([&] { return !profile->mPartnerMarketing; }));
    // Targeted marketing follows the ads answer; the other two follow the
    // analytics module's custom properties (both on by its defaults).
    EXPECT_EQ(Answer(), (Held{40, true, false}));
    EXPECT_TRUE(profile->mUsageSharing);
    EXPECT_TRUE(profile->mPublisherMarketing);
    // The cross-promotion component, started with the first answer, is told the new one.
    EXPECT_EQ(pellinDriver->targetedMarketing, std::vector<bool>{false});
}

TEST_F(ServicesGameTest, WithoutConfigurationsTheRestrictiveDefaultLetsTheGameGoOn) {
    ServicesLoopback::RemoveConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    wendrel::Wendrel& hub = wendrel::Wendrel::getInstance();
    EXPECT_FALSE(hub.centralServices() || hub.analytics() || hub.ads());
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
    ExpectRestrictiveDefault();
    EXPECT_EQ(services.Records("main").size(), 0u);
}

// The form answered long after the time-out: the game goes on under it with
// the restrictive default, asks nothing of its own while the form is open,
// and the late answer replaces the default: the player answers their age once.
TEST_F(ServicesGameTest, AnUnansweredFormGivesTheDefaultExactlyAtTheTimeOutAndALaterAnswerReplacesIt) {
    hostkit::ui::ViewController root; // where the game's own age screen would show
    hostkit::ui::Window::Key().SetRootViewController(&root);
    ASSERT_TRUE(hostkit::prefs::Open("standard")->Remove("AGI")); // nobody has asked the age
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_NE(Form(), nullptr); // shown, not answered yet
    ASSERT_TRUE(RunUntil([&] { return menu->mConsentWaitStarted; }, 1000)); // from the loader's first update on
    const uint64_t deadline = menu->mConsentWaitStartMs + 10000;
    ASSERT_TRUE(RunUntil([&] { return hostkit::clock::MonotonicMs() + 20 >= deadline; }, 20000));
    EXPECT_FALSE(wrapper()->IsConsentDefaulted());
    EXPECT_EQ(menu->mSmoothedProgress, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return wrapper()->IsConsentDefaulted(); }, 1000));
    EXPECT_GE(hostkit::clock::MonotonicMs(), deadline);
    EXPECT_LE(hostkit::clock::MonotonicMs(), deadline + 50);
    ExpectRestrictiveDefault();
    ASSERT_TRUE(RunUntil([&] { return menu->mLoadingComplete; }, 30000));
    RunFor(3000);
    EXPECT_FALSE(AgeGateView::IsShowing()) << "the form may still ask the age";
    EXPECT_NE(app->mInterfaceState, 9) << "the new player waits for the age";

    ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", true)); // the player answers at last
    ASSERT_TRUE(AwaitServices([&] { return wrapper()->IsConsentFlowDone(); }));
    EXPECT_EQ(Answer(), (Held{40, true, true}));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
    EXPECT_FALSE(AgeGateView::IsShowing()) << "asked once";
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    EXPECT_TRUE(app->mProfile->mPartnerMarketing);
    ASSERT_TRUE(app->mAdController);
    EXPECT_TRUE(app->mAdController->mAgeVerified);
    hostkit::ui::Window::Key().SetRootViewController(nullptr);
}

// A form whose page never finishes loading (its style sheet never comes) is
// never shown; the game goes on with the default at its time-out on the host
// clock, however long the page keeps loading.
TEST_F(ServicesGameTest, AFormThatNeverFinishesLoadingGivesTheDefaultAtTheTimeOut) {
    services.ServeFormThatNeverLoads();
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    auto platform =
        std::static_pointer_cast<ulqcentralservices::IOSPlatform>(wendrel::Wendrel::getInstance().platform());
    std::shared_ptr<ulqcentralservices::UlqConsentView> form;
    // The form comes and its page loads in real time while the host clock
    // stands still, so the consent's time-out cannot come first however slow
    // the machine.
    ASSERT_TRUE(hostkit::testing::WaitFor([&] {
        hostkit::dispatch::RunMainTasks();
        return (form = platform->consentUI()->view()) != nullptr && services.server.Held() == 1;
    }, 120000));
    ASSERT_TRUE(RunUntil([&] { return menu->mConsentWaitStarted; }, 1000)); // from the loader's first update on
    const uint64_t deadline = menu->mConsentWaitStartMs + 10000;
    ASSERT_TRUE(RunUntil([&] { return wrapper()->IsConsentDefaulted(); }, 20000));
    EXPECT_GE(hostkit::clock::MonotonicMs(), deadline);
    EXPECT_LE(hostkit::clock::MonotonicMs(), deadline + 50);
    ExpectRestrictiveDefault();
    EXPECT_EQ(services.server.Held(), 1); // still loading
    EXPECT_FALSE(form->controller() && form->controller()->presented()) << "the form was shown";
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
}

TEST_F(ServicesGameTest, MetricsReportsReachTheAnalyticsModuleAsEvents) {
    services.WriteConfigs(roots, {{"disabled", {{"consent", true}}}}); // the switched-off module answers at once
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    EXPECT_TRUE(wrapper()->IsConsentFlowDone());
    EXPECT_FALSE(wrapper()->IsConsentDefaulted());
    EXPECT_EQ(app->mPlayerAge, 40);
    app->mMetricsEnabled = true;                      // the player shares usage
    app->mMetricsManager->SetDefaultThrottle(1.0);    // every report is sampled
    app->mMetrics->ReportSessionStart(true);
    const auto arrived = [&] {
        for (const nlohmann::json& record : services.Records("main"))
            if (record.value("n", "") == "SessionStart") return true;
        return false;
    };
    // The analytics module submits on its heartbeat.
    hostkit::clock::testing::Advance(30000);
    ASSERT_TRUE(AwaitServices(arrived));
}

// Interstitials in the game: the marketing server answers each placement
// with an ironSource ad, which the ads module's ironSource interstitial
// (hostkit's simulator, each up for a second) shows.
class ServicesGameInterstitialTest : public ServicesGameTest {
protected:
    ServicesGameInterstitialTest() { hostkit::settings::Override("sim.ads.ironsource.latencyMs", 1000); }
    ~ServicesGameInterstitialTest() override { Vilo::gAppNoAdPurchased = false; }

    // The ads module without its suppression rules, which hold back every
    // interstitial of a new install.
    void ReachMainMenu() {
        ReachMainMenuOnServices({{"disabled", {{"suppressionRules", true}}}});
    }

    static size_t Shown() { return IronSourceCalls("showInterstitial"); }
    // The interstitial asked for is up: the game's frames stop after the ad
    // controller, the music is paused; then it closes by itself.
    void WatchInterstitial() {
        ASSERT_TRUE(app->mAdController->mAdShowing);
        EXPECT_FALSE(app->mMusicResumable);
        const int64_t held = app->mLastWallTime;
        RunFor(500);
        EXPECT_EQ(app->mLastWallTime, held); // nothing after the controller ran
        ASSERT_TRUE(RunUntil([&] { return !app->mAdController->mAdShowing; }, 5000));
        ASSERT_NO_FATAL_FAILURE(ExpectClosed());
    }
    // The interstitial has gone: the music is on again, the close reported once.
    void ExpectClosed() {
        EXPECT_FALSE(app->mAdController->mAdShowing);
        EXPECT_TRUE(app->mMusicResumable);
        EXPECT_EQ(UIReports("InterstitialAd"), std::vector<std::string>{"InterstitialAd Close "});
    }
    // The placement's ad prerolled and loaded by the ads module.
    void AwaitReady(const std::string& placement) {
        EXPECT_EQ(app->mAdController->mPlacement, placement);
        ASSERT_TRUE(AwaitServices([] { return Vilo::PellinManager::Ready(); })) << placement;
        EXPECT_EQ(marketing->Requested().back(), placement);
    }
    // The game ended by the board and its continue offer declined by touch,
    // up to the end-game menu.
    void EndGameDecliningTheOffer() {
        app->mBoard->GameOver(true);
        const uint64_t end = hostkit::clock::MonotonicMs() + 30000;
        while (app->mInterfaceState != 3 && hostkit::clock::MonotonicMs() < end) {
            TapThroughGameEndScreens();
            if (app->GetDialog(53) != nullptr) {
                RunFor(1000); // the offer comes in
                if (auto* offer = dynamic_cast<Vilo::Qv3Dialog*>(app->GetDialog(53)); offer && offer->mSecondButton)
                    Tap(offer->mSecondButton);
            }
            RunFor(100);
        }
        ASSERT_EQ(app->mInterfaceState, 3);
    }

    std::unique_ptr<pellintest::IronSourceMarketingServer> marketing =
        std::make_unique<pellintest::IronSourceMarketingServer>();
};

TEST_F(ServicesGameInterstitialTest, TheMenuShowsOneAGameItsStartAndEndOnesAndTheTimersGoWithTheProfile) {
    // The main menu's, once the ad the services' start prerolled is there
    // (the server's answer may come while the menu comes in).
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_TRUE(RunUntil([&] { return Shown() == 1 && !app->mAdController->mAdShowing; }, 20000));
    EXPECT_TRUE(app->IsMainMenuAdDone());
    EXPECT_EQ(marketing->Requested().front(), "MainMenu_IronSource");
    ASSERT_NO_FATAL_FAILURE(AwaitReady("GameStart_IronSource"));
    RunFor(2000);
    EXPECT_EQ(Shown(), 1u); // once per run
    UIReports("InterstitialAd");

    // The game's start shows its own and prerolls the one for its end.
    // (The board's entrance waits for the ad to go: the frames are held meanwhile.)
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    EXPECT_EQ(Shown(), 2u);
    ASSERT_NO_FATAL_FAILURE(ExpectClosed());
    EXPECT_EQ(Vilo::gInterstitialController->currentTimerId, 0); // Classic's timer
    ASSERT_NO_FATAL_FAILURE(AwaitReady("GameOver_IronSource"));
    EXPECT_TRUE(SwapByTouch());

    // Its end shows the end's when the player leaves, once Classic's
    // interval has run since the start's.
    ASSERT_NO_FATAL_FAILURE(EndGameDecliningTheOffer());
    EXPECT_EQ(Shown(), 2u);
    auto* end = static_cast<Vilo::EndGameMenu*>(Slot(6));
    ASSERT_TRUE(RunUntil([&] { return Settled(end) && OnTop(end->mMainMenuButton); }, 10000));
    hostkit::clock::testing::Advance(static_cast<uint64_t>(Vilo::gInterstitialController->duration) * 1000);
    Tap(end->mMainMenuButton);
    ASSERT_TRUE(RunUntil([&] { return Shown() == 3; }, 5000));
    ASSERT_NO_FATAL_FAILURE(WatchInterstitial());
    EXPECT_EQ(Vilo::gInterstitialController->currentTimerId, -1); // stopped on leaving
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 1; }, 10000));

    // The six timers are saved with the profile and read back with it.
    Vilo::Qv3InterstitialController& timers = *Vilo::gInterstitialController;
    const std::array<double, 6> saved = timers.sessionTimers;
    EXPECT_GT(saved[0], 0); // Classic's, armed by the game
    EXPECT_EQ(saved[1], -1);
    app->mProfile->WriteProfile();
    timers.sessionTimers.fill(7);
    ASSERT_TRUE(app->mProfile->LoadProfile(app->mProfile->mName, false));
    EXPECT_EQ(timers.sessionTimers, saved);
}

TEST_F(ServicesGameInterstitialTest, WithNoAdsOwnedNoneShows) {
    Vilo::gAppNoAdPurchased = true; // bought in an earlier run
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_TRUE(AwaitServices([&] { return app->IsMainMenuAdDone(); })); // its ad there, not shown
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    EXPECT_TRUE(SwapByTouch());
    // Rewarded videos still play: a boost video from the board.
    ASSERT_TRUE(AwaitServices([] { return hostkit::adsim::ironsource::HasRewardedVideo(); }));
    app->mToolVideoAd = true;
    app->mBoard->VideoOfferButton(1000);
    ASSERT_TRUE(AwaitServices([&] { return !app->mToolVideoAd; }));
    EXPECT_EQ(IronSourceCalls("showRewardedVideo"), 1u);
    ASSERT_NO_FATAL_FAILURE(EndGameDecliningTheOffer());
    ASSERT_NO_FATAL_FAILURE(LeaveEndGameMenu());
    EXPECT_EQ(Shown(), 0u);
    EXPECT_FALSE(app->mAdController->mAdShowing);
}

} // namespace
} // namespace gametest
