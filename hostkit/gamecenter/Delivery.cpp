/*
 * Gives the other modules one way to record a call, pick a simulated error and answer later. Where
 * and when a completion runs is decided from the settings at each delivery. A caller therefore has
 * to be ready for its completion on either thread.
 */
#include "hostkit/gamecenter/Delivery.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"

#include <memory>
#include <utility>

namespace hostkit::gamecenter::detail {

void Record(std::string name, Value args) { record::Add("sim.gamecenter", std::move(name), std::move(args)); }

void Deliver(std::function<void()> completion) {
    if (settings::Get("sim.gamecenter.completionThread", "main") == "worker") {
        // The task holds this token, so it lives until the completion has run.
        auto busy = std::make_shared<runloop::InFlight>();
        dispatch::Global().Async([busy, completion = std::move(completion)] { completion(); });
        return;
    }
    const double latencyMs = settings::Get("sim.gamecenter.latencyMs", 0.0);
    // Without latency the completion is still posted, so it does not run inside the call that
    // asked for it.
    if (latencyMs > 0)
        runloop::RunLoop::Main().PostAfter(latencyMs, std::move(completion));
    else
        runloop::RunLoop::Main().Post(std::move(completion));
}

std::optional<Error> LoadError() {
    const long code = settings::Get("sim.gamecenter.loadError", 0L);
    if (code == 0)
        return std::nullopt;
    return Error{code, "The load failed."};
}

Error NotAuthenticated() {
    return Error{kErrorNotAuthenticated,
                 "The requested operation could not be completed because local player has not been authenticated."};
}

} // namespace hostkit::gamecenter::detail
