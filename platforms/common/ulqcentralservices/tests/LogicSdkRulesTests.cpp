#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/src/eventbus/logic_publishers.h"
#include "platforms/common/ulqcentralservices/tests/LogicKit.h"

namespace ulqcentralservices {
namespace {

using Lines = std::vector<std::string>;
using testing::RuleTest;

using testing::kCS;

std::string Version(const std::string& name, const std::string& version, const std::string& wendrel) {
    return R"(#csdk.ulqAnalytics logEvent {"data": {"WendrelVersion": ")" + wendrel + R"(", "version": ")" + version +
           R"("}, "st1": "SDK", "st2": "SDK_VERSION", "st3": ")" + name + R"("})";
}
std::string GetTag(const std::string& name, const std::string& current, bool local) {
    return R"(#csdk.ulqCentralServices.tags getTag {"currentTag": ")" + current + R"(", "local": )" +
           (local ? "true" : "false") + R"(, "name": ")" + name + R"("})";
}

class SdkRulesTest : public RuleTest {};

TEST_F(SdkRulesTest, AnalyticsStartSendsGetConfigThenEveryVersionNewestFirst) {
    Reset();
    Init("UlqIAP");
    Send(CH_SDK_EVT, "initialized", R"({"name": "UlqAds", "version": "2"})");
    EXPECT_TRUE(Requests().empty());
    Send(CH_SDK_EVT, "initialized", R"({"name": "UlqAnalytics", "version": "3", "WendrelVersion": "1.2"})");
    EXPECT_EQ(Requests(), (Lines{"#csdk.ulqAnalytics getConfig (null)", Version("UlqAnalytics", "3", "1.2"),
                                 Version("UlqAds", "2", "1.2"), Version("UlqIAP", "1", "1.2")}));
    EXPECT_TRUE(logic->currentState().analyticsReady && logic->currentState().adsReady && logic->currentState().iapReady);

    // No name: the version report goes out with an empty name, no flag moves.
    Send(CH_SDK_EVT, "initialized", "");
    EXPECT_EQ(Requests(), Lines{Version("", "", "1.2")});
    Send(CH_SDK_EVT, "destroyed", R"({"name": "UlqAds"})");
    EXPECT_FALSE(logic->currentState().adsReady);
    // What the analytics module reported goes with it.
    Set([](Logic::State& s) { s.analyticsDeviceId = "d1"; });
    Send(CH_SDK_EVT, "destroyed", R"({"name": "UlqAnalytics"})");
    EXPECT_FALSE(logic->currentState().analyticsReady);
    EXPECT_EQ(logic->currentState().analyticsDeviceId + logic->currentState().wendrelVersion, "");
}

TEST_F(SdkRulesTest, CentralServicesGetTheDeviceIdOnceItIsKnownAndOnlyOnce) {
    Reset();
    Init("UlqCentralServices");
    Init("UlqCentralServices"); // replaces the still-pending request (id 10)
    EXPECT_EQ(logic->pendingCount(), 3u); // two version reports, one id request
    Set([](Logic::State& s) { s.analyticsDeviceId = "d1"; });
    EXPECT_EQ(Requests(),
              Lines{R"(#csdk.ulqCentralServices setAnalyticsID {"key": "DEVICE_ANALYTICS", "value": "d1"})"});
}

