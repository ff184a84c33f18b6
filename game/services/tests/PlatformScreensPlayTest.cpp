// The platform's screens that the headless game meets by itself, driven by
// clicks through the host's input as a player clicks and checked on the
// composite the player sees (the platform's views over the game's frame):
// at a first start the age gate, answered on its wheel; after the new player
// is named, Game Center's sign-in and its welcome banner; at a second start
// the banner alone; in a Classic game the banner ad beside the board; an
// interstitial when a game is left; in the store, the busy indicator of a
// purchase under the purchase sheet's dimming; with the services on, the
// system's tracking question at the start after the consent form, and the
// age asked once, on the form or on the game's own screen, however long the
// form's page takes to load or when it fails.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "game/board/Board.h"
#include "game/services/AgeGateView.h"
#include "game/services/AgeGateViewController.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/PauseMenu.h"
#include "game/services/AdMobController.h"
#include "game/services/AppStoreImpl.h"
#include "game/services/AppStoreManager.h"
#include "game/services/Qv3AdBannerController.h"
#include "game/services/StoreMenu.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/tests/ServicesPlayThrough.h"
#include "game/services/tests/StoreCatalogue.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "hostkit/adsim/AdScreen.h"
#include "hostkit/adsim/IronSourceBanner.h"
#include "hostkit/archive/Archive.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gamecenter/Banner.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gamecenter/Screens.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/record/Record.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/WebPage.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Png.h"
#include "hostkit/ui/Prompt.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/SystemPanel.h"
#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"

namespace {

using namespace Vilo;

// The services' modules are taken down after each test, as after the other
// plays on them.
class PlatformScreensPlayTest : public gametest::ServicesPlayThroughTest {
protected:
    PlatformScreensPlayTest() {
        // The platform's screens in the game's landscape points, as the executable has them.
        hostkit::settings::Override("screen.points", nlohmann::json::array({1024, 768}));
        hostkit::settings::Override("sim.gamecenter.available", true);
        hostkit::ui::Window::Key().SetRootViewController(&root);
    }
    ~PlatformScreensPlayTest() override {
        AgeGateView::Close();
        hostkit::ui::Window::Key().SetRootViewController(nullptr);
    }

    // A click where the player clicks: through the host's input, which offers
    // it to the platform's views over the game first.
    void Click(const hostkit::ui::View& view) {
        const hostkit::ui::Rect r = hostkit::ui::FrameOnScreen(view);
        Drag(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2), 0);
    }
    // A press at the point, moved up by rise, released.
    void Drag(int x, int y, int rise) {
        nlohmann::json events = nlohmann::json::array();
        events.push_back({{"t", 0u}, {"touch", {{"id", 1}, {"phase", "began"}, {"x", x}, {"y", y}}}});
        for (int i = 1; i <= 4 && rise != 0; ++i)
            events.push_back({{"t", 20u * i}, {"touch", {{"id", 1}, {"phase", "moved"}, {"x", x}, {"y", y - rise * i / 4}}}});
        events.push_back({{"t", 100u}, {"touch", {{"id", 1}, {"phase", "ended"}, {"x", x}, {"y", y - rise}}}});
        ASSERT_TRUE(hostkit::events::Play(events));
        RunFor(200);
    }

    // The game's last frame, and the same with the platform's views drawn
    // over it (kept as PNG in QV3_SCREENS_DIR when that is set).
    struct Shot {
        std::vector<uint32_t> game, composite; // 0xAARRGGBB in memory order R, G, B, A
        int width = 0, height = 0;
    };
    Shot TakeShot(const std::string& name) {
        Shot shot;
        shot.width = screen.GetWidth();
        shot.height = screen.GetHeight();
        hostkit::ui::Picture picture{shot.width, shot.height, {}};
        const uint32_t* bits = screen.GetBits();
        for (int i = 0; i < shot.width * shot.height; ++i)
            picture.rgba.insert(picture.rgba.end(), {uint8_t(bits[i] >> 16), uint8_t(bits[i] >> 8), uint8_t(bits[i]), 255});
        shot.game.assign(reinterpret_cast<const uint32_t*>(picture.rgba.data()),
                         reinterpret_cast<const uint32_t*>(picture.rgba.data()) + shot.width * shot.height);
        EXPECT_TRUE(hostkit::ui::DrawScreen({picture.rgba.data(), shot.width, shot.height}));
        shot.composite.assign(reinterpret_cast<const uint32_t*>(picture.rgba.data()),
                              reinterpret_cast<const uint32_t*>(picture.rgba.data()) + shot.width * shot.height);
        if (const char* folder = std::getenv("QV3_SCREENS_DIR")) {
            EXPECT_TRUE(hostkit::fs::WriteFileAtomic(std::string(folder) + "/" + name + ".png",
                                                     hostkit::ui::EncodePng(picture)));
        }
        return shot;
    }
    // The share of the view's frame (a 2-point rim left out) where the
    // composite differs from the game's frame: the view is drawn there.
    static double DrawnOver(const Shot& shot, const hostkit::ui::View& view) {
        const hostkit::ui::Rect r = hostkit::ui::FrameOnScreen(view);
        int drawn = 0, all = 0;
        for (int y = int(r.y) + 2; y < int(r.y + r.h) - 2; ++y)
            for (int x = int(r.x) + 2; x < int(r.x + r.w) - 2; ++x, ++all) {
                const bool inside = x >= 0 && y >= 0 && x < shot.width && y < shot.height;
                drawn += inside && shot.composite[size_t(y) * shot.width + x] != shot.game[size_t(y) * shot.width + x];
            }
        return all > 0 ? double(drawn) / all : 0.0;
    }
    // The view of the tree named so, or null.
    static const hostkit::ui::View* Named(const hostkit::ui::View& view, const std::string& name) {
        if (view.name == name) return &view;
        for (const hostkit::ui::View* child : view.Children())
            if (const hostkit::ui::View* found = Named(*child, name)) return found;
        return nullptr;
    }
    static const hostkit::ui::View* ButtonTitled(const hostkit::ui::View& view, const std::string& title) {
        if (const auto* button = dynamic_cast<const hostkit::ui::Button*>(&view))
            if (button->Title(hostkit::ui::ControlState::Normal) == title) return button;
        for (const hostkit::ui::View* child : view.Children())
            if (const hostkit::ui::View* found = ButtonTitled(*child, title)) return found;
        return nullptr;
    }
    // The welcome banner slid in and at rest, its pixels taken.
    void ExpectWelcomeBanner(const std::string& name) {
        ASSERT_TRUE(RunUntil([] { return hostkit::gamecenter::WelcomeBannerShown(); }, 5000));
        RunFor(600); // slid in
        const hostkit::ui::View* banner = Named(hostkit::ui::Window::Key(), "GameCenterBanner");
        ASSERT_NE(banner, nullptr);
        EXPECT_GE(hostkit::ui::FrameOnScreen(*banner).y, 0) << "slid in from the top";
        const Shot shot = TakeShot(name);
        EXPECT_GT(DrawnOver(shot, *banner), 0.95) << "the banner is drawn at its frame";
    }

