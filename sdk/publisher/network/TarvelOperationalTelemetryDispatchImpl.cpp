/*
 * Telemetry events are stamped with the wall time and appended to one of two queues, chosen by
 * event type, until a consumer takes a whole queue away. Before an event is added, a full queue is
 * trimmed by purging its oldest events; after each attempt, listeners are told of queues that are
 * at least three quarters full. The queues and their caps share one recursive mutex, which the
 * helpers take again while a caller already holds it.
 */
#include "sdk/publisher/network/TarvelOperationalTelemetryDispatchImpl.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/notify/Notify.h"

#include <algorithm>
#include <cstdio>

std::string TarvelOperationalTelemetryEvent::description() const {
    std::string dictionary = "{";
    // The text starts as "{", so a size above 1 means a pair is already there and a comma is due:
    // two pairs give "{a = 1, b = 2}".
    for (const auto& [key, value] : eventDictionary)
        dictionary += (dictionary.size() > 1 ? ", " : "") + key + " = " + value;
    dictionary += "}";
    char time[64];
    std::snprintf(time, sizeof time, "%.3f", loggedTime);
    return "TarvelOperationalTelemetryEvent(" + eventType + ")-(" + time + ") > " + dictionary;
}

// The cast also gives null when the component under this id is of another type, so callers need
// just one null test.
std::shared_ptr<TarvelOperationalTelemetryDispatch> TarvelOperationalTelemetryDispatch::getComponent() {
    return std::dynamic_pointer_cast<TarvelOperationalTelemetryDispatch>(
        TarvelBase::getComponent("com.qo.tarvel.operationaltelemetrydispatch"));
}

// This and the three lifecycle methods after it only write a log line. Queued events and caps stay
// as they are through suspend, resume and cleanup.
void TarvelOperationalTelemetryDispatchImpl::restore() {
    TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this, "restore");
}

void TarvelOperationalTelemetryDispatchImpl::suspend() {
    TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this, "suspend");
}

void TarvelOperationalTelemetryDispatchImpl::resume() {
    TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this, "resume");
}

void TarvelOperationalTelemetryDispatchImpl::cleanup() {
    TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this, "cleanup");
}

// Returns the address of the member, not a copy of the pointer, so that getEvents() can put a new
// queue in its place. It takes no lock itself: callers hold m_mutex for as long as they use the
// result.
std::shared_ptr<TarvelOperationalTelemetryDispatchImpl::Queue>* TarvelOperationalTelemetryDispatchImpl::queueFor(
    const std::string& eventType) {
    if (eventType == EVENTTYPE_NETWORK_METRICS)
        return &m_networkMetricsArray;
    if (eventType == EVENTTYPE_TRACKING_VELTRA_PAYLOADS)
        return &m_networkPayloadsArray;
    return nullptr;
}

void TarvelOperationalTelemetryDispatchImpl::logEvent(const std::string& eventType,
                                                      const TarvelEventDictionary& eventDictionary) {
    TarvelLog& log = TarvelLog::getComponent();
    if (eventType.empty()) {
        log.writeSource(TARVEL_LOG_ERROR, *this, "logEvent called with nil or empty eventType.");
        return;
    }
    if (eventDictionary.empty()) {
        log.writeSource(TARVEL_LOG_ERROR, *this, "logEvent called with nil or empty eventDictionary.");
        return;
    }
    auto event = std::make_shared<TarvelOperationalTelemetryEvent>();
    event->eventType = eventType;
    event->eventDictionary = eventDictionary;
    // The time is taken before the lock, so two threads may append in a different order from their
    // times. Position in the queue is thus no proof of age.
    event->loggedTime = hostkit::clock::WallSeconds();
    // Carries the outcome out of the locked block, so that this error is logged once the mutex is
    // free.
    bool supported;
    {
        std::lock_guard lock(m_mutex);
        std::shared_ptr<Queue>* queue = queueFor(eventType);
        supported = queue != nullptr;
        if (supported) {
            // Room is tested again after trimming, because trimming doesn't always make any: with
            // a cap of 0 the queue is cleared and the event is still dropped. At the default cap
            // of 100, a full queue loses 50 events and then holds 51.
            if (!canLogEvent(eventType))
                trimEventQueue(eventType);
            if (canLogEvent(eventType))
                (*queue)->push_back(event);
        }
    }
    if (!supported)
        log.writeSource(TARVEL_LOG_ERROR, *this, "logEvent, unsupported OT eventType, %s.", eventType.c_str());
    updateEventThresholdListeners();
}

bool TarvelOperationalTelemetryDispatchImpl::canLogEvent(const std::string& eventType) {
    std::lock_guard lock(m_mutex);
    const int32_t limit = getMaxEventCount(eventType);
    std::shared_ptr<Queue>* queue = queueFor(eventType);
    if (!queue) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_ERROR, *this, "canLogEvent, unsupported OT eventType, %s.",
                                              eventType.c_str());
        return false;
    }
    // The size is widened to a signed 64-bit value, so the comparison with a signed cap involves
    // no unsigned conversion.
    return limit != 0 && (limit < 0 || static_cast<int64_t>((*queue)->size()) < limit);
}

