// The marketing component over a networker that the test answers: the URLs
// and bodies it sends, how a reply becomes the current ad, showing and
// closing, the throttle, persistent ads and the drivers' flags.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/services/pellin/MarketingComponent.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "hostkit/testing/Testing.h"

namespace pellintest {
namespace {

using Tandrel::ServicePlatform::MarketingComponent;
using Tandrel::ServicePlatform::Pellin;
using Tandrel::ServicePlatform::PersistentAd;

constexpr char kServer[] = "https://mkt.example/";

class Throttle : public Tandrel::ServicePlatform::PellinThrottle {
public:
    bool CanMakePellinRequests() override { return open; }
    bool open = false;
};

class MarketingComponentTest : public hostkit::testing::HostTest {
protected:
    MarketingComponentTest()
        : component({pellin, ima}, networker, kServer, "quorvin-premium", "ios", "en") {}

    // Loads the placement and answers the request with the reply; the
    // outcomes the caller heard.
    std::vector<bool> Load(const std::string& reply, int status = 200) {
        auto outcomes = std::make_shared<std::vector<bool>>();
        component.LoadAd("MainMenu", {}, [outcomes](bool loaded) { outcomes->push_back(loaded); });
        networker->Answer(status, reply);
        return *outcomes;
    }

    std::shared_ptr<RecordingDriver> pellin = std::make_shared<RecordingDriver>("pellin");
    std::shared_ptr<RecordingDriver> ima = std::make_shared<RecordingDriver>("google_ima");
    std::shared_ptr<ScriptedNetworker> networker = std::make_shared<ScriptedNetworker>();
    MarketingComponent component;
};

TEST_F(MarketingComponentTest, TheAdDecisionUrlSortsAndEncodesItsParameters) {
    struct Case {
        const char* placement;
        Pellin::Params params;
        const char* url;
    };
    const Case cases[] = {
        {"MainMenu_IronSource", {}, "https://mkt.example/2/quorvin-premium/ios/en/MainMenu_IronSource/"},
        {"P", {{"b", "2"}, {"a", "1"}}, "https://mkt.example/2/quorvin-premium/ios/en/P/?a=1&b=2"},
        {"P", {{"a b", "x&y=z"}}, "https://mkt.example/2/quorvin-premium/ios/en/P/?a%20b=x%26y%3Dz"},
        {"P", {{"currency", "\xE2\x82\xAC"}, {"B", "-._~"}}, "https://mkt.example/2/quorvin-premium/ios/en/P/?B=-._~&currency=%E2%82%AC"},
        {"a/b c", {}, "https://mkt.example/2/quorvin-premium/ios/en/a%2Fb%20c/"},
    };
    for (const Case& c : cases) EXPECT_EQ(component.makePellinRequestUrl(c.placement, c.params), c.url);

    component.SetServer("https://other.example/");
    EXPECT_EQ(component.GetServer(), "https://other.example/");
    component.LoadAd("X", {{"k", "v"}}, nullptr);
    ASSERT_EQ(networker->calls.size(), 1u);
    EXPECT_EQ(networker->calls[0].method, "GET");
    EXPECT_EQ(networker->calls[0].url, "https://other.example/2/quorvin-premium/ios/en/X/?k=v");
    EXPECT_EQ(networker->calls[0].body, "");
}

TEST_F(MarketingComponentTest, AReplyBecomesTheCurrentAdAndEachCallerHearsItsOwnReply) {
    auto first = std::make_shared<std::vector<bool>>();
    auto second = std::make_shared<std::vector<bool>>();
    component.LoadAd("A", {}, [first](bool loaded) { first->push_back(loaded); });
    component.LoadAd("B", {}, [second](bool loaded) { second->push_back(loaded); });
    ASSERT_EQ(networker->calls.size(), 2u); // both requests go out
    EXPECT_FALSE(component.IsAdLoaded());
    networker->Answer(200, R"({"provider":"pellin","payload":{"load":"ok"}})");
    EXPECT_EQ(*first, std::vector<bool>{true});
    EXPECT_TRUE(component.IsAdLoaded());
    networker->Answer(200, R"({"provider":"pellin","payload":{"load":"fail"}})");
    EXPECT_EQ(*second, std::vector<bool>{false});
    EXPECT_FALSE(component.IsAdLoaded()); // the reply that came last is current
    EXPECT_FALSE(component.DidAdFailedToLoad());
}

TEST_F(MarketingComponentTest, ShowingClosesIntoTheEmptyAdAndReportsTheClick) {
    EXPECT_EQ(Load(R"({"provider":"pellin","payload":{"load":"ok"}})"), std::vector<bool>{true});
    std::vector<bool> closed;
    EXPECT_TRUE(component.ShowAd([&](bool clicked) { closed.push_back(clicked); }));
    ScriptedAd& ad = *pellin->ads.back();
    EXPECT_TRUE(closed.empty());
    ad.onClick();
    ad.onClose();
    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_FALSE(component.IsAdLoaded()); // empty until the next reply
    // Nothing loaded: the empty ad closes at once, unclicked.
    EXPECT_FALSE(component.ShowAd([&](bool clicked) { closed.push_back(clicked); }));
    EXPECT_EQ(closed, (std::vector<bool>{true, false}));
}

TEST_F(MarketingComponentTest, AnAdClosedAfterANewerReplyDiscardsTheNewerAd) {
    Load(R"({"provider":"pellin","payload":{"load":"ok"}})");
    component.ShowAd(nullptr);
    EXPECT_EQ(Load(R"({"provider":"pellin","payload":{"load":"ok"}})"), std::vector<bool>{true});
    EXPECT_TRUE(component.IsAdLoaded());
    pellin->ads.front()->onClose();
    EXPECT_FALSE(component.IsAdLoaded());
}

TEST_F(MarketingComponentTest, AReplyAfterTheComponentIsGoneIsHarmless) {
    std::vector<bool> outcomes;
    {
        MarketingComponent shortLived({pellin}, networker, kServer, "quorvin-premium", "ios", "en");
        shortLived.LoadAd("A", {}, [&](bool loaded) { outcomes.push_back(loaded); });
    }
    networker->Answer(200, R"({"provider":"pellin","payload":{"load":"ok"}})");
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST_F(MarketingComponentTest, AClosedThrottleStopsBothRequests) {
    auto throttle = std::make_shared<Throttle>();
    component.SetThrottle(throttle);
    std::vector<bool> outcomes;
    component.LoadAd("A", {}, [&](bool loaded) { outcomes.push_back(loaded); });
    bool persistentAnswered = false;
    component.GetAds("home", {}, [&](auto) { persistentAnswered = true; });
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_TRUE(networker->calls.empty());
    EXPECT_FALSE(persistentAnswered);
    throttle->open = true;
    component.LoadAd("A", {}, nullptr);
    EXPECT_EQ(networker->calls.size(), 1u);
}

TEST_F(MarketingComponentTest, PersistentAdsArePostedForAndReadInOrder) {
    std::vector<std::vector<std::shared_ptr<PersistentAd>>> answers;
    auto ask = [&] {
        component.GetAds("home", {{"level", "3"}, {"coins", "1 000"}},
                         [&](std::vector<std::shared_ptr<PersistentAd>> ads) { answers.push_back(ads); });
    };
    ask();
    ASSERT_EQ(networker->calls.size(), 1u);
    EXPECT_EQ(networker->calls[0].method, "POST");
    EXPECT_EQ(networker->calls[0].url, "https://mkt.example/3/quorvin-premium/ios/en/home");
    EXPECT_EQ(networker->calls[0].body,
              "{\"game_variables\":{\"coins\":\"1 000\",\"level\":\"3\"},\"placement_type\":\"persistent-ads\"}\n");
    networker->Answer(200, R"({"ads":[
        {"payload":{"asset":"https://a.example/1.png","action":"open"},"id":"P1",
         "view_track":"https://t.example/v1","click_track":"https://t.example/c1"},
        {"payload":[1,2],"id":7,"view_track":"file:///etc/passwd"},
        "not an ad"]})");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 3u);
    EXPECT_EQ(answers[0][0]->GetAssetUrl(), "https://a.example/1.png");
    EXPECT_EQ(answers[0][0]->GetAction(), "open");
    EXPECT_EQ(answers[0][0]->GetId(), "P1");
    EXPECT_EQ(answers[0][1]->GetAssetUrl(), ""); // a payload that is no object gives nothing
    EXPECT_EQ(answers[0][1]->GetId(), "");       // nor does a number
    answers[0][0]->TrackView();
    answers[0][0]->TrackAction();
    answers[0][1]->TrackView(); // not a web address: nothing is posted
    answers[0][2]->TrackAction();
    EXPECT_EQ(networker->Posts(), (std::vector<std::string>{"https://mkt.example/3/quorvin-premium/ios/en/home",
                                                             "https://t.example/v1", "https://t.example/c1"}));

