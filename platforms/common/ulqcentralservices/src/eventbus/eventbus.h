#pragma once

#include <cstddef>

// The services SDK's event bus: a plain function interface with opaque
// handles, so modules written against different runtimes share one bus. All
// functions may be called from any thread and return without waiting for the
// bus thread, which runs every subscription change and delivery in order.
extern "C" {

// Opaque: neither is an address. The shared bus is 42, the global token 13.
typedef struct ulqeventbus_EventBus ulqeventbus_EventBus;
typedef struct ulqeventbus_TokenInternal ulqeventbus_TokenInternal;

// One event: four null-terminated texts (null and "" mean the same on input;
// empty fields are delivered as null). 32 bytes.
typedef struct ulqeventbus_Event {
    const char* channel;
    const char* action;
    const char* sender;
    const char* data; // JSON text
} ulqeventbus_Event;

// Called on the bus thread with (bus, the subscription's token, subscriber id,
// 32, event, handler data).
typedef void (*ulqeventbus_Handler)(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id,
                                    size_t evtSize, const ulqeventbus_Event* evt, void* hData);

// Configuration of a bus: teardown(userData) runs on the bus thread after the
// last registration was told "unsubscribed".
typedef struct ulqeventbus_Config {
    void* userData;
    void (*teardown)(void* userData);
} ulqeventbus_Config;

ulqeventbus_EventBus* ulqeventbus_shared(void);
ulqeventbus_TokenInternal* ulqeventbus_globalToken(void);
ulqeventbus_TokenInternal* ulqeventbus_subscribe(ulqeventbus_EventBus* eventBus, ulqeventbus_TokenInternal* token,
                                                 const char* id, const char* const* channels,
                                                 ulqeventbus_Handler handler, void* hData);
void ulqeventbus_unsubscribe(ulqeventbus_EventBus* eventBus, ulqeventbus_TokenInternal* token);
void ulqeventbus_publish(ulqeventbus_EventBus* eventBus, ulqeventbus_TokenInternal* token, size_t evtSize,
                         const ulqeventbus_Event* evt);
void ulqeventbus_publishError(ulqeventbus_EventBus* eventBus, ulqeventbus_TokenInternal* token, const char* senderId,
                              const char* type, const char* message, size_t evtSize, const ulqeventbus_Event* evt);

} // extern "C"

namespace ulqcentralservices {

inline constexpr const char* CHANNEL_EB_ERROR = "#eb.error";
inline constexpr const char* CHANNEL_EB_DEAD = "#eb.dead";
inline constexpr const char* CHANNEL_ME = "#me";
inline constexpr const char* ID_EB = "@eb";
inline constexpr size_t kMinEventSize = sizeof(ulqeventbus_Event);
static_assert(kMinEventSize == 32);

// A private bus under another handle (never 42, which only
// ulqeventbus_shared makes and which alone gets the routing logic), with its
// own worker. False when the handle is null or already taken.
bool createEventBus(ulqeventbus_EventBus* handle, const ulqeventbus_Config* config, const char* schedulerName);
// Removes a private bus: its queue drains, every registration left gets
// "unsubscribed", then the configuration's teardown runs. Off the bus thread
// it returns once the teardown has run, so the caller may release the
// handlers' data at once; from a handler of the same bus it returns at once
// and the teardown follows that handler's task. False for the shared bus or an
// unknown handle.
bool destroyEventBus(ulqeventbus_EventBus* handle);

} // namespace ulqcentralservices
