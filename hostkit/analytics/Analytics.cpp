/*
 * Stands in for analytics and attribution services by adding each reported call to the record,
 * under one service name for analytics and another for attribution. Only two flags are kept as
 * state, and they can be read back; everything else is visible through the record alone.
 */
#include "hostkit/analytics/Analytics.h"

#include <atomic>

#include "hostkit/record/Record.h"

namespace hostkit::analytics {

namespace {

// Atomic, so the flags can be set and read from different threads without a lock.
std::atomic<bool> gConfigured{false};
std::atomic<bool> gMessagingDelegate{false};

// The second value is a Value rather than a text, so a redacted marker can be passed as it is.
Value Pair(const char* a, const std::string& va, const char* b, const Value& vb) {
    return Value(Dict{{a, Value(va)}, {b, vb}});
}

} // namespace

void Configure() {
    gConfigured = true;
    record::Add("sim.analytics", "Configure");
}

bool IsConfigured() { return gConfigured; }

void SetMessagingDelegate(bool set) {
    gMessagingDelegate = set;
    record::Add("sim.analytics", "SetMessagingDelegate", Value(set));
}

bool HasMessagingDelegate() { return gMessagingDelegate; }

void SetCustomKey(const std::string& key, const std::string& value) {
    record::Add("sim.analytics", "SetCustomKey", Pair("key", key, "value", Value(value)));
}

void LogCustomEvent(const std::string& name, const std::string& value) {
    record::Add("sim.analytics", "LogCustomEvent", Pair("name", name, "value", Value(value)));
}

void LogEvent(const std::string& name, const Value& parameters) {
    record::Add("sim.analytics", "LogEvent", Value(Dict{{"name", Value(name)}, {"parameters", parameters}}));
}

// Takes the value before the name; the record labels both, so swapped arguments show up there.
void SetUserProperty(const std::string& value, const std::string& name) {
    record::Add("sim.analytics", "SetUserProperty", Pair("name", name, "value", Value(value)));
}

void SetUserID(const std::string& id) { record::Add("sim.analytics", "SetUserID", Value(id)); }

std::string DefaultAppName() { return "__FIRAPP_DEFAULT"; }

// The key parameter is left unnamed, so its text cannot reach the record.
void StartAttribution(const std::string& advertiserId, const std::string&) {
    record::Add("sim.attribution", "Start", Pair("advertiserId", advertiserId, "key", record::Redacted()));
}

void TrackInstall() { record::Add("sim.attribution", "TrackInstall"); }

namespace testing {

// Clears the two flags only; calls already recorded are not touched here.
void Reset() {
    gConfigured = false;
    gMessagingDelegate = false;
}

} // namespace testing

} // namespace hostkit::analytics
