#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"

namespace ulqcentralservices::testing {

// A signal that a test waits on with a bounded deadline; its config sets it
// when a bus is torn down.
struct Flag {
    std::mutex mutex;
    std::condition_variable wake;
    bool set = false;
    const ulqeventbus_Config config{this, [](void* flag) { static_cast<Flag*>(flag)->Set(); }};

    void Set() {
        std::lock_guard lock(mutex);
        set = true;
        wake.notify_all();
    }
    bool Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, timeout, [&] { return set; });
    }
};

// What one handler call received; absent texts as "(null)".
struct Received {
    std::string id, channel, action, sender, data;
    uint64_t token = 0;
};

// Records every handler call of the subscriptions made through it and lets a
// test wait for a marker event instead of sleeping.
class BusRecorder {
public:
    static constexpr const char* kMarkerChannel = "#test.marker";

    static void Handler(ulqeventbus_EventBus*, ulqeventbus_TokenInternal* token, const char* id, size_t,
                        const ulqeventbus_Event* evt, void* hData) {
        auto* self = static_cast<BusRecorder*>(hData);
        const auto show = [](const char* s) { return s ? std::string(s) : std::string("(null)"); };
        Received received{show(id), show(evt->channel), show(evt->action), show(evt->sender), show(evt->data),
                          uint64_t(reinterpret_cast<uintptr_t>(token))};
        std::function<void(const Received&)> hook;
        {
            std::lock_guard lock(self->mMutex);
            self->mCalls.push_back(received);
            hook = self->onCall;
        }
        self->mWake.notify_all();
        if (hook) hook(received);
    }

    // A recorder on the shared bus leaves it when destroyed, also when its test
    // ended early: the bus outlives the test and would call into the freed
    // recorder.
    ~BusRecorder() {
        if (mBus == ulqeventbus_shared() && !mIds.empty()) Leave(mBus);
    }

    ulqeventbus_TokenInternal* Subscribe(ulqeventbus_EventBus* bus, const char* id, std::vector<const char*> channels) {
        mBus = bus;
        mIds.push_back(id);
        channels.push_back(nullptr);
        return ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), id, channels.data(), &Handler, this);
    }

    // Publishes a marker (subscribing a marker id first when needed) and
    // waits, at most ten seconds, until it has been delivered: everything
    // queued before it has run. Work that tasks queue in turn (dead letters,
    // error reports, what handlers publish) lands behind the marker, so three
    // rounds let three generations of it run.
    bool Settle(ulqeventbus_EventBus* bus) {
        if (!mMarkerSubscribed) {
            Subscribe(bus, "@test.marker", {kMarkerChannel});
            mMarkerSubscribed = true;
        }
        for (int round = 0; round < 3; ++round)
            if (!SettleOnce(bus)) return false;
        return true;
    }

    // Removes every registration made through this recorder (by id) and
    // waits until the bus has run past the removals, so that no delivery
    // reaches the recorder once it is destroyed. For the shared bus, which
    // outlives every test.
    void Leave(ulqeventbus_EventBus* bus) {
        if (mMarkerSubscribed) mIds.push_back("@test.marker");
        for (const std::string& id : mIds)
            ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), id.c_str(), nullptr, nullptr, nullptr);
        mIds.clear();
        mMarkerSubscribed = false;
        Fence(bus);
    }

    // Waits until the bus has run every task queued before the call: a
    // registration made now is confirmed ("subscribed") only after them.
    static void Fence(ulqeventbus_EventBus* bus) {
        static std::mutex mutex;
        static std::condition_variable wake;
        static int confirmed = 0;
        int before;
        {
            std::lock_guard lock(mutex);
            before = confirmed;
        }
        const auto handler = [](ulqeventbus_EventBus*, ulqeventbus_TokenInternal*, const char*, size_t,
                                const ulqeventbus_Event* evt, void*) {
            if (!evt->action || std::string(evt->action) != "subscribed") return;
            std::lock_guard lock(mutex);
            ++confirmed;
            wake.notify_all();
        };
        auto* token = ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), "@test.fence", nullptr, handler, nullptr);
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::chrono::seconds(10), [&] { return confirmed > before; });
        lock.unlock();
        ulqeventbus_unsubscribe(bus, token);
    }

private:
    bool SettleOnce(ulqeventbus_EventBus* bus) {
        const std::string action = "m" + std::to_string(++mMarkers);
        const ulqeventbus_Event marker{kMarkerChannel, action.c_str(), nullptr, nullptr};
        ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof marker, &marker);
        std::unique_lock lock(mMutex);
        return mWake.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const Received& call : mCalls)
                if (call.channel == kMarkerChannel && call.action == action) return true;
            return false;
        });
    }

public:
    // Calls recorded so far, marker and control traffic of the marker left out.
    std::vector<Received> Calls() {
        std::lock_guard lock(mMutex);
        std::vector<Received> out;
        for (const Received& call : mCalls)
            if (call.id != "@test.marker") out.push_back(call);
        return out;
    }

    std::vector<Received> On(const std::string& channel) {
        std::vector<Received> out;
        for (const Received& call : Calls())
            if (call.channel == channel) out.push_back(call);
        return out;
    }

    std::function<void(const Received&)> onCall;

private:
    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<Received> mCalls;
    bool mMarkerSubscribed = false;
    int mMarkers = 0;
    std::vector<std::string> mIds;
    ulqeventbus_EventBus* mBus = nullptr; // the bus of the last subscription
};

} // namespace ulqcentralservices::testing
