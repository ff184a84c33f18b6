/*
 * Keeps the state that a MAX ad manager needs between a load request and the SDK's callbacks, and
 * turns those callbacks into placement events for a weakly held delegate. A load registers its
 * placement as waiting and notes whether the ad unit belongs to a cross promotion; the next load
 * result empties the waiting list. Ad unit lookup prefers the cross-promotion unit while its cap
 * allows, then the mapped unit, then the default. Methods call each other with mLock held, so the
 * lock has to stay re-entrant.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsMAXManager.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsAppLovin.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsFrequencyRules.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

namespace ulqads {

namespace max = hostkit::adsim::max;

std::string UlqAds_MAXLoadFailureText(const max::Error& error) {
    return "Code: " + std::to_string(error.code) + ", message: " + error.message + ", waterfall: " + error.waterfall +
           ".";
}

// A mapping that is not an object becomes an empty one, so later lookups simply find nothing. The
// reverse map is built from the member placementToAdUnit, which therefore has to stay declared
// before adUnitToPlacement in the class.
UlqAdsMAXManager::UlqAdsMAXManager(std::string advertisementType, std::string subscriptionTag,
                                   const Json& placementMapping, std::optional<std::string> defaultUnit,
                                   bool sendImpressionData, bool ignoreFrequencyCapping,
                                   std::unique_ptr<UlqAdsBlocker> cap, std::unique_ptr<UlqAdsBlocker> crossPromoCap)
    : mAdvertisementType(std::move(advertisementType)),
      mSubscriptionTag(std::move(subscriptionTag)),
      placementToAdUnit(placementMapping.is_object() ? placementMapping : Json::object()),
      adUnitToPlacement(UlqAds_reverseMap(placementToAdUnit)),
      defaultAdUnit(std::move(defaultUnit)),
      shouldSendImpressionData(sendImpressionData),
      frequencyCap(std::move(cap)),
      frequencyCapCrossPromo(std::move(crossPromoCap)),
      isLoadedIgnoreFrequencyCapping(ignoreFrequencyCapping) {}

UlqAdsMAXManager::~UlqAdsMAXManager() = default;

void UlqAdsMAXManager::enableDebug() {
    std::lock_guard lock(mLock);
    debugEnabled = true;
}

void UlqAdsMAXManager::subscribe(IUlqEventBus& bus) {
    std::lock_guard lock(mLock);
    // Further calls do nothing, even with another bus, so one handler exists per manager.
    if (eventHandler) return;
    eventHandler = std::make_shared<UlqAdsManagerEventHandler>();
    // The manager owns the handler and the handler gets this callback, so a strong pointer here
    // would form a cycle. It also means the manager must already be owned by a shared_ptr when
    // subscribe is called.
    std::weak_ptr<UlqAdsMAXManager> weak = weak_from_this();
    eventHandler->subscribe(bus, mSubscriptionTag, debugEnabled, [weak](const std::string& placement, const Json& extra) {
        if (std::shared_ptr<UlqAdsMAXManager> self = weak.lock()) self->directLoad(placement, extra);
    });
}

std::optional<std::string> UlqAdsMAXManager::unitIdToPlacement(const std::string& adUnit) {
    std::lock_guard lock(mLock);
    // addWaitingPlacement overwrites this entry, so when placements A and B share a unit and B was
    // loaded last, the answer is B.
    auto it = adUnitToPlacement.find(adUnit);
    if (it == adUnitToPlacement.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool UlqAdsMAXManager::isCappedForPlacement(const std::string& placement) {
    return frequencyCap->shouldBlockPlacement(placement);
}

bool UlqAdsMAXManager::crossPromoMappingContains(const std::string& adUnit) {
    std::lock_guard lock(mLock);
    // Keys are placements and values are ad units, so this compares values and scans the whole
    // map.
    for (const Json& unit : crossPromotions)
        if (unit.is_string() && unit.get<std::string>() == adUnit) return true;
    return false;
}

bool UlqAdsMAXManager::isCrossPromo(const std::string& adUnit) {
    std::lock_guard lock(mLock);
    // True from noteCrossPromoLoad on, until impressionExtra finds that another network served the
    // unit. It tells what was loaded, not what the current mapping says.
    return crossPromotionsLoaded.count(adUnit) > 0;
}

std::optional<std::string> UlqAdsMAXManager::crossPromoUnit(const std::string& placement) {
    std::string unit;
    {
        std::lock_guard lock(mLock);
        auto it = crossPromotions.find(placement);
        if (it != crossPromotions.end() && it->is_string()) unit = it->get<std::string>();
    }
    // The lock is already released when the cap is asked, and the cap is asked only if the
    // placement has a cross-promotion unit.
    if (unit.empty() || frequencyCapCrossPromo->shouldBlockPlacement(placement)) return std::nullopt;
    return unit;
}

std::optional<std::string> UlqAdsMAXManager::mappedUnit(const std::string& placement) const {
    auto it = placementToAdUnit.find(placement);
    // A mapped empty string is returned as it is and does not fall back to the default, so callers
    // test for both a missing and an empty unit.
    if (it != placementToAdUnit.end() && it->is_string()) return it->get<std::string>();
    return defaultAdUnit;
}

UlqAdsPlacementEvent UlqAdsMAXManager::event(const std::string& placement, const std::string& status) const {
    return UlqAds_placementEvent(mAdvertisementType, placement, status, "MAX");
}

void UlqAdsMAXManager::send(const UlqAdsPlacementEvent& e) { UlqAds_sendPlacementEvent(delegate(), e); }

std::deque<std::string> UlqAdsMAXManager::takeWaitingPlacements() {
    std::lock_guard lock(mLock);
    std::deque<std::string> waiting;
    // Swapping empties the shared list in one step. If a delegate starts a new load while results
    // are being delivered, its placement lands in the fresh list and not in the one being
    // iterated.
    waiting.swap(placementsRequestingAds);
    return waiting;
}

void UlqAdsMAXManager::addWaitingPlacement(const std::string& adUnit, const std::string& placement) {
    std::lock_guard lock(mLock);
    adUnitToPlacement[adUnit] = placement;
    // Duplicates are kept: a placement loaded twice before a result arrives gets two events.
    placementsRequestingAds.push_back(placement);
}

void UlqAdsMAXManager::noteCrossPromoLoad(const std::string& adUnit, const std::string& placement, const char* kind) {
    // Takes and releases the lock by itself; directLoad holds the lock around the whole call, so
    // there the check and the insert see the same mapping.
    if (!crossPromoMappingContains(adUnit)) return;
    std::lock_guard lock(mLock);
    UlqUtilLog(debugEnabled, std::string("Load start for ") + kind + " cross promo with ad unit id " + adUnit +
                                 " associated with placement " + placement);
    crossPromotionsLoaded.insert(adUnit);
}

Json UlqAdsMAXManager::impressionsOf(const std::string& adUnit) {
    std::lock_guard lock(mLock);
    // The map is stored unchecked by internal_updateCrossPromotion, so its type is tested here.
    // Callers get a copy, or null, and test for an object before merging it.
    if (!impressionMap.is_object()) return Json();
    auto it = impressionMap.find(adUnit);
    return it == impressionMap.end() ? Json() : *it;
}

Json UlqAdsMAXManager::impressionExtra(const max::Ad& ad, const std::string& placement) {
    std::lock_guard lock(mLock);
    Json x{{"adNetwork", ad.networkName},
           {UlqAds_RevenueKeyName, ad.revenue},
           {UlqAds_RevenuePrecisionKeyName, ad.revenuePrecision},
           {"max_show_placement", ad.placement}};
    if (ad.creativeIdentifier) x["creativeId"] = *ad.creativeIdentifier;
    if (ad.adUnit.empty()) return x;
    x["adUnit"] = ad.adUnit;
    // From here on the unit was loaded as cross promotion; what remains open is whether the
    // direct-sold network really delivered it.
    if (!isCrossPromo(ad.adUnit)) return x;
    if (ad.networkName == UlqAds_APPLOVIN_DIRECTSOLD) {
        Json impressions = impressionsOf(ad.adUnit);
        if (impressions.is_object())
            for (const auto& [key, value] : impressions.items()) x[key] = value;
        // Written after the merge, so an impression entry with the same key cannot replace it.
        x["isCrossPromo"] = 1;
    } else {
        UlqUtilLog(true, "Failed to load cross promo, marking ad with placement " + placement + " as regular ad");
        // Later isCrossPromo calls for this unit now return false, so when the ad closes,
        // countShow treats it as a regular show.
        crossPromotionsLoaded.erase(ad.adUnit);
    }
    return x;
}

void UlqAdsMAXManager::countShow(const std::string& placement, bool crossPromo) {
    // The placement's own cap counts both kinds of show; the cross-promotion cap is told of both
    // too, but through different calls.
    frequencyCap->incrementCountForPlacement(placement);
    if (crossPromo)
        frequencyCapCrossPromo->incrementCountForPlacement(placement);
    else
        frequencyCapCrossPromo->incrementShowForPlacement(placement);
}

void UlqAdsMAXManager::applyTestMode(const std::string& placement, const Json& extra) {
    if (extra.is_object()) {
        auto it = extra.find(UlqAds_MAX_Test_Mode_Network);
        if (it != extra.end() && it->is_string() && !it->get<std::string>().empty())
            UlqAdsAppLovin::setExtraParameterForKey(UlqAds_MAX_Test_Mode_Network, it->get<std::string>());
    }
    // Runs after the extra was applied and sets the same key, so a test placement has the last
    // word over a network named in the extra.
    if (UlqAds_isMAXTestPlacement(placement))
        UlqAdsAppLovin::setExtraParameterForKey(UlqAds_MAX_Test_Mode_Network, UlqAds_getMAXTestPlacement(placement));
}

void UlqAdsMAXManager::didFailToLoad(const std::string&, const max::Error& error) {
    std::lock_guard lock(mLock);
    // The list is not split by ad unit, so one failure answers every placement waiting at that
    // moment. The lock is held while sending; a delegate calling back on the same thread can still
    // enter because the lock is re-entrant.
    for (const std::string& placement : takeWaitingPlacements()) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadFinished);
        e.error = loadFailure(error);
        send(e);
    }
}

void UlqAdsMAXManager::internal_updateAdsFrequency(const Json& frequency) {
    UlqAds_updateFrequencyWithCrossPromo(mAdvertisementType, frequency, *frequencyCap, *frequencyCapCrossPromo);
}

void UlqAdsMAXManager::internal_onNewSession() {
    frequencyCap->onNewSession();
    frequencyCapCrossPromo->onNewSession();
}

void UlqAdsMAXManager::internal_updateCrossPromotion(const std::string&, const Json& placementMapping,
                                                     const Json& impressionMapping) {
    std::lock_guard lock(mLock);
    // Replaces the old mapping as a whole. crossPromotionsLoaded is left alone, so ads loaded
    // under the old mapping still count as cross promotion when shown.
    crossPromotions = placementMapping.is_object() ? placementMapping : Json::object();
    impressionMap = impressionMapping;
}

std::shared_ptr<UlqAdsAdvertisingDelegate> UlqAdsMAXManager::delegate() {
    std::lock_guard lock(mLock);
    // Yields null once the delegate is gone, since the manager does not keep it alive. Otherwise
    // the caller holds a strong reference for as long as it uses the result.
    return mDelegate.lock();
}

void UlqAdsMAXManager::setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& d) {
    std::lock_guard lock(mLock);
    mDelegate = d;
}

} // namespace ulqads
