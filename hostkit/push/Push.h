#pragma once

#include "hostkit/value/Value.h"

#include <functional>
#include <optional>
#include <string>

// Remote (push) notifications: registration for a device token and the
// delivery of payloads. A simulator: registration answers the token set for
// the test (or the hex text of the setting "sim.push.token"), or the
// registration error when one was scripted or no token is known; payloads
// arrive only when a test or script delivers one. The cloud-messaging service
// beside it hands its registration token (the setting "sim.push.messagingToken"
// or the one a test sets) to its delegate. Completions and deliveries run on
// the main run loop. Calls are recorded under "sim.push"; tokens never are.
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

// Hears the cloud-messaging service's registration token.
class MessagingDelegate {
public:
    virtual ~MessagingDelegate() = default;
    virtual void DidReceiveRegistrationToken(const std::string& token) = 0;
};

// Asks for the device token; done hears the answer on a later pass of the
// main run loop.
void RegisterForRemote(std::function<void(const Registration&)> done);
// Gives up remote notifications; recorded only.
void UnregisterForRemote();

// The platform's text for token bytes: lower-case hexadecimal digits in
// angle brackets, a space after every two bytes ("<0a1b 2c3d>").
std::string TokenDescription(const Bytes& token);

// The receiver of payloads; not owned, null removes it. A payload is given to
// the delegate set when it is delivered on the main run loop.
void SetDelegate(Delegate* delegate);
Delegate* GetDelegate();

// The receiver of the messaging token; not owned, null removes it. Once set,
// it hears the current token (when there is one) on a later pass of the main
// run loop, and every new token after that, as the messaging service
// announces its token at start and on each refresh.
void SetMessagingDelegate(MessagingDelegate* delegate);
MessagingDelegate* GetMessagingDelegate();

namespace sim {
// The token the next registrations answer (replaces a scripted failure).
void SetToken(Bytes token);
// The error the next registrations answer.
void FailRegistration(Error error);
// A payload arriving from the push service (numbers keep their type codes).
void Deliver(Value payload, Kind kind = Kind::Foreground);
// A new messaging token (a refresh); the delegate hears it on the main run loop.
void SetMessagingToken(std::string token);
} // namespace sim

namespace testing {
void Reset();
} // namespace testing

} // namespace hostkit::push
