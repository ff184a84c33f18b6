#pragma once

#include "hostkit/value/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The user-notification centre: authorisation, local notification requests
// with calendar triggers, the pending list, the badge and the delegate. A
// simulator: requests are kept and recorded ("usernotif"), and delivered
// only when a test asks (sim::DeliverDue). Completions run before the call
// returns. Authorisation answers from the setting "sim.usernotif.granted"
// (default true).
namespace hostkit::usernotif {

// Authorisation options.
enum : unsigned { kBadge = 1, kSound = 2, kAlert = 4 };

// Matches the date components in the local time zone; fires once unless it
// repeats.
struct CalendarTrigger {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool repeats = false;
    bool operator==(const CalendarTrigger&) const = default;
};

struct Content {
    std::string title;
    std::string body;
    std::string sound; // "default" for the platform's default sound
    Value userInfo;
};

struct Request {
    std::string identifier;
    Content content;
    std::optional<CalendarTrigger> trigger; // none: deliver at once
};

class Delegate {
public:
    virtual ~Delegate() = default;
    // A notification delivered while the application runs.
    virtual void WillPresent(const Request& /*request*/) {}
    // The user opened a notification.
    virtual void DidReceive(const Request& /*request*/) {}
};

void RequestAuthorization(unsigned options, const std::function<void(bool granted, const Value& error)>& done);
// Adds a request; one with the same identifier replaces it. The error is null
// on success.
void Add(const Request& request, const std::function<void(const Value& error)>& done = {});
void RemovePending(const std::vector<std::string>& identifiers);
void RemoveAll();
std::vector<Request> Pending();
int64_t Badge();
void SetBadge(int64_t badge);
// The delegate is not owned; null removes it.
void SetDelegate(Delegate* delegate);
Delegate* GetDelegate();

// The calendar trigger matching a time (seconds since 1970) in local time.
CalendarTrigger TriggerAt(double seconds);

namespace sim {
// Delivers every pending request whose trigger time has come on the wall
// clock (to the delegate's WillPresent), removing the ones that do not repeat.
// Answers how many were delivered.
int DeliverDue();
} // namespace sim

namespace testing {
void Reset();
} // namespace testing

} // namespace hostkit::usernotif
