#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using TarvelEventDictionary = std::map<std::string, std::string>;

// One record of the SDK's own operation.
struct TarvelOperationalTelemetryEvent {
    std::string eventType;
    TarvelEventDictionary eventDictionary;
    double loggedTime = 0; // wall-clock seconds when the dispatch accepted it
    // "TarvelOperationalTelemetryEvent(type)-(time) > {dictionary}".
    std::string description() const;
};
using TarvelOperationalTelemetryEventRef = std::shared_ptr<TarvelOperationalTelemetryEvent>;

// Collects telemetry events in one bounded queue per supported type and
// hands each queue out whole.
class TarvelOperationalTelemetryDispatch {
public:
    virtual ~TarvelOperationalTelemetryDispatch() = default;

    // The component registered under "com.qo.tarvel.operationaltelemetrydispatch";
    // null while the SDK core is not active.
    static std::shared_ptr<TarvelOperationalTelemetryDispatch> getComponent();

    virtual void logEvent(const std::string& eventType, const TarvelEventDictionary& eventDictionary) = 0;
    // The type's queued events, taken out of the dispatch; null for a bad type.
    virtual std::shared_ptr<std::vector<TarvelOperationalTelemetryEventRef>> getEvents(const std::string& eventType) = 0;
    // Below zero: unlimited; zero: nothing kept; above: the queue's cap.
    virtual void setMaxEventCount(const std::string& eventType, int32_t count) = 0;
    virtual int32_t getMaxEventCount(const std::string& eventType) = 0;
};
