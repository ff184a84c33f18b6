// The video-ad manager through a test host: a view controller that asks for
// ads and plays them, the video-ad SDK simulator, the application delegate
// whose frames pause, and the behaviour control's skip times.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/app/MusicInterface.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/services/tests/AdsTestKit.h"
#include "game/services/IMAViewManager.h"
#include "game/services/Qv3BehaviorControl.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/ui/Tree.h"

namespace gametest {
namespace {

constexpr int64_t kAdClockNow = 1'700'000'000;
// Skip times of the rotation's first five tags and of every later one
// ("three" and "four" are absent: 10 s).
constexpr char kAdSkipTimes[] =
    R"({"Throttles":{"ima":{"conditions":{"one":0.05,"two":0,"five":0.02,"other":0.04}}}})";

using adstest::AdCountingMusic;

class IMAViewManagerTest : public ShellTest {
protected:
    IMAViewManagerTest() {
        hostkit::clock::testing::SetWall(static_cast<double>(kAdClockNow));
        hostkit::prefs::Domain& defaults = *hostkit::prefs::Open("standard");
        defaults.Set("QBC", std::vector<uint8_t>(std::begin(kAdSkipTimes), std::end(kAdSkipTimes) - 1));
        defaults.Set("QBCTimestamp", kAdClockNow);
        app->mBehaviorControl = std::make_unique<Qv3BehaviorControl>();
        savedMusic = app->mMusicInterface;
        app->mMusicInterface = &music;
        hostkit::settings::Override("ima.adHost", "ads.test");
        hostkit::settings::Override("ima.descriptionUrl", "https://game.test/a b?x=1");
        // Every video runs 12 s with a progress report each second, unless
        // its tag asks for a scripted one.
        hostkit::settings::Override("sim.ima.timelines", nlohmann::json::parse(R"([
            {"match": "nofill", "fill": false, "errorMessage": "no fill"},
            {"match": "sdkpause", "duration": 12, "steps": [{"at": 2.5, "event": 11}]},
            {"match": "broken", "duration": 12, "steps": [{"at": 1.5, "error": {"code": 1205}},
                                                          {"at": 2.5, "error": {"code": 405, "message": "bad"}}]},
            {"match": "gampad", "duration": 12}
        ])"));
        hostkit::ui::Window::Key().SetRootViewController(&host);
        manager = std::make_unique<IMAViewManager>();
        manager->createAdsLoader();
        TakeReports();
        hostkit::record::Clear();
    }
    ~IMAViewManagerTest() override {
        manager.reset();
        hostkit::ui::Window::Key().SetRootViewController(nullptr);
        app->mMusicInterface = savedMusic;
    }

    // Requests an ad and lets the simulator answer.
    void Request() {
        manager->requestAds(host);
        hostkit::runloop::testing::RunFor(100);
    }
    void Play() {
        manager->playAdsWithView(host);
        hostkit::runloop::testing::RunUntilIdle(); // started
    }
    // Plays the media up to the time (seconds since the start).
    void PlayTo(double seconds) {
        hostkit::runloop::testing::RunFor(static_cast<uint64_t>(seconds * 1000) - played);
        played = static_cast<uint64_t>(seconds * 1000);
    }

    std::vector<std::string> RequestedTags() const {
        std::vector<std::string> tags;
        for (const auto& call : hostkit::record::Calls("sim.ima"))
            if (call.name == "RequestAds") tags.push_back(call.args.Find("tagUrl")->AsText());
        return tags;
    }
    // What the manager asked of the ads manager since the test began.
    static std::vector<std::string> ManagerCalls() {
        std::vector<std::string> calls;
        for (const auto& call : hostkit::record::Calls("sim.ima"))
            if (call.name != "RequestAds" && call.name != "CreateLoader") calls.push_back(call.name);
        return calls;
    }
    // "IMASkip" reports as (Subtype, Subtype2), oldest first.
    std::vector<std::pair<std::string, std::string>> Outcomes() {
        std::vector<std::pair<std::string, std::string>> outcomes;
        for (const Report& report : TakeReports())
            if (Field(report, "Source") == "IMASkip")
                outcomes.emplace_back(Field(report, "Subtype"), Field(report, "Subtype2"));
        return outcomes;
    }

