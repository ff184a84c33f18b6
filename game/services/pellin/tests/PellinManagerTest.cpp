// The game's entry to the component: placement names, Ready, Show and
// Dismiss, the calls before Init, the targeting parameters; then the whole
// component on its networker against an HTTPS loopback marketing server,
// with the replies a server should never send; and the gift-code request.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/services/pellin/Pellin.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/pellin/tests/ImageAdStage.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

namespace pellintest {
namespace {

using Vilo::PellinManager;
using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

struct Heard {
    bool loaded;
    std::string placement;
    bool operator==(const Heard&) const = default;
};
std::vector<Heard> gLoads;
std::vector<int> gShows;
std::vector<std::pair<int, std::string>> gRedeemed;

void OnLoaded(bool loaded, const char* placement) { gLoads.push_back({loaded, placement}); }
void OnShown(int clicked) { gShows.push_back(clicked); }
void OnRedeemed(int status, const char* body) { gRedeemed.emplace_back(status, body); }

class PellinManagerTest : public hostkit::testing::HostTest {
protected:
    PellinManagerTest() {
        hostkit::settings::Override("marketing.baseUrl", "https://mkt.example/");
        PellinManager::ResetParams();
        gLoads.clear();
        gShows.clear();
        gRedeemed.clear();
    }
    ~PellinManagerTest() override {
        PellinManager::Destroy();
        networker->calls.clear();
        PellinManager::ResetParams();
        Tandrel::ServicePlatform::PellinLog::SetLogLevel(Tandrel::ServicePlatform::kLogWarn);
    }

    void Init() { PellinManager::InitWith({driver}, networker); }
    // Requests the default placement and answers with an ad that loads.
    void LoadAd(const std::string& payload = R"({"load":"ok"})") {
        PellinManager::Request(nullptr, &OnLoaded);
        networker->Answer(200, R"({"provider":"pellin","payload":)" + payload + "}");
    }

    std::shared_ptr<RecordingDriver> driver = std::make_shared<RecordingDriver>("pellin");
    std::shared_ptr<ScriptedNetworker> networker = std::make_shared<ScriptedNetworker>();
};

TEST_F(PellinManagerTest, BeforeInitTheComponentCallsDoNothing) {
    PellinManager::Request("X", &OnLoaded);
    PellinManager::Show(&OnShown);
    PellinManager::Dismiss();
    PellinManager::SetAgeVerified(true);
    PellinManager::SetTargetedMarketing(true);
    EXPECT_FALSE(PellinManager::Ready());
    EXPECT_FALSE(PellinManager::DidAdFailedToLoad());
    EXPECT_EQ(PellinManager::Component(), nullptr);
    EXPECT_TRUE(gLoads.empty());
    EXPECT_TRUE(gShows.empty());

    // The parameters need no Init, ignore null texts, and outlive the
    // component.
    PellinManager::SetParam("a", "1");
    PellinManager::SetParam("a", "2");
    PellinManager::SetParam(nullptr, "x");
    PellinManager::SetParam("b", nullptr);
    Init();
    PellinManager::Destroy();
    EXPECT_EQ(PellinManager::GetParams(), (std::map<std::string, std::string>{{"a", "2"}}));
    PellinManager::ResetParams();
    EXPECT_TRUE(PellinManager::GetParams().empty());
}

TEST_F(PellinManagerTest, InitSetsUpTheComponentOnTheServerSetting) {
    Tandrel::ServicePlatform::PellinLog::SetLogLevel(Tandrel::ServicePlatform::kLogInfo);
    hostkit::log::Capture(true);
    Init();
    ASSERT_NE(PellinManager::Component(), nullptr);
    EXPECT_EQ(PellinManager::Component()->GetServer(), "https://mkt.example/");
    EXPECT_EQ(driver->ageVerified, std::vector<bool>{false});
    EXPECT_EQ(driver->testAds, std::vector<bool>{false});
    // The component writes warnings and errors only; its start is an info line.
    EXPECT_EQ(Tandrel::ServicePlatform::gCurrentLogLevel, Tandrel::ServicePlatform::kLogWarn);
    const std::vector<hostkit::log::Line> lines = hostkit::log::Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, "INFO: Pellin Init at: https://mkt.example/");
    PellinManager::SetAgeVerified(true);
    PellinManager::SetTargetedMarketing(true);
    EXPECT_EQ(driver->ageVerified, (std::vector<bool>{false, true}));
    EXPECT_EQ(driver->targetedMarketing, std::vector<bool>{true});

