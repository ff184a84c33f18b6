#pragma once

#include "platforms/common/cpp/ios/UlqAdsBridge_iOS.h"

namespace Ostrel {

// Receives the ads module's events on the module's threads and hands each
// one, in the order they came, to the ads facade on the main thread, where
// the game's ad controllers live.
class AdvertisingListener : public ulqads::IAdvertisingListener {
public:
    void onCustomActionReceived(const ulqads::CustomAction& action) override;
    void onPlacementEvent(const ulqads::PlacementEvent& event) override;
    void onRewardReceived(const ulqads::Reward& reward) override;
};

} // namespace Ostrel
