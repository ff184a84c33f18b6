/*
 * Loads and shows ironSource interstitials and reports the outcome as placement events. The SDK's
 * callbacks name no placement, so load and show record it under mLock first and the callbacks read
 * it back on the main queue. show itself sends an event only when it refuses; the started event
 * comes from the base class when the impression data arrives, and it too needs the recorded
 * placement. A close or a failed show clears the record, which is what lets the next show begin.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsIronSourceInterstitialManager.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsIronSourceAsMediation.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsFrequencyRules.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/notify/Notify.h"

namespace ulqads {

namespace is = hostkit::adsim::ironsource;

// Managers have to be made here: registering for impressions uses shared_from_this, which works
// only once a shared_ptr owns the object, so it cannot be done in the constructor.
std::shared_ptr<UlqAdsIronSourceInterstitialManager> UlqAdsIronSourceInterstitialManager::
    initWithUIViewControllerGetter(std::function<void*()> getter, const Json& placementMapping,
                                   const std::optional<std::string>& defaultAdUnit, bool shouldSendImpressionData,
                                   bool shouldSendCustomDataCrossPromo, bool shouldIsLoadedIgnoreFrequencyCapping,
                                   const Json& settings) {
    auto manager = std::make_shared<UlqAdsIronSourceInterstitialManager>(
        std::move(getter), placementMapping, defaultAdUnit, shouldSendImpressionData,
        shouldIsLoadedIgnoreFrequencyCapping);
    manager->mShouldSendCustomDataCrossPromo = shouldSendCustomDataCrossPromo;
    manager->mSettings = settings;
    is::SetInterstitialDelegate(manager);
    manager->registerForImpressions();
    return manager;
}

// "interstitial" is the ad unit name that the base class compares with incoming impressions; those
// of other kinds are ignored. The two blockers get separate key sets, one for own ads and one for
// cross promotion.
UlqAdsIronSourceInterstitialManager::UlqAdsIronSourceInterstitialManager(
    std::function<void*()> getter, const Json& placementMapping, const std::optional<std::string>& defaultUnit,
    bool sendImpressionData, bool ignoreFrequencyCapping)
    : UlqAdsIronSourceManager(UlqAds_AdvertisementType_Interstitial, "interstitial", std::move(getter),
                              placementMapping, defaultUnit, sendImpressionData, ignoreFrequencyCapping,
                              UlqAdsBlocker::initFromFileWithKeys(kInterstitialBlockerKeys, Json(),
                                                                  UlqAds_AdvertisementType_Interstitial),
                              UlqAdsBlocker::initFromFileWithKeys(kInterstitialCrossPromoBlockerKeys, Json(),
                                                                  UlqAds_AdvertisementType_Interstitial)) {}

bool UlqAdsIronSourceInterstitialManager::isCappedForPlacement(const std::string& placement) {
    // Either limit is enough to block: the module's own cap or the one the SDK keeps for the
    // placement.
    return frequencyCap->shouldBlockPlacement(placement) || is::IsInterstitialPlacementCapped(placement);
}

// The SDK holds one interstitial for all placements, so the answer differs between them only by
// mapping and cap. With isLoadedIgnoreFrequencyCapping set, a capped placement still counts as
// loaded, and show lets it through.
bool UlqAdsIronSourceInterstitialManager::isLoaded(const std::string&, const std::string& placement, const Json&) {
    if (!placementToUnitId(placement) || !is::HasInterstitial()) return false;
    return isLoadedIgnoreFrequencyCapping || !isCappedForPlacement(placement);
}

// Ends in one of four ways: error 2 for a placement without an ad unit, an immediate LoadFinished
// when an ad is already in hand, error 6 for a capped placement, or a real load. Refusals are sent
// as LoadStarted with an error, whereas a failure from the network arrives as LoadFinished.
void UlqAdsIronSourceInterstitialManager::load(const std::string&, const std::string& placement, const Json&) {
    if (placement == "max_debugger") return;
    if (!placementToUnitId(placement)) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadStarted);
        e.error = UlqAds_error(2, "No mapping for placement");
        return send(e);
    }
    // Checked before the cap, which matters here only when a new ad would have to be fetched;
    // isLoaded applies the cap to the ad in hand.
    if (is::HasInterstitial()) return send(event(placement, UlqAds_Status_LoadFinished));
    if (isCappedForPlacement(placement)) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadStarted);
        e.error = UlqAds_error(6, "FrequencyCap limit.");
        return send(e);
    }
    {
        std::lock_guard lock(mLock);
        // Recorded before the SDK is called, because interstitialDidLoad takes the placement from
        // here. A later load overwrites it.
        loadingPlacement = placement;
    }
    is::LoadInterstitial();
}

void UlqAdsIronSourceInterstitialManager::show(const std::string& type, const std::string& placement,
                                               const Json& extra) {
    std::optional<std::string> unit = placementToUnitId(placement);
    if (!unit) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_ShowStarted);
        e.error = UlqAds_error(2, "No mapping for placement");
        return send(e);
    }
    // This check and the mapping above take mLock inside placementToUnitId, so they have to run
    // before the lock below.
    if (!isLoaded(type, placement, extra)) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_ShowStarted);
        e.error = UlqAds_error(2, "Not loaded.");
        return send(e);
    }
    // One lock spans the check and the marking, so of two simultaneous shows only one gets past.
    // The other is dropped without an event.
    std::lock_guard lock(mLock);
    if (showingAdUnitId && !showingAdUnitId->empty()) return;
    showingAdUnitId = *unit;
    showingPlacement = placement;
    void* controller = viewController();
    // Queued, not called directly, so the SDK is entered on the main queue and not from inside the
    // lock.
    hostkit::dispatch::Main().Async([controller, placement] { is::ShowInterstitial(controller, placement); });
}

// Ends the show only if adUnit is the one on screen; a mismatch returns false and leaves the state
// alone. Unit and placement are cleared together, so neither is left without the other.
bool UlqAdsIronSourceInterstitialManager::resetShowingAdUnitId(const std::string& adUnit) {
    std::lock_guard lock(mLock);
    if (!showingAdUnitId || *showingAdUnitId != adUnit) return false;
    showingAdUnitId.reset();
    showingPlacement.reset();
    return true;
}

void UlqAdsIronSourceInterstitialManager::interstitialDidLoad() {
    onMain([](UlqAdsIronSourceManager& base) {
        // The cast holds because onMain passes back the same object it was called on.
        auto& self = static_cast<UlqAdsIronSourceInterstitialManager&>(base);
        std::optional<std::string> placement;
        {
            std::lock_guard lock(self.mLock);
            placement = self.loadingPlacement;
        }
        self.send(self.event(placement.value_or(""), UlqAds_Status_LoadFinished));
    });
}

void UlqAdsIronSourceInterstitialManager::interstitialDidFailToLoad(const is::Error& error) {
    onMain([error](UlqAdsIronSourceManager& base) {
        auto& self = static_cast<UlqAdsIronSourceInterstitialManager&>(base);
        std::optional<std::string> placement;
        {
            std::lock_guard lock(self.mLock);
            placement = self.loadingPlacement;
        }
        UlqAdsPlacementEvent e = self.event(placement.value_or(""), UlqAds_Status_LoadFinished);
        e.error = UlqAds_error(3, error.description);
        self.send(e);
    });
}

// The network's show failure ends the show, as the rewarded manager does, so
// that later shows are not dropped for good.
void UlqAdsIronSourceInterstitialManager::interstitialDidFailToShow(const is::Error& error) {
    onMain([error](UlqAdsIronSourceManager& base) {
        auto& self = static_cast<UlqAdsIronSourceInterstitialManager&>(base);
        std::optional<std::string> placement;
        {
            std::lock_guard lock(self.mLock);
            // Copied before the reset, as the event below still needs it. A failure with no show
            // recorded sends nothing.
            placement = self.showingPlacement;
            self.showingAdUnitId.reset();
            self.showingPlacement.reset();
        }
        if (!placement) return;
        UlqAdsPlacementEvent e = self.event(*placement, UlqAds_Status_ShowFinished);
        e.error = UlqAds_error(3, error.description);
        self.send(e);
    });
}

void UlqAdsIronSourceInterstitialManager::didClickInterstitial() {
    onMain([](UlqAdsIronSourceManager& self) {
        // Once the show has been cleared there is no placement to credit, and the click is
        // dropped.
        if (std::optional<std::string> placement = self.currentPlacement())
            self.send(UlqAds_placementEvent(UlqAds_AdvertisementType_Interstitial, *placement, UlqAds_Status_Clicked,
                                            "ironSource"));
    });
}

void UlqAdsIronSourceInterstitialManager::interstitialDidClose() {
    onMain([](UlqAdsIronSourceManager& base) {
        auto& self = static_cast<UlqAdsIronSourceInterstitialManager&>(base);
        std::optional<std::string> unit;
        std::optional<std::string> placement;
        {
            std::lock_guard lock(self.mLock);
            unit = self.showingAdUnitId;
            placement = self.showingPlacement;
        }
        // Called after the block above has ended, since it takes mLock itself.
        self.resetShowingAdUnitId(unit.value_or(""));
        if (!placement) return;
        // A show is counted when it closes, so one that failed uses up nothing. The
        // cross-promotion count rises as well; when it reaches its limit, placementToUnitId goes
        // back to the ordinary unit.
        self.frequencyCap->incrementCountForPlacement(*placement);
        self.frequencyCapCrossPromo->incrementShowForPlacement(*placement);
        // Sent last, so that a listener asking for the next ad at once finds the show cleared and
        // the caps up to date.
        self.send(self.event(*placement, UlqAds_Status_ShowFinished));
    });
}

// Runs at the end of the base class's impression handling and tells observers when an interstitial
// was last shown.
void UlqAdsIronSourceInterstitialManager::afterImpression() {
    hostkit::notify::Center::Default().Post(
        UlqAdsDidSuppressionRuleStateChangedNotification, this,
        hostkit::Value(hostkit::Dict{
            {UlqAds_SuppressionRuleChecker_TimeLastAdShown_Key, hostkit::Value(UlqAds_currentEpochTime())}}));
}

void UlqAdsIronSourceInterstitialManager::setUserIdentifier(const std::optional<std::string>& identifier,
                                                            const Json&) {
    if (!identifier || identifier->empty()) return;
    sendAdQualityUserId(*identifier);
}

// Stricter than setUserIdentifier: only a JSON object with a non-empty "playerId" text has an
// effect. {"playerId":"p1"} sends "p1", while plain "p1" sends nothing.
void UlqAdsIronSourceInterstitialManager::internal_setRazeData(const std::optional<std::string>& data, const Json&) {
    if (!data) return;
    const std::string playerId = playerIdOf(*data);
    if (!playerId.empty()) UlqAdsIronSourceAsMediation::setUserIdForAdQuality(playerId);
}

void UlqAdsIronSourceInterstitialManager::internal_updateAdsFrequency(const Json& frequency) {
    // The ad type picks this manager's section of the document; rules for other types do not reach
    // its counts.
    UlqAds_updateFrequencyWithCrossPromo(mAdvertisementType, frequency, *frequencyCap, *frequencyCapCrossPromo);
}

void UlqAdsIronSourceInterstitialManager::internal_onNewSession() {
    frequencyCap->onNewSession();
    frequencyCapCrossPromo->onNewSession();
}

} // namespace ulqads