    // A base without its closing slash gets one; a new Init replaces the
    // component.
    hostkit::settings::Override("marketing.baseUrl", "https://mkt.example/base");
    Init();
    EXPECT_EQ(PellinManager::Component()->GetServer(), "https://mkt.example/base/");
}

TEST_F(PellinManagerTest, ThePlacementIsTheArgumentElseTheInterstitialParameterElseTheMainMenu) {
    struct Case {
        const char* placement;
        const char* interstitial; // nullptr: not set
        const char* loaded;
    };
    const Case cases[] = {
        {nullptr, nullptr, "MainMenu_IronSource"},
        {nullptr, "", "MainMenu_IronSource"},
        {nullptr, "X", "X"},
        {"Y", nullptr, "Y"},
        {"Y", "X", "Y"},
    };
    Init();
    for (const Case& c : cases) {
        PellinManager::ResetParams();
        if (c.interstitial) PellinManager::SetParam("interstitial", c.interstitial);
        PellinManager::SetParam("device", "pad");
        gLoads.clear();
        networker->calls.clear();
        PellinManager::Request(c.placement, &OnLoaded);
        ASSERT_EQ(networker->calls.size(), 1u);
        std::string query = "?device=pad";
        if (c.interstitial) query += std::string("&interstitial=") + c.interstitial;
        EXPECT_EQ(networker->calls[0].url,
                  std::string("https://mkt.example/2/quorvin-premium/ios/en/") + c.loaded + "/" + query);
        networker->Answer(200, R"({"ads":[{"provider":"pellin","payload":{"load":"fail"}}]})");
        // A chain of one ad answers for the ad and for the chain's end.
        EXPECT_EQ(gLoads, (std::vector<Heard>{{false, c.loaded}, {false, c.loaded}}));
    }
}

TEST_F(PellinManagerTest, ShowRunsOnceAtATimeAndReportsTheClick) {
    Init();
    LoadAd();
    EXPECT_TRUE(PellinManager::Ready());
    PellinManager::Show(&OnShown);
    EXPECT_FALSE(PellinManager::Ready()); // showing
    PellinManager::Show(&OnShown);        // ignored: one ad shows at a time
    ASSERT_EQ(driver->ads.size(), 1u);
    EXPECT_EQ(driver->ads[0]->shows, 1);
    driver->ads[0]->onClick();
    driver->ads[0]->onClose();
    EXPECT_EQ(gShows, std::vector<int>{1});
    EXPECT_FALSE(PellinManager::Ready()); // the empty ad until the next reply

    // A null callback: shown and closed, nothing else.
    LoadAd();
    PellinManager::Show(nullptr);
    driver->ads[1]->onClose();
    EXPECT_EQ(gShows, std::vector<int>{1});
    EXPECT_FALSE(PellinManager::Ready());

    // An ad that never closes holds the manager until Dismiss.
    LoadAd();
    PellinManager::Show(&OnShown);
    EXPECT_FALSE(PellinManager::Ready());
    PellinManager::Dismiss();
    LoadAd();
    EXPECT_TRUE(PellinManager::Ready());
}

TEST_F(PellinManagerTest, AShowClosesAtOnceOnlyWhenNothingWasLoaded) {
    Init();
    PellinManager::Show(&OnShown); // the empty ad
    EXPECT_EQ(gShows, std::vector<int>{0});
    LoadAd(R"({"load":"fail","show":"refuse"})"); // not loaded, refuses without closing
    PellinManager::Show(&OnShown);
    EXPECT_EQ(gShows, (std::vector<int>{0, 0}));
    LoadAd();
    EXPECT_TRUE(PellinManager::Ready()); // not left showing
    // A loaded ad that shows without saying so (as the ads module's
    // interstitial does) is not closed here: it holds the manager until Dismiss.
    LoadAd(R"({"load":"ok","show":"refuse"})");
    PellinManager::Show(&OnShown);
    EXPECT_EQ(gShows, (std::vector<int>{0, 0}));
    EXPECT_FALSE(PellinManager::Ready());
    PellinManager::Dismiss();
    EXPECT_TRUE(PellinManager::Ready());
}

// The real component, networker and image ads against an HTTPS loopback
// marketing server.
class PellinServerTest : public PellinManagerTest {
protected:
    PellinServerTest() {
        hostkit::settings::Override("marketing.baseUrl", server.Url("/"));
        server.Route("GET", "/a.png", Picture());
        for (const char* path : {"/v/A1", "/c/A1", "/act/A1"}) server.Route("POST", path, Reply{});
        PellinManager::Init("0a1b2c3d", false, false, nullptr, "device");
    }

