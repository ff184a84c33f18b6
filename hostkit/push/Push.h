#pragma once

#include "hostkit/value/Value.h"

#include <functional>
#include <optional>
#include <string>

// Remote (push) notifications: registration for a device token and the
// delivery of payloads. A simulator: registration answers the token set for
// the test (or the hex text of the setting "sim.push.token"), or the
// registration error when one was scripted or no token is known; payloads
// arrive only when a test or script delivers one. Completions and deliveries
// run on the main run loop. Calls are recorded under "sim.push"; tokens never
// are.
namespace hostkit::push {

// How a payload reached the application: while it ran in the foreground, by
// the user tapping the notification, or woken in the background.
enum class Kind { Foreground, Tap, Background };

// What a registration answers: the token bytes, or the error.
struct Registration {
    Bytes token;
    std::optional<Error> error;
};

// Hears delivered payloads.
class Delegate {
public:
    virtual ~Delegate() = default;
    virtual void DidReceiveRemoteNotification(const Value& payload, Kind kind) = 0;
};

// Asks for the device token; done hears the answer on a later pass of the
// main run loop.
void RegisterForRemote(std::function<void(const Registration&)> done);

// The platform's text for token bytes: lower-case hexadecimal digits in
// angle brackets, a space after every two bytes ("<0a1b 2c3d>").
std::string TokenDescription(const Bytes& token);

// The receiver of payloads; not owned, null removes it. A payload is given to
// the delegate set when it is delivered on the main run loop.
void SetDelegate(Delegate* delegate);
Delegate* GetDelegate();

namespace sim {
// The token the next registrations answer (replaces a scripted failure).
void SetToken(Bytes token);
// The error the next registrations answer.
void FailRegistration(Error error);
// A payload arriving from the push service (numbers keep their type codes).
void Deliver(Value payload, Kind kind = Kind::Foreground);
} // namespace sim

namespace testing {
void Reset();
} // namespace testing

} // namespace hostkit::push
