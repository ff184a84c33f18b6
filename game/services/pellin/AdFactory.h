#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/services/pellin/IAd.h"

namespace Json {
class Value;
}

namespace Tandrel::ServicePlatform {

class PellinMarketingDriver;
class PellinNetworker;

// Turns an ad-decision reply into one ad: each ad the reply names is built by
// the driver registered for its provider, wrapped with its tracking, and the
// ads are chained so that each falls back to the next.
class AdFactory {
public:
    // The most ads taken from one reply; the rest are logged and dropped.
    static constexpr unsigned kMaxAds = 32;

    explicit AdFactory(std::shared_ptr<PellinNetworker> networker);
    void RegisterProvider(const std::string& adType, std::shared_ptr<PellinMarketingDriver> driver);
    // The empty ad for an unusable reply (failure flag set) and for a reply
    // that names no registered provider (flag cleared).
    std::shared_ptr<IAd> CreateAd(int status, const std::string& body) const;
    std::shared_ptr<IAd> createFallbackAdAtIndex(const Json::Value& ads, unsigned int index) const;
    std::shared_ptr<IAd> createAdResponseFromJson(const Json::Value& ad) const;
    // Shared by every factory of the process.
    static bool DidAdFailedToLoad() { return mFailedToLoad; }
    // The flag as a new process has it (tests run many games in one process).
    static void ResetForTesting() { mFailedToLoad = false; }

private:
    std::shared_ptr<PellinNetworker> mNetworker;
    std::map<std::string, std::shared_ptr<PellinMarketingDriver>> mProviders;
    std::shared_ptr<IAd> mNoAd;
    static inline bool mFailedToLoad = false;
};

} // namespace Tandrel::ServicePlatform
