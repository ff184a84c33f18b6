#pragma once

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/value/Value.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The engine under every simulated ad network SDK. Each network keeps its
// units (one per ad unit or placement) in the states idle → loading → ready
// → showing → hidden or failed, takes the outcome of every load and show
// from a queue that tests fill, or else from the settings "sim.ads.<name>",
// records every call under the service "sim.ads.<name>" and delivers its
// callbacks on the main queue, or on the network's own "SDK thread" when
// "sim.ads.<name>.thread" is "sdk" (or the network calls back from its own
// thread by default), after "sim.ads.<name>.latencyMs".
namespace hostkit::adsim {

enum class UnitState { Idle, Loading, Ready, Showing, Hidden, Failed };

// What the next load of a unit does.
struct LoadOutcome {
    bool answer = true;            // false: the SDK never answers
    bool fill = true;              // false: a load failure with the error below
    bool available = true;         // false: the content reported ready is not there
    std::string network;           // the network that served the ad
    double revenue = 0.0;
    std::string precision;
    std::optional<std::string> creativeId;
    long errorCode = 204;
    std::string errorMessage = "No Fill";
    std::string waterfall;

    static LoadOutcome Unanswered() {
        LoadOutcome o;
        o.answer = false;
        return o;
    }
    static LoadOutcome FilledBy(std::string network) {
        LoadOutcome o;
        o.network = std::move(network);
        return o;
    }
    static LoadOutcome Failed(long code, std::string message, std::string waterfall = {}) {
        LoadOutcome o;
        o.fill = false;
        o.errorCode = code;
        o.errorMessage = std::move(message);
        o.waterfall = std::move(waterfall);
        return o;
    }
    static LoadOutcome Unavailable() {
        LoadOutcome o;
        o.available = false;
        return o;
    }
};

// What the next show of a unit does.
struct ShowOutcome {
    bool display = true;           // false: a display failure with the error below
    long errorCode = -23;
    std::string errorMessage = "Display failed";
    int64_t rewardAmount = 0;
    std::string rewardLabel;
    bool click = false;

    static ShowOutcome Rewarding(int64_t amount, std::string label = {}) {
        ShowOutcome o;
        o.rewardAmount = amount;
        o.rewardLabel = std::move(label);
        return o;
    }
    static ShowOutcome Failing(long code, std::string message) {
        ShowOutcome o;
        o.display = false;
        o.errorCode = code;
        o.errorMessage = std::move(message);
        return o;
    }
};

class AdNetwork {
public:
    // The default thread of callbacks is "main" or "sdk".
    explicit AdNetwork(std::string name, std::string defaultThread = "main");
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    const std::string& Name() const { return mName; }
    // "sim.ads.<name>", the settings section and the record service.
    const std::string& Service() const { return mService; }

    // Keeps the call in the records of the network.
    void Record(const std::string& call, Value args = {}) const;

    // Tests queue outcomes per unit; an empty queue falls back on settings.
    void ScriptLoad(const std::string& unit, LoadOutcome outcome);
    void ScriptShow(const std::string& unit, ShowOutcome outcome);
    LoadOutcome NextLoad(const std::string& unit);
    ShowOutcome NextShow(const std::string& unit);

    UnitState State(const std::string& unit) const;
    void SetState(const std::string& unit, UnitState state);

    // Runs the callback where the real SDK calls back: on the main queue, or
    // on this network's SDK thread; after the configured latency.
    void Deliver(std::function<void()> callback);

    // A setting of this network ("sim.ads.<name>.<key>").
    template <class T>
    T Setting(const std::string& key, T fallback) const;

    // Forgets scripts and unit states (records are hostkit's).
    void Reset();

private:
    std::string mName;
    std::string mService;
    std::string mDefaultThread;
    mutable std::mutex mMutex;
    std::map<std::string, std::deque<LoadOutcome>> mLoads;
    std::map<std::string, std::deque<ShowOutcome>> mShows;
    std::map<std::string, UnitState> mStates;
    std::shared_ptr<dispatch::Queue> mSdkQueue;
};

// The slots in which an SDK keeps its adapters to demand networks. A slot
// can be decorated: the decorator receives the adapter it replaces and
// stands in front of it, as a gate put before an adapter's operations.
template <class Adapter>
class AdapterRegistry {
public:
    using Entry = std::pair<std::string, std::shared_ptr<Adapter>>;
    explicit AdapterRegistry(std::vector<Entry> adapters) : mAdapters(std::move(adapters)) {}

    // The adapter in the slot (decorated or not), or none.
    std::shared_ptr<Adapter> Get(const std::string& name) const {
        std::lock_guard lock(mMutex);
        for (const Entry& e : mAdapters)
            if (e.first == name) return e.second;
        return nullptr;
    }
    // Puts what make returns from the slot's adapter in its place; false
    // when there is no such slot.
    bool Decorate(const std::string& name,
                  const std::function<std::shared_ptr<Adapter>(std::shared_ptr<Adapter>)>& make) {
        std::lock_guard lock(mMutex);
        for (Entry& e : mAdapters)
            if (e.first == name) {
                e.second = make(e.second);
                return true;
            }
        return false;
    }
    std::vector<std::string> Names() const {
        std::lock_guard lock(mMutex);
        std::vector<std::string> names;
        for (const Entry& e : mAdapters) names.push_back(e.first);
        return names;
    }

private:
    mutable std::mutex mMutex;
    std::vector<Entry> mAdapters;
};

template <class T>
T AdNetwork::Setting(const std::string& key, T fallback) const {
    return settings::Get<T>(mService + "." + key, std::move(fallback));
}

namespace testing {
void AddResetHook(std::function<void()> hook);
} // namespace testing

// A simulated SDK's process-wide state, made on first use: S holds a mutex
// named mutex and a Clear() that testing::Reset calls under it, after the
// network's scripts and unit states are forgotten (network may be null).
template <class S>
S& SdkState(AdNetwork* network) {
    static S* state = [network] {
        auto* s = new S; // used by SDK threads until the process ends
        testing::AddResetHook([s, network] {
            if (network) network->Reset();
            std::lock_guard lock(s->mutex);
            s->Clear();
        });
        return s;
    }();
    return *state;
}

namespace testing {
// Forgets the scripts, unit states and SDK state of every simulated network;
// decorated adapter slots stay, as installed gates stay for a process.
void Reset();
} // namespace testing

} // namespace hostkit::adsim
