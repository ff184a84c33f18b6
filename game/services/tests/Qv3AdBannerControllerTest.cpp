// The banner during play on the simulated ironSource SDK: where each mode
// puts it, when it reloads, the offline banner after a failure, the player's
// actions on it, its removal, no-ads, and timers that never fire twice.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/services/AdMobController.h"
#include "game/services/Qv3AdBannerController.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/services/Qv3InterstitialController.h"
#include "hostkit/adsim/IronSourceBanner.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Gesture.h"
#include "hostkit/ui/Panel.h"
#include "hostkit/ui/Tree.h"

namespace gametest::bannertest {
namespace {

namespace ironsource = hostkit::adsim::ironsource;
using hostkit::Value;

constexpr int kClassic = 0, kZen = 1, kDiamondMine = 2, kLightning = 4, kIceStorm = 5, kPoker = 6;

// The header of a PNG of that size: all the platform image loader reads.
std::string PngOfSize(uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((v >> shift) & 0xff));
    return png + std::string(5, '\0');
}

// A behaviour control that answers the two banner intervals.
struct BannerIntervals : Qv3BehaviorControl {
    BannerIntervals(int noMon, int reload) : Qv3BehaviorControl(BuiltInDefaults{}), noMon(noMon), reload(reload) {}
    int GetNoMonInterval(long, bool banner) override { return banner ? noMon : -1; }
    int GetBannerReloadTime() override { return reload; }
    int noMon, reload;
};

// A view of the tree as the test reads it.
struct Shown {
    std::string cls, name, image;
    std::vector<double> frame;
    double alpha = 1;
    std::vector<Shown> children;
};

Shown Read(const Value& node) {
    Shown s;
    s.cls = node.Find("class")->AsText();
    s.name = node.Find("name")->AsText();
    if (const Value* image = node.Find("image")) s.image = image->AsText();
    for (const Value& v : *node.Find("frame")->List()) s.frame.push_back(v.AsDouble());
    s.alpha = node.Find("alpha")->AsDouble();
    for (const Value& child : *node.Find("children")->List()) s.children.push_back(Read(child));
    return s;
}

class BannerTest : public ShellTest {
protected:
    BannerTest() {
        hostkit::ui::Window::Key().SetRootViewController(&root);
        // A fresh ad controller on a fresh SDK: the banner controller registers with it.
        app->mAdController.reset();
        hostkit::adsim::testing::Reset();
        app->mAdController = std::make_unique<AdMobController>();
        roots.WriteContent("banner_bg.png", PngOfSize(640, 100));
        roots.WriteContent("banner_ipad_01.png", PngOfSize(624, 84));
        roots.WriteContent("banner_ipad_02.png", PngOfSize(624, 84));
        hostkit::record::Clear();
    }
    ~BannerTest() override {
        app->mAdController.reset();
        hostkit::adsim::testing::Reset();
        hostkit::ui::Window::Key().SetRootViewController(nullptr);
    }

    AdMobController& ads() { return *app->mAdController; }
    Qv3AdBannerController& banners() { return *gBannerController; }

    // A board of the mode running in the game's interface state.
    void Play(int mode) {
        if (app->mBoard == nullptr) StartBoard(mode);
        app->mGameMode = app->mBoardGameMode = mode;
        app->mInterfaceState = 21;
    }
    // The game's start and the board's first step ask for a banner.
    void AskForBanner() {
        ads().ShowBanner(-1);
        ads().ShowBanners();
        Settle();
    }
    static void Settle() {
        for (int round = 0; round < 2; ++round) { // the SDK's answer, then its hop to the main loop
            ASSERT_TRUE(hostkit::dispatch::testing::Drain());
            hostkit::runloop::testing::RunUntilIdle();
        }
    }
    static void Wait(double seconds) {
        hostkit::clock::testing::Advance(static_cast<uint64_t>(seconds * 1000));
        Settle();
    }
    static int Loads() {
        int loads = 0;
        for (const auto& call : hostkit::record::Calls("sim.ads.ironsource")) loads += call.name == "loadBanner";
        return loads;
    }
    // What the root view shows.
    static std::vector<Shown> OnScreen() { return Read(hostkit::ui::Tree()).children.at(0).children; }
    // The banner views anywhere on screen.
    static int BannerViews(const std::vector<Shown>& views) {
        int count = 0;
        for (const Shown& v : views) count += (v.name == "ISBannerView") + BannerViews(v.children);
        return count;
    }
    static std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    void FailNextLoad() { ironsource::Network().ScriptLoad("banner", hostkit::adsim::LoadOutcome::Failed(509, "No fill")); }

