/*
 * Bridges the C event bus to objects, in both directions. Subscribing hands the bus a
 * heap-allocated record with the handler, and deliver turns each C event into an object, parses
 * its JSON, calls the handler and publishes as a bus error whatever it reports or throws.
 * Publishing goes the other way: the payload is checked, dumped to text and passed as borrowed
 * pointers that must outlive the call.
 */
#include "platforms/common/ulqcentralservices/src/platform/ios/eventbus_server_objc.h"

#include <cmath>
#include <cstring>

namespace ulqcentralservices {
namespace {

// An empty text becomes null for the bus, and text() below turns null back into an empty one. The
// pointer is good only while the string lives unchanged.
const char* field(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }
std::string text(const char* value) { return value ? value : ""; }

bool writable(const Json& value) {
    if (value.is_binary()) return false;
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    // One unwritable item at any depth refuses the whole value, such as a NaN inside a nested
    // array.
    if (value.is_structured())
        for (const Json& item : value)
            if (!writable(item)) return false;
    return true;
}

void reportError(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id,
                 const UlqEventError& error, size_t evtSize, const ulqeventbus_Event* evt) {
    // Domain "NSCocoaErrorDomain" with code 3851 gives the type "NSCocoaErrorDomain-3851".
    const std::string type = error.domain + "-" + std::to_string(error.code);
    ulqeventbus_publishError(bus, token, id, type.c_str(), error.description.c_str(), evtSize, evt);
}

// The bridge's handler on the bus thread.
void deliver(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id, size_t evtSize,
             const ulqeventbus_Event* evt, void* hData) {
    auto* data = static_cast<UlqEventBusHandlerData*>(hData);
    // The last message a registration gets: the data goes with it.
    const bool last = evt->channel && std::strcmp(evt->channel, CHANNEL_ME) == 0 && evt->action &&
                      std::strcmp(evt->action, "unsubscribed") == 0;
    // Set only for the last message; it frees the data when the function ends, after the handler
    // has run or on the early return for bad JSON.
    std::unique_ptr<UlqEventBusHandlerData> owned(last ? data : nullptr);

    UlqEventIOS event;
    event.setChannel(text(evt->channel));
    event.setAction(text(evt->action));
    event.setSender(text(evt->sender));
    if (evt->data) {
        Json parsed;
        std::string error;
        // Only objects and arrays pass: a payload of plain 5 is reported as "badEvent" and the
        // handler is not called.
        if (!parseJSONText(evt->data, parsed, error) || !parsed.is_structured()) {
            ulqeventbus_publishError(bus, token, id, "badEvent", "jsonData is not a valid JSON", evtSize, evt);
            return;
        }
        event.setData(std::move(parsed));
    }
    // A fresh wrapper is made for each message, so tokens have to be compared by the pointer
    // inside, not by the shared pointer.
    const TokenRef tokenObject = token ? std::make_shared<UlqEventBusTokenIOS>(UlqEventBusTokenIOS{token}) : nullptr;
    std::optional<UlqEventError> error;
    // Exceptions end here, since the caller is the bus's C-style callback; they are reported with
    // the type "exception-0".
    try {
        if (data->handler) data->handler(*data->eventBus, tokenObject, text(id), event, error);
    } catch (const std::exception& failure) {
        error = UlqEventError{"exception", 0, failure.what()};
    } catch (...) {
        error = UlqEventError{"exception", 0, "unknown exception"};
    }
    if (error) reportError(bus, token, id, *error, evtSize, evt);
}

} // namespace

std::optional<UlqEventError> jsonWriteError(const Json& value) {
    if (!value.is_structured()) return UlqEventError{"NSCocoaErrorDomain", 3851, "Invalid top-level type in JSON write"};
    if (!writable(value)) return UlqEventError{"NSCocoaErrorDomain", 3851, "Invalid type in JSON write"};
    return std::nullopt;
}

UlqEventBusIOS& UlqEventBusIOS::sharedInstance() {
    // Never deleted: subscriptions keep a plain pointer to this object as their eventBus.
    static UlqEventBusIOS* instance = new UlqEventBusIOS(ulqeventbus_shared());
    return *instance;
}

UlqEventBusIOS::UlqEventBusIOS(ulqeventbus_EventBus* eventBus) : mEventBus(eventBus) {
    if (auto* global = ulqeventbus_globalToken())
        mGlobalToken = std::make_shared<UlqEventBusTokenIOS>(UlqEventBusTokenIOS{global});
}

TokenRef UlqEventBusIOS::subscribeWithToken(const TokenRef& token, const std::string& identifier,
                                            const std::optional<std::vector<std::string>>& channels,
                                            UlqEventHandler eventHandler) {
    auto* data = new UlqEventBusHandlerData{this, std::move(eventHandler)};
    std::vector<const char*> list;
    if (channels) {
        // The entries borrow the caller's strings, and a null ends the list. An empty vector thus
        // still passes a list, holding only its end mark, while absent channels pass null.
        for (const std::string& channel : *channels) list.push_back(channel.c_str());
        list.push_back(nullptr);
    }
    // The bus owns the data from here on and hands it back with
    // "unsubscribed", also when it refuses the subscription.
    auto* made = ulqeventbus_subscribe(mEventBus, token ? token->token : nullptr, identifier.c_str(),
                                       channels ? list.data() : nullptr, &deliver, data);
    return made ? std::make_shared<UlqEventBusTokenIOS>(UlqEventBusTokenIOS{made}) : nullptr;
}

void UlqEventBusIOS::unsubscribeToken(const TokenRef& token) {
    ulqeventbus_unsubscribe(mEventBus, token ? token->token : nullptr);
}

void UlqEventBusIOS::publishWithToken(const TokenRef& token, const IUlqEvent& event) {
    // The record borrows the event's strings, so the event must stay unchanged until the publish
    // call returns.
    ulqeventbus_Event record{field(event.channel()), field(event.action()), field(event.sender()), nullptr};
    // Declared outside the block below because record.data points into it until the publish at the
    // end.
    std::string data;
    if (event.data()) {
        if (auto error = jsonWriteError(*event.data())) {
            // An unwritable payload is not published; the error goes out in its place, with the
            // record still lacking its data.
            reportError(mEventBus, token ? token->token : nullptr, nullptr, *error, sizeof record, &record);
            return;
        }
        data = dumpJSON(*event.data());
        record.data = data.c_str();
    }
    ulqeventbus_publish(mEventBus, token ? token->token : nullptr, sizeof record, &record);
}

} // namespace ulqcentralservices
