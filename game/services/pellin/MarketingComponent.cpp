/*
 * Fetches ads from the server and hands them to the game. For a single ad, a GET reply goes
 * through the ad factory, the result is put in a shared holder and is then told to load; showing
 * and the loaded check work on whatever the holder contains. Lists of persistent ads come from a
 * separate POST and bypass the holder. Both requests ask the throttle first, and their reply
 * handlers capture shared objects instead of the component, so they may run after it is gone.
 */
#include "game/services/pellin/MarketingComponent.h"

#include <utility>

#include <json/value.h>
#include <json/writer.h>

#include "game/services/pellin/AdWrappers.h"
#include "game/services/pellin/PersistentAdImpl.h"
#include "game/services/pellin/ServerJson.h"
#include "hostkit/log/Redacted.h"
#include "hostkit/net/Net.h"

namespace Tandrel::ServicePlatform {

namespace {

// Appends the parameters as a query: path "p/" with a=1 and b=2 gives "p/?a=1&b=2". Without
// parameters the path comes back unchanged, with no trailing question mark.
std::string MakeUrl(const std::string& path, const Pellin::Params& params) {
    std::string url = path;
    char separator = '?';
    for (const auto& [key, value] : params) {
        url += separator;
        url += hostkit::net::PercentEncode(key);
        url += '=';
        url += hostkit::net::PercentEncode(value);
        separator = '&';
    }
    return url;
}

std::string PersistentAdsBody(const Pellin::Params& gameVariables) {
    Json::Value root(Json::objectValue);
    // Created explicitly as an object so that a request without variables sends {} and not null.
    Json::Value& variables = root["game_variables"] = Json::Value(Json::objectValue);
    for (const auto& [key, value] : gameVariables) variables[key] = value;
    root["placement_type"] = "persistent-ads";
    Json::StreamWriterBuilder builder;
    // An empty indentation puts the JSON on one line. With level=3 the body is
    // {"game_variables":{"level":"3"},"placement_type":"persistent-ads"} followed by a newline.
    builder["indentation"] = "";
    return Json::writeString(builder, root) + "\n";
}

std::vector<std::shared_ptr<PersistentAd>> PersistentAds(const Json::Value& root,
                                                         const std::shared_ptr<PellinNetworker>& networker) {
    std::vector<std::shared_ptr<PersistentAd>> ads;
    const Json::Value* list = ServerJson::Member(root, "ads");
    // A reply without an "ads" array counts as an empty list, not as a failure.
    if (list == nullptr || !list->isArray()) return ads;
    ads.reserve(list->size());
    for (const Json::Value& ad : *list) {
        const Json::Value* payload = ServerJson::Member(ad, "payload");
        // An entry without a payload still becomes an ad, with empty asset and action, so the
        // result has as many ads as the server's array and in the same order.
        ads.push_back(std::make_shared<PersistentAdImpl>(
            networker, payload ? ServerJson::MemberText(*payload, "asset") : std::string(),
            payload ? ServerJson::MemberText(*payload, "action") : std::string(), ServerJson::MemberText(ad, "id"),
            ServerJson::MemberText(ad, "view_track"), ServerJson::MemberText(ad, "click_track")));
    }
    return ads;
}

} // namespace

bool DefaultMarketingThrottle::CanMakePellinRequests() {
    // exchange() returns the previous value, so the warning is logged on the first call and
    // skipped on later ones.
    if (!mSaid.exchange(true))
        PellinLog().Log(kLogWarn, "Using Default Marketing Throttle implementation. Pellin will always be unthrottled!");
    return true;
}

std::unique_ptr<Pellin> Pellin::Create(std::vector<std::shared_ptr<PellinMarketingDriver>> drivers,
                                       std::shared_ptr<PellinNetworker> networker, const std::string& server,
                                       const std::string& appName, const std::string& platform,
                                       const std::string& language) {
    return std::make_unique<MarketingComponent>(std::move(drivers), std::move(networker), server, appName, platform,
                                                language);
}

// The networker is copied into its member before the factory takes the parameter by move; this
// relies on mNetworker being declared ahead of mAdFactory. The holder starts with the empty ad, so
// showing or checking before the first load needs no null test.
MarketingComponent::MarketingComponent(std::vector<std::shared_ptr<PellinMarketingDriver>> drivers,
                                       std::shared_ptr<PellinNetworker> networker, std::string server,
                                       std::string appName, std::string platform, std::string language)
    : mCurrentAd(std::make_shared<std::shared_ptr<IAd>>(std::make_shared<NoAdImpl>())),
      mThrottle(std::make_shared<DefaultMarketingThrottle>()), mNetworker(networker), mServer(std::move(server)),
      mAppName(std::move(appName)), mPlatform(std::move(platform)), mLanguage(std::move(language)),
      mAdFactory(std::move(networker)) {
    for (auto& driver : drivers) {
        if (!driver) continue;
        const std::string type = driver->GetAdType();
        // If two drivers report the same type, the later one replaces the earlier in this map, and
        // the settings below then reach the later one.
        mDrivers[type] = driver;
        mAdFactory.RegisterProvider(type, driver);
    }
}

// The server text must end with a slash, because the version digit is appended directly. Server
// "S/", app "game", platform "ios", language "en", placement "shop" and level=3 give
// "S/2/game/ios/en/shop/?level=3".
std::string MarketingComponent::makePellinRequestUrl(const std::string& placement, const Params& params) const {
    return MakeUrl(mServer + "2/" + mAppName + "/" + mPlatform + "/" + mLanguage + "/" +
                       hostkit::net::PercentEncode(placement) + "/",
                   params);
}

// Unlike the placement above, placementType is inserted as given, without percent-encoding.
std::string MarketingComponent::makePellinPersistentAdsRequestUrl(const std::string& placementType) const {
    return mServer + "3/" + mAppName + "/" + mPlatform + "/" + mLanguage + "/" + placementType;
}

void MarketingComponent::LoadAd(const std::string& placement, const Params& params,
                                std::function<void(bool)> onLoaded) {
    PellinLog log;
    log.Log(kLogInfo, "MarketingComponent::LoadAd() called. PlacementName: '%s'", placement.c_str());
    // A throttled load reports false before this method returns and leaves the current ad in
    // place.
    if (!mThrottle->CanMakePellinRequests()) {
        log.Log(kLogWarn, "MarketingComponent throttled off: skipping LoadAd");
        if (onLoaded) onLoaded(false);
        return;
    }
    log.Log(kLogDebug, "Pellin is not throttled, making request to pellin");
    const std::string url = makePellinRequestUrl(placement, params);
    log.Log(kLogDebug, "Pellin Calling: %s ", hostkit::log::RedactedQuery(url).c_str());
    // The handler keeps what it needs, not the component: a reply that comes
    // after the component is gone still has a place to put its ad.
    mNetworker->HttpGet(url, [factory = mAdFactory, onLoaded = std::move(onLoaded),
                              holder = mCurrentAd](int status, const std::string& body) {
        PellinLog().Log(kLogInfo,
                        "MarketingComponent::LoadAd():LoadComplete lambda called. inStatus: %d, inResponseBody: '%s'",
                        status, body.c_str());
        // The previous ad stays current until this reply arrives. The new one is stored before its
        // load starts, so a caller that checks or shows from within onLoaded already reaches the
        // new ad. The factory has to return an ad for failed statuses too, since the result is
        // used unchecked.
        std::shared_ptr<IAd> ad = factory.CreateAd(status, body);
        *holder = ad;
        ad->LoadAd(onLoaded);
    });
}

bool MarketingComponent::ShowAd(std::function<void(bool)> onClosed) {
    PellinLog().Log(kLogInfo, "MarketingComponent::ShowAd() called.");
    // This local reference keeps the ad alive while its own close handler replaces the holder's
    // content, which can happen inside Show().
    const std::shared_ptr<IAd> ad = *mCurrentAd;
    // Shared by both handlers: the click handler sets it and the close handler passes it on. An ad
    // clicked before closing gives onClosed(true); the empty ad closes at once and gives
    // onClosed(false).
    auto clicked = std::make_shared<bool>(false);
    return ad->Show(
        [holder = mCurrentAd, clicked, onClosed = std::move(onClosed)] {
            *holder = std::make_shared<NoAdImpl>();
            if (onClosed) onClosed(*clicked);
        },
        [clicked] { *clicked = true; });
}

// Needs no null check, as the holder begins with the empty ad and gets it back after a close.
bool MarketingComponent::IsAdLoaded() { return (*mCurrentAd)->IsAdLoaded(); }

void MarketingComponent::GetAds(std::string placementType, Params gameVariables,
                                std::function<void(std::vector<std::shared_ptr<PersistentAd>>)> onAds) {
    // Here the throttled case returns without calling onAds, whereas LoadAd reports false to its
    // caller.
    if (!mThrottle->CanMakePellinRequests()) {
        PellinLog().Log(kLogWarn, "MarketingComponent throttled off: skipping GetAds");
        return;
    }
    mNetworker->HttpPost(makePellinPersistentAdsRequestUrl(placementType), PersistentAdsBody(gameVariables),
                         [onAds = std::move(onAds), networker = mNetworker](int status, const std::string& body) {
                             Json::Value root;
                             // onAds hears nothing unless the status is exactly 200 and the body
                             // parses to a JSON object. Such an object without ads still produces
                             // a call, with an empty vector.
                             if (status != 200 || !ServerJson::Parse(body, root) || !root.isObject()) return;
                             if (onAds) onAds(PersistentAds(root, networker));
                         });
}

void MarketingComponent::SetTestAdsEnabled(bool enabled) {
    // Remembered here because AreTestAdsEnabled() answers from this flag and does not ask the
    // drivers, some of which ignore the setting.
    mTestAdsEnabled = enabled;
    for (auto& [type, driver] : mDrivers) driver->SetTestAdsEnabled(enabled);
}

void MarketingComponent::SetAgeVerified(bool verified) {
    for (auto& [type, driver] : mDrivers) driver->SetAgeVerified(verified);
}

void MarketingComponent::SetUserConsent(bool consent) {
    for (auto& [type, driver] : mDrivers) driver->SetUserConsent(consent);
}

void MarketingComponent::SetTargetedMarketing(bool targeted) {
    for (auto& [type, driver] : mDrivers) driver->SetTargetedMarketing(targeted);
}

} // namespace Tandrel::ServicePlatform
