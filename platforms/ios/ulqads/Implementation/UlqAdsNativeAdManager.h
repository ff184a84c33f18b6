#pragma once

#include "platforms/ios/ulqads/AdNetworks/UlqAdsAnzu.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"

// Native ads ("nativeAd"): a load creates the placement's Anzu channel from
// the extra's size and content flags, a show passes its visibility measures,
// a discard removes the channel; the Anzu component's events go up to the
// delegate.
namespace ulqads {

class UlqAdsNativeAdManager : public UlqAdsAdvertisingBase,
                              public UlqAdsAnzuDelegate,
                              public std::enable_shared_from_this<UlqAdsNativeAdManager> {
public:
    ~UlqAdsNativeAdManager() override;

    bool isLoaded(const std::string&, const std::string&, const Json&) override { return true; }
    void load(const std::string& type, const std::string& placement, const Json& extra) override;
    void show(const std::string& type, const std::string& placement, const Json& extra) override;
    void onAdvertisementImpression(const std::string&, const std::string&, const Json&) override {}
    void onAdvertisementClick(const std::string&, const std::string&, const Json&) override {}
    void setUserIdentifier(const std::optional<std::string>&, const Json&) override {}
    void discard(const std::string& type, const std::string& identifier, const Json& extra) override;
    void setCustomProperties(const Json&) override {}
    std::optional<UlqAdsReward> getReward(const std::string&, const std::string&) override { return std::nullopt; }
    void internal_updateRewardList(const Json&) override {}
    void internal_updateAdsFrequency(const Json&) override {}
    void internal_setRazeData(const std::optional<std::string>&, const Json&) override {}
    void internal_onNewSession() override {}
    std::shared_ptr<UlqAdsAdvertisingDelegate> delegate() override;
    void setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate) override;

    void readyToSendPlacementEvent(const UlqAdsPlacementEvent& event) override;

private:
    std::mutex mLock;
    std::weak_ptr<UlqAdsAdvertisingDelegate> mDelegate;
};

// The channel's permission bits from a load's extra (keys in any case).
int64_t UlqAds_nativeAdPermissions(const Json& extra);

} // namespace ulqads