    // The store opened from the main menu, the player to answer its purchase
    // sheet, and priced once its product list has come.
    void OpenStore(StoreMenu*& store) {
        ASSERT_NO_FATAL_FAILURE(AnsweredEarlier());
        hostkit::settings::Override("sim.store.answer", "player");
        gametest::SellOnUsStorefront();
        ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
        auto* strip = static_cast<MainMenuOptions*>(Slot(5));
        ASSERT_TRUE(RunServedUntil([&] { return Settled(strip) && OnTop(strip->mStoreButton); }, 5000));
        Tap(strip->mStoreButton);
        store = static_cast<StoreMenu*>(Slot(23));
        ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 19 && Settled(store); }, 5000));
        ASSERT_TRUE(RunServedUntil([&] { return store->mRemoveAds.button->mLabel == L"REMOVE ADS - $2.99"; }, 5000));
    }
    // The age was answered in an earlier run (as the kit has it), and the
    // device has no Game Center.
    static void AnsweredEarlier() { hostkit::settings::Override("sim.gamecenter.available", false); }

    static bool FormShown() {
        const Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
        return wrapper != nullptr && wrapper->IsConsentFormOpen();
    }
    // The age gate's wheel (opened on 10) dragged on by rows (they are 60
    // points high): OK can be pressed.
    void TurnAgeWheel(int rows) {
        AgeGateViewController& gate = *AgeGateView::Controller();
        const hostkit::ui::Rect mask = hostkit::ui::FrameOnScreen(*gate.mask);
        Drag(int(mask.x + mask.w / 2), int(mask.y + mask.h - 8), rows * 60);
        EXPECT_TRUE(gate.okButton->enabled);
    }

    hostkit::ui::ViewController root;
};

TEST_F(PlatformScreensPlayTest, AFirstStartAsksTheAgeThenSignsInWithTheWelcomeBannerAndASecondOnlyWelcomes) {
    ASSERT_TRUE(hostkit::prefs::Open("standard")->Remove("AGI")); // a first start: nobody asked the age
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_TRUE(RunUntil([] { return AgeGateView::IsShowing(); }, 30000)) << "the age gate comes with the menu";
    AgeGateViewController& gate = *AgeGateView::Controller();
    RunFor(300);
    EXPECT_NE(app->mInterfaceState, 9) << "the new player waits for the age";

    TurnAgeWheel(4);
    Shot shot = TakeShot("first-start-age-gate");
    EXPECT_GT(DrawnOver(shot, *gate.okButton), 0.95);
    EXPECT_GT(DrawnOver(shot, *gate.mask), 0.9); // its black digits stand on the loader's black
    Click(*gate.okButton);
    EXPECT_EQ(app->mPlayerAge, 14);
    const std::optional<hostkit::prefs::Value> stored = hostkit::prefs::Open("standard")->Get("AGI");
    ASSERT_TRUE(stored && std::holds_alternative<std::vector<uint8_t>>(*stored));
    EXPECT_EQ(hostkit::archive::Decode(std::get<std::vector<uint8_t>>(*stored))->AsInt(), 14);
    ASSERT_TRUE(RunUntil([] { return !AgeGateView::IsShowing(); }, 2000));

    // The new player named: Game Center's sign-in comes over the main menu.
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 5000));
    EXPECT_EQ(hostkit::gamecenter::sim::ShownScreen(), nullptr);
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    ASSERT_TRUE(RunUntil([] { return hostkit::gamecenter::sim::ShownScreen() != nullptr; }, 5000));
    RunFor(600); // slid in
    hostkit::gamecenter::GameCenterViewController* signIn = hostkit::gamecenter::sim::ShownScreen();
    EXPECT_EQ(signIn->GetKind(), hostkit::gamecenter::GameCenterViewController::Kind::SignIn);
    const hostkit::ui::View* signInButton = ButtonTitled(*signIn->view(), "Sign In");
    ASSERT_NE(signInButton, nullptr);
    shot = TakeShot("first-start-game-center-sign-in");
    EXPECT_GT(DrawnOver(shot, *signIn->view()), 0.95) << "the sign-in screen covers the game";
    Click(*signInButton);
    EXPECT_TRUE(hostkit::gamecenter::LocalPlayer::IsAuthenticated());
    ASSERT_NO_FATAL_FAILURE(ExpectWelcomeBanner("first-start-welcome-banner"));
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    RunFor(5000);
    EXPECT_FALSE(hostkit::gamecenter::WelcomeBannerShown()) << "it slides out by itself";

    // A second start: the player is welcomed at once, nobody is asked anything.
    app->mProfile->WriteProfile();
    app.reset();
    hostkit::gamecenter::testing::Reset();
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_TRUE(RunUntil([&] { return menu->mLoadingComplete; }, 30000));
    ASSERT_NO_FATAL_FAILURE(ExpectWelcomeBanner("second-start-welcome-banner"));
    EXPECT_FALSE(AgeGateView::IsShowing());
    EXPECT_EQ(hostkit::gamecenter::sim::ShownScreen(), nullptr);
}

