#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsEventBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ulqads::testing {

// What a probe subscription saw on the bus.
struct Seen {
    std::string channel, action, sender;
    Json data;
};

// Records the events of some channels of the real bus and waits for the bus
// to deliver everything published before a marker. What it records lives as
// long as the subscription's handler, which the bus may still be running
// while the probe goes.
class BusProbe {
public:
    BusProbe(IUlqEventBus& bus, std::vector<std::string> channels) : mBus(bus), mState(std::make_shared<State>()) {
        channels.push_back("#test.ads.marker");
        mToken = bus.subscribeWithToken(bus.globalToken(), "@test.ads.probe", channels,
                                        [state = mState](IUlqEventBus&, const TokenRef&, const std::string&,
                                                         IUlqEvent& event, std::optional<UlqEventError>&) {
                                            if (event.channel() == "#me") return; // the bus's own notes
                                            std::lock_guard lock(state->mutex);
                                            if (event.channel() == "#test.ads.marker")
                                                ++state->markers;
                                            else
                                                state->seen.push_back({event.channel(), event.action(), event.sender(),
                                                                       event.data().value_or(Json())});
                                            state->wake.notify_all();
                                        });
    }
    ~BusProbe() { mBus.unsubscribeToken(mToken); }

    // Three rounds: what handlers publish in answer lands behind a marker.
    void Settle() {
        for (int round = 0; round < 3; ++round) {
            int target = 0;
            {
                std::lock_guard lock(mState->mutex);
                target = mState->markers + 1;
            }
            UlqAds_publish(mBus, mBus.globalToken(), "#test.ads.marker", "mark", Json::object());
            std::unique_lock lock(mState->mutex);
            ASSERT_TRUE(mState->wake.wait_for(lock, std::chrono::seconds(10), [&] { return mState->markers >= target; }));
        }
    }
    std::vector<Seen> Take() {
        std::lock_guard lock(mState->mutex);
        std::vector<Seen> seen;
        seen.swap(mState->seen);
        return seen;
    }
    std::vector<std::string> Actions() {
        std::vector<std::string> actions;
        for (const Seen& s : Take()) actions.push_back(s.channel + " " + s.action);
        return actions;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::vector<Seen> seen;
        int markers = 0;
    };
    IUlqEventBus& mBus;
    std::shared_ptr<State> mState;
    TokenRef mToken;
};

// Publishes a command on the module's channel "#csdk.ulqAds".
inline void PublishCommand(IUlqEventBus& bus, const std::string& action, const std::optional<Json>& data) {
    auto event = bus.newEvent();
    event->setChannel("#csdk.ulqAds");
    event->setAction(action);
    event->setData(data);
    bus.publishWithToken(bus.globalToken(), *event);
}

} // namespace ulqads::testing
