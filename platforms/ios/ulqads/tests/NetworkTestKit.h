#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsMPMediationSettings.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"

#include "hostkit/adsim/AdNetwork.h"

namespace ulqads::testing {

// Switches every demand network on or off, as the factory does from the
// "csdk.ulqAds.disabled.*" keys.
inline void SetAllNetworks(bool enabled) {
    UlqAdsMPMediationSettings& s = UlqAdsMPMediationSettings::sharedInstance();
    for (std::atomic<bool>* flag :
         {&s.adMobEnabled, &s.appLovinEnabled, &s.facebookAudienceNetworkEnabled, &s.fyberEnabled, &s.gamEnabled,
          &s.ironSourceEnabled, &s.mintegralEnabled, &s.tapjoyEnabled, &s.unityAdsEnabled, &s.vungleEnabled})
        flag->store(enabled);
}

// A test of the network components: simulators and log capture fresh, every
// network switched on, and what reached the delegate as short lines.
class NetworkTest : public AdsTest {
protected:
    NetworkTest() {
        hostkit::adsim::testing::Reset();
        hostkit::log::Capture(true);
        SetAllNetworks(true);
    }
    ~NetworkTest() override {
        hostkit::adsim::testing::Reset();
        SetAllNetworks(true);
    }
    // "status placement [code description]" of every event so far.
    std::vector<std::string> Events() const {
        std::vector<std::string> lines;
        for (const UlqAdsPlacementEvent& e : delegate->Events()) {
            std::string line = e.status + " " + e.placement;
            if (e.error) line += " [" + std::to_string(e.error->code) + " " + e.error->localizedDescription() + "]";
            lines.push_back(line);
        }
        return lines;
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

} // namespace ulqads::testing