// A named player whose age nobody has asked (their earlier starts had no
// services and no age screen, or its answer was lost): the age screen comes
// over the menu, then Game Center's sign-in. At every screen size the menu
// is not the player's until both are answered, the age screen's fade and the
// moment before the sign-in comes among them.
class AgeThenSignInTest : public PlatformScreensPlayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AgeThenSignInTest, TheMenuWaitsForTheAgeScreenAndTheSignInThatFollowsIt) {
    screenMode = GetParam();
    hostkit::settings::Override("sim.gamecenter.available", false);
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->WriteProfile();
    app.reset();
    ASSERT_TRUE(hostkit::prefs::Open("standard")->Remove("AGI"));
    hostkit::settings::Override("sim.gamecenter.available", true);
    hostkit::gamecenter::testing::Reset();
    ASSERT_NO_FATAL_FAILURE(StartApp());
    bool taken = false; // the menu took touches before the sign-in was answered
    const auto watching = [&](const std::function<bool()>& until) {
        return [&, until] { return (taken |= menu->TakesTouches()), until(); };
    };
    ASSERT_TRUE(RunUntil(watching([] { return AgeGateView::IsShowing(); }), kServicesMs));
    RunUntil(watching([] { return false; }), 1000);
    TurnAgeWheel(20);
    Click(*AgeGateView::Controller()->okButton);
    ASSERT_TRUE(RunUntil(watching([] { return hostkit::gamecenter::sim::ShownScreen() != nullptr; }), 5000));
    RunUntil(watching([] { return false; }), 3000);
    EXPECT_FALSE(taken) << "the menu took touches under the age screen, its fade or before the sign-in came";
    const hostkit::ui::View* signIn = ButtonTitled(*hostkit::gamecenter::sim::ShownScreen()->view(), "Sign In");
    ASSERT_NE(signIn, nullptr);
    Click(*signIn);
    EXPECT_TRUE(RunUntil([&] { return menu->TakesTouches(); }, 5000)) << "the menu is the player's";
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, AgeThenSignInTest, ::testing::Values("-600", "-768", "-1200"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("At") + (info.param + 1);
                         });

TEST_F(PlatformScreensPlayTest, AClassicGameShowsTheBannerAdBesideTheBoardWhereItIsDrawn) {
    ASSERT_NO_FATAL_FAILURE(AnsweredEarlier());
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    EXPECT_FALSE(AgeGateView::IsShowing());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    // The ad network answers through the main queue.
    ASSERT_TRUE(RunServedUntil([] { return gBannerController && gBannerController->shown(); }, 20000));
    RunServedUntil([] { return false; }, 500);
    ASSERT_NE(gBannerController->ironSourceBannerView(), nullptr);
    const hostkit::ui::View& banner = *gBannerController->ironSourceBannerView();
    // Under the left column's buttons, where the game puts it.
    EXPECT_EQ(hostkit::ui::FrameOnScreen(banner), Qv3AdBannerController::Place(0, 1024));
    const Shot shot = TakeShot("classic-banner-ad");
    EXPECT_GT(DrawnOver(shot, banner), 0.95) << "the banner is drawn at its frame";
}

TEST_F(PlatformScreensPlayTest, WhileThePurchaseSheetIsUpTheBusyIndicatorSpinsUnderItsDimmingNeverOverIt) {
    StoreMenu* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStore(store));
    Tap(store->mRemoveAds.button);
    hostkit::ui::SystemPanel* sheet = nullptr;
    ASSERT_TRUE(RunServedUntil([&] {
        const std::vector<hostkit::ui::SystemPanel*> sheets = hostkit::ui::ActionSheets();
        sheet = sheets.empty() ? nullptr : sheets.front();
        return sheet != nullptr;
    }, 5000));

    // The purchase is under way: the store's busy indicator spins on the game's view.
    const hostkit::ui::ActivityIndicator& indicator = AppStoreManager::GetImpl()->Indicator();
    ASSERT_EQ(indicator.Superview(), root.view());
    EXPECT_TRUE(indicator.IsAnimating());
    const auto children = root.view()->Children();
    const auto found = std::find(children.begin(), children.end(), &indicator);
    ASSERT_NE(found, children.end());
    hostkit::ui::View& busy = **found;
    RunFor(600); // the sheet slid in

    // The composite with and without the indicator, compared over its frame.
    const Shot shown = TakeShot("store-purchase-sheet-busy");
    busy.hidden = true;
    const Shot without = TakeShot("store-purchase-sheet-without-busy");
    busy.hidden = false;
    const hostkit::ui::Rect spinner = hostkit::ui::FrameOnScreen(busy);
    const hostkit::ui::Rect panel = hostkit::ui::FrameOnScreen(sheet->Panel());
    const uint32_t dimmed = 255 * 6 / 10 + 2; // the sheet's dimming lets 60 % through
    int underDim = 0, overSheet = 0, tooBright = 0;
    for (int y = int(spinner.y); y < int(spinner.y + spinner.h); ++y)
        for (int x = int(spinner.x); x < int(spinner.x + spinner.w); ++x) {
            const size_t i = size_t(y) * shown.width + x;
            const bool onPanel = x >= panel.x && x < panel.x + panel.w && y >= panel.y && y < panel.y + panel.h;
            (onPanel ? overSheet : underDim) += shown.composite[i] != without.composite[i];
            const uint32_t p = shown.composite[i];
            tooBright += !onPanel && std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}) > dimmed;
        }
    EXPECT_GT(underDim, 20) << "the indicator shows under the dimming";
    EXPECT_EQ(tooBright, 0) << "and is dimmed with the game";
    EXPECT_EQ(overSheet, 0) << "never over or through the sheet";
}

