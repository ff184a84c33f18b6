/*
 * Keeps the scripted answers and both delegates in one State, and posts whatever a caller or
 * delegate is to hear to the main run loop. Callbacks run without the mutex held, so they may call
 * back into these functions. Delegates are checked again when the posted job runs, so a removal or
 * replacement made in the meantime takes effect.
 */
#include "hostkit/push/Push.h"

#include "hostkit/crypto/Crypto.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <string>
#include <utility>

namespace hostkit::push {
namespace {

struct State {
    std::mutex mutex;
    // Set by SetToken or FailRegistration, the later call winning; while empty, the setting
    // decides.
    std::optional<Registration> scripted;
    // The mutex guards the pointers, not the objects: a delegate must be removed before it is
    // destroyed.
    Delegate* delegate = nullptr;
    MessagingDelegate* messagingDelegate = nullptr;
    std::optional<std::string> messagingToken; // set by a test; else the setting
};

State& Get() {
    static State state;
    return state;
}

// What the platform answers an application without the push entitlement.
Error NoEntitlement() {
    return Error{"NSCocoaErrorDomain", 3000,
                 Dict{{"NSLocalizedDescription",
                       Value("no valid \"aps-environment\" entitlement string found for application")}}};
}

Registration Answer() {
    {
        State& s = Get();
        std::lock_guard lock(s.mutex);
        if (s.scripted)
            return *s.scripted;
    }
    // Text that gives no whole bytes, such as "0a1", falls through to the entitlement error, as
    // does a missing token.
    std::optional<Bytes> token = crypto::FromHex(settings::Get("sim.push.token", ""));
    if (token && !token->empty())
        return Registration{std::move(*token), std::nullopt};
    return Registration{{}, NoEntitlement()};
}

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Foreground:
        return "foreground";
    case Kind::Tap:
        return "tap";
    case Kind::Background:
        return "background";
    }
    return "";
}

// A token set by a test hides the setting even when it is empty; AnnounceToken then says nothing.
std::string MessagingToken() {
    {
        State& s = Get();
        std::lock_guard lock(s.mutex);
        if (s.messagingToken)
            return *s.messagingToken;
    }
    return settings::Get("sim.push.messagingToken", "");
}

// Hands the token to the delegate on the main run loop, unless another
// delegate (which hears the token itself) has replaced it by then.
void AnnounceToken(MessagingDelegate* delegate, std::string token) {
    if (delegate == nullptr || token.empty())
        return;
    runloop::RunLoop::Main().Post([delegate, token = std::move(token)] {
        // The getter has released the mutex by the time the delegate is called, so the delegate
        // may replace itself from inside the call.
        if (GetMessagingDelegate() == delegate)
            delegate->DidReceiveRegistrationToken(token);
    });
}

} // namespace

void RegisterForRemote(std::function<void(const Registration&)> done) {
    record::Add("sim.push", "RegisterForRemote");
    // Fixed at the time of the call: a SetToken made before the loop serves the job changes only
    // later registrations.
    Registration answer = Answer();
    runloop::RunLoop::Main().Post([done = std::move(done), answer = std::move(answer)] {
        if (done)
            done(answer);
    });
}

void UnregisterForRemote() { record::Add("sim.push", "UnregisterForRemote"); }

std::string TokenDescription(const Bytes& token) {
    std::string text = "<";
    // Five bytes give groups at 0, 2 and 4; the last takes min(2, 5 - 4) = 1 byte, as in "<0a1b
    // 2c3d ff>".
    for (size_t i = 0; i < token.size(); i += 2) {
        if (i > 0)
            text += ' ';
        text += crypto::Hex(std::span(token).subspan(i, std::min<size_t>(2, token.size() - i)));
    }
    return text + ">";
}

void SetDelegate(Delegate* delegate) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.delegate = delegate;
}

Delegate* GetDelegate() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    return s.delegate;
}

void SetMessagingDelegate(MessagingDelegate* delegate) {
    record::Add("sim.push", "SetMessagingDelegate", Value(delegate != nullptr));
    {
        // The lock must end with this block: MessagingToken below takes the same mutex, which is
        // not recursive.
        State& s = Get();
        std::lock_guard lock(s.mutex);
        s.messagingDelegate = delegate;
    }
    AnnounceToken(delegate, MessagingToken());
}

MessagingDelegate* GetMessagingDelegate() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    return s.messagingDelegate;
}

namespace sim {

void SetToken(Bytes token) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.scripted = Registration{std::move(token), std::nullopt};
}

void FailRegistration(Error error) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.scripted = Registration{{}, std::move(error)};
}

void Deliver(Value payload, Kind kind) {
    // The record takes its copy of the payload before the post below moves it away.
    record::Add("sim.push", "Deliver", Value(Dict{{"payload", payload}, {"kind", Value(KindName(kind))}}));
    runloop::RunLoop::Main().Post([payload = std::move(payload), kind] {
        // With no delegate at this moment the payload is dropped, not kept for a later one.
        if (Delegate* delegate = GetDelegate())
            delegate->DidReceiveRemoteNotification(payload, kind);
    });
}

void SetMessagingToken(std::string token) {
    record::Add("sim.push", "SetMessagingToken", record::Redacted());
    {
        State& s = Get();
        std::lock_guard lock(s.mutex);
        s.messagingToken = token;
    }
    AnnounceToken(GetMessagingDelegate(), std::move(token));
}

} // namespace sim

namespace testing {
// Jobs already posted are not withdrawn: a registration still answers, and a delivery goes to
// whatever delegate is set when it runs.
void Reset() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.scripted.reset();
    s.delegate = nullptr;
    s.messagingDelegate = nullptr;
    s.messagingToken.reset();
}
} // namespace testing

} // namespace hostkit::push
