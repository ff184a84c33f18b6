/*
 * Holds the strings and plain value types that the ads code shares, with no logic beyond a
 * description lookup and one small construction helper. The texts themselves are compared and used
 * as map keys, so changing one changes behaviour wherever it is matched. Advertisement types
 * select a handler in the router and form the first part of a show id's key, while statuses decide
 * whether such an id is drawn, read or left out.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The ads module's vocabulary: named constants and the records that travel
// between the network managers, the router, the bus handler and the listener
// bridge. Dictionaries are JSON objects; a null dictionary means none.
namespace ulqads {

using Json = nlohmann::json;

// The factory files its managers in the router under four of these five type texts; banner it
// names only in the list given to the suppression-rule checker.
inline constexpr char UlqAds_AdvertisementType_Interstitial[] = "interstitial";
inline constexpr char UlqAds_AdvertisementType_RewardedInterstitial[] = "rewardedInterstitial";
inline constexpr char UlqAds_AdvertisementType_OfferWall[] = "offerWall";
inline constexpr char UlqAds_AdvertisementType_Banner[] = "banner";
inline constexpr char UlqAds_AdvertisementType_NativeAd[] = "nativeAd";
inline constexpr char UlqAds_Status_LoadStarted[] = "loadStarted";
inline constexpr char UlqAds_Status_LoadFinished[] = "loadFinished";
inline constexpr char UlqAds_Status_ShowBlocked[] = "showBlocked";
// This status makes trackIDFor store a new id; showFinished and contentUpdated read that id back,
// and the other statuses get an empty one.
inline constexpr char UlqAds_Status_ShowStarted[] = "showStarted";
inline constexpr char UlqAds_Status_ShowFinished[] = "showFinished";
inline constexpr char UlqAds_Status_ShowAttempt[] = "showAttempt";
inline constexpr char UlqAds_Status_Clicked[] = "clicked";
inline constexpr char UlqAds_Status_ContentUpdated[] = "contentUpdated";
inline constexpr char UlqAds_SingularAdRevenueReport[] = "singularAdRevenueReport";
inline constexpr char UlqAds_AdNetworkKeyName[] = "servedByAdNetwork";
inline constexpr char UlqAds_RevenueKeyName[] = "publisher_revenue";
inline constexpr char UlqAds_RevenuePrecisionKeyName[] = "precision";
inline constexpr char UlqAds_ErrorCodeKeyName[] = "errorCode";
inline constexpr char UlqAds_APPLOVIN_DIRECTSOLD[] = "APPLOVIN_DIRECTSOLD";
inline constexpr char KEY_FREQUENCY_REFRESH_REQUIRED[] = "frequencyRefreshRequired";
inline constexpr char KEY_GLOBAL_FREQUENCY_ADTYPE[] = "type";
inline constexpr char UlqAds_PluginType_SuppressionRule[] = "suppressionRule";
inline constexpr char UlqAdsDidSuppressionRuleStateChangedNotification[] =
    "ulqAdsDidSuppressionRuleStateChangedNotification";
inline constexpr char UlqAdsShowStartedNotification[] = "ulqAdsShowStartedNotificationNotification";
inline constexpr char UlqAds_ATT_Status_Authorized[] = "Authorized";
inline constexpr char UlqAds_ATT_Status_Denied[] = "Denied";
inline constexpr char UlqAds_ATT_Status_NotDetermined[] = "NotDetermined";
inline constexpr char UlqAds_ATT_Status_Restricted[] = "Restricted";
inline constexpr char UlqAds_MAX_Test_Mode_Network[] = "test_mode_network";
inline constexpr char UlqAds_SuppressionRuleChecker_TimeLastAdShown_Key[] = "timeLastAdShownKey";
inline constexpr char UlqAds_SuppressionRuleChecker_TimeAppLaunched_Key[] = "timeAppLaunchedKey";

// A platform error: domain, code, user information; the description sits in
// the user information under the localised-description key.
struct UlqAdsError {
    static constexpr char kLocalizedDescriptionKey[] = "NSLocalizedDescription";

    std::string domain;
    long code = 0;
    // Starts as an empty object, unlike the `extra` dictionaries below, which start as null.
    Json userInfo = Json::object();

    std::string localizedDescription() const;
};

// The numbers start at zero and the callback starts empty. Calling an empty std::function throws
// std::bad_function_call, so test getPixelData before use.
struct TextureInfo {
    std::vector<uint8_t> pixelData;
    std::string imageFilePath;
    int64_t size = 0;
    int64_t width = 0;
    int64_t height = 0;
    double aspectRatio = 0.0;
    double textureType = 0.0;
    // Delivers a pointer to the pixel bytes to the callback.
    std::function<void(const std::function<void(const uint8_t*)>&)> getPixelData;
};

struct UlqAdsPlacementEvent {
    std::string advertisementType;
    std::string placement;
    std::string status;
    // Empty means that no error came with the event, which differs from an error whose code is 0.
    std::optional<UlqAdsError> error;
    Json extra; // null: none
    std::string mediationNetwork;
    // Shared and read-only, so copies of the event refer to one texture instead of duplicating its
    // pixel bytes. Null when the event has none.
    std::shared_ptr<const TextureInfo> textureInfo;
};

struct UlqAdsReward {
    std::string identifier;
    std::string placement;
    std::string advertisementType;
    std::string item;
    int64_t amount = 0;
    std::string mediationNetwork;
};

struct UlqAdsCustomAction {
    std::string action;
    Json extra;
};

struct PlacementInfo {
    std::string source;
    std::string name;

    // The braces fill the fields by position, so reordering the two strings above would swap
    // source and name without a compile error.
    static PlacementInfo init(std::string source, std::string name) { return {std::move(source), std::move(name)}; }
};

} // namespace ulqads
