/*
 * Parses an ad-decision reply and builds from it an ad the caller can use without a null check.
 * CreateAd vets the reply and picks the list or single-ad form, createAdResponseFromJson has a
 * registered driver make each ad, and createFallbackAdAtIndex links the listed ones. The shared
 * mNoAd stands in wherever no ad can be made.
 */
#include "game/services/pellin/AdFactory.h"

#include <utility>
#include <vector>

#include <json/value.h>

#include "game/services/pellin/AdWrappers.h"
#include "game/services/pellin/PellinLog.h"
#include "game/services/pellin/PellinMarketingDriver.h"
#include "game/services/pellin/ServerJson.h"

namespace Tandrel::ServicePlatform {

AdFactory::AdFactory(std::shared_ptr<PellinNetworker> networker)
    : mNetworker(std::move(networker)), mNoAd(std::make_shared<NoAdImpl>()) {}

void AdFactory::RegisterProvider(const std::string& adType, std::shared_ptr<PellinMarketingDriver> driver) {
    // Registering a type again replaces its earlier driver.
    mProviders[adType] = std::move(driver);
}

std::shared_ptr<IAd> AdFactory::CreateAd(int status, const std::string& body) const {
    Json::Value root;
    if (body.empty() || status != 200 || !ServerJson::Parse(body, root) || !root.isObject()) {
        mFailedToLoad = true;
        return mNoAd;
    }
    mFailedToLoad = false;
    const Json::Value* ads = ServerJson::Member(root, "ads");
    // With "ads" missing, null or an empty array, the root object itself is read as the one ad.
    if (ads == nullptr || ads->empty()) return createAdResponseFromJson(root);
    return createFallbackAdAtIndex(*ads, 0);
}

std::shared_ptr<IAd> AdFactory::createFallbackAdAtIndex(const Json::Value& ads, unsigned int index) const {
    // Only an array lists ads; a string, a number or an object lists none.
    if (!ads.isArray() || index >= ads.size()) return mNoAd;
    Json::ArrayIndex end = ads.size();
    // The check above keeps index below the size, so the subtraction cannot wrap. For 40 ads from
    // index 0, end becomes 32 and 8 are dropped.
    if (end - index > kMaxAds) {
        PellinLog().Log(kLogWarn, "Pellin: reply lists %u ads; dropping all but the first %u", end - index, kMaxAds);
        end = index + kMaxAds;
    }
    // The drivers make the ads in the reply's order; the chain is then linked
    // from the last ad back, so that each ad holds its fallback.
    std::vector<std::shared_ptr<IAd>> made;
    made.reserve(end - index);
    for (Json::ArrayIndex i = index; i < end; ++i) made.push_back(createAdResponseFromJson(ads[i]));
    std::shared_ptr<IAd> chain = mNoAd;
    // For ads A and B, B is linked to mNoAd first and then A to B. An ad without a provider stays
    // in the chain as mNoAd, whose failed load moves on to the next link.
    for (auto ad = made.rbegin(); ad != made.rend(); ++ad)
        chain = std::make_shared<FallBackAdImpl>(std::move(*ad), std::move(chain));
    return chain;
}

std::shared_ptr<IAd> AdFactory::createAdResponseFromJson(const Json::Value& ad) const {
    const auto provider = mProviders.find(ServerJson::MemberText(ad, "provider"));
    if (provider == mProviders.end()) return mNoAd;
    std::map<std::string, std::string> params;
    if (const Json::Value* payload = ServerJson::Member(ad, "payload"); payload != nullptr && payload->isObject())
        for (auto it = payload->begin(); it != payload->end(); ++it) params[it.name()] = ServerJson::Text(&*it);
    // Written after the payload, so the ad's own fields replace payload entries of the same name.
    for (const char* name : {"view_track", "click_track", "id"}) params[name] = ServerJson::MemberText(ad, name);
    std::shared_ptr<IAd> driverAd = provider->second->CreateAd(params);
    if (!driverAd) return mNoAd;
    return std::make_shared<TrackedAd>(std::move(driverAd), params["view_track"],
                                       params["click_track"], mNetworker);
}

} // namespace Tandrel::ServicePlatform
