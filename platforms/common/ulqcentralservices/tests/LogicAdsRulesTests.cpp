#include <gtest/gtest.h>

#include <cmath>

#include "hostkit/clock/Clock.h"
#include "hostkit/testing/Testing.h"
#include "platforms/common/ulqcentralservices/src/eventbus/logic_publishers.h"
#include "platforms/common/ulqcentralservices/tests/LogicKit.h"

namespace ulqcentralservices {
namespace {

using Lines = std::vector<std::string>;

constexpr char kAds[] = "#csdk.ulqAds.evt";

class AdsRulesTest : public testing::RuleTest {
protected:
    AdsRulesTest() { hostkit::testing::Reset(); } // the virtual clock: timestamps are known
    // The profile request of a timestamp value, without its channel.
    static std::string TimestampValue(const std::string& name) {
        const std::string now = std::to_string(int64_t(std::floor(hostkit::clock::WallSeconds())));
        return R"(updateValue {"assoc": "user", "name": ")" + name + R"(", "op": "upsert", "val": ")" + now +
               R"(", "valType": "timestamp"})";
    }
    static std::string Timestamp(const std::string& name) {
        return std::string(CH_ULQCENTRALSERVICES_PROFILESERVICE) + " " + TimestampValue(name);
    }
};

TEST(AdInfoTest, InfoObjectsFromAdPayloads) {
    const Json payload = Json::parse(R"({"placement": "p", "network": "n", "adType": "rewardedInterstitial",
        "extra": {"item": "coins", "amount": 5, "isCrossPromo": "x", "cid_key": 3, "campaign_name": "c",
                  "currency": "USD", "adgroup_name": "g", "publisher_revenue": 0.25, "other": [1]}})");
    EXPECT_EQ(dumpJSON(putAdvertisingInfo(payload)),
              R"({"ad_type": "rewardedInterstitial", "data": {"campaign_name": "c", "cid_key": "", "is_cross_promo": 0, "reward_amount": 5, "reward_item": "coins"}, "game_placement": "p", "network": "n"})");
    EXPECT_EQ(dumpJSON(putAdvertisingInfoAdShown(payload)),
              R"({"ad_type": "rewardedInterstitial", "data": {"campaign_name": "c", "cid_key": 3, "is_cross_promo": 0, "other": [1], "publisher_revenue": 0.25, "reward_amount": 5, "reward_item": "coins"}, "game_placement": "p", "network": "n", "pub_rev": 0.25})");
    EXPECT_EQ(dumpJSON(putAdvertisingInfo(Json())), "{}");
    EXPECT_EQ(dumpJSON(putAdvertisingInfo(Json::array())),
              R"({"ad_type": "", "data": {}, "game_placement": "", "network": ""})");
}

TEST_F(AdsRulesTest, LoadsShowsAndRewardsBecomeAnalyticsRecords) {
    Reset();
    Send(kAds, "advertisementFailedToLoad", R"({"placement": "p", "extra": {"errorCode": 7}})");
    Send(kAds, "advertisementLoaded", R"({"placement": "p"})");
    Send(kAds, "advertisementClicked", "");
    Send(kAds, "rewardReceived", R"({"placement": "p", "adType": "rv", "item": "gem", "amount": 2})");
    Send(kAds, "singularAdRevenueReport", R"({"r": 1})");
    Send(kAds, "crossPromoBlocked", R"({"b": 1})");
    EXPECT_EQ(Requests(),
              (Lines{R"(#csdk.ulqAnalytics logAdvertisementLoaded {"ad_type": "", "data": {}, "errorCode": "", "game_placement": "p", "network": "", "success": false})",
                     R"(#csdk.ulqAnalytics logAdvertisementLoaded {"ad_type": "", "data": {}, "game_placement": "p", "network": "", "success": true})",
                     "#csdk.ulqAnalytics logAdvertisementClicked {}",
                     R"(#csdk.ulqAnalytics logEvent {"data": {"ad_type": "rv", "data": {}, "game_placement": "p", "network": "", "reward_amount": 2, "reward_item": "gem"}, "n": "p", "st1": "AD", "st2": "AD_REWARD_RECEIVED", "st3": "rv"})",
                     R"(#csdk.ulqAppTracking singularAdRevenueReport {"r": 1})",
                     R"(#csdk.ulqAnalytics logCrossPromoBlocked {"b": 1})"}));
    Init("UlqCentralServices");
    EXPECT_EQ(On("#csdk.ulqCentralServices.profileService"), Lines{TimestampValue("RVConversionLastTs")});
}

TEST_F(AdsRulesTest, CrossPromotionShowsRecordTimesOnlyForInterstitialsMarkedOne) {
    Reset();
    Init("UlqCentralServices");
    Requests();
    const std::string shown = R"({"placement": "p", "adType": "rewardedInterstitial", "extra": {"isCrossPromo": 1}})";
    Send(kAds, "advertisementShown", shown);
    EXPECT_EQ(Requests(),
              (Lines{R"(#csdk.ulqAnalytics logAdvertisementShown {"ad_type": "rewardedInterstitial", "data": {"is_cross_promo": 1}, "game_placement": "p", "network": ""})",
                     Timestamp("lastCrossPromoShownTs"), Timestamp("p_PlacementShownTs"),
                     R"(#csdk.ulqMarketing.crossPromo showStartedCrossPromo {"adType": "rewardedInterstitial", "extra": {"isCrossPromo": 1}, "placement": "p"})",
                     R"(#csdk.ulqMarketing.crossPromo advertisementShown {"adType": "rewardedInterstitial", "extra": {"isCrossPromo": 1}, "placement": "p"})"}));
    for (const char* other : {R"({"adType": "banner", "extra": {"isCrossPromo": 1}})",
                              R"({"adType": "interstitial", "extra": {"isCrossPromo": true}})"}) {
        Send(kAds, "advertisementShown", other);
        EXPECT_EQ(Requests().size(), 2u) << other; // the analytics record and the forward only
    }
    Send(kAds, "advertisementDismissed", R"({"adType": "interstitial"})");
    EXPECT_EQ(Requests().size(), 2u);
    Send(kAds, "advertisementDismissed", R"({"adType": "rewardedInterstitial"})");
    EXPECT_EQ(On("#csdk.ulqCentralServices.profileService"), Lines{TimestampValue("RVDismissedLastTs")});
}

TEST_F(AdsRulesTest, ConfigurationRequestsOfTheAdsModule) {
    Reset();
    Init("UlqCentralServices");
    Set([](Logic::State& s) {
        s.analyticsDeviceId = "d";
        s.userId = "u";
    });
    Requests();
    Send(kAds, "rulesConfigRequested", R"({"sessionID": "s", "frequencyConfig": "{\"f\": 1}"})");
    Send(kAds, "rewardConfigRequested", R"({"rewardConfig": "r"})");
    EXPECT_EQ(On("#csdk.ulqCentralServices.tags"),
              (Lines{R"(getTag {"currentTag": "{}", "local": false, "name": "CROSSPROMO_CAMPAIGN_CONFIGS"})",
                     R"(getTag {"currentTag": "{\"f\": 1}", "local": false, "name": "SDK_CONFIG_ULQADS_RULES"})",
                     R"(getTag {"currentTag": "r", "local": false, "name": "SDK_CONFIG_ULQADS_REWARD"})"}));
}

} // namespace
} // namespace ulqcentralservices
