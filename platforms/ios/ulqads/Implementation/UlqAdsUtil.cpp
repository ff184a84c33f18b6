/*
 * Gives the ads module its shared helpers, most of them stateless functions that turn bad or
 * missing input into an empty value instead of failing. The exceptions are the dictionaries kept
 * in the standard preferences and the loading indicator. The indicator is split in two: an atomic
 * flag that changes at once on the calling thread, and an overlay that is created and deleted only
 * in tasks posted to the main thread.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <sstream>

#include "hostkit/clock/Clock.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/device/Device.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/ui/Overlay.h"
#include "platforms/common/ulqcentralservices/src/util.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"

namespace ulqads {

std::string UlqAds_lowerCase(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would give where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

void UlqUtilLog(bool enabled, const std::string& message) {
    if (enabled) hostkit::log::Write(hostkit::log::Stream::System, "[UlqAds] " + message);
}

void UlqAds_logLine(const std::string& line) { hostkit::log::Write(hostkit::log::Stream::System, line); }

std::string UlqAds_uuid() { return hostkit::crypto::NewUuid().value_or(""); }

void UlqAds_sendPlacementEvent(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate,
                               const UlqAdsPlacementEvent& event) {
    if (delegate) delegate->onPlacementEvent(event);
}

UlqAdsPlacementEvent UlqAds_placementEvent(const std::string& advertisementType, const std::string& placement,
                                           const std::string& status, const std::string& mediationNetwork) {
    UlqAdsPlacementEvent event;
    event.advertisementType = advertisementType;
    event.placement = placement;
    event.status = status;
    event.mediationNetwork = mediationNetwork;
    return event;
}

std::optional<Json> UlqAds_parseJsonObject(const std::string& text) {
    // With exceptions turned off, a syntax error yields a discarded value, which becomes none. Any
    // valid JSON passes, so "[1]" gives an array and a caller that needs an object has to check.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<Json> UlqAds_parseJsonObjectFromNSData(const std::optional<std::vector<uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    return UlqAds_parseJsonObject(std::string(bytes->begin(), bytes->end()));
}

std::optional<std::string> UlqAds_jsonMinify(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return ulqcentralservices::minifyJSONString(*text);
}

std::string UlqAds_stringFromJsonDictionary(const Json& dictionary) {
    // The replace handler is needed because the default one throws on invalid UTF-8.
    return dictionary.dump(-1, ' ', false, Json::error_handler_t::replace);
}

UlqAdsError UlqAds_error(long code, const std::optional<std::string>& description) {
    Json info = Json::object();
    // Without a description the key is left out, so a reader can tell it from an empty text.
    if (description) info[UlqAdsError::kLocalizedDescriptionKey] = *description;
    return UlqAds_errorWithInfo(code, info);
}

UlqAdsError UlqAds_errorWithInfo(long code, const Json& userInfo) {
    // Anything but an object is replaced by an empty one, so the error's info can always be
    // searched by key.
    return UlqAdsError{UlqAds_ErrorDomain, code, userInfo.is_object() ? userInfo : Json::object()};
}

UlqAdsError UlqAdsDisabledAdNetworkError(const std::string& operation) {
    return UlqAdsError{"[ulqads]", 7,
                       Json{{UlqAdsError::kLocalizedDescriptionKey,
                             "Adnetwork disabled! Method " + operation + " has not been invoked"}}};
}

double UlqAds_currentEpochTime() { return hostkit::clock::WallSeconds(); }

namespace {
hostkit::prefs::Domain* standardDefaults() { return hostkit::prefs::Open("standard"); }
} // namespace

Json UlqAds_loadDictionaryFromFile(const std::string& key) {
    hostkit::prefs::Domain* defaults = standardDefaults();
    // No preferences domain, no stored value and a value of another type all end as a null object,
    // and so as an empty dictionary.
    const std::optional<hostkit::prefs::Value> stored = defaults ? defaults->Get(key) : std::nullopt;
    const auto* object = stored ? std::get_if<hostkit::prefs::Object>(&*stored) : nullptr;
    return object && object->json.is_object() ? object->json : Json::object();
}

// A value that is not an object is saved as an empty dictionary, replacing what was stored;
// without a preferences domain nothing is written.
void UlqAds_saveDictionaryToFile(const std::string& key, const Json& dictionary) {
    if (hostkit::prefs::Domain* defaults = standardDefaults())
        defaults->Set(key, hostkit::prefs::Object{dictionary.is_object() ? dictionary : Json::object()});
}

Json UlqAds_reverseMap(const Json& dictionary) {
    Json reversed = Json::object();
    if (!dictionary.is_object()) return reversed;
    // For {"a": "X", "b": "X", "c": 1} the result is {"X": "b"}: b overwrites a, and the number is
    // skipped.
    for (const auto& [key, value] : dictionary.items())
        if (value.is_string()) reversed[value.get<std::string>()] = key;
    return reversed;
}

UlqAdsReward UlqAds_toReward(const std::string& placement, const Json& settings) {
    UlqAdsReward reward;
    // Made anew on each call, so converting the same settings twice gives two different
    // identifiers.
    reward.identifier = UlqAds_uuid();
    reward.placement = placement;
    reward.advertisementType = UlqAds_AdvertisementType_RewardedInterstitial;
    reward.item = UlqAdsConfigUtil::getString(settings, "reward", std::string()).value_or("");
    reward.amount = static_cast<int32_t>(UlqAdsConfigUtil::int64At(settings, "amount"));
    return reward;
}

std::map<std::string, UlqAdsReward> UlqAds_getRewardList(const Json& rewards) {
    std::map<std::string, UlqAdsReward> list;
    if (!rewards.is_object()) return list;
    for (const auto& [placement, settings] : rewards.items()) list.emplace(placement, UlqAds_toReward(placement, settings));
    return list;
}

// The name is looked up in the mapping first. A text entry is the final name and keeps the given
// source; an object entry supplies reward, amount and hash; otherwise extra supplies them. For
// example, reward "gold", amount 5 and separator "_" give "gold_5", and if the mapping holds
// "gold_5": "P2" the result is "P2". With neither hash nor reward the name stays as given.
PlacementInfo UlqAds_getPlacement(const PlacementInfo& given, const Json& rewardMapping, const Json& extra,
                                  const std::string& separator) {
    PlacementInfo info = PlacementInfo::init(given.source, given.name);
    std::optional<Json> entry;
    if (rewardMapping.is_object()) {
        const auto found = rewardMapping.find(info.name);
        if (found != rewardMapping.end()) entry = *found;
    }
    if (entry && entry->is_string()) {
        info.name = entry->get<std::string>();
        return info;
    }
    // An entry that is neither text nor object, such as a number, is treated like a missing one.
    const Json& source = entry && entry->is_object() ? *entry : extra;
    const std::string reward = UlqAdsConfigUtil::getString(source, "reward", std::string()).value_or("");
    const int32_t amount = static_cast<int32_t>(UlqAdsConfigUtil::int64At(source, "amount"));
    const std::string hash = UlqAdsConfigUtil::getString(source, "hash", std::string()).value_or("");
    if (entry && entry->is_object())
        info.source = "SDK (kestrum)";
    else
        info.source = reward.empty() ? std::string() : std::string("APP");
    // A hash wins over the reward and is used as it is, without a second lookup.
    if (!hash.empty()) {
        info.name = hash;
    } else if (!reward.empty()) {
        info.name = reward + separator + std::to_string(amount);
        if (rewardMapping.is_object()) {
            // The composed name may itself be a key of the mapping, but only a text entry replaces
            // it here.
            const auto mapped = rewardMapping.find(info.name);
            if (mapped != rewardMapping.end() && mapped->is_string()) info.name = mapped->get<std::string>();
        }
    }
    return info;
}

namespace {
// The OS version as at least major.minor, compared numerically.
bool osVersionAtLeast(int major, int minor) {
    // The zeros stand in for missing parts: "17" reads as 17.0, and in "14.5.1" the last part is
    // ignored.
    int have[2] = {0, 0};
    std::istringstream in(hostkit::device::SystemVersion());
    char dot = 0;
    in >> have[0] >> dot >> have[1];
    // The minor number counts only when the majors are equal, so 15.0 satisfies 14.5 while 14.4
    // does not. Comparing numbers also puts 9 below 14, which comparing text would not.
    return have[0] > major || (have[0] == major && have[1] >= minor);
}
} // namespace

bool UlqAds_iOSVersionGreaterThanOrEqualIOS14() { return osVersionAtLeast(14, 0); }
bool UlqAds_iOSVersionGreaterThanOrEqualIOS14_5() { return osVersionAtLeast(14, 5); }

std::string UlqAds_getAppTrackingAuthorizationStatus() {
    // Checked first, so the status is not requested on a system without the tracking framework. A
    // status outside 0 to 3 gives the same "undefined".
    if (!hostkit::privacy::TrackingFrameworkPresent()) return "undefined";
    switch (hostkit::privacy::TrackingAuthorizationStatus()) {
    case 0: return UlqAds_ATT_Status_NotDetermined;
    case 1: return UlqAds_ATT_Status_Restricted;
    case 2: return UlqAds_ATT_Status_Denied;
    case 3: return UlqAds_ATT_Status_Authorized;
    default: return "undefined";
    }
}

namespace {
// Says whether the indicator is wanted; it can differ from gIndicator until the posted main thread
// tasks have run.
std::atomic<bool> gIndicatorVisible{false};
hostkit::ui::Overlay* gIndicator = nullptr; // main thread only
} // namespace

void UlqAds_showActivityIndicator(std::function<void()> action, hostkit::ui::ViewController* viewController) {
    // The exchange tests and sets in one step, so of several concurrent calls one posts the
    // overlay. The others return, and their actions are dropped.
    if (gIndicatorVisible.exchange(true)) return;
    hostkit::dispatch::Main().Async([action = std::move(action), viewController] {
        // Keeps a single overlay; creating another would overwrite the pointer and leak the first.
        if (gIndicator) return;
        // Only the raw pointer was captured, so the controller has to stay alive until this task
        // runs.
        hostkit::ui::View* over = viewController ? viewController->view() : &hostkit::ui::Window::Key();
        gIndicator = new hostkit::ui::Overlay(*over, action);
        gIndicator->StartAnimating();
    });
}

void UlqAds_hideActivityIndicator() {
    // Cleared before the view is gone, so UlqAds_isActivityIndicatorVisible answers false as soon
    // as this call returns, unless another show has followed.
    gIndicatorVisible = false;
    hostkit::dispatch::Main().Async([] {
        // Hiding when nothing is shown, or hiding twice, ends here.
        if (!gIndicator) return;
        gIndicator->StopAnimating();
        delete gIndicator; // leaves its superview
        gIndicator = nullptr;
    });
}

bool UlqAds_isActivityIndicatorVisible() { return gIndicatorVisible; }

UlqAdsSingleton& UlqAdsSingleton::sharedInstance() {
    // A function-local static is built once, on first use, even when several threads arrive
    // together.
    static UlqAdsSingleton instance;
    return instance;
}

bool UlqAds_isMAXTestPlacement(const std::string& placement) {
    const auto& names = UlqAdsSingleton::sharedInstance().testPlacementNames;
    // The listed names are in lower case, so lowering the argument makes the match ignore case:
    // "Unity" matches "unity".
    return std::find(names.begin(), names.end(), UlqAds_lowerCase(placement)) != names.end();
}

// "FAN" is lowered to "fan" and gives FACEBOOK_NETWORK, the same as "facebook". An unlisted name
// gets APPLOVIN_NETWORK instead of an error, so this cannot tell whether a name is a test
// placement; UlqAds_isMAXTestPlacement does. A name added to testPlacementNames needs an entry
// here too, or it gets that fallback.
std::string UlqAds_getMAXTestPlacement(const std::string& placement) {
    static const std::map<std::string, std::string> networks = {
        {"applovin", ""},
        {"facebook", "FACEBOOK_NETWORK"},
        {"fan", "FACEBOOK_NETWORK"},
        {"fyber", "FYBER_NETWORK"},
        {"googleadmanager", "GOOGLE_AD_MANAGER_NETWORK"},
        {"gam", "GOOGLE_AD_MANAGER_NETWORK"},
        {"ironsource", "IRONSOURCE_NETWORK"},
        {"mintegral", "MINTEGRAL_BIDDING"},
        {"tapjoy", "TAPJOY_NETWORK"},
        {"unity", "UNITY_NETWORK"},
        {"vungle", "VUNGLE_NETWORK"},
    };
    const auto found = networks.find(UlqAds_lowerCase(placement));
    return found == networks.end() ? "APPLOVIN_NETWORK" : found->second;
}

} // namespace ulqads
