// The video-ad driver over the video-ad SDK simulator: ads made from the
// server's parameters, loaded by their tag, slid in over the window's root
// view, and closed by the end of all ads, a click or a playback error.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/services/pellin/IMarketingGoogleImaDriver.h"
#include "game/services/pellin/MarketingIOSGoogleImaDriver.h"
#include "game/services/pellin/MarketingIOSGoogleImaViewController.h"
#include "hostkit/ima/Ima.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Ui.h"

namespace Tandrel::ServicePlatform {
namespace {

class GoogleImaDriverTest : public hostkit::testing::HostTest {
protected:
    GoogleImaDriverTest() {
        hostkit::ui::Window::Key().SetRootViewController(&root);
        // Ten-second videos unless the tag asks for a scripted one.
        hostkit::settings::Override("sim.ima.timelines", nlohmann::json::parse(R"([
            {"match": "nofill", "fill": false, "errorMessage": "no fill"},
            {"match": "earlycomplete", "duration": 10, "steps": [{"at": 2, "event": 5}]},
            {"match": "sdkpause", "duration": 10, "steps": [{"at": 2, "event": 11}]},
            {"match": "playerror", "duration": 10, "steps": [{"at": 1, "error": {"code": 1205}},
                                                             {"at": 2, "error": {"type": 2, "code": 405}}]},
            {"match": "unknownerror", "duration": 10, "steps": [{"at": 2, "error": {"type": 0, "code": 900}}]}
        ])"));
        driver = IMarketingGoogleImaDriver::CreateIOSMarketingGoogleImaDriver("en");
    }
    ~GoogleImaDriverTest() override {
        driver.reset();
        hostkit::ui::Window::Key().SetRootViewController(nullptr);
    }

    MarketingIOSGoogleImaViewController& Controller() {
        return static_cast<MarketingIOSGoogleImaDriver&>(*driver).viewController();
    }
    std::shared_ptr<IAd> Ad(const std::string& tag) { return driver->CreateAd({{"tag_url", tag}, {"id", "A3"}}); }
    // Loads the ad; answers what its load reported.
    std::vector<bool> Load(IAd& ad) {
        std::vector<bool> outcomes;
        ad.LoadAd([&outcomes](bool loaded) { outcomes.push_back(loaded); });
        hostkit::runloop::testing::RunFor(100);
        return outcomes;
    }
    bool Show(IAd& ad) {
        return ad.Show([this] { ++closes; }, [this] { ++clicks; });
    }
    bool OnScreen() { return Controller().videoView().Superview() == root.view(); }
    static std::vector<std::string> SdkCalls() {
        std::vector<std::string> calls;
        for (const auto& call : hostkit::record::Calls("sim.ima")) calls.push_back(call.name);
        return calls;
    }

    hostkit::ui::ViewController root;
    std::shared_ptr<IMarketingGoogleImaDriver> driver;
    int closes = 0;
    int clicks = 0;
};

TEST_F(GoogleImaDriverTest, TheDriverMakesAdsFromTheTagAndIgnoresTheFlags) {
    EXPECT_EQ(driver->GetAdType(), "google_ima");
    driver->SetTestAdsEnabled(true);
    driver->SetAgeVerified(true);
    driver->SetUserConsent(true);
    driver->SetTargetedMarketing(true);
    EXPECT_FALSE(driver->AreTestAdsEnabled());

    // Without a tag: the null ad, which neither loads nor shows nor closes.
    for (const std::map<std::string, std::string>& params :
         {std::map<std::string, std::string>{}, {{"tag_url", ""}}, {{"asset", "https://x/a.png"}}}) {
        std::shared_ptr<IAd> ad = driver->CreateAd(params);
        ASSERT_TRUE(ad);
        EXPECT_EQ(Load(*ad), std::vector<bool>{false});
        EXPECT_FALSE(Show(*ad));
        EXPECT_EQ(closes, 0);
    }
    EXPECT_TRUE(SdkCalls().empty());

    std::shared_ptr<IAd> ad = Ad("https://ads.test/vast?a=1");
    EXPECT_FALSE(ad->IsAdLoaded());
    EXPECT_EQ(Load(*ad), std::vector<bool>{true});
    EXPECT_TRUE(ad->IsAdLoaded());
    const auto calls = hostkit::record::Calls("sim.ima");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, hostkit::Value(hostkit::Dict{{"ppid", "IMA_PPID_0"}, {"language", "en"}}));
    EXPECT_EQ(calls[1].args.Find("tagUrl")->AsText(), "https://ads.test/vast?a=1");
}

TEST_F(GoogleImaDriverTest, TheVideoSlidesInPlaysAndClosesOnlyAfterSlidingOutAtTheEndOfAllAds) {
    std::shared_ptr<IAd> ad = Ad("https://ads.test/earlycomplete");
    Load(*ad);
    hostkit::record::Clear();
    const hostkit::ui::Rect screen = hostkit::ui::Screen::Main().Bounds();
    ASSERT_TRUE(Show(*ad));
    EXPECT_TRUE(OnScreen());
    EXPECT_EQ(root.view()->Children().back(), &Controller().videoView()); // in front
    EXPECT_EQ(Controller().videoView().frame, (hostkit::ui::Rect{0, 0, screen.w, screen.h}));
    const auto slides = hostkit::record::Calls("ui");
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_DOUBLE_EQ(slides[0].args.AsDouble(), 0.4);
    EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"Initialize", "Start"}));
    EXPECT_EQ(hostkit::record::Calls("sim.ima")[0].args.Find("renderingSettings")->AsBool(), true);

    // The complete event at 2 s leaves the ad up; the end of all ads at 10 s
    // slides it out below the screen, and only then is it closed.
    hostkit::runloop::testing::RunFor(9999);
    EXPECT_TRUE(Controller().adIsShowing());
    hostkit::runloop::testing::RunFor(1);
    EXPECT_FALSE(Controller().adIsShowing());
    EXPECT_EQ(Controller().videoView().frame, (hostkit::ui::Rect{0, 2 * screen.h, screen.w, screen.h}));
    EXPECT_TRUE(OnScreen());
    EXPECT_EQ(closes, 0);
    hostkit::runloop::testing::RunFor(399);
    EXPECT_EQ(closes, 0);
    hostkit::runloop::testing::RunFor(1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(OnScreen());
    EXPECT_EQ(SdkCalls().back(), "Destroy");
    EXPECT_EQ(clicks, 0);

    // The played ad is gone: showing again closes at once and shows nothing.
    EXPECT_FALSE(Show(*ad));
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(OnScreen());
}

