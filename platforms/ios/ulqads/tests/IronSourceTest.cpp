#include "platforms/ios/ulqads/AdNetworks/UlqAdsIronSourceAsMediation.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsIronSourceInterstitialManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsIronSourceRewardedInterstitialManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsMPMediationSettings.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"
#include "platforms/ios/ulqads/tests/NetworkTestKit.h"

#include "hostkit/adsim/IronSource.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/record/Record.h"

#include <nlohmann/json.hpp>

namespace ulqads::testing {
namespace {

namespace is = hostkit::adsim::ironsource;
namespace adsim = hostkit::adsim;

class IronSourceTest : public NetworkTest {
protected:
    // The SDK initialised by the first privacy status.
    void StartNetwork(const UlqAdsPrivacyStatus& status = {}) {
        UlqAdsIronSourceAsMediation::initialize("app-key", false, false, true, status)(status);
        Settle();
    }
    std::shared_ptr<UlqAdsIronSourceRewardedInterstitialManager> Rewarded() {
        auto m = UlqAdsIronSourceRewardedInterstitialManager::initWithUIViewControllerGetter(
            nullptr, Json{{"*", "rv"}}, "rv", Json::object(), Json(), ",", true, false, false, false, false, Json());
        m->setDelegate(delegate);
        return m;
    }
    std::shared_ptr<UlqAdsIronSourceInterstitialManager> Interstitial() {
        auto m = UlqAdsIronSourceInterstitialManager::initWithUIViewControllerGetter(nullptr, Json{{"*", "is"}}, "is",
                                                                                     false, false, false, Json());
        m->setDelegate(delegate);
        return m;
    }
    static size_t Recorded(const std::string& name) {
        size_t n = 0;
        for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.ironsource")) n += c.name == name;
        return n;
    }

};

TEST_F(IronSourceTest, PrivacyStatusSetsMetadataAndInitialisesOnce) {
    UlqAdsPrivacyStatus status;
    status.underAgeUser = true;
    auto handler = UlqAdsIronSourceAsMediation::initialize("app-key", true, false, false, status);
    handler(status);
    const size_t gateLines = LogLinesWith("Gate installed for").size();
    status.gdprApplies = true;
    status.hasConsent = false;
    handler(status);
    Settle();
    EXPECT_TRUE(LogLinesWith("Gate installed for").empty()) << "gates are installed once";
    EXPECT_TRUE(gateLines == 0 || gateLines == 30u) << gateLines;
    EXPECT_EQ(is::Initializations(), 1);
    EXPECT_EQ(is::MetaData("DT_COPPA"), "YES");
    EXPECT_EQ(is::MetaData("AdMob_TFCD"), "true");
    EXPECT_EQ(is::MetaData("Mintegral_COPPA"), "yes");
    EXPECT_FALSE(is::MetaData("do_not_sell"));
    EXPECT_EQ(is::Consent(), false) << "consent is set only where GDPR applies";
    for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.ironsource"))
        EXPECT_EQ(c.args.ToJson().dump().find("app-key"), std::string::npos) << c.name;
}

TEST_F(IronSourceTest, ConsentIsLeftAloneWhereGdprDoesNotApply) {
    StartNetwork();
    EXPECT_FALSE(is::Consent());
    EXPECT_EQ(is::MetaData("DT_COPPA"), "NO");
}

TEST_F(IronSourceTest, ADisabledNetworkInTheWaterfallIsSkipped) {
    StartNetwork();
    UlqAdsMPMediationSettings::sharedInstance().vungleEnabled = false;
    hostkit::settings::Override("sim.ads.ironsource.waterfall", Json::array({"Vungle", "AdMob"}));
    hostkit::record::Clear();
    auto m = Interstitial();
    m->load("interstitial", "p1", Json());
    Settle();
    EXPECT_EQ(Events(), std::vector<std::string>{"loadFinished p1"});
    bool refused = false;
    for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.ironsource")) {
        const hostkit::Value* network = c.args.Find("network");
        if (!network || network->AsText() != "Vungle") continue;
        EXPECT_EQ(c.name, "adapter.failed") << "Vungle itself is never reached";
        EXPECT_EQ(c.args.Find("code")->AsInt(), -1);
        EXPECT_EQ(c.args.Find("description")->AsText(), "[ulqads][IS]Vungle disabled");
        refused = true;
    }
    EXPECT_TRUE(refused);
}

TEST_F(IronSourceTest, RewardedShowSendsThePlayerDataAsServerParameters) {
    StartNetwork();
    auto m = Rewarded();
    m->load("rewardedInterstitial", "p1", Json());
    m->internal_setRazeData(std::string(R"({"playerId":"p1","level":3})"), Json());
    m->load("rewardedInterstitial", "p1", Json());
    ASSERT_TRUE(m->isLoaded("rewardedInterstitial", "p1", Json()));
    m->show("rewardedInterstitial", "p1", Json{{"customData", "abc"}});
    Settle();
    std::map<std::string, std::string> parameters = is::RewardedVideoServerParameters();
    EXPECT_EQ(parameters["gameData"], "YWJj");
    EXPECT_EQ(parameters["razeData"], "eyJwbGF5ZXJJZCI6InAxIiwibGV2ZWwiOjN9");
    EXPECT_EQ(is::DynamicUserId(), "eyJwbGF5ZXJJZCI6InAxIn0=");
    std::vector<std::string> expected{"loadStarted p1 [6 RazeData is empty.]", "loadFinished p1", "showAttempt p1",
                                      "showStarted p1", "singularAdRevenueReport ", "showFinished p1"};
    EXPECT_EQ(Events(), expected);
    ASSERT_EQ(delegate->Rewards().size(), 1u);
    EXPECT_EQ(delegate->Rewards()[0].placement, "p1");
    EXPECT_EQ(delegate->Rewards()[0].item, "Coins");
    EXPECT_EQ(Recorded("adQuality.sendCustomMediationRevenue"), 1u);
}

TEST_F(IronSourceTest, RewardedRefusalsAndShowFailure) {
    hostkit::settings::Override("sim.ads.ironsource.unknownPlacements", Json::array({"p2"}));
    StartNetwork();
    auto m = Rewarded();
    m->setUserIdentifier(std::string("raw-id"), Json());
    m->show("rewardedInterstitial", "p2", Json());
    is::Network().ScriptShow("rewarded", adsim::ShowOutcome::Failing(7, "x"));
    m->show("rewardedInterstitial", "p1", Json());
    Settle();
    std::vector<std::string> expected{"showStarted p2 [2 No reward for placement.]", "showAttempt p1",
                                      "showFinished p1 [3 Code: 7, message: x.]"};
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(delegate->Events().back().error->userInfo.value("errorCode", 0), 7);
    EXPECT_EQ(is::DynamicUserId(), "raw-id");
}

TEST_F(IronSourceTest, InterstitialShowFailureFreesTheNextShow) {
    StartNetwork();
    auto m = Interstitial();
    int notified = 0;
    hostkit::notify::Token token = hostkit::notify::Center::Default().Observe(
        UlqAdsDidSuppressionRuleStateChangedNotification, nullptr, [&](const hostkit::notify::Note&) { ++notified; });
    m->load("interstitial", "p1", Json());
    Settle();
    is::Network().ScriptShow("interstitial", adsim::ShowOutcome::Failing(-23, "no"));
    m->show("interstitial", "p1", Json());
    m->show("interstitial", "p1", Json());
    Settle();
    EXPECT_EQ(Recorded("showInterstitial"), 1u) << "a show while one runs is dropped";
    EXPECT_EQ(Events().back(), "showFinished p1 [3 no]");
    m->load("interstitial", "p1", Json());
    Settle();
    m->show("interstitial", "p1", Json());
    Settle();
    EXPECT_EQ(Events().back(), "showFinished p1");
    EXPECT_EQ(notified, 1) << "the impression posts the rule notification without impression data";
    hostkit::notify::Center::Default().Remove(token);
}

} // namespace
} // namespace ulqads::testing