    // The skip buttons on screen, as the window's tree shows them.
    static void FindSkipButtons(const hostkit::Value& node, std::vector<hostkit::Value>& found) {
        if (const hostkit::Value* name = node.Find("name"); name != nullptr && name->AsText() == "skipAd")
            found.push_back(node);
        if (const hostkit::Value* children = node.Find("children"); children != nullptr && children->List())
            for (const hostkit::Value& child : *children->List()) FindSkipButtons(child, found);
    }
    static std::vector<hostkit::Value> SkipButtons() {
        std::vector<hostkit::Value> found;
        FindSkipButtons(hostkit::ui::Tree(), found);
        return found;
    }
    static std::string Title(const hostkit::Value& button) { return button.Find("title")->AsText(); }
    static bool Takes(const hostkit::Value& button) {
        return button.Find("enabled")->AsBool() && button.Find("userInteraction")->AsBool();
    }

    ViloApplicationDelegate delegate;
    hostkit::ui::ViewController host;
    AdCountingMusic music;
    MusicInterface* savedMusic = nullptr;
    std::unique_ptr<IMAViewManager> manager;
    uint64_t played = 0;
};

TEST_F(IMAViewManagerTest, RequestsRotateThroughTheSixTagsAndThenKeepTheLast) {
    EXPECT_TRUE(manager->shouldRequest());
    for (int i = 0; i < 8; ++i) {
        manager->requestAds(host);
        EXPECT_FALSE(manager->shouldRequest());
    }
    const std::vector<std::string> tags = RequestedTags();
    ASSERT_EQ(tags.size(), 8u);
    EXPECT_EQ(tags[0],
              "http://ads.test/gampad/ads?sz=640x480&iu=/220/QuorvinHD_iPad_iOS_1stVideo_Interstitial_1024x768/v2"
              "&ciu_szs&impl=s&gdfp_req=1&env=vp&output=xml_vast2&unviewed_position_start=1&url=[referrer_url]"
              "&correlator=[timestamp]&description_url=https%3A%2F%2Fgame.test%2Fa%20b%3Fx%3D1");
    const char* units[] = {"1stVideo", "2ndVideo", "3rdVideo", "4thVideo", "5thVideo", "_Video_", "_Video_", "_Video_"};
    for (int i = 0; i < 8; ++i) EXPECT_NE(tags[i].find(units[i]), std::string::npos) << i;
    EXPECT_EQ(manager->adsURLIdx(), 8);
    // The video view was made once, over the host's whole view.
    ASSERT_NE(manager->videoView(), nullptr);
    EXPECT_EQ(manager->videoView()->Superview(), host.view());
    EXPECT_EQ(manager->videoView()->frame, (hostkit::ui::Rect{0, 0, 1024, 768}));
    EXPECT_EQ(host.view()->Children().size(), 1u);

    // A special tag replaces the rotation without advancing it.
    manager->setSpecialTag("http://ads.test/special/gampad");
    manager->requestAds(host);
    EXPECT_EQ(RequestedTags().back(), "http://ads.test/special/gampad");
    EXPECT_EQ(manager->adsURLIdx(), 8);
    hostkit::runloop::testing::RunFor(100);
    EXPECT_TRUE(manager->adsLoaded());
    Play();
    PlayTo(13);
    EXPECT_EQ(Outcomes(), (std::vector<std::pair<std::string, std::string>>{{"DM", "0"}}));
}

TEST_F(IMAViewManagerTest, TheSkipButtonCountsDownAndTakesTapsOnlyAtZero) {
    Request();
    ASSERT_TRUE(manager->adsLoaded());
    Play();
    EXPECT_TRUE(manager->onScreen());
    ASSERT_EQ(SkipButtons().size(), 1u);
    const hostkit::Value button = SkipButtons().front();
    EXPECT_EQ(Title(button), "Skip ad in 5"); // "one": 0.05 → 5 s
    EXPECT_EQ(button.Find("frame")->ToPlainJson(), nlohmann::json::parse("[864, 600, 160, 30]"));
    EXPECT_FALSE(Takes(button));
    // The game and music stop at the first progress report.
    EXPECT_TRUE(delegate.isGameRunning());
    const struct {
        double at;
        const char* title;
        bool takes;
    } ticks[] = {{1, "Skip ad in 4", false}, {2, "Skip ad in 3", false}, {4, "Skip ad in 1", false},
                 {5, "Skip ad", true}, {6, "Skip ad", true}};
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.at);
        PlayTo(tick.at);
        ASSERT_EQ(SkipButtons().size(), 1u);
        EXPECT_EQ(Title(SkipButtons().front()), tick.title);
        EXPECT_EQ(Takes(SkipButtons().front()), tick.takes);
        EXPECT_FALSE(delegate.isGameRunning());
        if (!tick.takes) {
            // A tap before the countdown has run out does nothing.
            manager->skipButton()->Tap();
            EXPECT_TRUE(manager->onScreen());
        }
    }
    EXPECT_EQ(music.pauses, 6);
    const int resumes = music.resumes;

