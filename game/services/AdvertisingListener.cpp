/*
 * Moves placement events and rewards to the main queue, where the facade handles them; custom
 * actions are dropped.
 */
#include "game/services/AdvertisingListener.h"

#include "game/services/AdsModule.h"
#include "hostkit/dispatch/Dispatch.h"

namespace Ostrel {

void AdvertisingListener::onCustomActionReceived(const ulqads::CustomAction&) {}

void AdvertisingListener::onPlacementEvent(const ulqads::PlacementEvent& event) {
    // The event is captured by value because the task runs after this call may have returned.
    // Before Create it is dropped.
    hostkit::dispatch::Main().Async([event] {
        if (AdsModule* ads = AdsModule::GetInstance()) ads->OnPlacementEvent(event);
    });
}

void AdvertisingListener::onRewardReceived(const ulqads::Reward& reward) {
    hostkit::dispatch::Main().Async([reward] {
        if (AdsModule* ads = AdsModule::GetInstance()) ads->OnRewardReceived(reward);
    });
}

} // namespace Ostrel