void TarvelOperationalTelemetryDispatchImpl::trimEventQueue(const std::string& eventType) {
    std::lock_guard lock(m_mutex);
    std::shared_ptr<Queue>* queue = queueFor(eventType);
    if (!queue) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_ERROR, *this, "trimEventQueue, unsupported OT eventType, %s.",
                                              eventType.c_str());
        return;
    }
    const int32_t limit = getMaxEventCount(eventType);
    // A queue exactly at its cap goes on to be trimmed, since it has no room for one more event.
    if (limit < 0 || (*queue)->empty() || static_cast<int64_t>((*queue)->size()) < limit)
        return;
    if (limit == 0) {
        (*queue)->clear();
        return;
    }
    // Purging half the cap at once, and not a single event, spares a full queue from being trimmed
    // again on every following logEvent().
    const int32_t purge = limit / 2;
    TarvelLog::getComponent().writeSource(TARVEL_LOG_INFO, *this,
                                          "trimEventQueues, queue threshold surprassed, purging (%d) older events", purge);
    for (int32_t i = 0; i < purge; ++i)
        purgeOldestEvent(**queue);
}

// The search goes by time because the queue need not be in time order. Each call scans the whole
// queue and shifts what follows the erased event, and trimEventQueue() makes up to half the cap of
// such calls.
void TarvelOperationalTelemetryDispatchImpl::purgeOldestEvent(Queue& queue) {
    std::lock_guard lock(m_mutex);
    if (queue.empty()) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this, "purgeOldestEvent called with empty event array.");
        return;
    }
    // The earliest logged time; among equal times the one nearest the front.
    auto oldest = std::min_element(queue.begin(), queue.end(),
                                   [](const auto& a, const auto& b) { return a->loggedTime < b->loggedTime; });
    queue.erase(oldest);
}

std::shared_ptr<std::vector<TarvelOperationalTelemetryEventRef>> TarvelOperationalTelemetryDispatchImpl::getEvents(
    const std::string& eventType) {
    if (eventType.empty()) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_ERROR, *this, "getEvents called with nil or empty eventType.");
        return nullptr;
    }
    {
        std::lock_guard lock(m_mutex);
        if (std::shared_ptr<Queue>* queue = queueFor(eventType)) {
            // Swapping the queue under the lock hands every event to exactly one caller, and later
            // events go to the fresh queue. The caller can read the result without locking. A
            // supported type with nothing queued gives an empty vector, not null.
            std::shared_ptr<Queue> taken = std::move(*queue);
            *queue = std::make_shared<Queue>();
            return taken;
        }
    }
    TarvelLog::getComponent().writeSource(TARVEL_LOG_ERROR, *this, "getEvents, unsupported OT eventType, %s.",
                                          eventType.c_str());
    return nullptr;
}

void TarvelOperationalTelemetryDispatchImpl::setMaxEventCount(const std::string& eventType, int32_t count) {
    if (eventType.empty()) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_ERROR, *this, "setMaxEventCount called with nil or empty eventType.");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // The cap is stored for any non-empty type, supported or not; for an unsupported one the
        // trim that follows logs the error.
        m_maxEventQueueSizeDict[eventType] = count;
    }
    trimEventQueue(eventType);
}

int32_t TarvelOperationalTelemetryDispatchImpl::getMaxEventCount(const std::string& eventType) {
    if (eventType.empty()) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_ERROR, *this, "getMaxEventCount called with nil or empty eventType.");
        return DEFAULT_MAX_EVENT_COUNT;
    }
    std::lock_guard lock(m_mutex);
    auto it = m_maxEventQueueSizeDict.find(eventType);
    // A type without a cap of its own, even an unsupported one, reports the default of 100.
    return it == m_maxEventQueueSizeDict.end() ? DEFAULT_MAX_EVENT_COUNT : it->second;
}

void TarvelOperationalTelemetryDispatchImpl::updateEventThresholdListeners() {
    std::vector<std::string> warned;
    {
        // The sizes are read under the lock; the posts go out after it.
        std::lock_guard lock(m_mutex);
        // Both queues are looked at on each call, whichever type was just logged. They are
        // supported types, so queueFor() can't return null here.
        for (const char* type : {EVENTTYPE_NETWORK_METRICS, EVENTTYPE_TRACKING_VELTRA_PAYLOADS}) {
            const int32_t limit = getMaxEventCount(type);
            // The product is cut to a whole number: a cap of 100 warns from 75 events and a cap of
            // 10 from 7. Unlimited and zero caps never warn. Nothing records that a warning went
            // out, so it is repeated on each logEvent() until the queue is drained or trimmed.
            if (limit > 0 && static_cast<int64_t>((*queueFor(type))->size()) >= static_cast<int64_t>(limit * 0.75))
                warned.emplace_back(type);
        }
    }
    for (const std::string& type : warned) {
        hostkit::notify::Center::Default().Post(NOTIFICATION_OT_EVENT_THRESHOLD_WARNING, nullptr,
                                                hostkit::Value(hostkit::Dict{{"eventType", hostkit::Value(type)}}));
        TarvelLog::getComponent().writeSource(TARVEL_LOG_VERBOSE, *this,
                                              "updateEventThresholdListeners, notifying listeners event queue is approaching threshold.");
    }
}
