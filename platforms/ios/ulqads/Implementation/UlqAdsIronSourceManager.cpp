/*
 * Holds what the ironSource managers share: choosing the ad unit for a placement, delivering
 * events to a weakly held delegate, and turning the SDK's impression data into started and revenue
 * events. SDK callbacks go through onMain, which moves them to the main queue and drops them if
 * the manager is gone. mLock guards the delegate, the cross promotions and the showing placement;
 * delegate() returns before an event is sent, so the lock is not held during delivery.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsIronSourceManager.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsIronSourceAsMediation.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsSingularRevenue.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/dispatch/Dispatch.h"

namespace ulqads {

namespace is = hostkit::adsim::ironsource;

UlqAdsIronSourceManager::UlqAdsIronSourceManager(std::string advertisementType, std::string impressionKind,
                                                 std::function<void*()> getter, const Json& placementMapping,
                                                 std::optional<std::string> defaultUnit, bool sendImpressionData,
                                                 bool ignoreFrequencyCapping, std::unique_ptr<UlqAdsBlocker> cap,
                                                 std::unique_ptr<UlqAdsBlocker> crossPromoCap)
    : mAdvertisementType(std::move(advertisementType)),
      mImpressionKind(std::move(impressionKind)),
      uiViewControllerGetter(std::move(getter)),
      placementToAdUnit(placementMapping.is_object() ? placementMapping : Json::object()),
      adUnitToPlacement(UlqAds_reverseMap(placementToAdUnit)),
      defaultAdUnit(std::move(defaultUnit)),
      shouldSendImpressionData(sendImpressionData),
      frequencyCap(std::move(cap)),
      frequencyCapCrossPromo(std::move(crossPromoCap)),
      isLoadedIgnoreFrequencyCapping(ignoreFrequencyCapping) {}

UlqAdsIronSourceManager::~UlqAdsIronSourceManager() { is::RemoveImpressionDataDelegate(this); }

// Needs a shared_ptr owner, so it cannot be called from a constructor.
void UlqAdsIronSourceManager::registerForImpressions() { is::AddImpressionDataDelegate(shared_from_this()); }

void UlqAdsIronSourceManager::enableDebug() {
    std::lock_guard lock(mLock);
    debugEnabled = true;
}

// Tries the cross-promotion unit first, then the placement's own unit, then the default. Example:
// with "shop" mapped to "u1" and cross-promoted as "x1", the result is "x1" until the
// cross-promotion cap blocks "shop", then "u1". An unmapped placement gets the default unit, or
// none if that was not given.
std::optional<std::string> UlqAdsIronSourceManager::placementToUnitId(const std::string& placement) {
    std::string unit;
    {
        std::lock_guard lock(mLock);
        auto it = crossPromotions.find(placement);
        if (it != crossPromotions.end() && it->is_string()) unit = it->get<std::string>();
    }
    if (!unit.empty() && !frequencyCapCrossPromo->shouldBlockPlacement(placement)) return unit;
    auto it = placementToAdUnit.find(placement);
    if (it != placementToAdUnit.end() && it->is_string()) return it->get<std::string>();
    return defaultAdUnit;
}

// Replaces the whole mapping and does not merge, so an empty or non-object value ends cross
// promotion. The ad type is not looked at.
void UlqAdsIronSourceManager::internal_updateCrossPromotion(const std::string&, const Json& placementMapping,
                                                            const Json&) {
    std::lock_guard lock(mLock);
    crossPromotions = placementMapping.is_object() ? placementMapping : Json::object();
}

std::shared_ptr<UlqAdsAdvertisingDelegate> UlqAdsIronSourceManager::delegate() {
    std::lock_guard lock(mLock);
    return mDelegate.lock();
}

void UlqAdsIronSourceManager::setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& d) {
    std::lock_guard lock(mLock);
    mDelegate = d;
}

UlqAdsPlacementEvent UlqAdsIronSourceManager::event(const std::string& placement, const std::string& status) const {
    return UlqAds_placementEvent(mAdvertisementType, placement, status, "ironSource");
}

void UlqAdsIronSourceManager::send(const UlqAdsPlacementEvent& e) { UlqAds_sendPlacementEvent(delegate(), e); }

// The queued work holds only a weak pointer, so it does not prolong the manager's life; the shared
// pointer taken when it runs keeps the object alive until the work is done.
void UlqAdsIronSourceManager::onMain(std::function<void(UlqAdsIronSourceManager&)> work) {
    std::weak_ptr<UlqAdsIronSourceManager> weak = weak_from_this();
    hostkit::dispatch::Main().Async([weak, work = std::move(work)] {
        if (std::shared_ptr<UlqAdsIronSourceManager> self = weak.lock()) work(*self);
    });
}

std::optional<std::string> UlqAdsIronSourceManager::currentPlacement() {
    std::lock_guard lock(mLock);
    return showingPlacement;
}

// Gives an empty string for text that is not a JSON object and for a "playerId" that is missing or
// not a string.
std::string UlqAdsIronSourceManager::playerIdOf(const std::string& data) {
    std::optional<Json> parsed = UlqAds_parseJsonObject(data);
    if (!parsed || !parsed->is_object()) return {};
    auto it = parsed->find("playerId");
    return it != parsed->end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts both forms of id: {"playerId":"p1"} is sent as "p1", and plain text goes out as it
// stands.
void UlqAdsIronSourceManager::sendAdQualityUserId(const std::string& id) {
    std::optional<Json> parsed = UlqAds_parseJsonObject(id);
    UlqAdsIronSourceAsMediation::setUserIdForAdQuality(parsed && parsed->is_object() ? playerIdOf(id) : id);
}

void UlqAdsIronSourceManager::impressionDataDidSucceed(const is::ImpressionData& impression) {
    // Impressions are announced for all ad kinds, so each manager keeps only its own.
    if (impression.adUnit != mImpressionKind) return;
    onMain([impression](UlqAdsIronSourceManager& self) {
        // The placement comes from the running show, not from the impression. With no show
        // recorded the started event is skipped, but the reports below still go out.
        if (std::optional<std::string> placement = self.currentPlacement()) {
            UlqAdsPlacementEvent e = self.event(*placement, UlqAds_Status_ShowStarted);
            if (self.shouldSendImpressionData) {
                Json extra = impression.allData.Map() ? impression.allData.ToPlainJson() : Json::object();
                // The raw "revenue" is replaced by the typed value under the module's own key; an
                // impression without revenue ends up with neither.
                extra.erase("revenue");
                if (impression.revenue) extra[UlqAds_RevenueKeyName] = *impression.revenue;
                if (!impression.placement.empty()) extra["adUnit"] = impression.placement;
                e.extra = std::move(extra);
            }
            self.send(e);
        }
        UlqAdsIronSourceAsMediation::sendImpressionDetailToAdQuality(
            Json{{"placement", impression.placement}, {"revenue", impression.revenue.value_or(0.0)}});
        if (self.shouldSendImpressionData) self.send(SingularRevenueEventWithIronSourceImpression(impression));
        // Lets the subclass add its own step, after the events have been sent.
        self.afterImpression();
    });
}

} // namespace ulqads
