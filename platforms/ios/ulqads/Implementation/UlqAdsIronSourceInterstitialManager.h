/*
 * Declares the ironSource interstitial manager, which is both a placement-based ad manager and the
 * SDK's interstitial delegate. Callers come in through load, isLoaded and show, the SDK through
 * the did-methods, and the two sides meet in the recorded ad unit and placements, which are used
 * under the base class's lock.
 */
#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsIronSourceManager.h"

// Interstitials through the ironSource SDK: one interstitial for every
// placement, one show at a time; a failed show ends the show with an error
// so that the next one can start.
namespace ulqads {

class UlqAdsIronSourceInterstitialManager : public UlqAdsIronSourceManager,
                                            public hostkit::adsim::ironsource::InterstitialDelegate {
public:
    // Creates the manager and registers it with the SDK. One built by the public constructor alone
    // receives neither interstitial callbacks nor impressions.
    static std::shared_ptr<UlqAdsIronSourceInterstitialManager> initWithUIViewControllerGetter(
        std::function<void*()> viewControllerGetter, const Json& placementMapping,
        const std::optional<std::string>& defaultAdUnit, bool shouldSendImpressionData,
        bool shouldSendCustomDataCrossPromo, bool shouldIsLoadedIgnoreFrequencyCapping, const Json& settings);
    UlqAdsIronSourceInterstitialManager(std::function<void*()> viewControllerGetter, const Json& placementMapping,
                                        const std::optional<std::string>& defaultAdUnit, bool shouldSendImpressionData,
                                        bool shouldIsLoadedIgnoreFrequencyCapping);

    bool isCappedForPlacement(const std::string& placement) override;
    // Returns true only when adUnit matched the running show and ended it.
    bool resetShowingAdUnitId(const std::string& adUnit);

    bool isLoaded(const std::string& type, const std::string& placement, const Json& extra) override;
    void load(const std::string& type, const std::string& placement, const Json& extra) override;
    void show(const std::string& type, const std::string& placement, const Json& extra) override;
    void setUserIdentifier(const std::optional<std::string>& identifier, const Json& extra) override;
    // Interstitials grant nothing, so there is no reward to report and no reward list to keep.
    std::optional<UlqAdsReward> getReward(const std::string&, const std::string&) override { return std::nullopt; }
    void internal_updateRewardList(const Json&) override {}
    void internal_updateAdsFrequency(const Json& frequency) override;
    void internal_setRazeData(const std::optional<std::string>& data, const Json& extra) override;
    void internal_onNewSession() override;

    void interstitialDidLoad() override;
    void interstitialDidFailToLoad(const hostkit::adsim::ironsource::Error& error) override;
    void interstitialDidFailToShow(const hostkit::adsim::ironsource::Error& error) override;
    void didClickInterstitial() override;
    void interstitialDidClose() override;

private:
    void afterImpression() override;

    // Set from an accepted show until it closes or fails; while it holds a non-empty unit, further
    // shows are dropped.
    std::optional<std::string> showingAdUnitId;
    // The placement of the latest load sent to the SDK, kept after the load ends so that its
    // callbacks can name it.
    std::optional<std::string> loadingPlacement;
    bool mShouldSendCustomDataCrossPromo = false;
    Json mSettings;
};

} // namespace ulqads
