// The simulators' screens drawn over a presented game frame and answering
// clicks: ads, Game Center, the photo picker, the permission prompts, a web
// view's panel and toasts. Each is shown over a magenta frame, the composite
// is written as PNG and read on pixels, and a click at its button's centre
// must reach that button (or, for screens that take no touches, the game).

#include "hostkit/testing/ScreenKit.h"

#include "hostkit/adsim/AdScreen.h"
#include "hostkit/adsim/IronSourceBanner.h"
#include "hostkit/adsim/Max.h"
#include "hostkit/adsim/Tapjoy.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/gamecenter/Banner.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gamecenter/Screens.h"
#include "hostkit/ima/Ima.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/WebPage.h"
#include "hostkit/toast/Toast.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/Panel.h"
#include "hostkit/ui/Prompt.h"
#include "hostkit/ui/Screens.h"
#include "hostkit/ui/ScreensOver.h"
#include "hostkit/usernotif/UserNotif.h"
#include "hostkit/web/Web.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace hostkit::ui {
namespace {

using namespace screenkit;

struct Banners : adsim::ironsource::BannerDelegate {
    std::shared_ptr<adsim::ironsource::BannerView> loaded;
    int clicks = 0;
    void bannerDidLoad(const std::shared_ptr<adsim::ironsource::BannerView>& view) override { loaded = view; }
    void didClickBanner() override { ++clicks; }
};

struct MaxAd : adsim::max::AdDelegate {
    int hidden = 0, rewards = 0;
    void didHide(const adsim::max::Ad&) override { ++hidden; }
    void didRewardUser(const adsim::max::Ad&, const adsim::max::Reward&) override { ++rewards; }
};

struct OfferWall : adsim::tapjoy::PlacementDelegate {
    int gone = 0;
    void contentDidDisappear(adsim::tapjoy::Placement&) override { ++gone; }
};

struct Video : ima::AdsLoaderDelegate, ima::AdsManagerDelegate {
    std::shared_ptr<ima::AdsManager> manager;
    std::vector<int> events;
    void AdsLoaded(std::shared_ptr<ima::AdsManager> m) override {
        manager = std::move(m);
        manager->SetDelegate(this);
        manager->Initialize(nullptr);
        manager->Start();
    }
    void FailedWithError(const ima::Error&) override {}
    void DidReceiveEvent(ima::AdsManager&, int type) override { events.push_back(type); }
    void DidReceiveError(ima::AdsManager&, const ima::Error&) override {}
};

struct Finished : gamecenter::GameCenterDelegate {
    ViewController* presenter = nullptr;
    int done = 0;
    void DidFinish(gamecenter::GameCenterViewController&) override {
        ++done;
        presenter->DismissPresented(false);
    }
};

struct Photos : ImagePickerDelegate {
    std::optional<Picture> picked;
    void DidFinishPicking(ImagePickerController&, const Picture& picture) override { picked = picture; }
};

struct Page : web::Delegate {
    std::string finished; // the title of the page that has loaded
    void DidFinish(const std::string& title) override { finished = title; }
};

class SimulatorScreensTest : public ScreenTest {
protected:
    SimulatorScreensTest() {
        Window::Key().SetRootViewController(&root);
        settings::Override("sim.ads.answer", "player");
        settings::Override("sim.ads.max.adSeconds", 15);
        settings::Override("sim.ads.tapjoy.adSeconds", 0);
    }
    ~SimulatorScreensTest() override { Window::Key().SetRootViewController(nullptr); }

    static void Settle() { ASSERT_TRUE(dispatch::testing::Drain()); }

    // A rewarded video loaded and shown: its screen is up.
    static void ShowRewarded(const std::shared_ptr<MaxAd>& delegate) {
        auto ad = adsim::max::RewardedAd::shared("reward-unit");
        ad->setDelegate(delegate);
        ad->load();
        Settle();
        ad->show("level_end", std::nullopt);
        Settle();
    }

