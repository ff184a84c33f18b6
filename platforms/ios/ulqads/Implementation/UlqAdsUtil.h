#pragma once

#include "platforms/ios/ulqads/UlqAdsConstants.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostkit::ui {
class ViewController;
}

// The ads module's free helpers: logging, errors, JSON parsing and printing,
// placement-event delivery, preference-backed dictionaries, reward and
// placement lookups, platform queries, the loading indicator and the test
// placements of the MAX network's test mode.
namespace ulqads {

class UlqAdsAdvertisingDelegate;

inline constexpr char UlqAds_ErrorDomain[] = "csdk.ulqads";

// The text with its ASCII letters in lower case (as the "en_US" locale does).
std::string UlqAds_lowerCase(std::string text);
// Writes "[UlqAds] <message>" when enabled. The message is data, never a format.
void UlqUtilLog(bool enabled, const std::string& message);
// Writes the line to the system log as it is.
void UlqAds_logLine(const std::string& line);
// A new random UUID in upper-case text form.
std::string UlqAds_uuid();
// Hands the event to the delegate when there is one.
void UlqAds_sendPlacementEvent(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate,
                               const UlqAdsPlacementEvent& event);
UlqAdsPlacementEvent UlqAds_placementEvent(const std::string& advertisementType, const std::string& placement,
                                           const std::string& status, const std::string& mediationNetwork);
// The JSON value of the text, or none when it does not parse.
std::optional<Json> UlqAds_parseJsonObject(const std::string& text);
std::optional<Json> UlqAds_parseJsonObjectFromNSData(const std::optional<std::vector<uint8_t>>& bytes);
// The text without white space and comments outside strings; none for none.
std::optional<std::string> UlqAds_jsonMinify(const std::optional<std::string>& text);
// The compact JSON text of a dictionary (invalid UTF-8 replaced).
std::string UlqAds_stringFromJsonDictionary(const Json& dictionary);
UlqAdsError UlqAds_error(long code, const std::optional<std::string>& description);
UlqAdsError UlqAds_errorWithInfo(long code, const Json& userInfo);
UlqAdsError UlqAdsDisabledAdNetworkError(const std::string& operation);
// The device clock (hostkit's one clock) in fractional seconds since 1970.
double UlqAds_currentEpochTime();
// The dictionary stored under the key in the standard preferences; an empty
// one when nothing (or no readable dictionary) is stored.
Json UlqAds_loadDictionaryFromFile(const std::string& key);
void UlqAds_saveDictionaryToFile(const std::string& key, const Json& dictionary);
// Each value (texts only) mapped to its key; the key enumerated last wins.
Json UlqAds_reverseMap(const Json& dictionary);
std::map<std::string, UlqAdsReward> UlqAds_getRewardList(const Json& rewards);
UlqAdsReward UlqAds_toReward(const std::string& placement, const Json& settings);
// The network placement of a rewarded show. The mapping is read as given: a
// caller whose mapping other threads change passes a copy taken under its lock.
PlacementInfo UlqAds_getPlacement(const PlacementInfo& info, const Json& rewardMapping, const Json& extra,
                                  const std::string& separator);
bool UlqAds_iOSVersionGreaterThanOrEqualIOS14();
bool UlqAds_iOSVersionGreaterThanOrEqualIOS14_5();
std::string UlqAds_getAppTrackingAuthorizationStatus();

// The loading indicator: shown over the controller's view (the key window
// when none is given); closing it runs the action. The visible flag changes
// on the caller's thread, the view on the main thread.
void UlqAds_showActivityIndicator(std::function<void()> action, hostkit::ui::ViewController* viewController);
void UlqAds_hideActivityIndicator();
bool UlqAds_isActivityIndicatorVisible();

class UlqAdsSingleton {
public:
    static UlqAdsSingleton& sharedInstance();
    const std::vector<std::string> testPlacementNames{"applovin", "facebook",   "fan",      "fyber",
                                                      "googleadmanager", "gam", "ironsource", "mintegral",
                                                      "tapjoy",   "unity",      "vungle"};
};
bool UlqAds_isMAXTestPlacement(const std::string& placement);
std::string UlqAds_getMAXTestPlacement(const std::string& placement);

template <class T>
struct UlqAds_WeakObjectHolder {
    static UlqAds_WeakObjectHolder initWithObject(const std::shared_ptr<T>& object) { return {object}; }
    std::weak_ptr<T> weakRef;
};

} // namespace ulqads
