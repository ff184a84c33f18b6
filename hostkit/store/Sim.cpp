/*
 * Holds the scripted answers of the simulated store and falls back to the settings when a script
 * has run out. Tests queue outcomes and failures, and the purchase and product request code takes
 * them from the front, in the order queued. One mutex guards both kinds of script, and it is
 * released before the settings are read.
 */
#include "hostkit/store/Sim.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/settings/Settings.h"

#include <deque>
#include <map>
#include <mutex>

namespace hostkit::store {
namespace {

struct StoreScripts {
    std::mutex mutex;
    std::map<std::string, std::deque<Outcome>> purchases;
    std::deque<Error> requestFailures;
};

StoreScripts& Scripts() {
    static StoreScripts scripts;
    return scripts;
}

Outcome DefaultOutcome() {
    const std::string outcome = settings::Get("sim.store.outcome", "purchased");
    if (outcome == "cancelled")
        return Outcome::Cancelled();
    if (outcome == "failed")
        return Outcome::Failed(static_cast<long>(settings::Get<int64_t>("sim.store.errorCode", kErrorUnknown)));
    if (outcome == "deferred")
        return Outcome::Deferred();
    // Any other text, a misspelt one included, counts as purchased.
    return Outcome::Purchased();
}

} // namespace

namespace sim {

void ScriptPurchase(const std::string& productId, Outcome outcome) {
    StoreScripts& s = Scripts();
    std::lock_guard lock(s.mutex);
    s.purchases[productId].push_back(outcome);
}

void FailNextRequest(Error error) {
    StoreScripts& s = Scripts();
    std::lock_guard lock(s.mutex);
    s.requestFailures.push_back(std::move(error));
}

Outcome NextPurchase(const std::string& productId) {
    {
        StoreScripts& s = Scripts();
        std::lock_guard lock(s.mutex);
        auto it = s.purchases.find(productId);
        // A product's queue stays in the map after its last outcome is taken, so an entry may be
        // empty.
        if (it != s.purchases.end() && !it->second.empty()) {
            const Outcome outcome = it->second.front();
            it->second.pop_front();
            return outcome;
        }
    }
    return DefaultOutcome();
}

std::optional<Error> NextRequestFailure() {
    {
        StoreScripts& s = Scripts();
        std::lock_guard lock(s.mutex);
        if (!s.requestFailures.empty()) {
            Error error = std::move(s.requestFailures.front());
            s.requestFailures.pop_front();
            return error;
        }
    }
    const int64_t code = settings::Get<int64_t>("sim.store.requestErrorCode", 0);
    // Code 0 means no failure here; a failure with code 0 has to be scripted.
    if (code == 0)
        return std::nullopt;
    return Error{"SKErrorDomain", static_cast<long>(code), "Cannot connect to the store"};
}

void ClearScripts() {
    StoreScripts& s = Scripts();
    std::lock_guard lock(s.mutex);
    s.purchases.clear();
    s.requestFailures.clear();
}

// The latency is read when the answer is queued, so a later change leaves it alone. Zero or less
// still goes through the main queue, not straight from the caller.
void AfterLatency(std::function<void()> answer) {
    const int64_t latency = settings::Get<int64_t>("sim.store.latencyMs", 0);
    if (latency > 0)
        dispatch::Main().After(static_cast<uint64_t>(latency), std::move(answer));
    else
        dispatch::Main().Async(std::move(answer));
}

} // namespace sim

} // namespace hostkit::store