// Keys pressed as the keyboard sends them go to the platform's sheet or alert
// on top, never to the store under it: Escape cancels the purchase sheet,
// Enter buys (Poker, then a boost pack: buying Remove Ads would hold back
// the ads of the later plays in this process); on the alert that follows (its one button, OK, both its
// default and its cancel) either key closes it and the store stays. Once
// nothing is over it, Escape closes the store.
TEST_F(PlatformScreensPlayTest, KeysAnswerThePurchaseSheetAndItsAlertAndNeverReachTheStoreUnderThem) {
    constexpr int kEnter = 13, kEscape = 27;
    StoreMenu* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStore(store));
    const auto storeStays = [&](const std::string& after) {
        RunServedUntil([] { return false; }, 1000);
        EXPECT_EQ(app->mInterfaceState, 19) << "the store stays after " << after;
        EXPECT_TRUE(Settled(store)) << after;
    };
    const auto sheetUp = [&](Qv3Button* buy) {
        Tap(buy);
        EXPECT_TRUE(RunServedUntil([] { return !hostkit::ui::ActionSheets().empty(); }, 5000));
        RunFor(600); // slid in
    };
    // The alert's panel, drawn over the store once it has come.
    const auto alertDrawn = [&](const std::string& name) -> hostkit::ui::SystemPanel* {
        if (!RunServedUntil([] { return !hostkit::ui::AlertView::Showing().empty(); }, 5000)) return nullptr;
        RunFor(300);
        hostkit::ui::AlertView& alert = *hostkit::ui::AlertView::Showing().front();
        EXPECT_EQ(alert.title, "Purchase Successful!");
        const Shot shot = TakeShot(name);
        EXPECT_GT(DrawnOver(shot, alert.Panel()->Panel()), 0.95) << "the alert is drawn over the store";
        return alert.Panel();
    };

    sheetUp(store->mRemoveAds.button);
    PressKey(kEscape);
    EXPECT_TRUE(hostkit::ui::ActionSheets().empty()) << "Escape cancels the purchase";
    ASSERT_NO_FATAL_FAILURE(storeStays("the sheet's Escape"));
    EXPECT_TRUE(hostkit::ui::AlertView::Showing().empty());

    sheetUp(store->mPoker.button);
    PressKey(kEnter);
    EXPECT_TRUE(hostkit::ui::ActionSheets().empty()) << "Enter buys";
    hostkit::ui::SystemPanel* alert = alertDrawn("store-alert-before-escape");
    ASSERT_NE(alert, nullptr);
    const hostkit::ui::Rect alertFrame = hostkit::ui::FrameOnScreen(alert->Panel());
    PressKey(kEscape);
    EXPECT_TRUE(hostkit::ui::AlertView::Showing().empty()) << "Escape closes the alert";
    ASSERT_NO_FATAL_FAILURE(storeStays("the alert's Escape"));
    if (hostkit::ui::ScreenDraws()) { // else nothing of the platform's is drawn over the game
        const Shot after = TakeShot("store-after-the-alerts-escape");
        int differs = 0;
        for (int y = int(alertFrame.y); y < int(alertFrame.y + alertFrame.h); ++y)
            for (int x = int(alertFrame.x); x < int(alertFrame.x + alertFrame.w); ++x)
                differs += after.composite[size_t(y) * after.width + x] != after.game[size_t(y) * after.width + x];
        EXPECT_EQ(differs, 0) << "nothing of the alert is left over the store";
    }

    Tap(store->mBoostPacksTab);
    RunServedUntil([] { return false; }, 1500); // the packs' page comes in
    ASSERT_FALSE(store->mPackPages[0].empty());
    sheetUp(store->mPackPages[0][0].button);
    PressKey(kEnter);
    ASSERT_NE(alertDrawn("store-alert-before-enter"), nullptr);
    PressKey(kEnter);
    EXPECT_TRUE(hostkit::ui::AlertView::Showing().empty()) << "Enter closes the alert";
    ASSERT_NO_FATAL_FAILURE(storeStays("the alert's Enter"));

    PressKey(kEscape);
    EXPECT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 1; }, 3000)) << "with nothing over it, Escape closes the store";
}

