#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/tests/LogicKit.h"

namespace ulqcentralservices {
namespace {

using Lines = std::vector<std::string>;

using testing::kCS;
constexpr char kConsent[] =
    R"({"GDPRApplies": true, "targetedAdsAccepted": true, "ccpaAppliesForAds": false, "ccpaAppliesOutsideOfAds": true,
        "AgeGateApplies": false, "UnderAge": false, "AgeOfUser": 20, "Teen": false, "ATTApplies": true,
        "ATTAccepted": false, "qoTargetedMarketing": true})";

class CentralServicesRulesTest : public testing::RuleTest {
protected:
    // Every module up, with the ids the analytics rules would have stored.
    void AllUp() {
        for (const char* name : {"UlqAds", "UlqAnalytics", "UlqAppTracking", "UlqIAP", "UlqMarketing"}) Init(name);
        Set([](Logic::State& s) {
            s.analyticsAppName = "game";
            s.analyticsDeviceId = "dev";
        });
        Requests();
    }
};

TEST_F(CentralServicesRulesTest, ConsentWaitsForTheUserIdThenGoesToMarketingBeforeAds) {
    Reset();
    Init("UlqAds");
    Init("UlqMarketing");
    Send(kCS, "consentStatusUpdated", kConsent);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(logic->currentState().consentKnown && logic->currentState().attApplies);
    Send(kCS, "userIDChanged", R"({"userID": "u", "shouldSync": true})");
    const std::string ads = R"({"ageGateApplies": false, "ageOfUser": 20, "ccpaApplies": false, "ccpaOptOut": false, "gdprApplies": true, "hasConsent": true, "teen": false, "underAgeUser": false})";
    EXPECT_EQ(Requests(),
              (Lines{R"(#csdk.ulqMarketing setUserConsentAttributes {"hasConsent": true})",
                     R"(#csdk.ulqMarketing setUserConsentAttributes {"internalTargetedAds": true})",
                     "#csdk.ulqAds updateGDPRConsentStatus " + ads,
                     R"(#csdk.ulqAppTracking updateGDPRConsentStatus {"ageGateApplies": false, "ageOfUser": 20, "ccpaApplies": true, "ccpaOptOut": false, "gdprApplies": true, "hasConsent": true, "qoTargetedMarketing": true, "teen": false, "underAgeUser": false})",
                     "#csdk.ulqCustomerSupport updateGDPRConsentStatus " + ads,
                     "#csdk.ulqAnalytics updateFirebaseAdsConsentStatus " + ads,
                     R"(#csdk.ulqAnalytics setUserID {"id": "u"})"}));
    // A module that comes up later gets the consent that is known.
    Init("UlqAds");
    EXPECT_EQ(On("#csdk.ulqAds"), Lines{"updateGDPRConsentStatus " + ads});

    // The ids and the consent go with the services that reported them:
    // services started again report their own before anyone gets them.
    Send(CH_SDK_EVT, "destroyed", R"({"name": "UlqCentralServices"})");
    EXPECT_TRUE(logic->currentState().userId.empty());
    EXPECT_FALSE(logic->currentState().consentKnown || logic->currentState().attApplies);
    Init("UlqCentralServices");
    Init("UlqAds");
    EXPECT_TRUE(On("#csdk.ulqAds").empty());
}

TEST_F(CentralServicesRulesTest, UserIdReachesAdsOnlyWhenItShouldSync) {
    Reset();
    AllUp();
    Send(kCS, "userIDChanged", R"({"userID": "u1", "shouldSync": false})");
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.ulqAnalytics setUserID {"id": "u1"})",
                                 R"(#csdk.ulqAppTracking setUserID {"id": "u1"})"}));
    Send(kCS, "revID", R"({"revID": "R", "userID": "u1"})");
    EXPECT_TRUE(On("#csdk.ulqAds").empty());

    Reset();
    Init("UlqAds");
    Set([](Logic::State& s) { s.analyticsDeviceId = "dev"; });
    Send(kCS, "userIDChanged", R"({"userID": "u2", "shouldSync": true})");
    Send(kCS, "userIDChanged", R"({"userID": "u3", "shouldSync": true})");
    EXPECT_TRUE(On("#csdk.ulqAds").empty()); // waits for the analytics application name
    Set([](Logic::State& s) { s.analyticsAppName = "game"; });
    const Lines ads = On("#csdk.ulqAds");
    ASSERT_EQ(ads.size(), 3u); // each event's own id, newest first, then the one the ads start queued
    EXPECT_NE(ads[0].find(R"(\"playerId\": \"u3\")"), std::string::npos);
    EXPECT_NE(ads[1].find(R"(\"playerId\": \"u2\")"), std::string::npos);
    EXPECT_NE(ads[2].find(R"(\"playerId\": \"u3\")"), std::string::npos);
}