    ViewController root;
};

// One screen on show: the view that must cover its frame, the button a
// click taps (or none) and whether the game keeps the touches there.
struct ShownScreen {
    const View* panel = nullptr;
    const View* button = nullptr;
    bool gameTakesTouches = false;
};

const View* Named(const View& root, const std::string& name) {
    if (root.name == name) return &root;
    for (const View* child : root.Children())
        if (const View* found = Named(*child, name)) return found;
    return nullptr;
}

const View* OnWindowNamed(const std::string& name) {
    const View* found = Named(Window::Key(), name);
    return found ? found : Named(SystemLayer(), name);
}

TEST_F(SimulatorScreensTest, EachScreenIsDrawnAtItsFramesAndAClickTapsItsButtonNotTheGame) {
    Banners banners;
    auto bannerDelegate = std::shared_ptr<Banners>(&banners, [](Banners*) {});
    auto maxAd = std::make_shared<MaxAd>();
    auto wall = std::make_shared<OfferWall>();
    Video video;
    View videoArea({112, 84, 800, 600});
    Finished finished;
    finished.presenter = &root;
    std::unique_ptr<gamecenter::GameCenterViewController> board;
    Photos photos;
    ImagePickerController picker;
    std::atomic<int> tracking{-1};
    std::optional<bool> notifications;
    Page page;
    std::unique_ptr<web::WebView> webView;
    std::shared_ptr<adsim::tapjoy::Placement> placement;

    struct Case {
        const char* name;
        std::function<ShownScreen()> show;
        std::function<bool()> tapped; // what the click did
    };
    const Case cases[] = {
        {"banner",
         [&] {
             adsim::ironsource::SetBannerDelegate(bannerDelegate);
             adsim::ironsource::LoadBanner(&root, {"BANNER", 320, 50});
             Settle();
             EXPECT_TRUE(banners.loaded);
             banners.loaded->frame = {352, 718, 320, 50};
             root.view()->AddSubview(banners.loaded.get());
             return ShownScreen{banners.loaded.get(), Named(*banners.loaded, "BannerTap")};
         },
         [&] { return banners.clicks == 1; }},
        {"rewardedVideo",
         [&] {
             ShowRewarded(maxAd);
             return ShownScreen{OnWindowNamed("AdScreen"), OnWindowNamed("AdClose")};
         },
         // Closed with its countdown running: the ad hides and earns nothing.
         [&] { return maxAd->hidden == 1 && maxAd->rewards == 0 && !adsim::sim::AdScreenShown(); }},
        {"offerWall",
         [&] {
             placement = adsim::tapjoy::Placement::Make("offers", wall);
             placement->requestContent();
             Settle();
             EXPECT_TRUE(placement->isContentAvailable());
             placement->showContent(nullptr);
             Settle();
             EXPECT_TRUE(adsim::sim::AdScreenShown());
             return ShownScreen{OnWindowNamed("AdScreen"), OnWindowNamed("AdClose")};
         },
         [&] { return wall->gone == 1; }},
        {"imaVideo",
         [&] {
             root.view()->AddSubview(&videoArea);
             ima::AdsLoader loader({});
             loader.SetDelegate(&video);
             ima::AdDisplayContainer container{&videoArea};
             loader.RequestAds({"https://ads.example/tag", &container});
             clock::testing::Advance(100);
             runloop::testing::RunUntilIdle();
             const View* shown = Named(videoArea, "ImaVideo");
             return ShownScreen{shown, Named(videoArea, "ImaPicture")};
         },
         [&] { return std::count(video.events.begin(), video.events.end(), ima::kClicked) == 1; }},
        {"leaderboard",
         [&] {
             settings::Override("sim.gamecenter.categories",
                                nlohmann::json::array({{{"id", "classic"}, {"title", "Classic"}}}));
             settings::Override("sim.gamecenter.friends", nlohmann::json::array({{{"id", "G:2"}, {"alias", "Ann"}}}));
             settings::Override("sim.gamecenter.scores", {{"classic", {{"G:2", 123456}}}});
             board = std::make_unique<gamecenter::GameCenterViewController>(
                 gamecenter::GameCenterViewController::Kind::Leaderboard);
             board->category = "classic";
             board->SetDelegate(&finished);
             root.Present(board.get(), false);
             runloop::testing::RunUntilIdle();
             EXPECT_NE(Named(*board->view(), "Row"), nullptr) << "the board's rows are listed";
             return ShownScreen{board->view()->Children().front(), Named(*board->view(), "Done")};
         },
         [&] { return finished.done == 1 && root.Presented() == nullptr; }},
        {"gameCenterSignIn",
         [&] {
             ViewController* screen = nullptr;
             gamecenter::SetAuthenticateHandler([&](ViewController* s, std::optional<gamecenter::Error>) {
                 if (s) screen = s;
             });
             runloop::testing::RunUntilIdle();
             EXPECT_NE(screen, nullptr);
             root.Present(screen, false);
             return ShownScreen{screen->view()->Children().front(), Named(*screen->view(), "Sign In")};
         },
         [&] { return gamecenter::LocalPlayer::IsAuthenticated() && root.Presented() == nullptr; }},
        {"welcomeBanner",
         [&] {
             gamecenter::ShowWelcomeBanner("Ann");
             // Drawn once it has slid in.
             clock::testing::Advance(uint64_t(gamecenter::kBannerSlideSeconds * 1000));
             runloop::testing::RunUntilIdle();
             return ShownScreen{OnWindowNamed("GameCenterBanner"), nullptr, true};
         },
         [&] { return gamecenter::WelcomeBannerShown(); }},
        {"photoPicker",
         [&] {
             Picture photo{8, 6, std::vector<uint8_t>(8 * 6 * 4, 200)};
             const std::vector<uint8_t> png = EncodePng(photo);
             roots.WriteContent("host/photos/photo_1.png", std::string(png.begin(), png.end()));
             picker.SetDelegate(&photos);
             root.Present(&picker, false);
             return ShownScreen{picker.view()->Children().front(), Named(*picker.view(), "Photo 1")};
         },
         [&] { return photos.picked && photos.picked->width == 8 && photos.picked->height == 6; }},
        {"trackingPrompt",
         [&] {
             settings::Override("privacy.attAnswer", "player");
             privacy::RequestTrackingAuthorization([&](int status) { tracking = status; });
             Settle();
             EXPECT_EQ(PromptsShown(), 1);
             return ShownScreen{OnWindowNamed("panel"), FindButton(SystemLayer(), "Allow")};
         },
         [&] {
             Settle();
             return tracking == 3 && PromptsShown() == 0;
         }},
        {"notificationPrompt",
         [&] {
             settings::Override("sim.usernotif.granted", "player");
             usernotif::RequestAuthorization(7, [&](bool granted, const Value&) { notifications = granted; });
             Settle();
             return ShownScreen{OnWindowNamed("panel"), FindButton(SystemLayer(), "Don\u2019t Allow")};
         },
         [&] { return notifications == false && PromptsShown() == 0; }},
        {"webView",
         [&] {
             roots.WriteContent("news/index.html", "<html><head><title>Game News</title></head>"
                                                   "<body style='background:#204080'>News</body></html>");
             webView = std::make_unique<web::WebView>();
             webView->SetDelegate(&page);
             webView->SetFrame({200, 150, 600, 400});
             root.view()->AddSubview(&webView->View());
             webView->LoadURL("file://" + roots.Content() + "/news/index.html");
             // The page is in once it has loaded and the view shows its own
             // picture, its blue ground: the engine may show a blank frame first.
             const Rect area = FrameOnScreen(webView->View());
             EXPECT_TRUE(hostkit::testing::WaitFor([&] {
                 return page.finished == "Game News" && webView->ShowsPage() &&
                        PixelsNear(PresentGameFrame(), area, 0xFF204080) > 0.9 * area.w * area.h;
             }));
             return ShownScreen{&webView->View(), nullptr};
         },
         [&] { return true; }},
        {"toast",
         [&] {
             toast::Show("Level saved");
             Settle();
             return ShownScreen{OnWindowNamed("Toast"), nullptr, true};
         },
         [&] { return toast::Visible() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownScreen shown = c.show();
        ASSERT_NE(shown.panel, nullptr);
        const gl::testing::Frame frame = PresentGameFrame();
        ASSERT_EQ(frame.width, 1024);
        WritePng(frame, c.name);

        EXPECT_GT(Covered(frame, FrameOnScreen(*shown.panel)), 0.95) << "the panel is drawn over its frame";
        const std::vector<const Label*> labels = ShownLabels(*shown.panel);
        EXPECT_FALSE(labels.empty());
        for (const Label* label : labels)
            ExpectTextInside(*label);
        const Rect target = FrameOnScreen(shown.button ? *shown.button : *shown.panel);
        if (shown.button) {
            EXPECT_GT(Covered(frame, target), 0.95) << "the button is drawn over its frame";
        }
        const GameApp game = Click({target.x + target.w / 2, target.y + target.h / 2});
        EXPECT_TRUE(c.tapped());
        EXPECT_EQ(game.touches, shown.gameTakesTouches ? 2 : 0);
        // The next screen starts from an empty window.
        testing::Reset();
        while (!root.view()->Children().empty()) root.view()->Children().back()->RemoveFromSuperview();
        Window::Key().SetRootViewController(&root);
    }
}

TEST_F(SimulatorScreensTest, ARewardedVideoWatchedToItsEndEarnsItsReward) {
    auto maxAd = std::make_shared<MaxAd>();
    ShowRewarded(maxAd);
    ASSERT_TRUE(adsim::sim::AdScreenShown());
    EXPECT_EQ(adsim::sim::AdSecondsLeft(), 15);
    const auto* countdown = dynamic_cast<const Label*>(OnWindowNamed("AdCountdown"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->text, "Reward in 15 s");
    for (int second = 0; second < 15; ++second) {
        clock::testing::Advance(1000);
        Settle();
    }
    EXPECT_EQ(countdown->text, "Reward earned");
    EXPECT_TRUE(adsim::sim::CloseAdScreen());
    Settle();
    EXPECT_EQ(maxAd->rewards, 1);
    EXPECT_EQ(maxAd->hidden, 1);
    EXPECT_FALSE(adsim::sim::AdScreenShown());
}

// A platform screen over the game takes every key and all typed text, as
// the system's panels do: Escape presses its Close, Cancel or Done, Enter
// its default button where it has one, any other key and the text do
// nothing, and the application hears none of them, nor their releases.
TEST_F(SimulatorScreensTest, TheScreenOnTopTakesTheKeysEscapeAsItsCloseAndEnterAsItsDefault) {
    constexpr int kEnter = 13, kEscape = 27, kLetterA = 97;
    Banners banners;
    auto bannerDelegate = std::shared_ptr<Banners>(&banners, [](Banners*) {});
    auto maxAd = std::make_shared<MaxAd>();
    Finished finished;
    finished.presenter = &root;
    std::unique_ptr<gamecenter::GameCenterViewController> board;
    std::optional<int> signInError;
    Photos photos;
    ImagePickerController picker;
    ViewController card;
    std::unique_ptr<web::WebView> cardPage;

    const auto showGameCenter = [&](gamecenter::GameCenterViewController::Kind kind) {
        board = std::make_unique<gamecenter::GameCenterViewController>(kind);
        board->SetDelegate(&finished);
        root.Present(board.get(), false);
    };
    const auto showSignIn = [&] {
        ViewController* screen = nullptr;
        gamecenter::SetAuthenticateHandler([&](ViewController* s, std::optional<gamecenter::Error> error) {
            if (s) screen = s;
            if (error) signInError = error->code;
        });
        runloop::testing::RunUntilIdle();
        ASSERT_NE(screen, nullptr);
        root.Present(screen, false);
    };
    struct Case {
        const char* name;
        std::function<void()> show;
        int key;
        std::function<bool()> answered; // what the key did
    };
    const Case cases[] = {
        {"banner's landing page",
         [&] {
             adsim::ironsource::SetBannerDelegate(bannerDelegate);
             adsim::ironsource::LoadBanner(&root, {"BANNER", 320, 50});
             Settle();
             ASSERT_TRUE(banners.loaded);
             root.view()->AddSubview(banners.loaded.get());
             ASSERT_TRUE(adsim::ironsource::sim::ClickBanner());
             ASSERT_TRUE(adsim::ironsource::sim::LandingShown());
         },
         kEscape, [] { return !adsim::ironsource::sim::LandingShown(); }},
        {"rewarded video", [&] { ShowRewarded(maxAd); }, kEscape,
         [&] { return maxAd->hidden == 1 && !adsim::sim::AdScreenShown(); }},
        {"leaderboard", [&] { showGameCenter(gamecenter::GameCenterViewController::Kind::Leaderboard); }, kEscape,
         [&] { return finished.done == 1 && root.Presented() == nullptr; }},
        {"achievements", [&] { showGameCenter(gamecenter::GameCenterViewController::Kind::Achievements); }, kEscape,
         [&] { return finished.done == 2 && root.Presented() == nullptr; }},
        {"sign-in's Cancel", showSignIn, kEscape,
         [&] { return signInError == gamecenter::kErrorCancelled && root.Presented() == nullptr; }},
        {"sign-in's Sign In", showSignIn, kEnter,
         [&] { return gamecenter::LocalPlayer::IsAuthenticated() && root.Presented() == nullptr; }},
        {"photo picker",
         [&] {
             picker.SetDelegate(&photos);
             root.Present(&picker, false);
         },
         kEscape, [&] { return root.Presented() == nullptr && !photos.picked; }},
        // A web card has no button of the platform's: Escape does nothing.
        {"web card",
         [&] {
             cardPage = std::make_unique<web::WebView>();
             cardPage->SetFrame({262, 234, 500, 300});
             card.view()->AddSubview(&cardPage->View());
             cardPage->LoadHTML("<html><body>Ads made for you</body></html>", "");
             PresentOverWindow(card);
         },
         kEscape, [&] { return root.Presented() == &card; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        ASSERT_NE(TopScreen(), nullptr);
        View* const screen = TopScreen();
        const GameApp letter = Press(kLetterA);
        const GameApp typed = Click({1, 1}, "x"); // on the screen's ground
        EXPECT_EQ(TopScreen(), screen) << "a letter or a click on its ground closes nothing";
        const GameApp answer = Press(c.key);
        EXPECT_TRUE(c.answered());
        EXPECT_EQ(letter.keys + typed.texts + answer.keys, 0) << "the application heard the screen's keys";
        testing::Reset();
        gamecenter::testing::Reset(); // the sign-in is asked again
        while (!root.view()->Children().empty()) root.view()->Children().back()->RemoveFromSuperview();
        Window::Key().SetRootViewController(&root);
    }
}

// The application hears once that a screen has come over it and once that
// the last one has gone; a toast or a notice that lets touches through is
// no screen.
TEST_F(SimulatorScreensTest, TheApplicationHearsWhenAScreenFirstCoversItAndWhenTheLastGoes) {
    std::vector<bool> heard;
    OnCoveredChanged([&](bool covered) { heard.push_back(covered); });
    toast::Show("Level saved");
    gamecenter::ShowWelcomeBanner("Ann");
    Settle();
    EXPECT_TRUE(heard.empty());

    Banners banners;
    auto bannerDelegate = std::shared_ptr<Banners>(&banners, [](Banners*) {});
    adsim::ironsource::SetBannerDelegate(bannerDelegate);
    adsim::ironsource::LoadBanner(&root, {"BANNER", 320, 50});
    Settle();
    ASSERT_TRUE(banners.loaded);
    ASSERT_TRUE(adsim::ironsource::sim::ClickBanner());
    EXPECT_EQ(heard, std::vector<bool>{true});
    auto maxAd = std::make_shared<MaxAd>();
    ShowRewarded(maxAd); // over the landing page
    ASSERT_TRUE(adsim::ironsource::sim::CloseLanding());
    EXPECT_EQ(heard, std::vector<bool>{true}) << "the ad still covers the game";
    ASSERT_TRUE(adsim::sim::CloseAdScreen());
    Settle();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    ShowAlert("Purchase Successful!", "Thank you!", {"OK"}, [](int) {});
    Press(13);
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
    OnCoveredChanged({});
}

} // namespace
} // namespace hostkit::ui