TEST_F(SdkRulesTest, ConfigurationRequestsFollowPreloadingAndModuleFlags) {
    const std::string config = R"({\"k\": 1})";
    const std::string requested = R"({"jsonConfig": ")" + config + R"("})";
    struct Case {
        const char* name;
        std::function<void()> before;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"central services down: the own text comes back at once",
         [] {},
         {R"(#csdk.ulqCentralServices reconfigure {"jsonConfig": ")" + config + R"(", "source": "app"})"}},
        {"up with a device id: remote first, then local",
         [this] {
             Init("UlqCentralServices");
             Set([](Logic::State& s) { s.analyticsDeviceId = "d"; });
             Requests();
         },
         {GetTag("SDK_CONFIG_ULQCENTRALSERVICES", config, false), GetTag("SDK_CONFIG_ULQCENTRALSERVICES", config, true)}},
        {"preloaded: only the local lookup",
         [this] {
             Init("UlqCentralServices");
             Set([](Logic::State& s) { s.analyticsDeviceId = "d"; });
             Send(kCS, "configPreloaded",
                    R"({"tagName": "SDK_CONFIG_ULQCENTRALSERVICES", "success": true, "sdkName": "UlqCentralServices"})");
             Requests();
         },
         {GetTag("SDK_CONFIG_ULQCENTRALSERVICES", config, true)}},
        {"preloading failed: counts as not preloaded",
         [this] {
             Init("UlqCentralServices");
             Set([](Logic::State& s) { s.analyticsDeviceId = "d"; });
             Send(kCS, "configPreloaded", R"({"tagName": "SDK_CONFIG_ULQCENTRALSERVICES", "success": false})");
             Requests();
         },
         {GetTag("SDK_CONFIG_ULQCENTRALSERVICES", config, false), GetTag("SDK_CONFIG_ULQCENTRALSERVICES", config, true)}},
        {"preloading still running: nothing yet",
         [this] {
             Init("UlqCentralServices");
             Set([](Logic::State& s) {
                 s.analyticsDeviceId = "d";
                 s.configPreloadResults["SDK_CONFIG_ULQCENTRALSERVICES"] = "";
             });
             Requests();
         },
         {}},
        {"module destroyed after preloading: remote again",
         [this] {
             Init("UlqCentralServices");
             Set([](Logic::State& s) { s.analyticsDeviceId = "d"; });
             Send(kCS, "configPreloaded",
                    R"({"tagName": "SDK_CONFIG_ULQCENTRALSERVICES", "success": true, "sdkName": "UlqAds"})");
             Send(CH_SDK_EVT, "destroyed", R"({"name": "UlqAds"})");
             Requests();
         },
         {GetTag("SDK_CONFIG_ULQCENTRALSERVICES", config, false), GetTag("SDK_CONFIG_ULQCENTRALSERVICES", config, true)}},
    };
    for (const Case& c : cases) {
        Reset();
        c.before();
        Send(kCS, "configRequested", requested);
        EXPECT_EQ(Requests(), c.expected) << c.name;
    }
}

TEST_F(SdkRulesTest, PreloadRequestsEveryDebugTagInOrder) {
    Reset();
    Init("UlqCentralServices");
    Set([](Logic::State& s) { s.analyticsDeviceId = "d"; });
    Requests();
    Send(kCS, "preload", R"({"debugTags": ["A", 5, "B"]})");
    EXPECT_EQ(Requests(), (Lines{GetTag("A", "{}", false), GetTag("A", "{}", true), GetTag("B", "{}", false),
                                 GetTag("B", "{}", true)}));
    Send(kCS, "preload", R"({"debugTags": {"A": 1}})");
    EXPECT_TRUE(Requests().empty());
}

TEST_F(SdkRulesTest, ReceivedTagsGoToTheirModules) {
    Reset();
    const std::vector<std::pair<std::string, Lines>> cases = {
        {R"({"name": "SDK_CONFIG_ULQADS", "tag": "{\"a\": 1}", "source": "local", "resources": "{\"set\": \"x\"}"})",
         {R"(#csdk.ulqAds reconfigure {"jsonConfig": "{\"a\": 1}", "source": "local"})"}},
        {R"({"name": "SDK_CONFIG_ULQADS_RULES", "tag": "{\"r\": [1]}", "source": "remote", "resources": "{\"set\": \"x\"}"})",
         {R"(#csdk.ulqAds updateFrequency {"r": [1]})",
          R"(#csdk.ulqAnalytics logEvent {"data": {"resources": "{\"set\": \"x\"}"}, "n": "SDK_CONFIG_ULQADS_RULES", "st1": "P_ENG", "st2": "TAG", "st3": "RECEIVED"})"}},
        {R"({"name": "SDK_CONFIG_ULQADS_REWARD", "tag": "not json", "source": "remote", "resources": "{\"set\": 1}"})", {}},
        {R"({"name": "SDK_CONFIG_ULQAPPTRACKING_RULES", "tag": "[1, 2]", "source": "remote", "resources": "{\"payloads\": \"p\"}"})",
         {"#csdk.ulqAppTracking updateSkanConversionValue (null)",
          R"(#csdk.ulqAnalytics logEvent {"data": {"resources": "{\"payloads\": \"p\"}"}, "n": "SDK_CONFIG_ULQAPPTRACKING_RULES", "st1": "P_ENG", "st2": "TAG", "st3": "RECEIVED"})"}},
        {R"({"name": "CROSSPROMO_CAMPAIGN_CONFIGS", "tag": "{\"crossPromoDynamicLink\": {\"x\": 1}}", "source": "app"})",
         {R"(#csdk.ulqMarketing.crossPromo updateCrossPromoLinkInfo {"crossPromoDynamicLink": {"x": 1}})"}},
        {R"({"name": "CROSSPROMO_CAMPAIGN_CONFIGS", "tag": "{\"c\": 2}", "source": "app"})",
         {R"(#csdk.ulqAds updateCrossPromo {"c": 2})", R"(#csdk.ulqMarketing.crossPromo updateCrossPromoLinkInfo {"c": 2})"}},
        {R"({"name": "SDK_CONFIG_OSTRELLCM", "tag": "t", "source": "remote", "resources": "[]"})",
         {R"(#csdk.qomobileLCM reconfigure {"jsonConfig": "t", "source": "remote"})"}},
        {R"({"name": "UNKNOWN", "tag": "{}", "source": "app"})", {}},
        {R"({"name": ["SDK_CONFIG_ULQIAP"], "tag": 7})", {}},
    };
    for (const auto& [payload, expected] : cases) {
        Send(kCS, "tagReceived", payload);
        EXPECT_EQ(Requests(), expected) << payload;
    }
    Send(kCS, "payloadDownloaded", R"({"name": "T", "payloadMetadata": "{\"m\": 1}"})");
    EXPECT_EQ(Requests(), Lines{R"(#csdk.ulqAnalytics logEvent {"data": {"payloadMetadata": "{\"m\": 1}"}, "n": "T", "st1": "P_ENG", "st2": "PAYLOAD", "st3": "DOWNLOADED"})"});
}

