#pragma once

#include "hostkit/gamecenter/Error.h"
#include "hostkit/value/Value.h"

#include <functional>
#include <optional>
#include <string>

// How the Game Center simulator records its calls and answers them; shared
// by its modules.
namespace hostkit::gamecenter::detail {

// Keeps the call under the service "sim.gamecenter".
void Record(std::string name, Value args = {});

// Runs the completion later: on the main run loop after
// "sim.gamecenter.latencyMs" (default 0) of the clock, or, when
// "sim.gamecenter.completionThread" is "worker", at once on a worker thread,
// as the platform may. Either way the main loop's idle wait waits for it.
void Deliver(std::function<void()> completion);

// The error every load answers with when "sim.gamecenter.loadError" is a
// code other than 0; nothing otherwise.
std::optional<Error> LoadError();

// The error of a call that needs a signed-in player when none is.
Error NotAuthenticated();

} // namespace hostkit::gamecenter::detail
