#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/services/pellin/IAd.h"

namespace Tandrel::ServicePlatform {

// A family of ads that the marketing server names as a provider.
class PellinMarketingDriver {
public:
    virtual ~PellinMarketingDriver() = default;
    virtual std::shared_ptr<IAd> CreateAd(const std::map<std::string, std::string>& params) = 0;
    // The provider name the driver is registered under.
    virtual std::string GetAdType() const = 0;
    virtual void SetTestAdsEnabled(bool enabled) = 0;
    virtual bool AreTestAdsEnabled() = 0;
    virtual void SetAgeVerified(bool verified) = 0;
    virtual void SetUserConsent(bool consent) = 0;
    virtual void SetTargetedMarketing(bool targeted) = 0;
};

} // namespace Tandrel::ServicePlatform