TEST_F(CentralServicesRulesTest, RevenueIdGoesToEveryModuleInOrder) {
    Reset();
    AllUp();
    Send(kCS, "userIDChanged", R"({"userID": "u", "shouldSync": true})");
    Set([](Logic::State& s) { s.marketingUserId = "u"; });
    Requests();
    Send(kCS, "revID", R"({"revID": "", "userID": "u"})");
    EXPECT_TRUE(Requests().empty());
    Send(kCS, "revID", R"({"revID": "R", "userID": "u", "initialPlatform": "android"})");
    EXPECT_EQ(Requests(),
              (Lines{R"(#csdk.ulqAnalytics setRevID {"initialPlatform": "android", "revID": "R", "synced": true, "userID": "u"})",
                     R"(#csdk.ulqAppTracking setRevID {"revID": "R"})",
                     R"(#csdk.ulqMarketing setIDsAsUserAttributes {"RevID": "R", "UlqAnalyticsID": "dev"})",
                     R"(#csdk.ulqAds setUserID {"id": "{\"analyticDeviceId\": \"dev\", \"analyticGameName\": \"game\", \"playerId\": \"u\", \"revId\": \"R\"}"})",
                     R"(#csdk.ulqIAP revenueID {"id": "R"})"}));
}

TEST_F(CentralServicesRulesTest, AgeAndTargetingAnswersWaitForAnalyticsAndTheUser) {
    Reset();
    Send(kCS, "qoTargetedMarketing", R"({"qoTargetedMarketing": true})");
    Send(kCS, "ageEvent",
         R"({"underAgeUser": "false", "preExistingUnderAgeUser": "true", "teen": "true", "monthOfBirth": "7x", "gdprApplies": "false"})");
    Send(kCS, "forcedAgeComplete", "{}");
    EXPECT_TRUE(logic->currentState().internalTargetedAds);
    Init("UlqAnalytics");
    Requests();
    Send(kCS, "userIDChanged", R"({"userID": "u", "shouldSync": false})");
    const auto write = [](const std::string& assoc, const std::string& name, const std::string& val,
                          const std::string& type, const std::string& op) {
        return R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": ")" + assoc + R"(", "name": ")" + name +
               R"(", "op": ")" + op + R"(", "val": ")" + val + R"(", "valType": ")" + type + R"("})";
    };
    EXPECT_EQ(Requests(), (Lines{write("device", "forced_age", "reset_completed", "string", "upsert"),
                                 write("device", "under_age_user", "false", "bool", "upsert"),
                                 write("device", "teen", "true", "bool", "upsert"),
                                 write("device", "month_of_birth", "7", "int", "insert"),
                                 write("user", "under_age_user", "false", "bool", "upsert"),
                                 write("user", "teen", "true", "bool", "upsert"),
                                 write("user", "month_of_birth", "7", "int", "insert"),
                                 write("device", "preexising_under_age_user", "true", "bool", "insert"),
                                 R"(#csdk.ulqMarketing setUserConsentAttributes {"month_of_birth": 7, "teen": "true"})",
                                 R"(#csdk.ulqAnalytics setUserConsentAttributes {"gdpr": "false", "teen": "true", "underAge": "false"})",
                                 R"(#csdk.ulqAnalytics setQoTargetedMarketing {"qoTargetedMarketing": true})",
                                 R"(#csdk.ulqAnalytics setUserID {"id": "u"})"}));
}

