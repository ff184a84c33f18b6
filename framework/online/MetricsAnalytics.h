#pragma once

#include <functional>
#include <map>
#include <string>

#include "framework/foundation/StructuredData.h"
#include "platforms/common/cpp/ios/TaggedValue.h"

namespace Vilo {

// The metrics manager hands each report it sends, as an analytics event, to
// the services SDK's integration layer. That layer belongs to the game, so
// it installs a hook here while it exists; without one nothing is handed on.

// The event's parameters: one per named value of the report.
using MetricsEventParameters = std::map<std::string, ulqanalytics::Value>;
using MetricsEventHook = std::function<void(const std::string& name, const MetricsEventParameters& parameters)>;

// Installs the hook; an empty one removes it.
void SetMetricsEventHook(MetricsEventHook hook);

// The parameters of a report object: strings as text, booleans, integers as
// 32-bit integers, other numbers as doubles; nulls and containers are
// skipped, and of a repeated name the first value stays.
MetricsEventParameters MetricsEventParametersOf(const StructuredData::Value* report);

// Hands the report to the hook as the event named by its "MetricsType".
void ForwardMetricsEvent(const StructuredData::Value* report);

} // namespace Vilo
