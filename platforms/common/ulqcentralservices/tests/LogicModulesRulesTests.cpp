#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/tests/LogicKit.h"

namespace ulqcentralservices {
namespace {

using Lines = std::vector<std::string>;

class ModulesRulesTest : public testing::RuleTest {};

TEST_F(ModulesRulesTest, RevenueRecordGoesToThreeModulesAtOnce) {
    Reset();
    Send("#csdk.ulqIAP.evt", "trackRevenue", "{}");
    const std::string empty = R"({"cumulativeSeconds": 0, "data": null, "hc": 0, "localizedCurrencyCode": "", "localizedPrice": 0, "missionID": "", "missionTier": "", "missionType": "", "price": 0, "sc": 0, "sku": ""})";
    EXPECT_EQ(Requests(), (Lines{"#csdk.ulqAnalytics logInAppPurchaseInUSD " + empty,
                                 "#csdk.ulqMarketing logInAppPurchaseInUSD " + empty,
                                 "#csdk.ulqAppTracking trackRevenue " + empty}));
    Send("#csdk.ulqIAP.evt", "trackRevenue",
         R"({"priceInUSD": "0.99", "localizedPrice": 1.5, "productId": "gold", "extra": {"mid": "m", "hc": 3, "tig": "x"}})");
    EXPECT_EQ(On("#csdk.ulqAnalytics"),
              Lines{R"(logInAppPurchaseInUSD {"cumulativeSeconds": 0, "data": {"hc": 3, "mid": "m", "tig": "x"}, "hc": 3, "localizedCurrencyCode": "", "localizedPrice": 1.5, "missionID": "m", "missionTier": "", "missionType": "", "price": 0, "sc": 0, "sku": "gold"})"});
    Send("#csdk.ulqIAP.evt", "productPrice", R"({"productId": "gold", "priceString": "1,99 €"})");
    Send("#csdk.ulqIAP.evt", "logEvent", R"({"e": 1})");
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.ulqCentralServices setIAPProdcut {"priceString": "1,99 €", "productId": "gold"})",
                                 R"(#csdk.ulqAnalytics logInAppPurchaseEvent {"e": 1})"}));
}

TEST_F(ModulesRulesTest, ConfigurationOfCustomerSupportLifecycleAndPurchaseModules) {
    Reset();
    Send("#csdk.qomobileLCM.evt", "configRequested", R"({"jsonConfig": "{}"})");
    Send("#csdk.ulqCustomerSupport.evt", "configRequested", "");
    Send("#csdk.ulqIAP.evt", "configRequested", R"({"jsonConfig": "i"})");
    Send("#csdk.ulqMarketing.evt", "configRequested", R"({"jsonConfig": "m"})");
    Send("#csdk.ulqCustomerSupport.evt", "other", "");
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.qomobileLCM reconfigure {"jsonConfig": "{}", "source": "app"})",
                                 R"(#csdk.ulqCustomerSupport reconfigure {"jsonConfig": "", "source": "app"})",
                                 R"(#csdk.ulqIAP reconfigure {"jsonConfig": "i", "source": "app"})",
                                 R"(#csdk.ulqMarketing reconfigure {"jsonConfig": "m", "source": "app"})"}));
}

TEST_F(ModulesRulesTest, MarketingAttributesInstallsPushTokenAndUserId) {
    Reset();
    Init("UlqCentralServices");
    Init("UlqAppTracking");
    Init("UlqCustomerSupport");
    Init("UlqMarketing");
    Send("#csdk.ulqCentralServices.evt", "userIDChanged", R"({"userID": "u", "shouldSync": false})");
    Requests();
    Send("#csdk.ulqMarketing.evt", "onSetUserAttribute", R"({"key": "vip", "value": 1, "type": "bool"})");
    Send("#csdk.ulqMarketing.evt", "logInstallEvent", R"({"deepLink": {"fullUrl": "x"}})");
    Send("#csdk.ulqMarketing.evt", "publishPushToken", R"({"pushToken": "tok"})");
    EXPECT_EQ(Requests(),
              (Lines{R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": "user", "name": "vip", "op": "upsert", "val": "", "valType": "bool"})",
                     R"(#csdk.ulqCustomerSupport setPushToken {"val": "tok"})",
                     R"(#csdk.ulqAppTracking setPushToken {"val": "tok"})",
                     R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": "device", "name": "device_token", "op": "upsert", "val": "tok", "valType": "string"})",
                     R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": "user", "name": "device_token", "op": "upsert", "val": "tok", "valType": "string"})"}));
    Send("#csdk.ulqMarketing.evt", "logInstallEvent", R"({"deepLink": {"fullUrl": "x_cross_promo"}})");
    EXPECT_EQ(On("#csdk.ulqCentralServices.profileService"),
              Lines{R"(updateValue {"assoc": "user", "name": "cross_promo_install", "op": "insert", "val": "true", "valType": "bool"})"});
    Send("#csdk.ulqMarketing.evt", "sendMarketingUserID", R"({"marketingUserID": "mu"})");
    EXPECT_EQ(logic->currentState().marketingUserId, "mu");
}

TEST_F(ModulesRulesTest, PinpointEventsWaitForTheUserAndAnalyticsOrCentralServices) {
    Reset();
    Send("#csdk.ulqMarketing.pinpoint.evt", "presentMarketingIAM", R"({"html": "<p>x</p>", "eventName": "e"})");
    Send("#csdk.ulqMarketing.pinpoint.evt", "sessionStart", R"({"a": 1, "userID": "old"})");
    Send("#csdk.ulqMarketing.pinpoint.evt", "custom", "[1]");
    Init("UlqAnalytics");
    Init("UlqCentralServices");
    EXPECT_TRUE(On("#csdk.ulqAnalytics.pinpoint").empty());
    Send("#csdk.ulqCentralServices.evt", "userIDChanged", R"({"userID": "u", "shouldSync": false})");
    const Lines requests = Requests();
    const Lines expected = {R"(#csdk.ulqAnalytics.pinpoint custom {"userID": "u"})",
                            R"(#csdk.ulqAnalytics.pinpoint sessionStart {"a": 1, "userID": "u"})",
                            R"(#csdk.ulqCentralServices presentMarketingIAM {"eventName": "e", "html": "<p>x</p>"})"};
    ASSERT_GE(requests.size(), expected.size());
    EXPECT_EQ(Lines(requests.begin(), requests.begin() + 3), expected);
}

} // namespace
} // namespace ulqcentralservices
