#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/tests/LogicKit.h"

namespace ulqcentralservices {
namespace {

using Lines = std::vector<std::string>;

constexpr char kCP[] = "#csdk.ulqMarketing.crossPromo.evt";

class CrossPromoRulesTest : public testing::RuleTest {};

TEST(CrossPromoLinkTest, FirstVersionMarkInAnyOfTheFourPlaces) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"launchLink": {"query": {"utm_source": "xx_cross_promo_yy"}}})", true},
        {R"({"deepLink": {"query": {"utm_source": "cross_promo"}}})", true},
        {R"({"launchLink": {"fullUrl": "https://a/?cross_promo=1"}})", true},
        {R"({"deepLink": {"fullUrl": {"nested": "cross_promo"}}})", true},
        {R"({"deepLink": {"query": {"other": "cross_promo"}}})", false},
        {R"({"x": "cross_promo"})", false},
        {R"([1])", false},
    };
    for (const auto& [payload, expected] : cases) EXPECT_EQ(IsCrossPromoV1Link(Json::parse(payload)), expected) << payload;
}

TEST_F(CrossPromoRulesTest, InstallBeforeAnalyticsIsLoggedTwiceAndLinksTheAccounts) {
    Reset();
    Send(kCP, "logInstallEventV2",
         R"({"deepLink": {"query": {"is_cross_promo": "1", "userID": "su", "appID": "com.src", "utm_source": "camp",
             "deviceID": "", "utm_campaign": 5}}, "k": 1})");
    EXPECT_EQ(Requests(), Lines{R"(#csdk.ulqCentralServices crossPromoAccountLink {"srcBundleID": "com.src", "srcUserID": "su"})"});
    Set([](Logic::State& s) {
        s.analyticsDeviceId = "dev";
        s.userId = "u";
        s.advertisingId = "ad";
    });
    EXPECT_TRUE(Requests().empty());
    Init("UlqAnalytics");
    Init("UlqCentralServices");
    const std::string event =
        R"({"data": {"campaign_name": "camp", "deepLink": {"query": {"appID": "com.src", "deviceID": "", "is_cross_promo": "1", "userID": "su", "utm_campaign": 5, "utm_source": "camp"}}, "idfa": "ad", "k": 1, "sourceAppID": "com.src", "sourceUserID": "su"}, "st1": "SDK", "st2": "CROSS_PROMO", "st3": "INSTALL"})";
    const Lines requests = Requests();
    Lines logged, written;
    for (const std::string& line : requests) {
        if (line.rfind("#csdk.ulqAnalytics logEvent {\"data\": {\"campaign_name", 0) == 0) logged.push_back(line);
        if (line.rfind("#csdk.ulqCentralServices.profileService", 0) == 0) written.push_back(line);
    }
    EXPECT_EQ(logged, (Lines{"#csdk.ulqAnalytics logEvent " + event, "#csdk.ulqAnalytics logEvent " + event}));
    EXPECT_EQ(written,
              (Lines{R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": "device", "name": "cross_promo_install", "op": "insert", "val": "true", "valType": "bool"})",
                     R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": "user", "name": "cross_promo_install", "op": "insert", "val": "true", "valType": "bool"})"}));
}

TEST_F(CrossPromoRulesTest, WhichLinksStartTheInstallOrLaunchRule) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"(logInstallEventV2 {"deepLink": {"query": {"is_cross_promo": true}, "fullUrl": "x"}})", false},
        {R"(logInstallEventV2 {"deepLink": {"query": {"is_cross_promo": true}, "fullUrl": "a_cross_promo"}})", true},
        {R"(logLaunchEventV2 {"deepLink": {"fullUrl": "a_cross_promo"}})", false},
        {R"(logInstallEventV2 {"deepLink": {"query": {"disableV1": "1"}, "fullUrl": "cross_promo"}})", false},
        {R"(logLaunchEventV2 {"deepLink": {"query": {"is_cross_promo": "true"}}})", true},
    };
    for (const auto& [event, starts] : cases) {
        Reset();
        Init("UlqAnalytics");
        Set([](Logic::State& s) { s.userId = "u"; });
        Requests();
        const size_t space = event.find(' ');
        Send(kCP, event.substr(0, space), event.substr(space + 1));
        EXPECT_EQ(Requests().size(), starts ? 1u : 0u) << event;
    }
}

TEST_F(CrossPromoRulesTest, RelaunchForUserAddsTheUserId) {
    Reset();
    Init("UlqAnalytics");
    Set([](Logic::State& s) {
        s.userId = "u";
        s.androidId = "and";
    });
    Requests();
    Send(kCP, "logLaunchEventV2", R"({"deepLink": {"query": {"is_cross_promo": "true", "appID": "a"}}})");
    EXPECT_EQ(Requests(),
              Lines{R"(#csdk.ulqAnalytics logEvent {"data": {"android_id": "and", "deepLink": {"query": {"appID": "a", "is_cross_promo": "true"}}, "sourceAppID": "a", "ulqCentralServicesUserID": "u"}, "st1": "SDK", "st2": "CROSS_PROMO", "st3": "RELAUNCH"})"});
}

TEST_F(CrossPromoRulesTest, CampaignConfigurationOncePerSession) {
    Reset();
    Init("UlqCentralServices");
    Set([](Logic::State& s) {
        s.analyticsDeviceId = "d";
        s.userId = "u";
    });
    Requests();
    for (const char* session : {"A", "A", "B", "", ""})
        Send(kCP, "crossPromoDynamicLinkConfigRequested", std::string(R"({"sessionID": ")") + session + "\"}");
    EXPECT_EQ(On("#csdk.ulqCentralServices.tags"),
              Lines(4, R"(getTag {"currentTag": "{}", "local": false, "name": "CROSSPROMO_CAMPAIGN_CONFIGS"})"));
    EXPECT_EQ(logic->currentState().crossPromoConfigSessionId, "B");
}

TEST_F(CrossPromoRulesTest, ReadinessAnswersAndForwards) {
    Reset();
    Send(kCP, "crossPromoReady", "");
    Send(kCP, "crossPromoDisabled", "[1]");
    Send(kCP, "shareCrossPromoInfo", R"({"s": 1})");
    Send(kCP, "logCrossPromoBlocked", "[2]");
    Send(kCP, "responseCrossPromoTargetAppCheck", R"({"replyChannel": "#reply", "status": "ok"})");
    EXPECT_EQ(Requests(), (Lines{"#csdk.ulqCentralServices crossPromoReady {}", "#csdk.ulqCentralServices crossPromoDisabled {}",
                                 R"(#csdk.ulqAds updateCrossPromo {"s": 1})", "#csdk.ulqAnalytics logCrossPromoBlocked (null)",
                                 R"(#reply responseCrossPromoTargetAppCheck {"replyChannel": "#reply", "status": "ok"})"}));
    Send(kCP, "responseCrossPromoTargetAppCheck", R"({"status": "ok"})");
    const Lines errors = On(CHANNEL_EB_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("evt->channel can't be empty"), std::string::npos);
}

} // namespace
} // namespace ulqcentralservices
