/*
 * Declares the dispatch that keeps one in-memory event queue for each of two types, with a cap per
 * type, behind a single mutex. It is at once a component, a log source and the dispatch interface
 * that callers use.
 */
#pragma once

#include "sdk/publisher/network/TarvelOperationalTelemetryDispatch.h"

#include <mutex>

class TarvelOperationalTelemetryDispatchImpl : public TarvelComponent,
                                               public TarvelLogSource,
                                               public TarvelOperationalTelemetryDispatch {
public:
    static constexpr int32_t DEFAULT_MAX_EVENT_COUNT = 100;

    // Must equal the id that TarvelOperationalTelemetryDispatch::getComponent() looks up, or that
    // lookup won't find this object.
    std::string getComponentId() override { return "com.qo.tarvel.operationaltelemetrydispatch"; }
    std::string getLogSourceTitle() override { return "OTDispatch"; }
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    void logEvent(const std::string& eventType, const TarvelEventDictionary& eventDictionary) override;
    std::shared_ptr<std::vector<TarvelOperationalTelemetryEventRef>> getEvents(const std::string& eventType) override;
    void setMaxEventCount(const std::string& eventType, int32_t count) override;
    int32_t getMaxEventCount(const std::string& eventType) override;

private:
    using Queue = std::vector<TarvelOperationalTelemetryEventRef>;
    // The type's queue; null for an unsupported type.
    std::shared_ptr<Queue>* queueFor(const std::string& eventType);
    bool canLogEvent(const std::string& eventType);
    void trimEventQueue(const std::string& eventType);
    void purgeOldestEvent(Queue& queue);
    void updateEventThresholdListeners();

    // Neither queue pointer is ever null: getEvents() replaces the queue it takes with an empty
    // one.
    std::shared_ptr<Queue> m_networkMetricsArray = std::make_shared<Queue>();
    std::shared_ptr<Queue> m_networkPayloadsArray = std::make_shared<Queue>();
    // Holds only caps set explicitly; a missing entry means DEFAULT_MAX_EVENT_COUNT.
    std::map<std::string, int32_t> m_maxEventQueueSizeDict;
    // Recursive because logEvent() holds it while calling canLogEvent() and trimEventQueue(),
    // which lock it again; a plain mutex would deadlock there.
    std::recursive_mutex m_mutex;
};