// The ads' rules hold interstitials back from a player in the first ten
// minutes after install, in the first minute after launch and for five
// minutes after the last one (the ads' modules live as long as the process,
// so their launch may lie further back). A player who installed an hour ago
// and plays a game on for more than five minutes sees an interstitial when
// leaving it, which holds the game until the player closes it.
TEST_F(PlatformScreensPlayTest, AGameLeftFiveMinutesOnIsFollowedByAnInterstitialHoldingTheGameUntilClosed) {
    ASSERT_NO_FATAL_FAILURE(AnsweredEarlier());
    ASSERT_TRUE(hostkit::prefs::Open("standard")->Set(
        "INSTALL_TIMESTAMP", static_cast<int64_t>(hostkit::clock::WallSeconds()) - 3600));
    // The cross-promotion server's answers, as play has them, and the player closes the ad.
    hostkit::settings::Override("net.sites", nlohmann::json{{"https://marketing.example/", "sites/marketing"}});
    hostkit::settings::Override("sim.ads.answer", "player");
    // Runs, serving the main queue (the ads answer through it), until the
    // condition holds; an interstitial met on the way is closed.
    const auto closingAdsUntil = [&](const std::function<bool()>& done, uint64_t ms) {
        return RunServedUntil([&] {
            if (hostkit::adsim::sim::AdScreenShown()) hostkit::adsim::sim::CloseAdScreen();
            return !app->mAdController->mAdShowing && done();
        }, ms);
    };
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_TRUE(closingAdsUntil([&] { return app->IsMainMenuAdDone(); }, 10000));
    Tap(menu->mScrollContainer->mClassicButton);
    ASSERT_TRUE(closingAdsUntil([&] { return app->mInterfaceState == 18; }, 10000));
    auto* help = static_cast<HelpDialog*>(Slot(8));
    ASSERT_TRUE(closingAdsUntil([&] { return Settled(help); }, 3000));
    Tap(help->mCloseButton);
    ASSERT_TRUE(closingAdsUntil([&] { return app->mInterfaceState == 21 && Settled(app->mBoard); }, 5000));
    EXPECT_TRUE(SwapByTouch());
    hostkit::clock::testing::Advance(301000);
    RunServedUntil([] { return false; }, 2000);
    EXPECT_FALSE(hostkit::adsim::sim::AdScreenShown()) << "none during the game";

    // Left by the pause menu's MAIN MENU: the interstitial comes.
    app->mBoard->ButtonDepress(app->mBoard->mMenuButton->mId);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    Tap(static_cast<PauseMenu*>(Slot(7))->mMainMenuButton);
    ASSERT_TRUE(RunServedUntil([] { return hostkit::adsim::sim::AdScreenShown(); }, 10000));
    RunServedUntil([] { return false; }, 500);
    EXPECT_TRUE(app->mAdController->mAdShowing) << "the game is held";
    const hostkit::ui::View* ad = Named(hostkit::ui::Window::Key(), "AdScreen");
    const hostkit::ui::View* close = Named(hostkit::ui::Window::Key(), "AdClose");
    ASSERT_TRUE(ad != nullptr && close != nullptr);
    const Shot shot = TakeShot("interstitial-after-a-game");
    EXPECT_GT(DrawnOver(shot, *ad), 0.95) << "the ad covers the game";
    EXPECT_GT(DrawnOver(shot, *close), 0.95);
    Click(*close);
    ASSERT_TRUE(RunServedUntil([&] { return !app->mAdController->mAdShowing; }, 5000));
    EXPECT_FALSE(hostkit::adsim::sim::AdScreenShown());
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
}

// At a first start (after the other plays in this process: the ads' rules
// count the interstitial it shows) the main menu's interstitial is ready when the new player
// has been named, and Game Center's sign-in comes then too: the ad does not
// open over the sign-in the player is answering; the menu asks for it once
// the sign-in is answered.
TEST_F(PlatformScreensPlayTest, AFirstStartsMenuAdWaitsUntilTheGameCenterSignInIsAnswered) {
    screenMode = "-1200";
    ASSERT_TRUE(hostkit::prefs::Open("standard")->Remove("AGI")); // a first start: nobody asked the age
    // Installed an hour ago (the ads hold back in the first minutes), the
    // cross-promotion server's answers as play has them.
    ASSERT_TRUE(hostkit::prefs::Open("standard")->Set(
        "INSTALL_TIMESTAMP", static_cast<int64_t>(hostkit::clock::WallSeconds()) - 3600));
    hostkit::settings::Override("net.sites", nlohmann::json{{"https://marketing.example/", "sites/marketing"}});
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_TRUE(RunServedUntil([] { return AgeGateView::IsShowing(); }, 30000));
    RunFor(300);
    TurnAgeWheel(4);
    Click(*AgeGateView::Controller()->okButton);
    ASSERT_TRUE(RunServedUntil([&] { return !AgeGateView::IsShowing() && app->mInterfaceState == 9; }, 5000));
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    ASSERT_TRUE(RunServedUntil([] { return hostkit::gamecenter::sim::ShownScreen() != nullptr; }, 5000));
    ASSERT_TRUE(RunServedUntil([&] { return PellinManager::Ready(); }, 20000)) << "the menu's ad is ready";
    const auto adShown = [] { return Named(hostkit::ui::Window::Key(), "PellinView"); };
    bool adOverSignIn = false;
    RunServedUntil([&] { return adOverSignIn |= app->mAdController->mAdShowing || adShown(); }, 3000);
    EXPECT_FALSE(adOverSignIn) << "an interstitial opened over the sign-in";
    hostkit::gamecenter::GameCenterViewController* signIn = hostkit::gamecenter::sim::ShownScreen();
    ASSERT_NE(signIn, nullptr);
    const hostkit::ui::View* signInButton = ButtonTitled(*signIn->view(), "Sign In");
    ASSERT_NE(signInButton, nullptr);
    const Shot shot = TakeShot("first-start-sign-in-without-ad");
    EXPECT_GT(DrawnOver(shot, *signInButton), 0.95) << "the sign-in is what the player sees";
    EXPECT_FALSE(app->IsMainMenuAdDone()) << "the menu's ad waits";
    Click(*signInButton);
    EXPECT_TRUE(RunServedUntil([&] { return app->IsMainMenuAdDone(); }, 10000))
        << "the menu's ad is shown once the sign-in is answered";
    EXPECT_EQ(hostkit::gamecenter::sim::ShownScreen(), nullptr);
}

