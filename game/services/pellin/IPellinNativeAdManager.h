#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/services/pellin/IAd.h"

namespace Tandrel::ServicePlatform {

// One source of native ads, named by the payload's "adProvider".
class IPellinNativeAdManager {
public:
    virtual ~IPellinNativeAdManager() = default;
    virtual std::shared_ptr<IAd> CreateAd(const std::map<std::string, std::string>& params) = 0;
    virtual void SetTestAdsEnabled(bool enabled) = 0;
    virtual bool AreTestAdsEnabled() = 0;
    virtual void SetAgeVerified(bool verified) = 0;
    virtual void SetAge(int age) = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual void SetTargetedMarketing(bool targeted) = 0;
    // Called with the ad's tag when an ad is shown.
    virtual void SetViewCallback(void (*callback)(const char*)) = 0;
    // Called with an ad's action text.
    virtual void SetActionCallback(void (*callback)(const char*)) = 0;
};

} // namespace Tandrel::ServicePlatform