    hostkit::ui::ViewController root; // its view is 1024 × 768
};

TEST_F(BannerTest, EachModeStandsItsBannerWhereItsBoardAndHUDLeaveRoom) {
    const struct {
        int mode;
        std::vector<double> frame; // of the banner's container on the root
    } cases[] = {
        {kClassic, {0, 718, 320, 50}}, // on the bottom edge, under the left column's buttons
        {kZen, {0, 718, 320, 50}},
        {kLightning, {0, 718, 320, 50}},
        {kPoker, {704, 0, 320, 50}}, // in the top-right corner: the left column is full to its foot
        {kDiamondMine, {486, 12, 320, 50}},
        {kIceStorm, {0, 0, 320, 50}}, // in the top-left corner: the frame reaches the foot's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ads().DestroyBanner();
        hostkit::record::Clear();
        app->mAdsServed[2] = 0;
        Play(c.mode);
        AskForBanner();
        const auto calls = hostkit::record::Calls("sim.ads.ironsource");
        ASSERT_EQ(Loads(), 1);
        EXPECT_EQ(calls[0].args.Find("description")->AsText(), "BANNER");
        const std::vector<Shown> views = OnScreen();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].frame, c.frame);
        EXPECT_EQ(BannerViews(views), 1);
        ASSERT_EQ(views[0].children.size(), 1u);
        EXPECT_EQ(views[0].children[0].frame, (std::vector<double>{0, 0, 320, 50}));
        EXPECT_EQ(views[0].alpha, 1) << "faded in";
        EXPECT_EQ(hostkit::record::Calls("ui").back().args, Value(0.3));
        EXPECT_TRUE(banners().shown());
        EXPECT_FALSE(banners().requested());
        EXPECT_EQ(app->mAdsServed[2], 1);
        ads().ShowBanners(); // the board asks on every step: nothing more while one shows
        Settle();
        EXPECT_EQ(Loads(), 1);
    }
}