    manager->skipButton()->Tap();
    EXPECT_FALSE(manager->onScreen());
    EXPECT_TRUE(SkipButtons().empty());
    EXPECT_TRUE(delegate.isGameRunning());
    EXPECT_EQ(music.resumes, resumes + 1);
    EXPECT_TRUE(manager->shouldRequest());
    // The pause that follows the skip is not undone: the ad stays paused.
    PlayTo(20);
    EXPECT_EQ(Outcomes(), (std::vector<std::pair<std::string, std::string>>{{"1", "1"}}));
    EXPECT_EQ(music.pauses, 6);
    EXPECT_TRUE(delegate.isGameRunning());
    EXPECT_EQ(app->mAdsServed[0], 1); // dfp: the start
    EXPECT_EQ(app->mAdsServed[1], 1); // ima: the play
}

TEST_F(IMAViewManagerTest, TheButtonsTextsComeFromTheStringTable) {
    app->mLocalisedStrings.SetString(5061, L"Pular an\u00fancio", true);
    app->mLocalisedStrings.SetString(5062, L"Pular em %d", true);
    Request();
    Play();
    ASSERT_EQ(SkipButtons().size(), 1u);
    EXPECT_EQ(Title(SkipButtons().front()), "Pular em 5");
    PlayTo(5);
    EXPECT_EQ(Title(SkipButtons().front()), "Pular an\u00fancio");
}

TEST_F(IMAViewManagerTest, TheHostsSkipTimeWinsUnlessTheRemoteOneIsZeroAndLastsForOneAd) {
    const struct {
        int64_t hostSeconds; // -1: none set
        const char* firstTitle; // "" for no button
    } ads[] = {
        {0, ""},                  // tag 1, remote 5: the host suppresses the button
        {3, ""},                  // tag 2, remote 0: no button whatever the host says
        {3, "Skip ad in 3"},      // tag 3, remote 10 (absent): the host's 3 s
        {-1, "Skip ad in 10"},    // tag 4: the host's time went with the last ad
        {-1, "Skip ad in 2"},     // tag 5, remote 2
        {-1, "Skip ad in 4"},     // tag 6 on: "other"
        {-1, "Skip ad in 4"},     //
    };
    int count = 0;
    for (const auto& ad : ads) {
        SCOPED_TRACE(++count);
        Request();
        if (ad.hostSeconds >= 0) manager->setSkipTimer(ad.hostSeconds);
        Play();
        const std::vector<hostkit::Value> buttons = SkipButtons();
        if (*ad.firstTitle == 0) {
            EXPECT_TRUE(buttons.empty());
        } else {
            ASSERT_EQ(buttons.size(), 1u);
            EXPECT_EQ(Title(buttons.front()), ad.firstTitle);
        }
        hostkit::runloop::testing::RunFor(13000);
        EXPECT_FALSE(manager->onScreen());
        EXPECT_TRUE(SkipButtons().empty());
        // One outcome per ad, counting the rotation on past the last tag.
        EXPECT_EQ(Outcomes(), (std::vector<std::pair<std::string, std::string>>{{std::to_string(count), "0"}}));
    }
    EXPECT_EQ(app->mAdsServed[1], 7);
}

