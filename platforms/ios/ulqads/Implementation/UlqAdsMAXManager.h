#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsBlocker.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsEventBus.h"
#include "platforms/ios/ulqads/UlqAdsManagerEventHandler.h"

#include "hostkit/adsim/Max.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

// What the two AppLovin MAX managers (interstitial and rewarded) share: the
// placement mapping to ad units, the caps for own and cross-promotion ads,
// the cross-promotion data, the placements waiting for a load result and
// the SDK callbacks' common steps. One re-entrant lock guards the mutable
// state; events built from SDK callbacks are delivered on the callback's
// thread.
namespace ulqads {

using UlqAdsViewControllerGetter = std::function<void*()>;

class UlqAdsMAXManager : public UlqAdsAdvertisingBase,
                         public CrossPromotionTrigger,
                         public hostkit::adsim::max::AdDelegate,
                         public hostkit::adsim::max::AdRevenueDelegate,
                         public std::enable_shared_from_this<UlqAdsMAXManager> {
public:
    ~UlqAdsMAXManager() override;

    void enableDebug();
    // Makes and subscribes the cross-promotion check handler once.
    void subscribe(IUlqEventBus& bus);
    std::optional<std::string> unitIdToPlacement(const std::string& adUnit);
    bool isCappedForPlacement(const std::string& placement);
    bool crossPromoMappingContains(const std::string& adUnit);
    bool isCrossPromo(const std::string& adUnit);
    // The placement's ad unit; the cross-promotion ad unit first while its
    // cap allows (see the managers for when blocked checks count).
    virtual std::optional<std::string> placementToUnitId(const std::string& placement) = 0;
    virtual void directLoad(const std::string& placement, const Json& extra) = 0;

    void onAdvertisementImpression(const std::string&, const std::string&, const Json&) override {}
    void onAdvertisementClick(const std::string&, const std::string&, const Json&) override {}
    void discard(const std::string&, const std::string&, const Json&) override {}
    void setCustomProperties(const Json&) override {}
    void internal_updateAdsFrequency(const Json& frequency) override;
    void internal_onNewSession() override;
    void internal_updateCrossPromotion(const std::string& advertisementType, const Json& placementMapping,
                                       const Json& impressionMapping) override;
    std::shared_ptr<UlqAdsAdvertisingDelegate> delegate() override;
    void setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate) override;

    void didFailToLoad(const std::string& adUnit, const hostkit::adsim::max::Error& error) override;

protected:
    UlqAdsMAXManager(std::string advertisementType, std::string subscriptionTag, const Json& placementMapping,
                     std::optional<std::string> defaultAdUnit, bool shouldSendImpressionData,
                     bool shouldIsLoadedIgnoreFrequencyCapping, std::unique_ptr<UlqAdsBlocker> frequencyCap,
                     std::unique_ptr<UlqAdsBlocker> frequencyCapCrossPromo);

    UlqAdsPlacementEvent event(const std::string& placement, const std::string& status) const;
    void send(const UlqAdsPlacementEvent& event);
    // The cross-promotion ad unit of the placement while its cap allows.
    std::optional<std::string> crossPromoUnit(const std::string& placement);
    // The mapped ad unit, or the default one.
    std::optional<std::string> mappedUnit(const std::string& placement) const;
    // The placements waiting for a load result, taken out of the list.
    std::deque<std::string> takeWaitingPlacements();
    void addWaitingPlacement(const std::string& adUnit, const std::string& placement);
    // Remembers an ad unit loaded as cross-promotion (logged with debug).
    void noteCrossPromoLoad(const std::string& adUnit, const std::string& placement, const char* kind);
    // The impression event's extra of a paid ad; drops an ad unit from the
    // cross-promotion loads when another network than direct sale served it.
    Json impressionExtra(const hostkit::adsim::max::Ad& ad, const std::string& placement);
    // Counts a finished show on both caps.
    void countShow(const std::string& placement, bool crossPromo);
    // The entry of impressionMap for the ad unit, or null.
    Json impressionsOf(const std::string& adUnit);
    // The extra parameter "test_mode_network" from the extra or a test placement.
    void applyTestMode(const std::string& placement, const Json& extra);
    // Failures of a load, to every waiting placement.
    virtual UlqAdsError loadFailure(const hostkit::adsim::max::Error& error) const = 0;

    const std::string mAdvertisementType;
    const std::string mSubscriptionTag;
    std::recursive_mutex mLock;
    Json placementToAdUnit;
    Json adUnitToPlacement;
    std::optional<std::string> defaultAdUnit;
    std::deque<std::string> placementsRequestingAds;
    std::optional<std::string> showingPlacement;
    const bool shouldSendImpressionData;
    bool debugEnabled = false;
    std::unique_ptr<UlqAdsBlocker> frequencyCap;
    std::unique_ptr<UlqAdsBlocker> frequencyCapCrossPromo;
    Json crossPromotions = Json::object();
    std::set<std::string> crossPromotionsLoaded;
    Json impressionMap; // null until the first cross-promotion update (interstitial: empty)
    const bool isLoadedIgnoreFrequencyCapping;
    std::shared_ptr<UlqAdsManagerEventHandler> eventHandler;
    std::weak_ptr<UlqAdsAdvertisingDelegate> mDelegate;
};

// "Code: <code>, message: <message>, waterfall: <waterfall>."
std::string UlqAds_MAXLoadFailureText(const hostkit::adsim::max::Error& error);

} // namespace ulqads