// The tracking question in a player's run with the services on, as play has
// them (the terms and the age asked where the privacy law of the region does
// not apply, the tracking flow on). The first start shows the consent form
// and nothing reads tracking as allowed; the second asks the system's
// question over the game, drawn and answered by a click; every later start
// keeps that answer without asking. Each start, the status, what the ads SDK
// (its tracking flag, its ad network's do-not-sell flag) and the analytics SDK
// (its tracking status, Firebase's personalised-ads consent) are told and what
// the about menu's "Third Party Targeted Ads" reads follow the answer, and so
// do they when the privacy card that link opens closes: until tracking is
// allowed, no SDK is told the player allows personalised ads.
struct TrackingAnswer {
    const char* button;
    int status;
    const char* text;   // the status as the SDKs name it
    bool tracking;      // the ads SDK's tracking flag
    const char* choice; // the about menu's "Third Party Targeted Ads" choice
    const char* personalisedAds; // Firebase's "allow_personalized_ads"
};

void PrintTo(const TrackingAnswer& a, std::ostream* os) { *os << a.button; }

class TrackingQuestionPlayTest : public PlatformScreensPlayTest,
                                 public ::testing::WithParamInterface<TrackingAnswer> {
protected:
    TrackingQuestionPlayTest() {
        AnsweredEarlier();
        hostkit::settings::Override("privacy.attPresent", true);
        services.tags.Set(ulqcentralservices::CONSENT_TAG,
                          R"({"gdprApplies":false,"ageGateApplies":true,"meta":{"noticeVersion":3,)"
                          R"("ageGateVersion":3,"behavioralAdsConsentVersion":3,)"
                          R"("appTrackingTransparencySettingsVersion":3}})",
                          {{"consentform", gametest::ServicesLoopback::ShippedForm()}});
        services.WriteConfigs(roots);
    }

    // What the ads SDK was told of tracking since the start.
    static std::vector<bool> AdsTrackingFlags() {
        std::vector<bool> told;
        for (const hostkit::record::Call& call : hostkit::record::Calls("sim.ads.fan"))
            if (call.name == "setAdvertiserTrackingEnabled") told.push_back(call.args.AsBool(false));
        return told;
    }
    // The about menu's "Third Party Targeted Ads" link, opened from the main menu.
    std::wstring ThirdPartyTargetedAds() {
        app->DoAboutMenu();
        auto* about = static_cast<AboutMenu*>(Slot(19));
        EXPECT_TRUE(RunServedUntil([&] { return Settled(about); }, 5000));
        return about->mPartnerAdsLink->mLabel;
    }
};

TEST_P(TrackingQuestionPlayTest, TheQuestionIsAskedOnceAndEveryLaterStartKeepsItsAnswer) {
    const TrackingAnswer& a = GetParam();
    const std::wstring choice = L"Third Party Targeted Ads : " + std::wstring(a.choice, a.choice + strlen(a.choice));
    // The first start: the form, and tracking not asked about.
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_TRUE(RunServedUntil(FormShown, kServicesMs));
    std::vector<std::string> asked;
    ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", true, &asked));
    EXPECT_EQ(asked, (std::vector<std::string>{"notice", "age_gate"}));
    ASSERT_TRUE(ConsentFlowDone());
    ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 9; }, 30000));
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    EXPECT_EQ(hostkit::ui::PromptsShown(), 0);
    EXPECT_EQ(hostkit::privacy::TrackingAuthorizationStatus(), 0);
    EXPECT_EQ(ulqads::UlqAds_getAppTrackingAuthorizationStatus(), "NotDetermined");
    EXPECT_EQ(ulqanalytics::UlqAnalytics_getAppTrackingAuthorizationStatus(), "NotDetermined");
    EXPECT_EQ(AdsTrackingFlags(), std::vector<bool>{}) << "nothing is told tracking is allowed";
    const PersonalisedAds firstTold = AwaitToldOfPersonalisedAds();
    EXPECT_TRUE(AllAre(firstTold.firebase, std::string("NO")));
    EXPECT_TRUE(AllAre(firstTold.doNotSell, true));
    EXPECT_EQ(ThirdPartyTargetedAds(), L"Third Party Targeted Ads : OFF");

    // The second start: the system's question over the game, until the player answers it.
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_TRUE(RunServedUntil([] { return hostkit::ui::PromptsShown() == 1; }, kServicesMs));
    RunServedUntil([] { return false; }, 1000);
    hostkit::ui::SystemPanel& question = *hostkit::ui::ShownPrompts().front();
    EXPECT_EQ(question.TitleLabel().text,
              "Allow \u201cQuorvin\u201d to track your activity across other companies\u2019 apps and websites?");
    EXPECT_EQ(hostkit::privacy::TrackingAuthorizationStatus(), 0) << "not determined while asked";
    EXPECT_EQ(AdsTrackingFlags(), std::vector<bool>{});
    const hostkit::ui::View* button = ButtonTitled(question, a.button);
    ASSERT_NE(button, nullptr);
    const Shot shot = TakeShot(std::string("tracking-question-") + (a.status == 3 ? "allow" : "deny"));
    EXPECT_GT(DrawnOver(shot, question.Panel()), 0.95) << "the question is drawn over the game";
    Click(*button);
    EXPECT_EQ(hostkit::ui::PromptsShown(), 0);

    // This start and two more, each its answer's.
    for (int start = 2; start <= 4; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        if (start > 2) {
            ASSERT_NO_FATAL_FAILURE(Restart());
        }
        ASSERT_TRUE(ConsentFlowDone());
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        EXPECT_EQ(hostkit::ui::PromptsShown(), 0) << "asked once only";
        EXPECT_EQ(hostkit::privacy::TrackingAuthorizationStatus(), a.status);
        EXPECT_EQ(ulqads::UlqAds_getAppTrackingAuthorizationStatus(), a.text);
        EXPECT_EQ(ulqanalytics::UlqAnalytics_getAppTrackingAuthorizationStatus(), a.text);
        const std::vector<bool> told = AdsTrackingFlags();
        EXPECT_FALSE(told.empty());
        EXPECT_EQ(std::count(told.begin(), told.end(), !a.tracking), 0) << "each time as answered";
        const PersonalisedAds personalised = AwaitToldOfPersonalisedAds();
        EXPECT_TRUE(AllAre(personalised.firebase, std::string(a.personalisedAds)));
        EXPECT_TRUE(AllAre(personalised.doNotSell, !a.tracking));
        EXPECT_EQ(ThirdPartyTargetedAds(), choice);
    }
    // The about menu's privacy card, answered as tracking was: what the SDKs
    // are told when it closes holds the answer.
    hostkit::record::Clear();
    auto* about = static_cast<AboutMenu*>(Slot(19));
    Tap(about->mPartnerAdsLink);
    std::vector<std::string> card;
    ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", a.tracking, &card));
    EXPECT_EQ(card, std::vector<std::string>{a.tracking ? "ads_consent" : "settings"});
    const PersonalisedAds closed = AwaitToldOfPersonalisedAds();
    EXPECT_TRUE(AllAre(closed.firebase, std::string(a.personalisedAds)));
    EXPECT_TRUE(AllAre(closed.doNotSell, !a.tracking));
}