TEST_F(IMAViewManagerTest, TheSdksOwnPauseIsUndoneAndComingBackStopsTheGameAgain) {
    manager->setSpecialTag("http://ads.test/sdkpause");
    Request();
    Play();
    PlayTo(3);
    // The pause at 2.5 s was resumed at once; the resume built a new button
    // in place of the first.
    EXPECT_EQ(SkipButtons().size(), 1u);
    EXPECT_EQ(app->mAdsServed[0], 2);
    EXPECT_EQ(ManagerCalls(), (std::vector<std::string>{"Initialize", "Start", "Resume"}));

    // Leaving the app pauses the ad (and its pause event resumes it, as
    // every pause that is no skip does); coming back stops the game again.
    delegate.applicationWillResignActive();
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(ManagerCalls(), (std::vector<std::string>{"Initialize", "Start", "Resume", "Pause", "Resume"}));
    delegate.applicationDidBecomeActive();
    EXPECT_FALSE(delegate.isGameRunning());
    EXPECT_TRUE(manager->onScreen());
    hostkit::runloop::testing::RunFor(10000);
    EXPECT_FALSE(manager->onScreen());
    EXPECT_EQ(Outcomes(), (std::vector<std::pair<std::string, std::string>>{{"DM", "0"}}));
}

TEST_F(IMAViewManagerTest, APlaybackErrorEndsTheAdOnceAndTakesBackItsCount) {
    manager->setSpecialTag("http://ads.test/broken");
    Request();
    Play();
    PlayTo(2); // the 1205 warning at 1.5 s changed nothing
    EXPECT_TRUE(manager->onScreen());
    EXPECT_EQ(app->mAdsServed[1], 1);
    PlayTo(3);
    EXPECT_FALSE(manager->onScreen());
    EXPECT_TRUE(SkipButtons().empty());
    EXPECT_TRUE(delegate.isGameRunning());
    EXPECT_EQ(app->mAdsServed[1], 0);
    EXPECT_EQ(Outcomes(), (std::vector<std::pair<std::string, std::string>>{{"DM", "-1"}}));
    // When a session report has sent and cleared the counts while the ad
    // played, its failure does not take the count below zero.
    Request();
    Play();
    app->mAdsServed[1] = 0;
    PlayTo(20);
    EXPECT_EQ(app->mAdsServed[1], 0);
    EXPECT_EQ(Outcomes(), (std::vector<std::pair<std::string, std::string>>{{"DM", "-1"}}));
}

TEST_F(IMAViewManagerTest, AFailedLoadAsksForANewRequestAndPlaysNothing) {
    manager->setSpecialTag("http://ads.test/nofill");
    Request();
    EXPECT_FALSE(manager->shouldRequest());
    EXPECT_FALSE(manager->adsLoaded());
    EXPECT_TRUE(manager->shouldRequest());
    manager->setSkipTimer(7);
    manager->playAdsWithView(host);
    EXPECT_FALSE(manager->onScreen());
    for (const auto& call : hostkit::record::Calls("sim.ima")) EXPECT_NE(call.name, "Start");
    EXPECT_EQ(app->mAdsServed[1], 0);
    // A request before the loader exists makes none.
    IMAViewManager early;
    early.requestAds(host);
    EXPECT_TRUE(early.shouldRequest());
}

} // namespace
} // namespace gametest
