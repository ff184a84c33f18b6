#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsMAXManager.h"

// Rewarded ads through the AppLovin MAX SDK: one shared SDK object per ad
// unit; the reward is encoded into the network placement name that the SDK
// reports back with the reward; rewarded ads stay unavailable until the
// player's user id is known.
namespace ulqads {

class UlqAdsMAXRewardedInterstitialManager : public UlqAdsMAXManager {
public:
    static std::shared_ptr<UlqAdsMAXRewardedInterstitialManager> initWithUIViewControllerGetter(
        UlqAdsViewControllerGetter viewControllerGetter, const Json& placementMapping,
        const std::optional<std::string>& defaultAdUnit, const Json& rewardMapping, const Json& defaultFrequencyRules,
        const std::string& placementRewardSeparator, bool shouldSendImpressionData, bool shouldSplitRazeUserID,
        bool shouldSendCustomDataCrossPromo, bool shouldIsLoadedIgnoreFrequencyCapping,
        bool shouldIgnoreGlobalFreqCapping, const Json& settings);

    std::optional<std::string> placementToUnitId(const std::string& placement) override {
        return placementToUnitId(placement, true);
    }
    std::optional<std::string> placementToUnitId(const std::string& placement, bool applyBlock);
    bool isLoaded(const std::string& type, const std::string& placement, const Json& extra,
                  bool ignoreFrequencyCapping);
    void internal_sendPlacementEvent(UlqAdsPlacementEvent event);
    void directLoad(const std::string& placement, const Json& extra) override;
    const std::string& rewardSource() const { return mRewardSource; }

    bool isLoaded(const std::string& type, const std::string& placement, const Json& extra) override {
        return isLoaded(type, placement, extra, false);
    }
    void load(const std::string& type, const std::string& placement, const Json& extra) override;
    void show(const std::string& type, const std::string& placement, const Json& extra) override;
    void setUserIdentifier(const std::optional<std::string>& identifier, const Json& extra) override;
    std::optional<UlqAdsReward> getReward(const std::string& type, const std::string& placement) override;
    void internal_updateRewardList(const Json& rewardList) override;
    void internal_setRazeData(const std::optional<std::string>& data, const Json& extra) override;

    void didLoad(const hostkit::adsim::max::Ad& ad) override;
    void didClick(const hostkit::adsim::max::Ad& ad) override;
    void didHide(const hostkit::adsim::max::Ad& ad) override;
    void didFailToDisplay(const hostkit::adsim::max::Ad& ad, const hostkit::adsim::max::Error& error) override;
    void didPayRevenue(const hostkit::adsim::max::Ad& ad) override;
    void didCompleteRewardedVideo(const hostkit::adsim::max::Ad& ad) override;
    void didRewardUser(const hostkit::adsim::max::Ad& ad, const hostkit::adsim::max::Reward& reward) override;

    UlqAdsMAXRewardedInterstitialManager(const Json& placementMapping, const std::optional<std::string>& defaultAdUnit,
                                         const Json& rewardMapping, const Json& defaultFrequencyRules,
                                         std::string separator, bool shouldSendImpressionData,
                                         bool shouldIsLoadedIgnoreFrequencyCapping);

private:
    UlqAdsError loadFailure(const hostkit::adsim::max::Error& error) const override;
    void resetShowingAd();
    // The placement reward mapping, copied under its lock.
    Json rewardMappingCopy();

    std::mutex mRewardLock;
    Json rewardMapping;
    std::string mRewardSource;
    const std::string placementRewardSeparator;
    bool showingAd = false;
    Json mSdkData = Json::object();
    bool hasUserID = false;
    UlqAdsViewControllerGetter mViewControllerGetter;
    bool mShouldSplitRazeUserID = false;
    bool mShouldSendCustomDataCrossPromo = false;
    Json mSettings;
};

// The amount after the separator in a network placement name: the leading
// decimal integer of the text, 0 when there is none or it does not fit in 32
// bits.
int32_t UlqAds_placementAmount(const std::string& text);

} // namespace ulqads
