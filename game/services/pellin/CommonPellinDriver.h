#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "game/services/pellin/IPellinNativeAdManager.h"
#include "game/services/pellin/PellinMarketingDriver.h"

namespace Tandrel::ServicePlatform {

// The ad of a provider nobody registered: never loads, never shows and, unlike
// the empty ad, calls back nothing when asked to show.
class MarketingNullAd : public IAd {
public:
    void LoadAd(std::function<void(bool)> onLoaded) override;
    bool Show(std::function<void()>, std::function<void()>) override { return false; }
    bool IsAdLoaded() const override { return false; }
};

// The driver of ad type "pellin": hands each ad to the native-ad manager that
// the payload's "adProvider" names ("default" when it names none).
class CommonPellinDriver : public PellinMarketingDriver {
public:
    ~CommonPellinDriver() override;
    // A name already present keeps its first manager.
    void AddNativeAdManager(const std::string& name, std::shared_ptr<IPellinNativeAdManager> manager);

    std::shared_ptr<IAd> CreateAd(const std::map<std::string, std::string>& params) override;
    std::string GetAdType() const override { return "pellin"; }
    void SetTestAdsEnabled(bool enabled) override;
    bool AreTestAdsEnabled() override;
    void SetAgeVerified(bool verified) override;
    void SetUserConsent(bool consent) override;
    void SetTargetedMarketing(bool targeted) override;

private:
    std::unordered_map<std::string, std::shared_ptr<IPellinNativeAdManager>> mManagers;
};

} // namespace Tandrel::ServicePlatform