    static Reply Json(int status, std::string body) {
        Reply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.contentType = "application/json";
        return reply;
    }
    static Reply Picture() {
        Reply reply;
        reply.body = ImageAdStage::Png();
        reply.contentType = "image/png";
        return reply;
    }
    std::string ImageAd(const std::string& action) const {
        return R"({"provider":"pellin","id":"A1","view_track":")" + server.Url("/v/A1") + R"(","click_track":")" +
               server.Url("/c/A1") + R"(","payload":{"adProvider":"pellin","asset":")" + server.Url("/a.png") +
               R"(","action":")" + action + R"(","action_track":")" + server.Url("/act/A1") + R"("}})";
    }
    int Hits(const std::string& method, const std::string& target) const {
        int hits = 0;
        for (const auto& request : server.Requests()) hits += request.method == method && request.target == target;
        return hits;
    }
    bool Request() {
        PellinManager::Request(nullptr, &OnLoaded);
        return hostkit::runloop::testing::RunUntil([] { return !gLoads.empty(); }, 10000);
    }

    ImageAdStage stage{roots};
    LoopbackServer server{LoopbackServer::Scheme::Https};
    const std::string kPlacement = "/2/quorvin-premium/ios/en/MainMenu_IronSource/";
};

TEST_F(PellinServerTest, AnImageAdIsFetchedShownTrackedAndClosedByItsWebAction) {
    PellinManager::SetParam("currency", "\xE2\x82\xAC");
    PellinManager::SetParam("device", "iPad 9,1");
    server.Route("GET", kPlacement, Json(200, R"({"ads":[)" + ImageAd("https://store.example/") + "]}"));
    ASSERT_TRUE(Request());
    EXPECT_EQ(gLoads, (std::vector<Heard>{{true, "MainMenu_IronSource"}}));
    const auto decision = server.Requests().front();
    EXPECT_EQ(decision.method, "GET");
    EXPECT_EQ(decision.target, kPlacement + "?currency=%E2%82%AC&device=iPad%209%2C1");
    EXPECT_EQ(decision.Header("Content-type"), "application/json");
    EXPECT_EQ(decision.body, "");
    EXPECT_EQ(Hits("GET", "/a.png"), 1);
    EXPECT_TRUE(PellinManager::Ready());
    EXPECT_FALSE(PellinManager::DidAdFailedToLoad());

    PellinManager::Show(&OnShown);
    EXPECT_EQ(ImageAdStage::AdOnScreen(), std::optional<double>(1.0));
    EXPECT_FALSE(PellinManager::Ready());
    hostkit::runloop::testing::RunUntilIdle();
    // The view is reported by the ad's tracking and by the image ad itself.
    EXPECT_EQ(Hits("POST", "/v/A1"), 2);
    EXPECT_TRUE(gShows.empty());

    ASSERT_NE(stage.Outlet("assetView"), nullptr);
    stage.Outlet("assetView")->Tap(); // a web address: tracked, then closed
    EXPECT_EQ(ImageAdStage::AdOnScreen(), std::nullopt);
    EXPECT_EQ(gShows, std::vector<int>{0}); // image ads report their taps by tracking only
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(Hits("POST", "/c/A1"), 1);
    EXPECT_EQ(Hits("POST", "/act/A1"), 1);
    EXPECT_FALSE(PellinManager::Ready());
}

