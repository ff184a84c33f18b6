/*
 * Declares the interstitial manager on top of the shared MAX base class. The app's requests name
 * placements, while the SDK's callbacks name ad units; the show record and the map of ad objects
 * connect the two. A show occupies the manager from show until the ad is hidden or fails to
 * display, and the factory is the way to create it, because loading needs shared ownership.
 */
#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsMAXManager.h"

#include <map>

// Interstitials through the AppLovin MAX SDK: one SDK object per ad unit,
// made on its first load; one show at a time; every paid impression tells
// the suppression rules when the last ad was shown.
namespace ulqads {

class UlqAdsMAXInterstitialManager : public UlqAdsMAXManager {
public:
    static std::shared_ptr<UlqAdsMAXInterstitialManager> initWithUIViewControllerGetter(
        UlqAdsViewControllerGetter viewControllerGetter, const Json& placementMapping,
        const std::optional<std::string>& defaultAdUnit, bool shouldSendImpressionData,
        bool shouldSendCustomDataCrossPromo, bool shouldIsLoadedIgnoreFrequencyCapping, const Json& settings);

    UlqAdsMAXInterstitialManager(const Json& placementMapping, const std::optional<std::string>& defaultAdUnit,
                                 bool shouldSendImpressionData, bool shouldIsLoadedIgnoreFrequencyCapping);
    ~UlqAdsMAXInterstitialManager() override;

    std::optional<std::string> placementToUnitId(const std::string& placement) override;
    // Loads without the cross-promotion check that load makes first.
    void directLoad(const std::string& placement, const Json& extra) override;
    // Adds the cap error to a finished load before sending; other events go out as they are.
    void internal_sendPlacementEvent(UlqAdsPlacementEvent event);
    // Ends the show of the ad unit when it is the one showing.
    bool resetShowingAdUnitId(const std::string& adUnit);

    bool isLoaded(const std::string& type, const std::string& placement, const Json& extra) override;
    void load(const std::string& type, const std::string& placement, const Json& extra) override;
    void show(const std::string& type, const std::string& placement, const Json& extra) override;
    // This override and the empty ones below do nothing: interstitials grant no reward and this
    // manager sends no player data.
    void setUserIdentifier(const std::optional<std::string>&, const Json&) override {}
    std::optional<UlqAdsReward> getReward(const std::string&, const std::string&) override { return std::nullopt; }
    void internal_updateRewardList(const Json&) override {}
    void internal_setRazeData(const std::optional<std::string>&, const Json&) override {}

    void didLoad(const hostkit::adsim::max::Ad& ad) override;
    void didClick(const hostkit::adsim::max::Ad& ad) override;
    void didHide(const hostkit::adsim::max::Ad& ad) override;
    void didFailToDisplay(const hostkit::adsim::max::Ad& ad, const hostkit::adsim::max::Error& error) override;
    void didPayRevenue(const hostkit::adsim::max::Ad& ad) override;

private:
    UlqAdsError loadFailure(const hostkit::adsim::max::Error& error) const override;
    std::shared_ptr<hostkit::adsim::max::InterstitialAd> instanceFor(const std::string& adUnit);

    // Set and cleared together with showingPlacement of the base class. While it holds a unit, no
    // other show can start.
    std::optional<std::string> showingAdUnitId;
    // Keyed by ad unit, so placements mapped to one unit share its ad object. Entries are added by
    // directLoad and stay until the manager is destroyed; access is under mLock.
    std::map<std::string, std::shared_ptr<hostkit::adsim::max::InterstitialAd>> interstitialInstances;
    UlqAdsViewControllerGetter mViewControllerGetter;
    bool mShouldSendCustomDataCrossPromo = false;
    Json mSettings;
};

} // namespace ulqads