    // Unusable replies answer nothing; a usable one without ads answers none.
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{
             {500, R"({"ads":[]})"}, {200, "[]"}, {200, "{\"ads\":"}, {-1, ""}}) {
        ask();
        networker->Answer(status, body);
    }
    EXPECT_EQ(answers.size(), 1u);
    ask();
    networker->Answer(200, R"({"other":1})");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].empty());
}

TEST_F(MarketingComponentTest, FlagsReachEveryDriverAndOnlyTestAdsAreKept) {
    component.SetTestAdsEnabled(true);
    component.SetAgeVerified(true);
    component.SetUserConsent(false);
    component.SetTargetedMarketing(true);
    for (const auto& driver : {pellin, ima}) {
        EXPECT_EQ(driver->testAds, std::vector<bool>{true}) << driver->type;
        EXPECT_EQ(driver->ageVerified, std::vector<bool>{true}) << driver->type;
        EXPECT_EQ(driver->userConsent, std::vector<bool>{false}) << driver->type;
        EXPECT_EQ(driver->targetedMarketing, std::vector<bool>{true}) << driver->type;
    }
    EXPECT_TRUE(component.AreTestAdsEnabled());
}

TEST_F(MarketingComponentTest, ALaterDriverOfTheSameTypeReplacesTheEarlier) {
    auto second = std::make_shared<RecordingDriver>("pellin");
    MarketingComponent twice({pellin, second}, networker, kServer, "quorvin-premium", "ios", "en");
    twice.LoadAd("A", {}, nullptr);
    networker->Answer(200, R"({"provider":"pellin","payload":{"load":"ok"}})");
    EXPECT_TRUE(pellin->ads.empty());
    EXPECT_EQ(second->ads.size(), 1u);
}

} // namespace
} // namespace pellintest
