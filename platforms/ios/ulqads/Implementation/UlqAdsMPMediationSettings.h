#pragma once

#include <atomic>

// The process-wide switchboard of the demand networks that may serve ads,
// and of the two loading indicators. Every flag starts false; the factory
// sets them from configuration before it builds a manager, the network
// initialisers set their own, and the gates read them at every call on
// whatever thread the SDKs use.
namespace ulqads {

class UlqAdsMPMediationSettings {
public:
    static UlqAdsMPMediationSettings& sharedInstance();

    std::atomic<bool> adMobEnabled{false};
    std::atomic<bool> appLovinEnabled{false};
    std::atomic<bool> facebookAudienceNetworkEnabled{false};
    std::atomic<bool> fyberEnabled{false};
    std::atomic<bool> gamEnabled{false};
    std::atomic<bool> ironSourceEnabled{false};
    std::atomic<bool> mintegralEnabled{false};
    std::atomic<bool> tapjoyEnabled{false};
    std::atomic<bool> unityAdsEnabled{false};
    std::atomic<bool> vungleEnabled{false};
    std::atomic<bool> inAppMessageAdLoadingIndicatorEnabled{false};
    std::atomic<bool> offerWallLoadingIndicatorEnabled{false};
};

} // namespace ulqads