TEST_F(GoogleImaDriverTest, AClickClosesAtOnceAndCountsOncePerRequest) {
    for (int request = 1; request <= 2; ++request) {
        SCOPED_TRACE(request);
        std::shared_ptr<IAd> ad = Ad("https://ads.test/vast");
        Load(*ad);
        ASSERT_TRUE(Show(*ad));
        hostkit::runloop::testing::RunFor(1000);
        hostkit::ima::AdsManager* manager = Controller().adsManager();
        ASSERT_NE(manager, nullptr);
        hostkit::ima::sim::Click(*manager);
        hostkit::runloop::testing::RunUntilIdle();
        EXPECT_EQ(clicks, request);
        EXPECT_FALSE(Controller().adIsShowing());
        // A second click while it slides out changes nothing.
        hostkit::ima::sim::Click(*manager);
        hostkit::runloop::testing::RunFor(400);
        EXPECT_EQ(clicks, request);
        EXPECT_EQ(closes, request);
        EXPECT_FALSE(OnScreen());
    }
}

TEST_F(GoogleImaDriverTest, PlaybackErrorsCloseTheAdOnceAndWarningsAreIgnored) {
    const struct {
        const char* tag;
        uint64_t closedByMs; // of media time, the slide-out included
    } cases[] = {
        {"https://ads.test/unknownerror", 2400},   // any other error ends it
        {"https://ads.test/playerror", 2400},      // a failed play is ignored; the end of all ads that follows ends it
    };
    int expectedCloses = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        std::shared_ptr<IAd> ad = Ad(c.tag);
        Load(*ad);
        ASSERT_TRUE(Show(*ad));
        hostkit::runloop::testing::RunFor(1999);
        EXPECT_TRUE(Controller().adIsShowing()); // the 1205 warning at 1 s changed nothing
        hostkit::runloop::testing::RunFor(c.closedByMs - 1999);
        EXPECT_EQ(closes, ++expectedCloses);
        EXPECT_FALSE(OnScreen());
        hostkit::runloop::testing::RunFor(20000);
        EXPECT_EQ(closes, expectedCloses);
    }
}

TEST_F(GoogleImaDriverTest, TheSdksPauseAndTheReturnToTheForegroundResumeTheAd) {
    std::shared_ptr<IAd> ad = Ad("https://ads.test/sdkpause");
    Load(*ad);
    ASSERT_TRUE(Show(*ad));
    hostkit::runloop::testing::RunFor(3000);
    ASSERT_NE(Controller().adsManager(), nullptr);
    EXPECT_TRUE(Controller().adsManager()->Playing());
    EXPECT_EQ(SdkCalls().back(), "Resume");
    const size_t before = SdkCalls().size();
    hostkit::notify::Center::Default().Post(hostkit::notify::kWillEnterForeground);
    EXPECT_EQ(SdkCalls().size(), before + 1);
    EXPECT_EQ(SdkCalls().back(), "Resume");
    hostkit::runloop::testing::RunFor(8000);
    EXPECT_EQ(closes, 1);
    // No ad on screen: the foreground leaves the SDK alone.
    hostkit::notify::Center::Default().Post(hostkit::notify::kWillEnterForeground);
    const std::vector<std::string> calls = SdkCalls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before) + 1, calls.end()),
              (std::vector<std::string>{"ContentComplete", "Destroy"}));
}

TEST_F(GoogleImaDriverTest, AFailedLoadLetsTheNextAdOfAChainLoad) {
    std::shared_ptr<IAd> failing = Ad("https://ads.test/nofill");
    std::shared_ptr<IAd> fallback = Ad("https://ads.test/vast");
    std::vector<bool> outcomes;
    // As a fallback chain does: on a failure the next ad loads at once.
    failing->LoadAd([&](bool loaded) {
        outcomes.push_back(loaded);
        if (!loaded) fallback->LoadAd([&](bool next) { outcomes.push_back(next); });
    });
    hostkit::runloop::testing::RunFor(300);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(failing->IsAdLoaded());
    EXPECT_TRUE(fallback->IsAdLoaded());
    // The ad that failed shows nothing (not the other ad's video) and
    // closes at once; the loaded one shows.
    EXPECT_FALSE(Show(*failing));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(OnScreen());
    EXPECT_TRUE(Show(*fallback));
    EXPECT_TRUE(OnScreen());
}

} // namespace
} // namespace Tandrel::ServicePlatform
