#include "game/services/AdvertisingListener.h"

#include <string>

#include "hostkit/log/Log.h"

namespace Ostrel {

namespace {

void LogAdsEvent(const std::string& text) {
    hostkit::log::Write(hostkit::log::Stream::Out, "[AdvertisingListener]: " + text + "\n");
}

} // namespace

void AdvertisingListener::onCustomActionReceived(const ulqads::CustomAction& action) {
    LogAdsEvent("custom action " + action.action);
}

void AdvertisingListener::onPlacementEvent(const ulqads::PlacementEvent& event) {
    LogAdsEvent("placement event " + event.advertisementType + " " + event.placement + " " + event.status +
                (event.error.isError ? " error=" + event.error.message : ""));
}

void AdvertisingListener::onRewardReceived(const ulqads::Reward& reward) {
    LogAdsEvent("reward " + reward.item + " x" + std::to_string(reward.amount) + " for " + reward.placement);
}

} // namespace Ostrel