TEST_F(BannerTest, AShownBannerIsReplacedAfterTheDocumentsIntervalOr30Seconds) {
    const struct {
        int noMon, reload; // the behaviour control's answers; -2: no fake, no document
        double seconds;
    } cases[] = {{-2, -2, 30}, {45, 20, 45}, {-1, 20, 20}, {-1, -1, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        if (c.noMon != -2) app->mBehaviorControl = std::make_unique<BannerIntervals>(c.noMon, c.reload);
        ads().DestroyBanner();
        hostkit::record::Clear();
        Play(kLightning);
        AskForBanner();
        const std::shared_ptr<ironsource::BannerView> first = banners().ironSourceBannerView();
        Wait(c.seconds - 0.5);
        EXPECT_EQ(Loads(), 1);
        Wait(0.5);
        EXPECT_EQ(Loads(), 2);
        EXPECT_NE(banners().ironSourceBannerView(), first);
        EXPECT_EQ(BannerViews(OnScreen()), 1) << "the old banner left the screen";
        EXPECT_EQ(ironsource::sim::LiveBanners().size(), 1u) << "and went back to the SDK";
    }
}

TEST_F(BannerTest, ABannerArrivingUnderAFullScreenAdIsTradedForARetryWithin10Seconds) {
    const struct {
        int mode, interval;
        double retry;
    } cases[] = {{kClassic, 60, 10}, {kZen, 4, 4}, {kLightning, 60, 10}, {kPoker, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        app->mBehaviorControl = std::make_unique<BannerIntervals>(c.interval, -1);
        ads().DestroyBanner();
        hostkit::record::Clear();
        Play(c.mode);
        ads().mAdShowing = true;
        AskForBanner();
        EXPECT_TRUE(OnScreen().empty());
        EXPECT_TRUE(ironsource::sim::LiveBanners().empty()) << "the dropped banner went back to the SDK";
        ads().mAdShowing = false;
        Wait(c.retry - 0.5);
        EXPECT_EQ(Loads(), 1);
        Wait(0.5);
        EXPECT_EQ(Loads(), 2);
        EXPECT_EQ(BannerViews(OnScreen()), 1);
    }
}

TEST_F(BannerTest, AFailureShowsTheOfflineBannerFor40SecondsInClassicAndLoadsAgainAfter30InPoker) {
    // Classic: one of the game's own images in its frame, in the banner's
    // place and size on the screen of each mode.
    const struct {
        float width, height;
        std::vector<double> frame, image; // of the frame on the root, of the image in the frame
    } screens[] = {
        {800, 600, {0, 561, 250, 39}, {3, 3, 244, 33}},
        {1024, 768, {0, 718, 320, 50}, {4, 4, 312, 42}},
    };
    Play(kClassic);
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        ads().DestroyBanner();
        root.view()->frame = {0, 0, screen.width, screen.height};
        FailNextLoad();
        AskForBanner();
        const std::vector<Shown> views = OnScreen();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(FileName(views[0].image), "banner_bg.png");
        EXPECT_EQ(views[0].frame, screen.frame);
        ASSERT_EQ(views[0].children.size(), 1u);
        EXPECT_EQ(views[0].children[0].frame, screen.image);
        EXPECT_EQ(FileName(views[0].children[0].image),
                  gOfflineBannerImages.at(banners().currentOffline()) + ".png");
    }
    hostkit::record::Clear();
    app->mAdsServed[4] = 0;
    ads().DestroyBanner();
    FailNextLoad();
    AskForBanner();
    ASSERT_EQ(OnScreen().size(), 1u);
    EXPECT_TRUE(banners().isOfflineBanner());
    EXPECT_EQ(app->mAdsServed[4], 1);
    Wait(39.5);
    EXPECT_EQ(OnScreen().size(), 1u);
    Wait(0.5);
    EXPECT_TRUE(OnScreen().empty());
    EXPECT_EQ(Loads(), 1) << "no load while it showed";
    ads().ShowBanners();
    Settle();
    EXPECT_EQ(Loads(), 2) << "the board's next ask loads";

    // Poker: nothing shows, a new load comes 30 seconds later.
    ads().DestroyBanner();
    hostkit::record::Clear();
    Play(kPoker);
    FailNextLoad();
    AskForBanner();
    EXPECT_TRUE(OnScreen().empty());
    Wait(29.5);
    EXPECT_EQ(Loads(), 1);
    Wait(0.5);
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ(BannerViews(OnScreen()), 1);
}

TEST_F(BannerTest, ATapOnTheOfflineBannerOpensThePromotionOfItsImage) {
    hostkit::settings::Override("banner.promotionLink1", "https://web.example/quorvin");
    hostkit::settings::Override("banner.promotionLink2", "https://store.example/app");
    const char* links[] = {"https://web.example/quorvin", "https://store.example/app"};
    Play(kZen);
    bool seen[2] = {false, false};
    // The image is chosen at random: fail until both have shown.
    for (int tries = 0; tries < 64 && !(seen[0] && seen[1]); ++tries) {
        ads().DestroyBanner();
        hostkit::record::Clear();
        FailNextLoad();
        AskForBanner();
        const int image = banners().currentOffline();
        ASSERT_TRUE(image == 0 || image == 1);
        seen[image] = true;
        ASSERT_TRUE(hostkit::ui::sim::Tap(*banners().offlineBannerContainer()));
        const auto opened = hostkit::record::Calls("url");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].args.Find("url")->AsText(), links[image]);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    ads().HideBanner();
    EXPECT_FALSE(hostkit::ui::sim::Tap(*banners().offlineBannerContainer())) << "off the screen";
}

