#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/tests/LogicKit.h"

namespace ulqcentralservices {
namespace {

using Lines = std::vector<std::string>;

constexpr char kAnalytics[] = "#csdk.ulqAnalytics.evt";
using testing::kCS;

class AnalyticsRulesTest : public testing::RuleTest {
protected:
    void UpWithUser(std::initializer_list<const char*> modules, bool sync = true) {
        for (const char* name : modules) Init(name);
        Send(kCS, "userIDChanged", std::string(R"({"userID": "u", "shouldSync": )") + (sync ? "true" : "false") + "}");
        Requests();
    }
};

TEST_F(AnalyticsRulesTest, DeviceIdReachesCentralServicesMarketingAndIAP) {
    Reset();
    Init("UlqCentralServices");
    Init("UlqMarketing");
    Init("UlqIAP");
    Send(kAnalytics, "analyticsDeviceID", R"({"id": ""})");
    EXPECT_TRUE(Requests().empty());
    Send(kAnalytics, "config", R"({"env": "prod"})"); // no application name: IAP waits
    Send(kAnalytics, "analyticsDeviceID", R"({"id": "d1"})");
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.ulqMarketing deviceID {"deviceID": "d1"})",
                                 R"(#csdk.ulqMarketing.crossPromo deviceID {"deviceID": "d1"})",
                                 R"(#csdk.ulqMarketing deviceID {"deviceID": "d1"})",
                                 R"(#csdk.ulqMarketing.crossPromo deviceID {"deviceID": "d1"})",
                                 R"(#csdk.ulqCentralServices setAnalyticsID {"key": "DEVICE_ANALYTICS", "value": "d1"})"}));
    Send(kAnalytics, "config", R"({"appName": "game", "env": "prod"})");
    EXPECT_EQ(Requests(), (Lines(2, R"(#csdk.ulqIAP setAnalyticsData {"analyticsApplicationName": "game", "analyticsDeviceId": "d1", "analyticsEnvironment": "prod"})")));
}

TEST_F(AnalyticsRulesTest, RevenueIdFromAnalyticsAsksCentralServicesAndReachesAdsAndIAP) {
    Reset();
    UpWithUser({"UlqAds", "UlqIAP"});
    Send(kAnalytics, "userIDChanged", R"({"userID": "u", "alias": true})");
    EXPECT_TRUE(Requests().empty());
    Send(kAnalytics, "config", R"({"appName": "game"})");
    Send(kAnalytics, "analyticsDeviceID", R"({"id": "d"})");
    Requests();
    Send(kAnalytics, "userIDChanged", R"({"userID": "u", "revID": "R", "alias": true})");
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.ulqIAP revenueID {"id": "R"})",
                                 R"(#csdk.ulqAds setUserID {"id": "{\"analyticDeviceId\": \"d\", \"analyticGameName\": \"game\", \"playerId\": \"u\", \"revId\": \"R\"}"})"}));
    Init("UlqCentralServices");
    EXPECT_EQ(On("#csdk.ulqCentralServices"), (Lines{R"(setAnalyticsID {"key": "DEVICE_ANALYTICS", "value": "d"})",
                                                      R"(queryRevID {"alias": true, "revID": "R", "userID": "u"})"}));
}

TEST_F(AnalyticsRulesTest, SessionIdsGoOutWithTheLatestValue) {
    Reset();
    UpWithUser({"UlqCentralServices"});
    Send(kAnalytics, "sessionID", R"({"id": ""})");
    Send(kAnalytics, "sessionID", R"({"id": "s1"})");
    Send(kAnalytics, "sessionID", R"({"id": "s2"})");
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.ulqCentralServices sessionID {"id": "s1"})",
                                 R"(#csdk.ulqCentralServices sessionID {"id": "s2"})"}));
    Init("UlqAds");
    EXPECT_EQ(On("#csdk.ulqAds"), (Lines(2, R"(sessionID {"id": "s2"})")));
    Init("UlqMarketing");
    EXPECT_EQ(On("#csdk.ulqMarketing.crossPromo"), (Lines(2, R"(sessionID {"id": "s2"})")));
}

TEST_F(AnalyticsRulesTest, PushTokenGoesToEveryModuleThatNeedsIt) {
    Reset();
    UpWithUser({"UlqCentralServices", "UlqAppTracking", "UlqCustomerSupport", "UlqMarketing"});
    Send(kAnalytics, "publishPushToken", "{}");
    Send(kAnalytics, "publishPushToken", R"({"pushToken": null})");
    EXPECT_TRUE(Requests().empty());
    Send(kAnalytics, "publishPushToken", R"({"pushToken": 42})");
    EXPECT_EQ(Requests(),
              (Lines{R"(#csdk.ulqMarketing.pinpoint setPushToken {"userID": "u", "val": ""})",
                     R"(#csdk.ulqCustomerSupport setPushToken {"val": ""})",
                     R"(#csdk.ulqAppTracking setPushToken {"val": ""})",
                     R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": "device", "name": "device_token", "op": "upsert", "val": "", "valType": "string"})",
                     R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": "user", "name": "device_token", "op": "upsert", "val": "", "valType": "string"})"}));
}

TEST_F(AnalyticsRulesTest, FirebaseTargetingAndForwardedRequests) {
    Reset();
    Send(kAnalytics, "firebaseInitialized", "");
    Send(kAnalytics, "firebaseInitialized", "");
    Send(kAnalytics, "internalTargetedAdsOff", "");
    Send(kAnalytics, "recordAnalyticsRequest", R"({"fieldName": "f"})");
    Send(kAnalytics, "logCrosspromoImpression", R"({"p": 1})");
    Send(kAnalytics, "advertisingID", R"({"id": "ad"})");
    Send(kAnalytics, "androidID", R"({"id": "an"})");
    EXPECT_EQ(Requests(), Lines{R"(#csdk.ulqCentralServices logCrosspromoImpression {"p": 1})"});
    EXPECT_EQ(logic->currentState().advertisingId, "ad");
    EXPECT_EQ(logic->currentState().androidId, "an");
    Init("UlqMarketing");
    EXPECT_EQ(On("#csdk.ulqMarketing"), (Lines(2, "firebaseInitialized (null)")));
    Init("UlqCentralServices");
    EXPECT_EQ(On("#csdk.ulqCentralServices"), Lines{R"(recordAnalyticsRequest {"fieldName": "f"})"});
    Init("UlqAppTracking");
    Send(kCS, "userIDChanged", R"({"userID": "u", "shouldSync": false})");
    EXPECT_TRUE(On("#csdk.ulqMarketing").empty()); // the consent is not known yet
    Send(kCS, "consentStatusUpdated", R"({"qoTargetedMarketing": true})");
    Send(kAnalytics, "internalTargetedAdsOn", "");
    const Lines tracking = On("#csdk.ulqAppTracking");
    ASSERT_FALSE(tracking.empty());
    EXPECT_EQ(tracking.front(),
              R"(updateGDPRConsentStatus {"ageGateApplies": false, "ccpaApplies": false, "ccpaOptOut": true, "gdprApplies": false, "hasConsent": false, "qoTargetedMarketing": true, "teen": false, "underAgeUser": false})");
}

} // namespace
} // namespace ulqcentralservices
