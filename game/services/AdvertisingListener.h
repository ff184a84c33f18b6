#pragma once

#include "platforms/common/cpp/ios/UlqAdsBridge_iOS.h"

namespace Ostrel {

// Receives the ads module's events. For now it logs each one; the ad
// controllers are not yet told.
class AdvertisingListener : public ulqads::IAdvertisingListener {
public:
    void onCustomActionReceived(const ulqads::CustomAction& action) override;
    void onPlacementEvent(const ulqads::PlacementEvent& event) override;
    void onRewardReceived(const ulqads::Reward& reward) override;
};

} // namespace Ostrel
