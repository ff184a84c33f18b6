#include "platforms/ios/ulqads/AdNetworks/UlqAdsAppLovin.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsMAXInterstitialManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsMAXRewardedInterstitialManager.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"
#include "platforms/ios/ulqads/tests/NetworkTestKit.h"

#include "hostkit/notify/Notify.h"
#include "hostkit/record/Record.h"

namespace ulqads::testing {
namespace {

namespace max = hostkit::adsim::max;
namespace adsim = hostkit::adsim;

class MAXManagerTest : public NetworkTest {
protected:
    MAXManagerTest() {
        // The SDK set up and initialised, as the factory and the first privacy status leave it.
        UlqAdsAppLovin::initialize("sdk-key", false, true, false)(UlqAdsPrivacyStatus{});
        Settle();
        hostkit::record::Clear();
    }

    std::shared_ptr<UlqAdsMAXRewardedInterstitialManager> Rewarded(const Json& rewards = Json::object(),
                                                                   const Json& rules = Json()) {
        auto m = UlqAdsMAXRewardedInterstitialManager::initWithUIViewControllerGetter(
            nullptr, Json{{"*", "u1"}}, "u1", rewards, rules, ",", true, false, false, false, false, Json());
        m->setDelegate(delegate);
        return m;
    }
    std::shared_ptr<UlqAdsMAXInterstitialManager> Interstitial() {
        auto m = UlqAdsMAXInterstitialManager::initWithUIViewControllerGetter(nullptr, Json{{"*", "i1"}}, "i1", true,
                                                                              false, false, Json());
        m->setDelegate(delegate);
        return m;
    }
    static std::vector<hostkit::record::Call> SdkCalls(const std::string& name) {
        std::vector<hostkit::record::Call> calls;
        for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.max"))
            if (c.name == name) calls.push_back(c);
        return calls;
    }

};

TEST_F(MAXManagerTest, RewardedPathFromUserIdToReward) {
    auto m = Rewarded(Json{{"p1", {{"reward", "coins"}, {"amount", 50}}}});
    m->load("rewardedInterstitial", "p1", Json());
    EXPECT_EQ(Events(), std::vector<std::string>{"loadStarted p1 [6 UserId is empty.]"});
    EXPECT_TRUE(SdkCalls("rewarded.load").empty());

    m->internal_setRazeData(std::string(R"({"playerId":"p1","sessionId":"s1"})"), Json());
    EXPECT_EQ(UlqAdsAppLovin::sdk()->userIdentifier(), "eyJwbGF5ZXJJZCI6InAxIn0=");
    m->load("rewardedInterstitial", "p1", Json());
    Settle();
    EXPECT_EQ(Events().back(), "loadFinished p1");
    EXPECT_TRUE(m->isLoaded("rewardedInterstitial", "p1", Json()));

    max::Network().ScriptShow("u1", adsim::ShowOutcome::Rewarding(7));
    m->show("rewardedInterstitial", "p1", Json());
    Settle();
    std::vector<hostkit::record::Call> shows = SdkCalls("rewarded.show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].args.Find("placement")->AsText(), "coins,50");
    EXPECT_EQ(shows[0].args.Find("customData")->AsText(), "eyJjdXN0b21EYXRhIjoie1wic2Vzc2lvbklkXCI6XCJzMVwifSJ9");
    std::vector<std::string> expected{"loadStarted p1 [6 UserId is empty.]", "loadFinished p1", "showAttempt p1",
                                      "showStarted p1", "singularAdRevenueReport ", "showFinished p1"};
    EXPECT_EQ(Events(), expected);
    const UlqAdsPlacementEvent started = delegate->Events()[3];
    EXPECT_EQ(started.mediationNetwork, "MAX");
    EXPECT_EQ(started.extra.value("adNetwork", ""), "max");
    EXPECT_EQ(started.extra.value("max_show_placement", ""), "coins,50");
    ASSERT_EQ(delegate->Rewards().size(), 1u);
    EXPECT_EQ(delegate->Rewards()[0].item, "coins");
    EXPECT_EQ(delegate->Rewards()[0].amount, 50) << "the amount in the placement name wins";
    EXPECT_FALSE(m->isLoaded("rewardedInterstitial", "p1", Json()));
}

TEST_F(MAXManagerTest, RewardedFailuresReachTheDelegate) {
    auto m = Rewarded();
    m->setUserIdentifier(std::string("user"), Json());
    max::Network().ScriptLoad("u1", adsim::LoadOutcome::Failed(204, "No Fill", "w"));
    m->load("rewardedInterstitial", "p1", Json());
    m->load("rewardedInterstitial", "p2", Json());
    Settle();
    std::vector<UlqAdsPlacementEvent> events = delegate->Events();
    ASSERT_EQ(events.size(), 2u) << "every waiting placement is answered";
    EXPECT_EQ(events[0].error->localizedDescription(), "Code: 204, message: No Fill, waterfall: w.");
    EXPECT_EQ(events[0].error->code, 3);
    EXPECT_EQ(events[0].error->userInfo.value("errorCode", ""), "204");

    max::Network().ScriptLoad("u1", adsim::LoadOutcome::Unanswered());
    m->load("rewardedInterstitial", "p1", Json());
    Settle();
    EXPECT_EQ(delegate->Events().size(), 2u) << "an unanswered load leaves no event";
    m->load("rewardedInterstitial", "p1", Json());
    Settle();
    EXPECT_EQ(Events().back(), "loadFinished p1");

    max::Network().ScriptShow("u1", adsim::ShowOutcome::Failing(5, "boom"));
    m->show("rewardedInterstitial", "p1", Json());
    Settle();
    EXPECT_EQ(Events().back(), "showFinished p1 [3 Code: 5, message: boom.]");
}

TEST_F(MAXManagerTest, RewardWithoutAmountFallsBackOnTheDefaultReward) {
    for (bool withDefault : {true, false}) {
        SCOPED_TRACE(withDefault);
        adsim::testing::Reset();
        delegate = std::make_shared<RecordingDelegate>();
        Json rewards = withDefault ? Json{{"defaultReward", {{"reward", "gems"}, {"amount", 10}}}} : Json::object();
        auto m = Rewarded(rewards);
        m->setUserIdentifier(std::string("user"), Json());
        m->load("rewardedInterstitial", "p1", Json());
        Settle();
        max::Network().ScriptShow("u1", adsim::ShowOutcome::Rewarding(0, "x"));
        m->show("rewardedInterstitial", "p1", Json());
        Settle();
        if (withDefault) {
            ASSERT_EQ(delegate->Rewards().size(), 1u);
            EXPECT_EQ(delegate->Rewards()[0].item, "gems");
            EXPECT_EQ(delegate->Rewards()[0].amount, 10);
        } else {
            EXPECT_TRUE(delegate->Rewards().empty());
            EXPECT_EQ(LogLinesWith("Skipping reward callback").size(), 1u);
        }
    }
}

TEST_F(MAXManagerTest, PlacementAmountsAreRangeChecked) {
    const std::pair<const char*, int32_t> rows[] = {{"50", 50},          {" 7x", 7},          {"abc", 0},
                                                    {"-3", -3},          {"2147483647", 2147483647},
                                                    {"2147483648", 0},   {"99999999999999", 0}, {"", 0}};
    for (const auto& [text, amount] : rows) EXPECT_EQ(UlqAds_placementAmount(text), amount) << text;
}

TEST_F(MAXManagerTest, CappedPlacementIsToldLoadedWithTheCapError) {
    auto m = Rewarded(Json::object(), Json{{"rewardedInterstitial", {{"p1", {{"cap", 1}}}}}});
    m->setUserIdentifier(std::string("user"), Json());
    m->load("rewardedInterstitial", "p1", Json());
    Settle();
    m->show("rewardedInterstitial", "p1", Json());
    Settle();
    m->load("rewardedInterstitial", "p1", Json());
    Settle();
    EXPECT_EQ(Events().back(), "loadFinished p1 [6 FrequencyCap limit.]");
    EXPECT_TRUE(delegate->Events().back().extra.empty()) << "no global reset stamp, no refresh";
    EXPECT_TRUE(max::RewardedAd::shared("u1")->isReady());
    m->internal_updateAdsFrequency(Json{{"rewardedInterstitial", {{"p1", {{"cap", 1}}}}},
                                        {"type", {{"rewardedInterstitial", {{"resetTimeStamp", 1}}}}}});
    m->load("rewardedInterstitial", "p1", Json());
    EXPECT_EQ(delegate->Events().back().extra, (Json{{"frequencyRefreshRequired", true}}));
    EXPECT_FALSE(m->isLoaded("rewardedInterstitial", "p1", Json()));
    // A manager made again on the same data keeps the count.
    auto again = Rewarded(Json::object(), Json{{"rewardedInterstitial", {{"p1", {{"cap", 1}}}}}});
    EXPECT_TRUE(again->isCappedForPlacement("p1"));
}

TEST_F(MAXManagerTest, NoMappingAnswersWithoutReachingTheSdk) {
    auto m = UlqAdsMAXRewardedInterstitialManager::initWithUIViewControllerGetter(
        nullptr, Json{{"p1", "u1"}}, std::nullopt, Json::object(), Json(), ",", true, false, false, false, false,
        Json());
    m->setDelegate(delegate);
    m->setUserIdentifier(std::string("user"), Json());
    m->load("rewardedInterstitial", "other", Json());
    m->show("rewardedInterstitial", "other", Json());
    Settle();
    std::vector<std::string> expected{"loadStarted other [2 No mapping for placement.]",
                                      "showStarted other [2 No mapping for placement.]"};
    EXPECT_EQ(Events(), expected);
    EXPECT_TRUE(SdkCalls("rewarded.load").empty());
    EXPECT_TRUE(SdkCalls("rewarded.show").empty());
}

TEST_F(MAXManagerTest, RazeDataThatIsNoObjectChangesNothing) {
    auto m = Rewarded();
    for (const char* data : {"[1,2]", "{\"a\":", "\"text\"", ""}) m->internal_setRazeData(std::string(data), Json());
    m->load("rewardedInterstitial", "p1", Json());
    EXPECT_EQ(Events(), std::vector<std::string>{"loadStarted p1 [6 UserId is empty.]"});
}

TEST_F(MAXManagerTest, InterstitialShowsOneAtATimeAndPostsTheImpression) {
    auto m = Interstitial();
    double lastShown = 0;
    hostkit::notify::Token token = hostkit::notify::Center::Default().Observe(
        UlqAdsDidSuppressionRuleStateChangedNotification, nullptr, [&](const hostkit::notify::Note& note) {
            lastShown = note.userInfo.Find(UlqAds_SuppressionRuleChecker_TimeLastAdShown_Key)->AsDouble();
        });
    m->load("interstitial", "p1", Json());
    Settle();
    auto other = UlqAdsMAXInterstitialManager::initWithUIViewControllerGetter(nullptr, Json{{"*", "i2"}}, "i2", false,
                                                                              false, false, Json());
    m->show("interstitial", "p1", Json());
    m->show("interstitial", "p1", Json());
    Settle();
    EXPECT_EQ(SdkCalls("interstitial.show").size(), 1u) << "a show while one runs makes no SDK call";
    std::vector<std::string> expected{"loadFinished p1", "showStarted p1", "singularAdRevenueReport ",
                                      "showFinished p1"};
    EXPECT_EQ(Events(), expected);
    EXPECT_GT(lastShown, 0.0);
    hostkit::notify::Center::Default().Remove(token);

    max::Network().ScriptShow("i1", adsim::ShowOutcome::Failing(-23, "gone"));
    m->load("interstitial", "p1", Json());
    Settle();
    m->show("interstitial", "p1", Json());
    Settle();
    EXPECT_EQ(Events().back(), "showFinished p1 [3 gone]");
    m->load("interstitial", "p1", Json());
    Settle();
    m->show("interstitial", "p1", Json());
    Settle();
    EXPECT_EQ(Events().back(), "showFinished p1") << "a failed display frees the next show";
}

TEST_F(MAXManagerTest, CrossPromotionUnitServesItsPlacementUntilItsCapBlocks) {
    auto m = Interstitial();
    m->internal_updateCrossPromotion("interstitial", Json{{"p1", "x1"}}, Json{{"x1", {{"campaign_name", "c"}}}});
    m->internal_updateAdsFrequency(Json{{"interstitial", {{"p1", {{"crossPromo", {{"cap", 1}}}}}}}});
    EXPECT_EQ(m->placementToUnitId("p1"), "x1");
    EXPECT_EQ(m->placementToUnitId("p2"), "i1");
    max::Network().ScriptLoad("x1", adsim::LoadOutcome::FilledBy(UlqAds_APPLOVIN_DIRECTSOLD));
    m->load("interstitial", "p1", Json());
    Settle();
    EXPECT_TRUE(m->isCrossPromo("x1"));
    m->show("interstitial", "p1", Json());
    Settle();
    const UlqAdsPlacementEvent started = delegate->Events()[1];
    EXPECT_EQ(started.status, "showStarted");
    EXPECT_EQ(started.extra.value("isCrossPromo", 0), 1);
    EXPECT_EQ(started.extra.value("campaign_name", ""), "c");
    EXPECT_EQ(m->placementToUnitId("p1"), "i1") << "the cross-promotion cap got its rules and blocks now";
}

} // namespace
} // namespace ulqads::testing