TEST_F(CentralServicesRulesTest, EventsForwardedAtOnceOrLoggedOnceAnalyticsIsUp) {
    Reset();
    const std::vector<std::pair<std::string, std::string>> atOnce = {
        {"marketingIAMClicked", R"({"eventName": "e", "campaign": "c", "treatment": "t"})"},
        {"offerWallPreLoad", R"({"event": "e", "id": "i", "placement": "p"})"},
        {"logCrossPromoShown", R"({"x": [1, 2]})"},
        {"logCareEvent", R"({"st2": "C_CSAT_SUBMIT", "data": {"rating": 4}})"},
        {"logCareEvent", R"({"st2": "C_CSAT_SUBMIT", "data": [1]})"},
    };
    for (const auto& [action, payload] : atOnce) Send(kCS, action, payload);
    EXPECT_EQ(Requests(),
              (Lines{R"(#csdk.ulqMarketing IAMAction {"campaign": "c", "eventName": "e", "treatment": "t", "type": "clicked"})",
                     R"(#csdk.ulqAnalytics logEvent {"data": {"campaign": "c", "eventName": "e", "treatment": "t"}, "st1": "IN_APP_MESSAGE", "st2": "MTK", "st3": "clicked"})",
                     R"(#csdk.ulqAds offerWallPreLoad {"event": "e", "id": "i", "placement": "p"})",
                     R"(#csdk.ulqAnalytics logCrossPromoShown {"x": [1, 2]})",
                     R"(#csdk.ulqCentralServices.profileService updateValue {"assoc": "user", "name": "csat_submit", "op": "upsert", "val": "4", "valType": "int"})"}));
    Send(kCS, "deviceInfo", R"({"deviceTier": 2, "cpuCoreCount": 1e30, "ramAmount": "lots", "cpuName": "c"})");
    Send(kCS, "deviceInfo", "");
    Send(kCS, "inAppMessageShown", R"({"evt": "e", "id": "i", "treatments": "{\"g\": 1}"})");
    Send(kCS, "consentEvent", R"({"placement": "p", "event": "shown", "type": "t", "source": "s", "data": [1]})");
    EXPECT_TRUE(Requests().empty());
    Init("UlqAnalytics");
    const Lines logged = On("#csdk.ulqAnalytics");
    EXPECT_EQ(logged, (Lines{"getConfig (null)",
                             R"(logEvent {"data": {"WendrelVersion": "", "version": "1"}, "st1": "SDK", "st2": "SDK_VERSION", "st3": "UlqAnalytics"})",
                             R"(logEvent {"data": [1], "n": "p", "st1": "s", "st2": "shown", "st3": "t"})",
                             R"(logEvent {"data": {"camp_id": "i", "event": "e", "treatments": {"g": 1}}, "st1": "IN_APP_MESSAGE", "st2": "IMPRESSION"})",
                             R"(logCpuEvent {"cores": 0, "cpu": "", "gpu_texture": "", "gpur": "", "gpuv": "", "ram": 0, "screen_size": "", "tier": 0, "tierfb": false})",
                             R"(logCpuEvent {"cores": 2147483647, "cpu": "c", "gpu_texture": "", "gpur": "", "gpuv": "", "ram": 0, "screen_size": "", "tier": 2, "tierfb": false})",
                             R"(logEvent {"data": {}, "st1": "CARE", "st2": "C_CSAT_SUBMIT"})",
                             R"(logEvent {"data": {"rating": 4}, "st1": "CARE", "st2": "C_CSAT_SUBMIT"})"}));
}

TEST_F(CentralServicesRulesTest, HostileMembersReadAsEmptyOrClamped) {
    Reset();
    Send(kCS, "consentStatusUpdated", R"({"GDPRApplies": "true", "AgeOfUser": -1e30, "UnderAge": 1, "Teen": [true]})");
    const Logic::State& state = logic->currentState();
    EXPECT_TRUE(state.consentKnown);
    EXPECT_FALSE(state.gdprApplies || state.underAge || state.teen);
    EXPECT_EQ(state.ageOfUser, INT32_MIN);
    Send(kCS, "userIDChanged", R"({"userID": {"id": "u"}, "shouldSync": "yes"})");
    EXPECT_EQ(logic->currentState().userId, "");
    EXPECT_FALSE(logic->currentState().userIdShouldSync);
    Send(kCS, "userIDChanged", "[1, 2]");
    Send(kCS, "revID", "\"text\"");
    Send(kCS, "unknownAction", "{}");
    EXPECT_EQ(Requests(), (Lines{R"(#csdk.ulqAnalytics setUserID {"id": ""})", R"(#csdk.ulqAnalytics setUserID {"id": ""})"}));
}

} // namespace
} // namespace ulqcentralservices
