// Interstitials through the ad controller and the cross-promotion component
// on its loopback marketing server: prerolled for a placement, shown when
// that placement is asked for, the game and music held while it is up and
// the frames stopped after the controller, one close report per ad whether
// it closes through the ads module (an ironSource ad) or through the
// component (a cross-promotion ad), the result on the next update, and the
// placement expected next prerolled; and the shows that do not happen.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app/Qv3AppTelemetry.h"
#include "game/services/Qv3InterstitialController.h"
#include "game/services/pellin/PellinLog.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/pellin/SimpleNetworker.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "game/services/tests/AdsTestKit.h"
#include "hostkit/clock/Clock.h"

namespace adstest {
namespace {

using Vilo::PellinManager;
using Placements = std::vector<std::string>;

constexpr const char* kInterstitial = "interstitial";
constexpr const char* kStart = "GameStart_IronSource";
constexpr const char* kOver = "GameOver_IronSource";

std::vector<bool> gResults;
void RecordResult(bool result) { gResults.push_back(result); }

class InterstitialTest : public FullScreenAdsTest {
protected:
    InterstitialTest() {
        PellinManager::Init("0a1b2c3d", true, true, &telemetry, "device-");
        gResults.clear();
    }
    ~InterstitialTest() override {
        PellinManager::Destroy();
        Tandrel::ServicePlatform::PellinLog::SetLogLevel(Tandrel::ServicePlatform::kLogWarn);
    }

    static bool RunUntil(const std::function<bool()>& done) {
        return hostkit::runloop::testing::RunUntil(done, 10000);
    }
    // Prerolls the placement and waits for the server's ironSource answer to
    // reach the ads module, which then has its interstitial loaded.
    void PrerollIronSource(const char* placement) {
        module->calls.clear();
        telemetry.mLastReport.reset();
        EXPECT_TRUE(adController->PrerollInterstitial(placement, nullptr));
        ASSERT_NO_FATAL_FAILURE(AwaitIronSourceAd(placement));
        module->loaded.insert("interstitial DefaultInterstitial");
        ASSERT_TRUE(PellinManager::Ready());
    }
    // The ironSource ad made of the server's answer for the placement, as
    // its telemetry record names it.
    void AwaitIronSourceAd(const std::string& placement) {
        ASSERT_TRUE(RunUntil([&] {
            return telemetry.mLastReport && telemetry.mLastReport->GetParamValue("PlacementName") == placement;
        })) << placement;
        EXPECT_EQ(marketing.Requested().back(), placement);
    }
    // One frame update; whether it went past the ad controller.
    bool FrameRanPastTheController() {
        app->mLastWallTime = 0;
        app->UpdateFrames();
        return app->mLastWallTime != 0;
    }
    // The show has paused everything and holds the frames.
    void ExpectHeld() {
        EXPECT_TRUE(adController->mAdShowing);
        EXPECT_TRUE(Vilo::gInterstitialController->fullScreen);
        EXPECT_FALSE(delegate.isGameRunning());
        EXPECT_EQ(music.pauses, 1);
        EXPECT_FALSE(app->mMusicResumable);
        EXPECT_FALSE(FrameRanPastTheController());
    }
    // The close has resumed everything once, and the next update hands out the result.
    void ExpectReleased(bool result) {
        EXPECT_TRUE(delegate.isGameRunning());
        EXPECT_EQ(music.resumes, 1);
        EXPECT_TRUE(app->mMusicResumable);
        EXPECT_EQ(Closes(), 1);
        EXPECT_TRUE(gResults.empty());
        EXPECT_TRUE(FrameRanPastTheController());
        EXPECT_EQ(gResults, std::vector<bool>{result});
        EXPECT_FALSE(adController->mAdShowing);
        app->UpdateFrames();
        EXPECT_EQ(gResults.size(), 1u);
    }