INSTANTIATE_TEST_SUITE_P(Answers, TrackingQuestionPlayTest,
                         ::testing::Values(TrackingAnswer{"Allow", 3, "Authorized", true, "ON", "YES"},
                                           TrackingAnswer{"Ask App Not to Track", 2, "Denied", false, "OFF", "NO"}),
                         [](const ::testing::TestParamInfo<TrackingAnswer>& info) {
                             return std::string(info.param.status == 3 ? "Allowed" : "Refused");
                         });

// A new player's age over three starts of one data folder with the services
// on, the second start asking the system's tracking question. Where the
// consent form's age gate applies the form asks it at the first start; where
// it does not, the game's own age screen asks it once the form has closed.
// Whichever screen took it, the age holds on every later start: one question
// in all, whatever else a start shows, however long the player reads it and
// however long the form's page takes to load (on a slow device, longer than
// the game waits for the consent flow).
struct AgePath {
    const char* name;
    bool formAsks; // the consent form's age gate applies
    bool slowPage; // the form's page loads only after the game has stopped waiting for it
};

void PrintTo(const AgePath& path, std::ostream* os) { *os << path.name; }

class AgeAskedOncePlayTest : public PlatformScreensPlayTest, public ::testing::WithParamInterface<AgePath> {
protected:
    AgeAskedOncePlayTest() {
        AnsweredEarlier();
        EXPECT_TRUE(hostkit::prefs::Open("standard")->Remove("AGI")); // nobody has asked the age yet
        hostkit::settings::Override("privacy.attPresent", true);
        const bool formAsks = GetParam().formAsks;
        std::string form = gametest::ServicesLoopback::ShippedForm();
        if (GetParam().slowPage) {
            // The page's script from loopback, held back until the test lets it go.
            hostkit::testing::Reply held;
            held.hold = true;
            held.contentType = "text/javascript";
            services.server.Route("GET", "/slow.js", held);
            form.insert(form.find("<head>") + 6, "<script src='" + services.server.Url("/slow.js") + "'></script>");
        }
        services.tags.Set(ulqcentralservices::CONSENT_TAG,
                          std::string(R"({"gdprApplies":false,"ageGateApplies":)") + (formAsks ? "true" : "false") +
                              R"(,"meta":{"noticeVersion":3,"ageGateVersion":3,"behavioralAdsConsentVersion":3,)"
                              R"("appTrackingTransparencySettingsVersion":3}})",
                          {{"consentform", form}});
        services.WriteConfigs(roots, {{"consent", {{"forceAgeGate", formAsks}}}});
    }

    // The form's page still loading when the game has stopped waiting for
    // the consent flow and its menu has loaded: for a while of the game's
    // clock nothing asks the age, nor names the new player, before the
    // page is let go.
    void LetTheSlowPageGo() {
        ASSERT_TRUE(RunServedUntil([&] { return menu->mLoadingComplete && menu->mConsentDefaulted; }, kServicesMs));
        ASSERT_TRUE(hostkit::testing::WaitFor([&] { return services.server.Held() == 1; }, 300000));
        RunServedUntil([] { return false; }, 5000);
        EXPECT_EQ(services.server.Held(), 1) << "the page loads still";
        EXPECT_FALSE(FormShown());
        EXPECT_FALSE(AgeGateView::IsShowing()) << "the form may still ask the age";
        EXPECT_NE(app->mInterfaceState, 9) << "the new player waits for the age";
        services.server.Release();
    }

