/*
 * Holds the scripts, unit states and callback queue of one simulated ad network. A load or show
 * takes the unit's oldest scripted outcome, or builds one from settings when none is queued, and
 * Deliver passes the resulting callback to the main or SDK queue. One mutex guards the maps and
 * the lazily made SDK queue, and it is released before a callback is enqueued. The hook list at
 * the end lets testing::Reset clear the state of each SDK that has registered.
 */
#include "hostkit/adsim/AdNetwork.h"

#include "hostkit/record/Record.h"

#include <algorithm>

namespace hostkit::adsim {

// mService reads mName, because the name parameter has already been moved from; mName must
// therefore stay declared before mService.
AdNetwork::AdNetwork(std::string name, std::string defaultThread)
    : mName(std::move(name)), mService("sim.ads." + mName), mDefaultThread(std::move(defaultThread)) {}

AdNetwork::~AdNetwork() = default;

void AdNetwork::Record(const std::string& call, Value args) const { record::Add(mService, call, std::move(args)); }

void AdNetwork::ScriptLoad(const std::string& unit, LoadOutcome outcome) {
    std::lock_guard lock(mMutex);
    mLoads[unit].push_back(std::move(outcome));
}

void AdNetwork::ScriptShow(const std::string& unit, ShowOutcome outcome) {
    std::lock_guard lock(mMutex);
    mShows[unit].push_back(std::move(outcome));
}

LoadOutcome AdNetwork::NextLoad(const std::string& unit) {
    {
        std::lock_guard lock(mMutex);
        auto it = mLoads.find(unit);
        if (it != mLoads.end() && !it->second.empty()) {
            // A scripted outcome is used whole and settings do not fill its gaps: FilledBy("x")
            // keeps revenue 0.0, not the 0.01 used below.
            LoadOutcome outcome = std::move(it->second.front());
            it->second.pop_front();
            return outcome;
        }
    }
    LoadOutcome outcome;
    outcome.answer = Setting("answer", true);
    outcome.fill = Setting("fill", true);
    outcome.available = Setting("available", true);
    outcome.network = Setting<std::string>("network", mName);
    outcome.revenue = Setting("revenue", 0.01);
    outcome.precision = Setting<std::string>("precision", "exact");
    outcome.errorCode = static_cast<long>(Setting<int64_t>("errorCode", outcome.errorCode));
    outcome.errorMessage = Setting<std::string>("errorMessage", outcome.errorMessage);
    outcome.waterfall = Setting<std::string>("waterfallName", "");
    return outcome;
}

ShowOutcome AdNetwork::NextShow(const std::string& unit) {
    {
        std::lock_guard lock(mMutex);
        auto it = mShows.find(unit);
        if (it != mShows.end() && !it->second.empty()) {
            ShowOutcome outcome = std::move(it->second.front());
            it->second.pop_front();
            return outcome;
        }
    }
    // Only these four values come from settings; a display failure set there keeps the struct's
    // code -23 and "Display failed".
    ShowOutcome outcome;
    outcome.display = !Setting("displayFails", false);
    outcome.rewardAmount = Setting<int64_t>("rewardAmount", 0);
    outcome.rewardLabel = Setting<std::string>("rewardLabel", "");
    outcome.click = Setting("click", false);
    return outcome;
}

UnitState AdNetwork::State(const std::string& unit) const {
    std::lock_guard lock(mMutex);
    auto it = mStates.find(unit);
    return it == mStates.end() ? UnitState::Idle : it->second;
}

void AdNetwork::SetState(const std::string& unit, UnitState state) {
    std::lock_guard lock(mMutex);
    mStates[unit] = state;
}

void AdNetwork::Deliver(std::function<void()> callback) {
    // Clamped before the unsigned cast, since a latency of -5 would otherwise become an enormous
    // delay.
    const uint64_t latency = static_cast<uint64_t>(std::max<int64_t>(0, Setting<int64_t>("latencyMs", 0)));
    dispatch::Queue* queue = &dispatch::Main();
    if (Setting<std::string>("thread", mDefaultThread) == "sdk") {
        std::lock_guard lock(mMutex);
        // Made on first use and then kept, even by Reset, so the raw pointer taken here stays
        // valid after the lock is released.
        if (!mSdkQueue) mSdkQueue = dispatch::Serial(mService + ".sdk");
        queue = mSdkQueue.get();
    }
    if (latency > 0)
        queue->After(latency, std::move(callback));
    else
        queue->Async(std::move(callback));
}

void AdNetwork::Reset() {
    std::lock_guard lock(mMutex);
    mLoads.clear();
    mShows.clear();
    mStates.clear();
}

namespace testing {
namespace {
std::mutex gHooksMutex;
std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
} // namespace

void AddResetHook(std::function<void()> hook) {
    std::lock_guard lock(gHooksMutex);
    Hooks().push_back(std::move(hook));
}

void Reset() {
    // The hooks run from a copy, outside the lock, so a hook that registers another one does not
    // deadlock; the new one first runs at the next Reset.
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(gHooksMutex);
        hooks = Hooks();
    }
    for (const auto& hook : hooks) hook();
}
} // namespace testing

} // namespace hostkit::adsim