    pellintest::IronSourceMarketingServer marketing;
    Vilo::IronSourceAdTelemetryProvider telemetry{nullptr};
};

TEST_F(InterstitialTest, EachPrerollSendsTheSessionsTargetingWithTheShells) {
    const int64_t now = static_cast<int64_t>(hostkit::clock::WallSeconds());
    app->mStartTime = now - 125;
    app->mGamesThisRun = 3;
    app->mSameModeStreak = 2;
    app->mCountryCode = L"DE";
    app->mCurrencySymbol = L"€";
    struct Case {
        int64_t lastAdAgo; // -1: none shown yet
        bool profile;
        bool internalTargetedAds;
        const char* timeSinceAd;
        const char* optOut; // null: not sent
    };
    const Case cases[] = {{-1, true, false, "0", "TRUE"},
                          {59, true, true, "0", "FALSE"},
                          {3600 + 61, false, false, "61", nullptr}};
    Vilo::Profile* profile = app->mProfile;
    for (const Case& c : cases) {
        PellinManager::ResetParams();
        app->mLastInterstitialTime = c.lastAdAgo < 0 ? 0 : now - c.lastAdAgo;
        profile->mPublisherMarketing = c.internalTargetedAds;
        app->mProfile = c.profile ? profile : nullptr;
        adController->PrerollInterstitial(kStart, nullptr);
        app->mProfile = profile;
        const std::map<std::string, std::string>& sent = PellinManager::GetParams();
        std::map<std::string, std::string> session;
        for (const char* key : {"Consecutive_Games", "Games_Per_Session", "TimeSinceAd", "Session_Length", "Country",
                                "Currency", "HD_Device", "QoTargetAdOptOut"})
            if (sent.count(key) != 0) session[key] = sent.at(key);
        std::map<std::string, std::string> expected = {
            {"Consecutive_Games", "2"}, {"Games_Per_Session", "3"}, {"TimeSinceAd", c.timeSinceAd},
            {"Session_Length", "2"},    {"Country", "DE"},          {"Currency", "€"},
            {"HD_Device", "True"}};
        if (c.optOut != nullptr) expected["QoTargetAdOptOut"] = c.optOut;
        EXPECT_EQ(session, expected) << c.lastAdAgo;
        EXPECT_EQ(sent.at("HasNoAds"), "FALSE"); // the shell's own parameters come too
    }
}

TEST_F(InterstitialTest, AnIronSourceInterstitialHoldsTheGameUntilItClosesOrIsRefusedThenPrerollsTheNextPlacement) {
    struct Case {
        const char* status;
        const char* error;
        bool result;
    };
    for (const Case& c : {Case{"showFinished", nullptr, true}, Case{"showStarted", "refused", false}}) {
        SCOPED_TRACE(c.status);
        music = {};
        gResults.clear();
        adController->StartTimer(0, 180);
        adController->StartTimer(0, 60);
        ASSERT_NO_FATAL_FAILURE(PrerollIronSource(kStart));
        EXPECT_EQ(PellinManager::GetParams().at("HD_Device"), "True"); // the session's targeting went with it

        const int64_t served = app->mAdsServed[3];
        ASSERT_TRUE(adController->ShowInterstitial(kStart, kOver, RecordResult));
        EXPECT_EQ(module->Calls("show"), (std::vector<std::string>{"show interstitial DefaultInterstitial"}));
        EXPECT_EQ(adController->mPlacement, kOver);
        EXPECT_EQ(app->mLastInterstitialTime, static_cast<int64_t>(hostkit::clock::WallSeconds()));
        EXPECT_EQ(app->mAdsServed[3], served + 1);
        ExpectHeld();
        // Back in the foreground under the ad: still held.
        delegate.applicationDidBecomeActive();
        EXPECT_FALSE(delegate.isGameRunning());
        music.pauses = 1;

        if (c.error == nullptr) module->Event(kInterstitial, "showStarted");
        telemetry.mLastReport.reset();
        module->Event(kInterstitial, c.status, c.error);
        ExpectReleased(c.result);
        EXPECT_EQ(Vilo::gInterstitialController->sessionTimers[0], 60000); // the mode's timer armed afresh
        ASSERT_NO_FATAL_FAILURE(AwaitIronSourceAd(kOver)); // the placement expected next
        module->loaded.clear();
    }
}

TEST_F(InterstitialTest, ACrossPromotionAdThatClosesThroughTheComponentReportsItsCloseOnce) {
    // The server's answer for the placement is an ad of a scripted driver,
    // which loads at once; the component fetches it over the real networker.
    auto driver = std::make_shared<pellintest::RecordingDriver>("scripted");
    PellinManager::InitWith({driver}, std::make_shared<Vilo::SimpleNetworker>());
    marketing.Answer("MainMenu_IronSource", R"({"provider":"scripted","id":"P1","payload":{"load":"ok"}})");
    adController->PrerollInterstitial("MainMenu_IronSource", nullptr);
    ASSERT_TRUE(RunUntil([] { return PellinManager::Ready(); }));
    ASSERT_EQ(driver->ads.size(), 1u);

    ASSERT_TRUE(adController->ShowInterstitial("MainMenu_IronSource", kStart, RecordResult));
    ExpectHeld();
    pellintest::ScriptedAd& ad = *driver->ads.front();
    ASSERT_EQ(ad.shows, 1);
    ad.onClick();
    ad.onClose();
    ExpectReleased(true);
    EXPECT_FALSE(Vilo::gInterstitialController->fullScreen);
    ASSERT_TRUE(RunUntil([&] { return marketing.Requested().back() == kStart; }));
}

TEST_F(InterstitialTest, AShowThatCannotHappenKeepsTheNewCallbackAndPrerollsOnlyWhenNoAdIsUp) {
    struct Case {
        const char* what;
        bool disabled;
        bool adUp;
        bool prerolls;
    };
    const Case cases[] = {
        {"prerolled for another placement", false, false, true},
        {"ads removed", true, false, false},
        {"another full-screen ad up", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(PrerollIronSource(kOver));
        const size_t asked = marketing.Requested().size();
        adController->DisableAd(c.disabled);
        adController->mAdShowing = c.adUp;
        adController->mOnInterstitialComplete = nullptr;
        telemetry.mLastReport.reset();
        EXPECT_FALSE(adController->ShowInterstitial(kStart, kOver, RecordResult));
        EXPECT_EQ(adController->mOnInterstitialComplete, &RecordResult);
        EXPECT_TRUE(module->Calls("show").empty());
        EXPECT_TRUE(delegate.isGameRunning());
        EXPECT_EQ(music.pauses, 0);
        if (c.prerolls) {
            ASSERT_NO_FATAL_FAILURE(AwaitIronSourceAd(kOver));
        } else {
            hostkit::runloop::testing::RunFor(500);
            EXPECT_EQ(marketing.Requested().size(), asked);
        }
        adController->mAdShowing = false;
        module->loaded.clear();
    }
    adController->DisableAd(false);
    EXPECT_TRUE(gResults.empty());
}

} // namespace
} // namespace adstest
