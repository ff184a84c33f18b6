/*
 * Keeps the simulated notification centre: the pending requests, the badge, the delegate and the
 * player's answer to the permission prompt. All of it sits in one process-wide State behind a
 * mutex. Calls that change requests or the badge, and permission requests, are recorded before
 * they take effect. Nothing is delivered by a timer: requests wait in the pending list until
 * sim::DeliverDue compares their triggers with the wall clock and hands the due ones to the
 * delegate. Callbacks and the delegate are called with the mutex released, so they may call back
 * into these functions.
 */
#include "hostkit/usernotif/UserNotif.h"

#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/ui/Prompt.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace hostkit::usernotif {
namespace {

struct State {
    std::mutex mutex;
    // In the order they were added, with at most one request per identifier, which Add sees to.
    std::vector<Request> pending;
    int64_t badge = 0;
    // Borrowed, not owned. Null means that due requests are taken without telling anyone.
    Delegate* delegate = nullptr;
    std::optional<bool> granted; // the answer to the prompt, once given
};

State& Get() {
    static State state;
    return state;
}

// Reads the trigger as local time and gives seconds since the epoch. tm counts years from 1900 and
// months from 0, so March 2024 becomes 124 and 2.
double TriggerSeconds(const CalendarTrigger& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value makes mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

// Builds the recorded form of a request. The "trigger" key is left out when there is no trigger,
// which marks a request that is due at once.
Value Describe(const Request& r) {
    Dict d;
    d["identifier"] = Value(r.identifier);
    d["title"] = Value(r.content.title);
    d["body"] = Value(r.content.body);
    d["sound"] = Value(r.content.sound);
    d["userInfo"] = r.content.userInfo;
    if (r.trigger) {
        const CalendarTrigger& t = *r.trigger;
        d["trigger"] = Value(Dict{{"year", Value(t.year)}, {"month", Value(t.month)}, {"day", Value(t.day)},
                                  {"hour", Value(t.hour)}, {"minute", Value(t.minute)}, {"second", Value(t.second)},
                                  {"repeats", Value(t.repeats)}});
    }
    return Value(std::move(d));
}

} // namespace

// The reverse of TriggerSeconds, also in local time. The cast drops the fraction, so 10.9 gives
// the trigger for second 10, and the result does not repeat.
CalendarTrigger TriggerAt(double seconds) {
    const time_t t = static_cast<time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, false};
}

// Answers from the stored decision when there is one, before returning; otherwise it queues the
// prompt on the main queue and done hears later. The options are only recorded and do not affect
// the answer.
void RequestAuthorization(unsigned options, const std::function<void(bool, const Value&)>& done) {
    record::Add("usernotif", "RequestAuthorization", Value(static_cast<int64_t>(options)));
    std::optional<bool> given;
    {
        std::lock_guard lock(Get().mutex);
        given = Get().granted;
    }
    // A decision already made answers at once; the first request prompts.
    // "sim.usernotif.granted" is the answer a script gives (default true);
    // "player" leaves it to the player.
    if (given) {
        if (done) done(*given, Value());
        return;
    }
    const std::optional<nlohmann::json> setting = settings::Find("sim.usernotif.granted");
    // An index into the prompt's buttons: 0 is "Don't Allow", 1 is "Allow", and empty waits for
    // the player. A missing setting, or one that is neither a boolean nor "player", keeps 1.
    std::optional<int> scripted = 1;
    if (setting && setting->is_boolean()) scripted = setting->get<bool>() ? 1 : 0;
    else if (setting && setting->is_string() && *setting == "player") scripted.reset();
    // Both are captured by copy because the caller's function may be gone when the block runs.
    dispatch::Main().Async([done, scripted] {
        const std::string app = bundle::Info("CFBundleDisplayName").value_or(Value("This app")).AsText("This app");
        ui::AskPlayer("\u201c" + app + "\u201d Would Like to Send You Notifications",
                      "Notifications may include alerts, sounds and icon badges. These can be configured in Settings.",
                      {"Don\u2019t Allow", "Allow"}, scripted, [done](int index) {
                          {
                              // The inner scope frees the mutex before done runs. The mutex is not
                              // recursive, so a done that asked for authorization again would
                              // otherwise lock it twice.
                              std::lock_guard lock(Get().mutex);
                              Get().granted = index == 1;
                          }
                          if (done) done(index == 1, Value());
                      });
    });
}

void Add(const Request& request, const std::function<void(const Value&)>& done) {
    record::Add("usernotif", "Add", Describe(request));
    {
        State& s = Get();
        std::lock_guard lock(s.mutex);
        // A request with a known identifier replaces the old one and moves to the end: adding a to
        // the list a, b leaves b, a.
        std::erase_if(s.pending, [&](const Request& r) { return r.identifier == request.identifier; });
        s.pending.push_back(request);
    }
    if (done)
        done(Value());
}

void RemovePending(const std::vector<std::string>& identifiers) {
    Array ids;
    for (const std::string& id : identifiers)
        ids.emplace_back(id);
    record::Add("usernotif", "RemovePending", Value(std::move(ids)));
    State& s = Get();
    std::lock_guard lock(s.mutex);
    // Identifiers that match nothing are ignored here, though the record above still lists them.
    std::erase_if(s.pending, [&](const Request& r) {
        return std::find(identifiers.begin(), identifiers.end(), r.identifier) != identifiers.end();
    });
}

void RemoveAll() {
    record::Add("usernotif", "RemoveAll");
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.pending.clear();
}

std::vector<Request> Pending() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    // Returns a copy, so the caller can go through it without the lock while others change the
    // list.
    return s.pending;
}

int64_t Badge() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    return s.badge;
}

void SetBadge(int64_t badge) {
    record::Add("usernotif", "SetBadge", Value(badge));
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.badge = badge;
}

// The delegate must stay alive until another one or null is set and any DeliverDue already running
// has returned.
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

namespace sim {
// Takes the due requests under the lock, then presents them in the order they were added. The
// result counts them even when no delegate is set.
int DeliverDue() {
    const double now = clock::WallSeconds();
    std::vector<Request> due;
    Delegate* delegate;
    {
        State& s = Get();
        std::lock_guard lock(s.mutex);
        for (const Request& r : s.pending)
            if (!r.trigger || TriggerSeconds(*r.trigger) <= now)
                due.push_back(r);
        // Uses the same now as the loop above, so a request cannot fall due between the two passes
        // and be dropped unseen. With now at 100, a request without a trigger, one at 90 and a
        // repeating one at 90 are all delivered, but the repeating one stays pending, as does one
        // at 110.
        std::erase_if(s.pending, [&](const Request& r) {
            return (!r.trigger || (TriggerSeconds(*r.trigger) <= now && !r.trigger->repeats));
        });
        delegate = s.delegate;
    }
    if (delegate)
        for (const Request& r : due)
            delegate->WillPresent(r);
    return static_cast<int>(due.size());
}
} // namespace sim

namespace testing {
// Also forgets the permission decision, so the next RequestAuthorization prompts again.
void Reset() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.pending.clear();
    s.badge = 0;
    s.delegate = nullptr;
    s.granted.reset();
}
} // namespace testing

} // namespace hostkit::usernotif
