#pragma once

#include "hostkit/adsim/AdNetwork.h"
#include "hostkit/adsim/IronSourceAdapters.h"
#include "hostkit/adsim/IronSourceImpression.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// The simulated ironSource mediation SDK: one interstitial loaded on request
// and rewarded videos loaded by the SDK itself once initialised, each
// through the adapters listed in "sim.ads.ironsource.waterfall" (none: the
// SDK fills by itself); shows, rewards and impression data; placement
// information and caps; server parameters, dynamic user id, metadata and
// consent; and the ad-quality service. Calls are recorded under
// "sim.ads.ironsource" (the app key as "<redacted>"); a refused adapter's
// failure is recorded as "adapter.failed".
namespace hostkit::adsim::ironsource {

AdNetwork& Network();

struct PlacementInfo {
    std::string placementName;
    std::string rewardName;
    int64_t rewardAmount = 0;
};

class InterstitialDelegate {
public:
    virtual ~InterstitialDelegate() = default;
    virtual void interstitialDidLoad() {}
    virtual void interstitialDidFailToLoad(const Error&) {}
    virtual void interstitialDidOpen() {}
    virtual void interstitialDidShow() {}
    virtual void interstitialDidFailToShow(const Error&) {}
    virtual void didClickInterstitial() {}
    virtual void interstitialDidClose() {}
};

class RewardedVideoDelegate {
public:
    virtual ~RewardedVideoDelegate() = default;
    virtual void rewardedVideoHasChangedAvailability(bool) {}
    virtual void didReceiveReward(const PlacementInfo&) {}
    virtual void rewardedVideoDidFailToShow(const Error&) {}
    virtual void rewardedVideoDidOpen() {}
    virtual void didClickRewardedVideo(const std::optional<PlacementInfo>&) {}
    virtual void rewardedVideoDidClose() {}
};

class ImpressionDataDelegate {
public:
    virtual ~ImpressionDataDelegate() = default;
    virtual void impressionDataDidSucceed(const ImpressionData&) = 0;
};

void InitWithAppKey(const std::string& appKey);
int Initializations();
void SetInterstitialDelegate(const std::shared_ptr<InterstitialDelegate>& delegate);
void SetRewardedVideoDelegate(const std::shared_ptr<RewardedVideoDelegate>& delegate);
void AddImpressionDataDelegate(const std::shared_ptr<ImpressionDataDelegate>& delegate);
void RemoveImpressionDataDelegate(const ImpressionDataDelegate* delegate);

bool HasInterstitial();
bool HasRewardedVideo();
// Placements named in "sim.ads.ironsource.cappedPlacements".
bool IsInterstitialPlacementCapped(const std::string& placement);
bool IsRewardedVideoPlacementCapped(const std::string& placement);
void LoadInterstitial();
void ShowInterstitial(void* viewController, const std::string& placement);
void ShowRewardedVideo(void* viewController, const std::string& placement);
// None for the names in "sim.ads.ironsource.unknownPlacements"; otherwise
// the reward "sim.ads.ironsource.rewardName" ("Coins") and ".rewardAmount" (1).
std::optional<PlacementInfo> RewardedVideoPlacementInfo(const std::string& placement);

void ClearRewardedVideoServerParameters();
void SetRewardedVideoServerParameters(const std::map<std::string, std::string>& parameters);
std::map<std::string, std::string> RewardedVideoServerParameters();
void SetDynamicUserId(const std::string& userId);
std::string DynamicUserId();
void ValidateIntegration();
void SetAdaptersDebug(bool enabled);
void SetMetaData(const std::string& key, const std::string& value);
std::optional<std::string> MetaData(const std::string& key);
void SetConsent(bool consent);
std::optional<bool> Consent();

namespace adquality {
void Initialize(const std::string& appKey, bool testMode, int logLevel);
void ChangeUserId(const std::string& userId);
void SendCustomMediationRevenue(int mediationNetwork, int adType, const std::string& placement, double revenue);
} // namespace adquality

} // namespace hostkit::adsim::ironsource
