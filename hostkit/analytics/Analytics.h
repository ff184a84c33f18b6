#pragma once

#include <string>

#include "hostkit/value/Value.h"

// Record-only simulators of the analytics, crash-report, cloud-messaging and
// install-attribution services the application configures at launch. Every
// call is recorded (services "sim.analytics" and "sim.attribution"); the
// attribution key is recorded as "<redacted>".
namespace hostkit::analytics {

// The analytics service's application object.
void Configure();
bool IsConfigured();
// Whether the application delegate receives the messaging service's callbacks.
void SetMessagingDelegate(bool set);
bool HasMessagingDelegate();
// Crash-report custom values.
void SetCustomKey(const std::string& key, const std::string& value);
void LogCustomEvent(const std::string& name, const std::string& value);

// Analytics events and identity: an event with its parameters (a
// dictionary), a user property (nothing clears it), the user id, and the
// default application's name ("__FIRAPP_DEFAULT").
void LogEvent(const std::string& name, const Value& parameters);
void SetUserProperty(const std::string& value, const std::string& name);
void SetUserID(const std::string& id);
std::string DefaultAppName();

// The install-attribution tracker.
void StartAttribution(const std::string& advertiserId, const std::string& conversionKey);
void TrackInstall();

namespace testing {
void Reset();
} // namespace testing

} // namespace hostkit::analytics
