/*
 * Loads and shows MAX interstitials per ad unit and reports the results per placement. A placement
 * is first resolved to its unit; load then goes through directLoad, or through the event handler
 * for cross-promotion units, and the placement waits until didLoad answers it. show records unit
 * and placement together, and the click, revenue, hide and failure callbacks work from that
 * record. mLock is taken again by nested calls such as isLoaded to instanceFor, so it has to be
 * recursive.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsMAXInterstitialManager.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsAppLovin.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsSingularRevenue.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/notify/Notify.h"

namespace ulqads {

namespace max = hostkit::adsim::max;

std::shared_ptr<UlqAdsMAXInterstitialManager> UlqAdsMAXInterstitialManager::initWithUIViewControllerGetter(
    UlqAdsViewControllerGetter viewControllerGetter, const Json& placementMapping,
    const std::optional<std::string>& defaultAdUnit, bool shouldSendImpressionData,
    bool shouldSendCustomDataCrossPromo, bool shouldIsLoadedIgnoreFrequencyCapping, const Json& settings) {
    // Nothing is registered with the SDK at this point; the manager becomes the delegate of each
    // ad object when directLoad creates it.
    auto manager = std::make_shared<UlqAdsMAXInterstitialManager>(placementMapping, defaultAdUnit,
                                                                  shouldSendImpressionData,
                                                                  shouldIsLoadedIgnoreFrequencyCapping);
    manager->mViewControllerGetter = std::move(viewControllerGetter);
    manager->mShouldSendCustomDataCrossPromo = shouldSendCustomDataCrossPromo;
    manager->mSettings = settings;
    return manager;
}

// Both blockers start without default rules, one for own ads and one for cross-promotion ads.
UlqAdsMAXInterstitialManager::UlqAdsMAXInterstitialManager(const Json& placementMapping,
                                                           const std::optional<std::string>& defaultUnit,
                                                           bool sendImpressionData, bool ignoreFrequencyCapping)
    : UlqAdsMAXManager(UlqAds_AdvertisementType_Interstitial, "Interstital", placementMapping, defaultUnit,
                       sendImpressionData, ignoreFrequencyCapping,
                       UlqAdsBlocker::initFromFileWithKeys(kInterstitialBlockerKeys, Json(),
                                                           UlqAds_AdvertisementType_Interstitial),
                       UlqAdsBlocker::initFromFileWithKeys(kInterstitialCrossPromoBlockerKeys, Json(),
                                                           UlqAds_AdvertisementType_Interstitial)) {
    impressionMap = Json::object();
}

UlqAdsMAXInterstitialManager::~UlqAdsMAXInterstitialManager() {
    std::lock_guard lock(mLock);
    interstitialInstances.clear();
}

UlqAdsError UlqAdsMAXInterstitialManager::loadFailure(const max::Error& error) const {
    return UlqAds_error(3, UlqAds_MAXLoadFailureText(error));
}

std::optional<std::string> UlqAdsMAXInterstitialManager::placementToUnitId(const std::string& placement) {
    // The cross-promotion unit is asked for first, so it takes precedence over the ordinary
    // mapping of the same placement.
    if (std::optional<std::string> unit = crossPromoUnit(placement)) return unit;
    return mappedUnit(placement);
}

std::shared_ptr<max::InterstitialAd> UlqAdsMAXInterstitialManager::instanceFor(const std::string& adUnit) {
    std::lock_guard lock(mLock);
    // Looked up with find, since operator[] would leave a null entry for a unit that was never
    // loaded.
    auto it = interstitialInstances.find(adUnit);
    return it == interstitialInstances.end() ? nullptr : it->second;
}

bool UlqAdsMAXInterstitialManager::isLoaded(const std::string&, const std::string& placement, const Json&) {
    std::optional<std::string> unit = placementToUnitId(placement);
    if (!unit) return false;
    std::lock_guard lock(mLock);
    std::shared_ptr<max::InterstitialAd> ad = instanceFor(*unit);
    // Readiness belongs to the unit and the cap to the placement: of two placements that share a
    // ready unit, one can be loaded and the other capped.
    return ad && ad->isReady() && (isLoadedIgnoreFrequencyCapping || !isCappedForPlacement(placement));
}

void UlqAdsMAXInterstitialManager::load(const std::string&, const std::string& placement, const Json& extra) {
    std::optional<std::string> unit = placementToUnitId(placement);
    if (!unit) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadStarted);
        e.error = UlqAds_error(2, "No mapping for placement");
        return send(e);
    }
    std::lock_guard lock(mLock);
    // For a cross-promotion unit the handler gets the placement and the campaign name, and this
    // method starts no load itself. The name is empty when the impression data has no string under
    // "campaign_name".
    if (eventHandler && crossPromoMappingContains(*unit)) {
        std::string campaign;
        Json impressions = impressionsOf(*unit);
        if (impressions.is_object() && impressions.contains("campaign_name") && impressions["campaign_name"].is_string())
            campaign = impressions["campaign_name"].get<std::string>();
        eventHandler->loadAdOnCrossPromoTargetAppCheck(placement, campaign, extra);
    } else {
        directLoad(placement, extra);
    }
}

void UlqAdsMAXInterstitialManager::directLoad(const std::string& placement, const Json& extra) {
    std::lock_guard lock(mLock);
    // The unit is resolved again because directLoad can also be called without load. An unmapped
    // placement gets no event here; load reports that case itself.
    std::optional<std::string> unit = placementToUnitId(placement);
    if (!unit) return;
    std::shared_ptr<max::InterstitialAd> ad = instanceFor(*unit);
    if (!ad) {
        ad = std::make_shared<max::InterstitialAd>(*unit);
        // shared_from_this needs a manager owned by a shared_ptr, as the factory creates it.
        std::shared_ptr<UlqAdsMAXManager> self = shared_from_this();
        ad->setDelegate(self);
        ad->setRevenueDelegate(self);
        // Kept for later loads and shows of the unit, so this block runs once per unit.
        interstitialInstances[*unit] = ad;
        noteCrossPromoLoad(*unit, placement, "Interstitial");
    }
    // An ad that is still ready is reported at once with the caller's extra data, and no new
    // request is made.
    if (ad->isReady()) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadFinished);
        e.extra = extra;
        return internal_sendPlacementEvent(std::move(e));
    }
    // The placement is queued before the load is dispatched, so that didLoad finds it however soon
    // the SDK answers.
    addWaitingPlacement(*unit, placement);
    applyTestMode(placement, extra);
    // The lambda holds its own reference, which keeps the ad object alive until the load call has
    // run.
    hostkit::dispatch::Main().Async([ad] { ad->load(); });
}

void UlqAdsMAXInterstitialManager::internal_sendPlacementEvent(UlqAdsPlacementEvent e) {
    // The cap is applied when a load is reported: the ad stays loaded, but a capped placement
    // hears error 6 instead of success. Events with another status pass through unchanged.
    if (e.status == UlqAds_Status_LoadFinished && isCappedForPlacement(e.placement))
        e.error = UlqAds_error(6, "FrequencyCap limit.");
    send(e);
}

void UlqAdsMAXInterstitialManager::show(const std::string& type, const std::string& placement, const Json& extra) {
    // A reserved placement name that opens the mediation debugger; no mapping is needed and no
    // event is sent.
    if (placement == "max_debugger") return UlqAdsAppLovin::showMediationDebugger();
    std::optional<std::string> unit = placementToUnitId(placement);
    if (!unit) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_ShowStarted);
        e.error = UlqAds_error(2, "No mapping for placement");
        return send(e);
    }
    if (!isLoaded(type, placement, extra)) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_ShowStarted);
        e.error = UlqAds_error(2, "Not loaded.");
        return send(e);
    }
    std::lock_guard lock(mLock);
    std::shared_ptr<max::InterstitialAd> ad = instanceFor(*unit);
    // Readiness is tested again under the lock because it may have changed since isLoaded. A
    // request made while another show is recorded ends here without an event.
    if (!ad || !ad->isReady() || showingAdUnitId) return;
    // Unit and placement are set before the show is dispatched, so its callbacks can tell what
    // they belong to.
    showingAdUnitId = *unit;
    showingPlacement = placement;
    hostkit::dispatch::Main().Async([ad] { ad->show(); });
}

bool UlqAdsMAXInterstitialManager::resetShowingAdUnitId(const std::string& adUnit) {
    std::lock_guard lock(mLock);
    // With unit A showing, a call for unit B returns false and leaves the record of A in place.
    if (!showingAdUnitId || *showingAdUnitId != adUnit) return false;
    showingAdUnitId.reset();
    showingPlacement.reset();
    return true;
}

void UlqAdsMAXInterstitialManager::didLoad(const max::Ad&) {
    std::lock_guard lock(mLock);
    // The cap is checked for each placement in turn, so one load can mean success for one and
    // error 6 for another.
    for (const std::string& placement : takeWaitingPlacements())
        internal_sendPlacementEvent(event(placement, UlqAds_Status_LoadFinished));
}

void UlqAdsMAXInterstitialManager::didClick(const max::Ad& ad) {
    std::lock_guard lock(mLock);
    // Without a recorded show there is no placement to report the click for.
    if (!showingPlacement) return;
    UlqAdsPlacementEvent e = event(*showingPlacement, UlqAds_Status_Clicked);
    if (isCrossPromo(ad.adUnit)) {
        e.extra = Json{{"isCrossPromo", 1}};
        Json impressions = impressionsOf(ad.adUnit);
        // The impression data is merged over the flag: {"campaign_name": "x"} gives
        // {"isCrossPromo": 1, "campaign_name": "x"}.
        if (impressions.is_object())
            for (const auto& [key, value] : impressions.items()) e.extra[key] = value;
    }
    send(e);
}

void UlqAdsMAXInterstitialManager::didHide(const max::Ad& ad) {
    std::optional<std::string> placement;
    {
        std::lock_guard lock(mLock);
        // Copied first, because resetShowingAdUnitId clears it.
        placement = showingPlacement;
    }
    const bool crossPromo = isCrossPromo(ad.adUnit);
    resetShowingAdUnitId(ad.adUnit);
    if (!placement) return;
    // The show is counted when the ad is hidden, and before the event, so that a delegate asking
    // for the next ad sees the new count.
    countShow(*placement, crossPromo);
    send(event(*placement, UlqAds_Status_ShowFinished));
}

void UlqAdsMAXInterstitialManager::didFailToDisplay(const max::Ad& ad, const max::Error& error) {
    std::optional<std::string> placement;
    {
        std::lock_guard lock(mLock);
        placement = showingPlacement;
    }
    resetShowingAdUnitId(ad.adUnit);
    if (!placement) return;
    // A failed display also ends with ShowFinished, but with an error and without countShow, so it
    // doesn't use up the cap.
    UlqAdsPlacementEvent e = event(*placement, UlqAds_Status_ShowFinished);
    e.error = UlqAds_error(3, error.message);
    send(e);
}

void UlqAdsMAXInterstitialManager::didPayRevenue(const max::Ad& ad) {
    std::optional<std::string> placement;
    UlqAdsPlacementEvent e;
    {
        std::lock_guard lock(mLock);
        placement = showingPlacement;
        // A payment outside a recorded show sends no event and no notification.
        if (!placement) return;
        // ShowStarted is tied to the paid impression, not to the call of show; the impression
        // details are added only when that is enabled.
        e = event(*placement, UlqAds_Status_ShowStarted);
        if (shouldSendImpressionData) e.extra = impressionExtra(ad, *placement);
    }
    // Sent after the lock is released, and ahead of the revenue event, so listeners hear of the
    // start first.
    send(e);
    if (shouldSendImpressionData) send(SingularRevenueEventWithMAXImpression(ad));
    // Posted whether or not impression data is sent, since the suppression rules depend on the
    // time alone.
    hostkit::notify::Center::Default().Post(
        UlqAdsDidSuppressionRuleStateChangedNotification, this,
        hostkit::Value(hostkit::Dict{
            {UlqAds_SuppressionRuleChecker_TimeLastAdShown_Key, hostkit::Value(UlqAds_currentEpochTime())}}));
}

} // namespace ulqads
