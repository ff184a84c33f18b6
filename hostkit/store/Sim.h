#pragma once

#include "hostkit/store/Transaction.h"

#include <functional>
#include <optional>
#include <string>

// The simulated App Store's scripted answers. A payment's outcome comes from
// the queue of its product, else from the settings "sim.store.outcome"
// ("purchased" by default, "cancelled", "failed" with the code
// "sim.store.errorCode", or "deferred"). A product request fails with the
// next scripted error, else with "sim.store.requestErrorCode" when that is
// not 0. Other settings: "sim.store.products" and "sim.store.locale" (the
// catalogue), "sim.store.owned" (ids of non-consumables the account bought
// before), "sim.store.canMakePayments" (default true) and
// "sim.store.latencyMs" (default 0: answers come on the next turn of the
// main run loop; "purchasing" always does). Calls are recorded under
// "sim.store". Fault point "store.paid": a payment's outcome is on the
// account and not yet delivered.
namespace hostkit::store {

inline constexpr char kRecordService[] = "sim.store";

// What a payment ends in after "purchasing": purchased, failed with a code
// (kErrorPaymentCancelled for a cancel) or deferred (waiting for approval;
// the app hears no more of it).
struct Outcome {
    TxState state = TxState::Purchased;
    long errorCode = 0;

    static Outcome Purchased() { return {}; }
    static Outcome Failed(long code) { return {TxState::Failed, code}; }
    static Outcome Cancelled() { return Failed(kErrorPaymentCancelled); }
    static Outcome Deferred() { return {TxState::Deferred, 0}; }
    bool operator==(const Outcome&) const = default;
};

namespace sim {
// Queues the outcome of the next payment for the product.
void ScriptPurchase(const std::string& productId, Outcome outcome);
// Queues a failure of the next product request.
void FailNextRequest(Error error);

// Forgets every scripted outcome and failure.
void ClearScripts();

// What the store takes: the next scripted outcome or the settings' default.
Outcome NextPurchase(const std::string& productId);
std::optional<Error> NextRequestFailure();
// Runs an answer on the main queue after the latency (on the virtual clock).
void AfterLatency(std::function<void()> answer);
} // namespace sim

} // namespace hostkit::store