    struct Asked {
        int age = 0;      // the age's questions, on the form and on the game's screen
        int tracking = 0; // the system's tracking question
    };
    // A start played as a player plays it until the consent flow is over,
    // the main menu takes touches and nothing more comes for a while: the
    // consent form answered (born in January 1990, the ads taken), the
    // tracking question read until the menu has loaded behind it (longer than
    // the game waits for the consent flow) and then allowed, the age screen
    // turned to 30, the new player named.
    void PlayAStart(Asked& asked) {
        const auto somethingToAnswer = [&] {
            return FormShown() || hostkit::ui::PromptsShown() > 0 || AgeGateView::IsShowing() ||
                   app->mInterfaceState == 9;
        };
        for (;;) {
            ASSERT_TRUE(
                RunServedUntil([&] { return somethingToAnswer() || (FlowDone() && menu->TakesTouches()); }, kServicesMs));
            if (hostkit::ui::PromptsShown() > 0) { // the system's question is over everything else
                ++asked.tracking;
                // Read until the menu has loaded behind it and the game
                // has stopped waiting for the consent flow.
                ASSERT_TRUE(RunServedUntil([&] { return menu->mLoadingComplete; }, kServicesMs));
                RunServedUntil([] { return false; }, 1000);
                const hostkit::ui::View* allow = ButtonTitled(*hostkit::ui::ShownPrompts().front(), "Allow");
                ASSERT_NE(allow, nullptr);
                Click(*allow);
            } else if (FormShown()) {
                std::vector<std::string> pages;
                ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", true, &pages));
                asked.age += int(std::count(pages.begin(), pages.end(), "age_gate"));
            } else if (AgeGateView::IsShowing()) {
                ++asked.age;
                TurnAgeWheel(20);
                Click(*AgeGateView::Controller()->okButton);
                ASSERT_TRUE(RunUntil([] { return !AgeGateView::IsShowing(); }, 2000));
            } else if (app->mInterfaceState == 9) {
                ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
            } else if (!RunServedUntil(somethingToAnswer, 5000)) {
                return;
            }
        }
    }
};

TEST_P(AgeAskedOncePlayTest, TheAgeIsAskedOnceOverThreeStarts) {
    std::vector<int> age, tracking;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        if (start == 1) {
            ASSERT_NO_FATAL_FAILURE(StartApp());
        } else {
            ASSERT_NO_FATAL_FAILURE(Restart());
        }
        if (start == 1 && GetParam().slowPage) {
            ASSERT_NO_FATAL_FAILURE(LetTheSlowPageGo());
        }
        Asked asked;
        ASSERT_NO_FATAL_FAILURE(PlayAStart(asked));
        age.push_back(asked.age);
        tracking.push_back(asked.tracking);
        EXPECT_GT(app->mPlayerAge, 0) << "the age is known";
    }
    EXPECT_EQ(age, (std::vector<int>{1, 0, 0})) << "the age's questions at each start";
    EXPECT_EQ(tracking, (std::vector<int>{0, 1, 0})) << "the tracking question's";
    // The game's screen keeps its answer where it asked, and only there.
    EXPECT_EQ(hostkit::prefs::Open("standard")->Get("AGI").has_value(), !GetParam().formAsks);
}

INSTANTIATE_TEST_SUITE_P(Paths, AgeAskedOncePlayTest,
                         ::testing::Values(AgePath{"FormFirst", true, false}, AgePath{"NativeScreenFirst", false, false},
                                           AgePath{"FormFirstOnASlowPage", true, true}),
                         [](const ::testing::TestParamInfo<AgePath>& info) { return std::string(info.param.name); });

// A consent form whose page reports that it failed ends the consent flow
// without the age its age gate was to ask: the game's own age screen asks it
// then, and keeps the answer.
TEST_F(PlatformScreensPlayTest, AConsentFormThatFailsToLoadLeavesTheAgeToTheGamesScreen) {
    ASSERT_NO_FATAL_FAILURE(AnsweredEarlier());
    ASSERT_TRUE(hostkit::prefs::Open("standard")->Remove("AGI")); // nobody has asked the age yet
    services.ServeForm("<html><head><script>function setUpConsentDialog() {"
                       " location.href = 'consent://?action=load_complete&status=Error%20no%20pages'; }"
                       "</script></head><body></body></html>");
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_TRUE(ConsentFlowDone());
    ASSERT_TRUE(RunUntil([] { return AgeGateView::IsShowing(); }, 30000)) << "the game asks the age";
    EXPECT_FALSE(FormShown());
    TurnAgeWheel(20);
    Click(*AgeGateView::Controller()->okButton);
    EXPECT_EQ(app->mPlayerAge, 30);
    EXPECT_TRUE(hostkit::prefs::Open("standard")->Get("AGI").has_value());
}

// A consent form whose server takes the request for its style sheet and never
// answers: the web view gives up at its load time-out (here 3 s, before the
// game's own 10 s wait for the consent flow ends) and the flow ends as for a
// form that failed to load, the game's own age screen asking the age.
TEST_F(PlatformScreensPlayTest, AConsentFormWhoseServerNeverAnswersFailsAtTheLoadTimeOut) {
    ASSERT_NO_FATAL_FAILURE(AnsweredEarlier());
    ASSERT_TRUE(hostkit::prefs::Open("standard")->Remove("AGI")); // nobody has asked the age yet
    hostkit::settings::Override("web.loadTimeoutSeconds", 3);
    services.ServeFormThatNeverLoads();
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    // The page asks for its style sheet in real time while the host clock
    // stands still, so neither time-out can come before it.
    ASSERT_TRUE(hostkit::testing::WaitFor([&] {
        hostkit::dispatch::RunMainTasks();
        return services.server.Held() == 1;
    }, 120000));
    const std::vector<hostkit::record::Call> loads = hostkit::record::Calls("sim.webview");
    const auto load = std::find_if(loads.begin(), loads.end(), [](const auto& c) { return c.name == "LoadHTML"; });
    ASSERT_NE(load, loads.end());
    ASSERT_TRUE(ConsentFlowDone());
    EXPECT_GE(hostkit::clock::MonotonicMs(), load->atMs + 3000) << "not before the time-out";
    EXPECT_FALSE(Ostrel::WendrelWrapper::GetInstance()->IsConsentDefaulted()) << "the flow ended, not the wait";
    EXPECT_EQ(services.server.Held(), 1) << "the server never answered";
    ASSERT_TRUE(RunUntil([] { return AgeGateView::IsShowing(); }, 30000)) << "the game asks the age";
    EXPECT_FALSE(FormShown());
    TurnAgeWheel(20);
    Click(*AgeGateView::Controller()->okButton);
    EXPECT_EQ(app->mPlayerAge, 30);
}

} // namespace