TEST_F(PellinServerTest, RepliesThatGiveNoAdLeaveNothingShowingOrWaiting) {
    struct Case {
        const char* name;
        Reply reply;
        bool failed; // the failure flag after it
    };
    std::string bytes;
    for (int i = 0; i < 512; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
    Reply stalled = Json(200, ImageAd("x"));
    stalled.hold = true;
    const Case cases[] = {
        {"500", Json(500, ImageAd("x")), true},
        {"random bytes", Json(200, bytes), true},
        {"wrong types", Json(200, R"({"ads":[{"provider":["pellin"],"payload":{"asset":7}},{"provider":"pellin","payload":[1]}]})"), false},
        {"payload an array", Json(200, R"({"provider":"pellin","payload":["adProvider","pellin"]})"), false},
        {"ironSource without unit, placement and id", Json(200, R"({"provider":"pellin","payload":{"adProvider":"ironsource"}})"), false},
        {"IMA without a tag", Json(200, R"({"provider":"google_ima","payload":{"tag_url":7}})"), false},
        {"asset no picture", Json(200, R"({"provider":"pellin","payload":{"adProvider":"pellin","asset":")" + server.Url("/v/A1") + "\"}}"), false},
        {"stalled past 5 s", stalled, true},
    };
    for (const Case& c : cases) {
        gLoads.clear();
        server.Route("GET", kPlacement, c.reply);
        // A held reply never comes: the clock need not wait for it to settle.
        if (c.reply.hold) hostkit::settings::Override("runloop.settleMs", 200);
        ASSERT_TRUE(Request()) << c.name;
        EXPECT_FALSE(gLoads.back().loaded) << c.name;
        EXPECT_EQ(PellinManager::DidAdFailedToLoad(), c.failed) << c.name;
        EXPECT_FALSE(PellinManager::Ready()) << c.name;
        PellinManager::Show(&OnShown);
        EXPECT_EQ(ImageAdStage::AdOnScreen(), std::nullopt) << c.name;
        server.Release();
    }
    EXPECT_EQ(gShows, std::vector<int>(std::size(cases), 0)); // each show closed at once
}

TEST_F(PellinServerTest, AClosedPortIsAFailedReply) {
    hostkit::settings::Override("marketing.baseUrl",
                                "https://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/");
    PellinManager::Init("0a1b2c3d", false, false, nullptr, "device");
    ASSERT_TRUE(Request());
    EXPECT_EQ(gLoads, (std::vector<Heard>{{false, "MainMenu_IronSource"}}));
    EXPECT_TRUE(PellinManager::DidAdFailedToLoad());
}

TEST_F(PellinServerTest, TheGiftCodeRequestIsAnsweredBeforeItReturnsAndNeedsNoInit) {
    PellinManager::Destroy();
    hostkit::settings::Override("gift.user", "abcde");
    hostkit::settings::Override("gift.password", "abcdefghijkl");
    server.Route("POST", "/vgift/1.0/redemption/QuorvinIOS/CODE1", Json(200, R"({"typeAndQuantity":{"shuffle":1}})"));
    PellinManager::RedeemCode(server.Url("/vgift/1.0/redemption/QuorvinIOS/CODE1").c_str(), "", &OnRedeemed);
    ASSERT_EQ(gRedeemed.size(), 1u);
    EXPECT_EQ(gRedeemed[0], std::make_pair(200, std::string(R"({"typeAndQuantity":{"shuffle":1}})")));
    const auto request = server.Requests().back();
    EXPECT_EQ(request.Header("Authorization"), "Basic YWJjZGU6YWJjZGVmZ2hpamts");
    EXPECT_EQ(request.Header("Content-type"), "application/json");
    EXPECT_EQ(request.body.rfind("{\"userId\" : \"", 0), 0u);
}

} // namespace
} // namespace pellintest
