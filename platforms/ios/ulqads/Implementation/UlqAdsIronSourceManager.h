#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsBlocker.h"

#include "hostkit/adsim/IronSource.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// What the two ironSource managers share: the placement mapping (an ad unit
// only decides whether a placement may be used; the SDK loads by itself),
// the caps for own and cross-promotion ads, the show in progress and the
// impression steps. Events built from SDK callbacks are delivered on the
// main queue.
namespace ulqads {

class UlqAdsIronSourceManager : public UlqAdsAdvertisingBase,
                                public CrossPromotionTrigger,
                                public hostkit::adsim::ironsource::ImpressionDataDelegate,
                                public std::enable_shared_from_this<UlqAdsIronSourceManager> {
public:
    ~UlqAdsIronSourceManager() override;

    void enableDebug();
    std::optional<std::string> placementToUnitId(const std::string& placement);
    virtual bool isCappedForPlacement(const std::string& placement) = 0;

    void onAdvertisementImpression(const std::string&, const std::string&, const Json&) override {}
    void onAdvertisementClick(const std::string&, const std::string&, const Json&) override {}
    void discard(const std::string&, const std::string&, const Json&) override {}
    void setCustomProperties(const Json&) override {}
    void internal_updateCrossPromotion(const std::string& advertisementType, const Json& placementMapping,
                                       const Json& impressionMapping) override;
    std::shared_ptr<UlqAdsAdvertisingDelegate> delegate() override;
    void setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate) override;

    void impressionDataDidSucceed(const hostkit::adsim::ironsource::ImpressionData& impression) override;

    // For the work of callbacks on the main queue.
    UlqAdsPlacementEvent event(const std::string& placement, const std::string& status) const;
    void send(const UlqAdsPlacementEvent& event);
    std::optional<std::string> currentPlacement();

protected:
    UlqAdsIronSourceManager(std::string advertisementType, std::string impressionKind,
                            std::function<void*()> viewControllerGetter, const Json& placementMapping,
                            std::optional<std::string> defaultAdUnit, bool shouldSendImpressionData,
                            bool shouldIsLoadedIgnoreFrequencyCapping, std::unique_ptr<UlqAdsBlocker> frequencyCap,
                            std::unique_ptr<UlqAdsBlocker> frequencyCapCrossPromo);
    // Registers the manager for impression data; after construction.
    void registerForImpressions();

    // Runs the callback's work on the main queue while the manager lives.
    void onMain(std::function<void(UlqAdsIronSourceManager&)> work);
    // The ad-quality user id of a player id, or of the player data's "playerId".
    static void sendAdQualityUserId(const std::string& id);
    static std::string playerIdOf(const std::string& data);
    // Called after the impression steps (the interstitial manager posts the
    // rule notification).
    virtual void afterImpression() {}
    void* viewController() const { return uiViewControllerGetter ? uiViewControllerGetter() : nullptr; }

    const std::string mAdvertisementType;
    const std::string mImpressionKind;
    std::recursive_mutex mLock;
    std::function<void*()> uiViewControllerGetter;
    Json placementToAdUnit;
    Json adUnitToPlacement;
    std::optional<std::string> defaultAdUnit;
    std::optional<std::string> showingPlacement;
    const bool shouldSendImpressionData;
    bool debugEnabled = false;
    std::unique_ptr<UlqAdsBlocker> frequencyCap;
    std::unique_ptr<UlqAdsBlocker> frequencyCapCrossPromo;
    Json crossPromotions = Json::object();
    const bool isLoadedIgnoreFrequencyCapping;
    std::weak_ptr<UlqAdsAdvertisingDelegate> mDelegate;
};

} // namespace ulqads
