#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/services/pellin/PellinLog.h"
#include "game/services/pellin/PellinMarketingDriver.h"
#include "game/services/pellin/PellinNetworker.h"
#include "game/services/pellin/PellinThrottle.h"
#include "game/services/pellin/PersistentAd.h"

namespace Tandrel::ServicePlatform {

// The cross-promotion component: asks the marketing server which ad to show
// for a placement, builds it through the driver the server names, loads and
// shows it, and reports views and clicks back.
class Pellin {
public:
    using Params = std::map<std::string, std::string>;

    virtual void LoadAd(const std::string& placement, const Params& params, std::function<void(bool)> onLoaded) = 0;
    // onClosed(clicked) runs once the ad has gone away.
    virtual bool ShowAd(std::function<void(bool)> onClosed) = 0;
    virtual bool IsAdLoaded() = 0;
    virtual void GetAds(std::string placementType, Params gameVariables,
                        std::function<void(std::vector<std::shared_ptr<PersistentAd>>)> onAds) = 0;
    virtual void SetTestAdsEnabled(bool enabled) = 0;
    virtual bool AreTestAdsEnabled() = 0;
    virtual void SetAgeVerified(bool verified) = 0;
    virtual void SetUserConsent(bool consent) = 0;
    virtual void SetTargetedMarketing(bool targeted) = 0;
    virtual void SetThrottle(std::shared_ptr<PellinThrottle> throttle) = 0;
    virtual void SetLogLevel(ELogLevel level) = 0;
    virtual std::string GetServer() = 0;
    virtual void SetServer(std::string server) = 0;
    // True when the last ad-decision reply was unusable.
    virtual bool DidAdFailedToLoad() = 0;
    virtual ~Pellin() = default;

    // A new component; server is the marketing server's base URL, ending "/".
    static std::unique_ptr<Pellin> Create(std::vector<std::shared_ptr<PellinMarketingDriver>> drivers,
                                          std::shared_ptr<PellinNetworker> networker, const std::string& server,
                                          const std::string& appName, const std::string& platform,
                                          const std::string& language);
};

} // namespace Tandrel::ServicePlatform