TEST_F(SdkRulesTest, SharedPublishersWriteTheirPayloads) {
    publishRAZEUserIDChanged(bus, ulqeventbus_globalToken(), "p", "d", "g", "", "");
    publishRAZEUserIDChanged(bus, ulqeventbus_globalToken(), "p", "d", "g", "r", "s");
    publishAdConsentStatusUpdated(bus, ulqeventbus_globalToken(), true, true, false, true, false, true, false, 16, true,
                                  true);
    publishConsentStatusUpdatedToMarketing(bus, ulqeventbus_globalToken(), false, true, false, false, false, true);
    publishConsentStatusUpdatedToMarketing(bus, ulqeventbus_globalToken(), true, false, true, true, true, false);
    publishInAppMessageEventToUlqAnalytics(bus, ulqeventbus_globalToken(), "CLICKED", "", "", "", "");
    publishInAppMessageEventToUlqAnalytics(bus, ulqeventbus_globalToken(), "IMPRESSION", "c", "a", "e", "not json");
    const std::string ads = R"({"ageGateApplies": true, "ageOfUser": 16, "ccpaApplies": false, "ccpaOptOut": false, "gdprApplies": true, "hasConsent": true, "teen": true, "underAgeUser": false})";
    EXPECT_EQ(Requests(),
              (Lines{R"(#csdk.ulqAds setUserID {"id": "{\"analyticDeviceId\": \"d\", \"analyticGameName\": \"g\", \"playerId\": \"p\"}"})",
                     R"(#csdk.ulqAds setUserID {"id": "{\"analyticDeviceId\": \"d\", \"analyticGameName\": \"g\", \"playerId\": \"p\", \"revId\": \"r\", \"sessionId\": \"s\"}"})",
                     "#csdk.ulqAds updateGDPRConsentStatus " + ads,
                     R"(#csdk.ulqAppTracking updateGDPRConsentStatus {"ageGateApplies": true, "ageOfUser": 16, "ccpaApplies": true, "ccpaOptOut": false, "gdprApplies": true, "hasConsent": true, "qoTargetedMarketing": true, "teen": true, "underAgeUser": false})",
                     "#csdk.ulqCustomerSupport updateGDPRConsentStatus " + ads,
                     "#csdk.ulqAnalytics updateFirebaseAdsConsentStatus " + ads,
                     R"(#csdk.ulqMarketing setUserConsentAttributes {"internalTargetedAds": true})",
                     R"(#csdk.ulqMarketing setUserConsentAttributes {"hasConsent": false})",
                     R"(#csdk.ulqMarketing setUserConsentAttributes {"underAgeUser": true})",
                     R"(#csdk.ulqMarketing setUserConsentAttributes {"ccpaOptOut": true, "underAgeUser": true})",
                     R"(#csdk.ulqMarketing setUserConsentAttributes {"internalTargetedAds": false})",
                     R"(#csdk.ulqAnalytics logEvent {"data": {}, "st1": "IN_APP_MESSAGE", "st2": "CLICKED"})",
                     R"(#csdk.ulqAnalytics logEvent {"data": {"action": "a", "camp_id": "c", "event": "e", "treatments": null}, "st1": "IN_APP_MESSAGE", "st2": "IMPRESSION"})"}));
}

} // namespace
} // namespace ulqcentralservices