TEST_F(BannerTest, ClicksClosesAndLeavingAreReportedAndPauseOrResumeTheMusic) {
    Play(kLightning);
    AskForBanner();
    const struct {
        bool (*act)();
        const char* action;
        bool musicResumable; // after it
    } cases[] = {
        {ironsource::sim::LeaveApplicationFromBanner, "ExitGame", false},
        {ironsource::sim::DismissBannerScreen, "Close", true},
        {ironsource::sim::ClickBanner, "Click", false}, // opens the landing page, which holds the game
        {ironsource::sim::CloseLanding, "Close", true},
    };
    TakeReports();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_TRUE(c.act());
        Settle();
        const std::vector<Report> reports = TakeReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(Field(reports[0], "Source"), "BannerAd");
        EXPECT_EQ(Field(reports[0], "Subtype"), c.action);
        EXPECT_EQ(Field(reports[0], "Subtype2"), "<absent>");
        EXPECT_EQ(app->mMusicResumable, c.musicResumable);
    }
}

// Music that knows whether it plays.
struct PlayingMusic : MusicInterface {
    bool playing = true;
    void PauseAllMusic() override { playing = false; }
    void ResumeAllMusic() override { playing = true; }
};

// The landing page a tap on the banner opens covers the board: while it is
// up the timer that drives the game's frames stays stopped, whatever would
// start it again, and the music is off; once the page has closed both go
// on. A full-screen ad over the page keeps the game still until the ad has
// gone as well; a page closed after the board has gone lets the game go all
// the same.
TEST_F(BannerTest, TheLandingPageHoldsTheBoardsFramesAndMusicUntilItCloses) {
    ViloApplicationDelegate delegate;
    ASSERT_EQ(ViloApplicationDelegate::sharedAppDelegate(), &delegate);
    PlayingMusic music;
    MusicInterface* const savedMusic = std::exchange(app->mMusicInterface, &music);
    hostkit::ui::Panel adScreen(hostkit::ui::Screen::Main().Bounds()); // an interstitial's own screen
    const auto closeLanding = [] { ASSERT_TRUE(ironsource::sim::CloseLanding()); };
    const auto showInterstitial = [&] {
        gInterstitialController->interstitialWillPresentScreen();
        adScreen.Show();
    };
    const auto closeInterstitial = [&] {
        adScreen.Hide();
        gInterstitialController->interstitialDidDismissScreen(0);
    };
    const struct {
        const char* name;
        std::function<void()> whileUp;
        std::function<void()> closeAll;
    } cases[] = {
        {"alone", [] {}, closeLanding},
        {"asked to go on under it",
         [&] {
             delegate.applicationDidBecomeActive();
             delegate.resumeTheGame();
         },
         closeLanding},
        {"an interstitial over it, closed first", showInterstitial,
         [&] {
             closeInterstitial();
             EXPECT_FALSE(delegate.isTimerActive() || music.playing) << "the landing page is still up";
             closeLanding();
         }},
        {"an interstitial over it, closed last", showInterstitial,
         [&] {
             closeLanding();
             Settle();
             EXPECT_FALSE(delegate.isTimerActive() || music.playing) << "the ad is still up";
             adScreen.Hide();
             EXPECT_FALSE(delegate.isTimerActive() || music.playing) << "the ad has not answered";
             gInterstitialController->interstitialDidDismissScreen(0);
         }},
        {"the board gone under it", [&] { app->RemoveBoard(); }, closeLanding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play(kLightning);
        AskForBanner();
        delegate.resumeTheGame();
        ASSERT_TRUE(delegate.isTimerActive());
        ASSERT_TRUE(ironsource::sim::ClickBanner());
        Settle();
        EXPECT_FALSE(delegate.isTimerActive());
        EXPECT_FALSE(music.playing);
        c.whileUp();
        Settle();
        EXPECT_FALSE(delegate.isTimerActive());
        EXPECT_FALSE(music.playing);
        c.closeAll();
        Settle();
        EXPECT_TRUE(delegate.isTimerActive());
        EXPECT_TRUE(music.playing);
    }
    app->mMusicInterface = savedMusic;
}

TEST_F(BannerTest, TheBannerIsHiddenAtGameEndAndForgottenAtTheMainMenu) {
    for (int mode : {kClassic, kLightning}) {
        SCOPED_TRACE(mode);
        Play(mode);
        AskForBanner();
        ASSERT_EQ(BannerViews(OnScreen()), 1);
        ads().HideBanner(); // the board, when play stops
        EXPECT_TRUE(OnScreen().empty());
        EXPECT_TRUE(ironsource::sim::LiveBanners().empty());
        Wait(120);
        EXPECT_EQ(Loads(), 1) << "no reload after the hide";
        ads().ShowBanners(); // play goes on: a new banner
        Settle();
        EXPECT_EQ(BannerViews(OnScreen()), 1);
        manager()->AddWidget(app->mBoard);
        app->DoMainMenu(false);
        app->ProcessSafeDeleteList();
        EXPECT_TRUE(OnScreen().empty());
        EXPECT_EQ(banners().container(), nullptr);
        EXPECT_EQ(banners().ironSourceBannerView(), nullptr);
        EXPECT_TRUE(ironsource::sim::LiveBanners().empty());
        hostkit::record::Clear();
    }
}

TEST_F(BannerTest, WithNoAdsNoBannerLoadsAndTheStoresDismissalFadesTheShownOneAway) {
    Play(kZen);
    AskForBanner();
    ads().DisableAd(true); // the no-ads purchase
    ads().DismissBanner();
    EXPECT_EQ(BannerViews(OnScreen()), 1) << "it fades for 0.3 seconds";
    Wait(0.3);
    EXPECT_TRUE(OnScreen().empty());
    EXPECT_TRUE(ironsource::sim::LiveBanners().empty());
    for (int mode : {kClassic, kPoker}) {
        Play(mode);
        AskForBanner();
        Wait(60);
    }
    EXPECT_EQ(Loads(), 1);
    EXPECT_TRUE(OnScreen().empty());
}

TEST_F(BannerTest, ShowBannerPreparesOnlyAndDismissesAfterPositiveSeconds) {
    app->mBehaviorControl = std::make_unique<BannerIntervals>(60, -1);
    Play(kLightning);
    for (int seconds : {0, -5}) {
        ads().ShowBanner(seconds);
        EXPECT_EQ(banners().container(), nullptr) << seconds;
    }
    ads().ShowBanner(-1);
    Settle();
    EXPECT_NE(banners().container(), nullptr);
    EXPECT_EQ(Loads(), 0);
    ads().ShowBanner(30);
    ads().ShowBanners();
    Settle();
    ASSERT_EQ(BannerViews(OnScreen()), 1);
    Wait(29.5);
    EXPECT_EQ(BannerViews(OnScreen()), 1);
    Wait(0.5 + 0.3); // the dismissal, then its fade
    EXPECT_TRUE(OnScreen().empty());
}

// Timers are cancelled before their handle is replaced or dropped: a reload
// started anew leaves no older reload behind to load twice and stack a
// second banner that hide cannot remove.
TEST_F(BannerTest, AReloadStartedAnewLeavesNoOlderTimerBehind) {
    Play(kZen);
    AskForBanner(); // t = 0, its reload due at 30
    Wait(10);
    ads().DismissBanner();
    Wait(0.3);
    ads().ShowBanners(); // t = 10.3: a new banner, its reload due at 40.3
    Settle();
    ASSERT_EQ(Loads(), 2);
    Wait(25); // t = 35.3: the first banner's reload has gone with it
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ(BannerViews(OnScreen()), 1);
    Wait(5); // t = 40.3
    EXPECT_EQ(Loads(), 3);
    EXPECT_EQ(BannerViews(OnScreen()), 1);
    ads().HideBanner();
    EXPECT_EQ(BannerViews(OnScreen()), 0);
    EXPECT_TRUE(ironsource::sim::LiveBanners().empty());
    Wait(120);
    EXPECT_EQ(Loads(), 3);
}

TEST_F(BannerTest, ALoadCancelsTheRetryArrangedUnderAFullScreenAd) {
    Play(kClassic);
    ads().mAdShowing = true;
    FailNextLoad();
    AskForBanner(); // no offline banner under the ad: a retry due at 10
    EXPECT_TRUE(OnScreen().empty());
    Wait(3);
    ads().mAdShowing = false;
    ads().ShowBanners(); // t = 3: the board asks again, its reload due at 33
    Settle();
    ASSERT_EQ(Loads(), 2);
    Wait(29.5);
    EXPECT_EQ(Loads(), 2) << "the retry went with the load";
    EXPECT_EQ(BannerViews(OnScreen()), 1);
    Wait(0.5);
    EXPECT_EQ(Loads(), 3);
    EXPECT_EQ(BannerViews(OnScreen()), 1);
}

TEST_F(BannerTest, TheLoadAfterAFailureWaitsOutTheBoardsAsksAndGoesWithAHide) {
    Play(kPoker);
    FailNextLoad();
    AskForBanner(); // the next load is due at 30
    for (int second = 1; second < 30; ++second) {
        Wait(1);
        ads().ShowBanners(); // the board asks on every step
        Settle();
    }
    EXPECT_EQ(Loads(), 1);
    Wait(1);
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ(BannerViews(OnScreen()), 1);

    // A hide (the pause menu) takes the pending load with it.
    ads().DestroyBanner();
    FailNextLoad();
    AskForBanner();
    Wait(10);
    ads().HideBanner();
    Wait(60);
    EXPECT_EQ(Loads(), 3);
    ads().ShowBanners(); // play goes on
    Settle();
    EXPECT_EQ(Loads(), 4);
}

TEST_F(BannerTest, ASecondOfflineBannerKeepsItsFull40Seconds) {
    Play(kClassic);
    FailNextLoad();
    AskForBanner(); // its hide due at 40
    Wait(20);
    ads().DismissBanner(); // the offline banner goes at once
    EXPECT_TRUE(OnScreen().empty());
    FailNextLoad();
    ads().ShowBanners(); // t = 20: a second one, its hide due at 60
    Settle();
    ASSERT_EQ(OnScreen().size(), 1u);
    Wait(39.5);
    EXPECT_EQ(OnScreen().size(), 1u);
    Wait(0.5);
    EXPECT_TRUE(OnScreen().empty());
}

TEST_F(BannerTest, ABannerArrivingUnderThePauseMenuIsDroppedAndTheNextAskInPlayLoadsAnother) {
    for (int mode : {kClassic, kPoker}) {
        SCOPED_TRACE(mode);
        ads().DestroyBanner();
        hostkit::record::Clear();
        Play(mode);
        ads().ShowBanner(-1);
        ads().ShowBanners();
        app->mInterfaceState = 16; // the pause menu opened while the banner loaded
        Settle();
        EXPECT_TRUE(OnScreen().empty());
        EXPECT_TRUE(ironsource::sim::LiveBanners().empty()) << "the dropped banner went back to the SDK";
        app->mInterfaceState = 21;
        ads().ShowBanners(); // the board, playing again
        Settle();
        EXPECT_EQ(Loads(), 2);
        EXPECT_EQ(BannerViews(OnScreen()), 1);
    }
}

// Kept as the game has it: a load that fails out of the game stays marked as
// in flight, so no banner loads until the main menu forgets the banners.
TEST_F(BannerTest, AFailureOutOfTheGameHoldsTheBannersUntilTheyAreDestroyed) {
    FailNextLoad();
    AskForBanner();
    EXPECT_TRUE(banners().requested());
    Play(kLightning);
    ads().ShowBanners();
    Settle();
    EXPECT_EQ(Loads(), 1);
    ads().DestroyBanner();
    AskForBanner();
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ(BannerViews(OnScreen()), 1);
}

} // namespace
} // namespace gametest::bannertest
