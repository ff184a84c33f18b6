#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/tests/LogicKit.h"

namespace ulqcentralservices {
namespace {

using Lines = std::vector<std::string>;

constexpr char kProfile[] = "#csdk.ulqCentralServices.profileService.evt";
constexpr char kUlqId[] = "#csdk.ulqCentralServices.ulqId.evt";
constexpr char kTracking[] = "#csdk.ulqAppTracking.evt";

std::string SetWrite(const std::string& assoc, const std::string& name, const std::string& val) {
    return R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": ")" + assoc +
           R"(", "colType": "set", "name": ")" + name + R"(", "op": "append", "val": ")" + val +
           R"(", "valType": "string"})";
}

class ProfileTrackingRulesTest : public testing::RuleTest {
protected:
    void User(const std::string& id) {
        Send("#csdk.ulqCentralServices.evt", "userIDChanged", R"({"userID": ")" + id + R"(", "shouldSync": false})");
    }
};

TEST_F(ProfileTrackingRulesTest, ProfileAndIdentityReportsReachAnalytics) {
    Reset();
    Init("UlqAnalytics");
    Requests();
    Send(kProfile, "ppsValueUpdatedNoUser", R"({"name": "level", "val": "3", "userID": "stale"})");
    Send(kProfile, "ppsValueUpdatedNoUser", "[1]");
    Send(kUlqId, "addIdentity", R"({"idKey": "a"})");
    Send(kUlqId, "addIdentity", R"({"idKey": "b"})");
    Send(kProfile, "dpsValueUpdated", R"({"field": "tier", "val": "2"})");
    Send(kProfile, "ppsValueUpdated", R"({"field": "f"})");
    Send(kProfile, "unknown", "{}");
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.ulqAnalytics updateDPSValue {"field": "tier", "val": "2"})",
                                 R"(#csdk.ulqAnalytics updatePPSValue {"field": "f"})"}));
    User("u1");
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.ulqAnalytics addIdentity {"idKey": "b"})",
                                 R"(#csdk.ulqAnalytics addIdentity {"idKey": "a"})",
                                 R"(#csdk.ulqAnalytics updatePPSValue {"userID": "u1"})",
                                 R"(#csdk.ulqAnalytics updatePPSValue {"name": "level", "userID": "u1", "val": "3"})",
                                 R"(#csdk.ulqAnalytics setUserID {"id": "u1"})"}));
    Send(kUlqId, "crossPromoAccountLink", R"({"srcBundleID": "b", "srcUserID": "s"})");
    EXPECT_EQ(Requests(), Lines{R"(#csdk.ulqAnalytics crossPromoAccountLink {"srcBundleID": "b", "srcUserID": "s"})"});
}

TEST_F(ProfileTrackingRulesTest, TrackingFactsBecomeAttributesAndRecords) {
    Reset();
    Init("UlqAnalytics");
    Init("UlqCentralServices");
    Requests();
    Send(kTracking, "appTrackingDeviceID", R"({"id": "X", "sdkType": ""})");
    EXPECT_EQ(Requests(), (Lines{SetWrite("device", "appTrackingID", "X"), SetWrite("user", "appTrackingID", "X"),
                                 R"(#csdk.ulqAnalytics logEvent {"data": {"id": "X"}, "st1": "SDK", "st2": "APP_TRACKING_ID", "st3": null})"}));
    Send(kTracking, "appTrackingAttribution", R"({"campaign": null})");
    Send(kTracking, "appTrackingAttribution", "{}");
    Send(kTracking, "notificationDisabled", "{}");
    Send(kTracking, "publishSkanCV", R"({"modelName": "m"})");
    EXPECT_TRUE(Requests().empty());
    Send(kTracking, "appTrackingAttribution", R"({"campaign": "c"})");
    Send(kTracking, "notificationDisabled", R"({"id": "n"})");
    Send(kTracking, "publishSkanCV", R"({"skanCV": 12, "modelName": "m1", "eventName": "purchase"})");
    Send(kTracking, "logFirebaseEvent", R"({"eventName": "e", "p": 1})");
    Send(kTracking, "revenueReportingStatusUpdated", R"({"on": true})");
    EXPECT_EQ(Requests(),
              (Lines{SetWrite("device", "appTrackingCampaign", "c"), SetWrite("user", "appTrackingCampaign", "c"),
                     R"(#csdk.ulqAnalytics logEvent {"data": {"disabled": true, "id": "n"}, "st1": "SDK", "st2": "NOTIFICATION", "st3": "PUSH_NOTIFICATION_DISABLED"})",
                     R"(#csdk.ulqAnalytics logEvent {"n": "purchase", "st1": "SDK", "st2": "SKAN_CV", "st3": "m1", "v": 12})",
                     R"(#csdk.ulqAnalytics logFirebaseEvent {"eventName": "e", "p": 1})",
                     R"(#csdk.ulqCentralServices revenueReportingStatusUpdated {"on": true})"}));

    // Conversion events wait for the user id.
    Send(kTracking, "publishLogEvent", R"({"eventName": "level_5"})");
    EXPECT_TRUE(Requests().empty());
    User("u");
    EXPECT_EQ(Requests(), (Lines{SetWrite("device", "skan_events", "level_5"), SetWrite("user", "skan_events", "level_5"),
                                 R"(#csdk.ulqAnalytics setUserID {"id": "u"})"}));
}

TEST_F(ProfileTrackingRulesTest, RulesConfigurationComesOnlyAsTheRemoteTag) {
    Reset();
    Init("UlqCentralServices");
    Send(kTracking, "configRequested", R"({"jsonConfig": "{}"})");
    Send(kTracking, "rulesConfigRequested", R"({"eventConfig": "{\"r\": 1}"})");
    EXPECT_EQ(Requests(), Lines{R"(#csdk.ulqCentralServices.tags getTag {"currentTag": "{}", "local": true, "name": "SDK_CONFIG_ULQAPPTRACKING"})"});
    Set([](Logic::State& s) { s.analyticsDeviceId = "d"; });
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.ulqCentralServices.tags getTag {"currentTag": "{}", "local": false, "name": "SDK_CONFIG_ULQAPPTRACKING"})",
                                 R"(#csdk.ulqCentralServices setAnalyticsID {"key": "DEVICE_ANALYTICS", "value": "d"})"}));
    User("u");
    EXPECT_EQ(On("#csdk.ulqCentralServices.tags"),
              Lines{R"(getTag {"currentTag": "{\"r\": 1}", "local": false, "name": "SDK_CONFIG_ULQAPPTRACKING_RULES"})"});
}

} // namespace
} // namespace ulqcentralservices
