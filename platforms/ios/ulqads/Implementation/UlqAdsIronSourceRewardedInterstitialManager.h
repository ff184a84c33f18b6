/*
 * Declares a manager with three groups of calls: the app's requests, the updates of rewards, caps
 * and player data, and the SDK's callbacks. Instances come from initWithUIViewControllerGetter,
 * which also registers them with the SDK. Requests and updates do their work on the calling
 * thread, while callbacks pass theirs to the main queue, so the shared fields are read and written
 * under two locks.
 */
#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsIronSourceManager.h"

// Rewarded videos through the ironSource SDK, which loads them by itself:
// the manager reports availability, shows for the network placement that
// encodes the reward, and sends the player data as server parameters.
namespace ulqads {

class UlqAdsIronSourceRewardedInterstitialManager : public UlqAdsIronSourceManager,
                                                    public hostkit::adsim::ironsource::RewardedVideoDelegate {
public:
    static std::shared_ptr<UlqAdsIronSourceRewardedInterstitialManager> initWithUIViewControllerGetter(
        std::function<void*()> viewControllerGetter, const Json& placementMapping,
        const std::optional<std::string>& defaultAdUnit, const Json& rewardMapping, const Json& defaultFrequencyRules,
        const std::string& placementRewardSeparator, bool shouldSendImpressionData, bool shouldSplitRazeUserID,
        bool shouldSendCustomDataCrossPromo, bool shouldIsLoadedIgnoreFrequencyCapping,
        bool shouldIgnoreGlobalFreqCapping, const Json& settings);
    // Public because std::make_shared has to reach it. An object built directly isn't registered
    // for any SDK callback and lacks the settings that the factory fills in afterwards.
    UlqAdsIronSourceRewardedInterstitialManager(std::function<void*()> viewControllerGetter,
                                                const Json& placementMapping,
                                                const std::optional<std::string>& defaultAdUnit,
                                                const Json& rewardMapping, const Json& defaultFrequencyRules,
                                                std::string separator, bool shouldSendImpressionData,
                                                bool shouldIsLoadedIgnoreFrequencyCapping);

    bool isCappedForPlacement(const std::string& placement) override;

    bool isLoaded(const std::string& type, const std::string& placement, const Json& extra) override;
    void load(const std::string& type, const std::string& placement, const Json& extra) override;
    void show(const std::string& type, const std::string& placement, const Json& extra) override;
    void setUserIdentifier(const std::optional<std::string>& identifier, const Json& extra) override;
    std::optional<UlqAdsReward> getReward(const std::string& type, const std::string& placement) override;
    void internal_updateRewardList(const Json& rewardList) override;
    void internal_updateAdsFrequency(const Json& frequency) override;
    void internal_setRazeData(const std::optional<std::string>& data, const Json& extra) override;
    void internal_onNewSession() override;

    void didReceiveReward(const hostkit::adsim::ironsource::PlacementInfo& info) override;
    void rewardedVideoDidFailToShow(const hostkit::adsim::ironsource::Error& error) override;
    void didClickRewardedVideo(const std::optional<hostkit::adsim::ironsource::PlacementInfo>& info) override;
    void rewardedVideoDidClose() override;

private:
    // Ends the recorded show. Callers read the placement beforehand, since it is gone afterwards.
    void resetShowingAd();

    // Guards rewardMapping; the player data and the show state are under mLock of the base class.
    std::mutex mRewardLock;
    // Has to stay declared above rewardSource, whose initial value is computed from it: members
    // are initialized in the order of declaration.
    Json rewardMapping;
    std::string rewardSource;
    // Already in the form that is sent: raw after setUserIdentifier, Base64 after
    // internal_setRazeData. Empty makes load refuse.
    std::string mRazeData;
    // Sent as the dynamic user id; while it is empty, isLoaded returns false.
    std::string mEncodedUserID;
    const std::string placementRewardSeparator;
    bool showingAd = false;
    bool shouldIgnoreGlobalFreqCapping = false;
    bool mShouldSplitRazeUserID = false;
    bool mShouldSendCustomDataCrossPromo = false;
    Json mSettings;
};

} // namespace ulqads
