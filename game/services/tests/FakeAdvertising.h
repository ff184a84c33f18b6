#pragma once

// A stand-in for the services SDK's ads module: it records the calls the
// game makes, answers isLoaded from a set the test fills, and delivers the
// placement events and rewards a test scripts to its listener from another
// thread.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platforms/common/cpp/ios/UlqAdsBridge_iOS.h"

namespace adstest {

class FakeAdvertising : public ulqads::IAdvertising {
public:
    // Calls as "load <type> <placement>", "show ...", "isLoaded ...".
    mutable std::vector<std::string> calls;
    // "<type> <placement>" pairs that are loaded.
    std::set<std::string> loaded;
    std::shared_ptr<ulqads::IAdvertisingListener> listener;
    // Runs on the test's thread after each delivery.
    std::function<void()> onDelivered;

    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> matching;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) matching.push_back(call);
        return matching;
    }

    void Event(const std::string& type, const std::string& status, const char* error = nullptr) {
        ulqads::PlacementEvent event;
        event.advertisementType = type;
        event.placement = type == "interstitial" ? "DefaultInterstitial" : "DefaultRewardedVideo";
        event.status = status;
        if (error != nullptr) event.error = {true, error};
        Deliver([&] { listener->onPlacementEvent(event); });
    }
    void Reward(const std::string& type, int64_t amount = 1) {
        ulqads::Reward reward;
        reward.advertisementType = type;
        reward.placement = "DefaultRewardedVideo";
        reward.amount = amount;
        Deliver([&] { listener->onRewardReceived(reward); });
    }

    // Delivers on a thread of the module's own, as the ads module does.
    void Deliver(const std::function<void()>& call) {
        std::thread(call).join();
        if (onDelivered) onDelivered();
    }

    void setAdvertisingListener(std::shared_ptr<ulqads::IAdvertisingListener> l) override { listener = std::move(l); }
    bool isLoaded(const std::string& type, const std::string& placement, const ulqads::ValueMap&) const override {
        calls.push_back("isLoaded " + type + " " + placement);
        return loaded.count(type + " " + placement) != 0;
    }
    void load(const std::string& type, const std::string& placement, const ulqads::ValueMap&) override {
        calls.push_back("load " + type + " " + placement);
    }
    void show(const std::string& type, const std::string& placement, const ulqads::ValueMap&) override {
        calls.push_back("show " + type + " " + placement);
    }
    void onAdvertisementImpression(const std::string&, const std::string&, const ulqads::ValueMap&) override {}
    void onAdvertisementClick(const std::string&, const std::string&, const ulqads::ValueMap&) override {}
    void setUserIdentifier(const std::string&, const ulqads::ValueMap&) override {}
    void discard(const std::string&, const std::string&, const ulqads::ValueMap&) override {}
    void setCustomProperties(const ulqads::ValueMap&) override {}
    std::shared_ptr<ulqads::Reward> getReward(const std::string&, const std::string&) override { return nullptr; }
};

} // namespace adstest
