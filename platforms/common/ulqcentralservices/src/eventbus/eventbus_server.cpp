/*
 * Runs the event buses of the process. The extern "C" functions check their arguments on the
 * caller's thread, find the bus by its handle in one map under a mutex, and queue a task on that
 * bus's scheduler. The tasks register, remove and deliver on the worker, so the tables of a bus
 * need no lock. Bad arguments come back as events on "#eb.error", and events or subscriptions that
 * reach nobody on "#eb.dead". Destroying a bus first takes it out of the map and then queues its
 * teardown.
 */
#include "platforms/common/ulqcentralservices/src/eventbus/eventbus_server.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"

namespace ulqcentralservices {
namespace {

// Handle to implementation, for every bus of the process. Never destroyed:
// the shared bus lives until the process ends, and its worker may still run
// while static objects are torn down at exit.
struct MutState {
    // Guards the map alone, not the tables inside a bus. Never hold it while handlers run or while
    // waiting for a worker, because bus functions called from a handler lock it in lookup.
    std::mutex mutex;
    std::map<uintptr_t, std::shared_ptr<EventBusImpl>> buses;
};

MutState& mutState() {
    static MutState* state = new MutState;
    return *state;
}

// Returns a counted reference taken under the lock, so a bus that destroyEventBus removes in the
// meantime stays alive until the caller is done with it. Null and unknown handles both give null.
std::shared_ptr<EventBusImpl> lookup(ulqeventbus_EventBus* eventBus) {
    if (!eventBus) return nullptr;
    MutState& state = mutState();
    std::lock_guard lock(state.mutex);
    auto found = state.buses.find(reinterpret_cast<uintptr_t>(eventBus));
    return found == state.buses.end() ? nullptr : found->second;
}

// Tokens are numbers dressed as pointers. The static_assert on the 32-byte event implies 8-byte
// pointers, so a 64-bit token survives the trip both ways.
uint64_t tokenValue(ulqeventbus_TokenInternal* token) { return reinterpret_cast<uintptr_t>(token); }
ulqeventbus_TokenInternal* tokenPointer(uint64_t token) {
    return reinterpret_cast<ulqeventbus_TokenInternal*>(uintptr_t(token));
}

std::string text(const char* value) { return value ? std::string(value) : std::string(); }
// The inverse of text: an empty string goes out as null. The pointer borrows from value, which has
// to outlive the event record built from it.
const char* field(const std::string& value) { return value.empty() ? nullptr : value.c_str(); }

// A null array becomes JSON null and an array holding only its terminator becomes [], so the
// report shows which of the two the caller passed.
Json channelsJSON(const char* const* channels) {
    if (!channels) return nullptr;
    Json list = Json::array();
    for (const char* const* channel = channels; *channel; ++channel) list.push_back(std::string(*channel));
    return list;
}

// Queued under the global token because the caller's own token may be the bad argument, and
// deliverOnBus would turn an event from an unknown token into a dead letter.
void publishBadArgs(const std::shared_ptr<EventBusImpl>& impl, const char* message, const char* func, Json args) {
    Json data = {{"t", "badArgs"}, {"m", message}, {"func", func}, {"args", std::move(args)}};
    impl->queueDelivery(TOKEN_GLOBAL, {CHANNEL_EB_ERROR, "error", ID_EB, dumpJSON(data)});
}

// Takes ownership of the texts before the task is queued, so the caller may free the event at
// once. Reads just the four known fields; evt has to be non-null and its size already checked.
EventTexts copyEvent(const ulqeventbus_Event* evt) {
    return {text(evt->channel), text(evt->action), text(evt->sender), text(evt->data)};
}

} // namespace

// For example 42 gives "0x000000000000002A". The text takes 18 characters and a terminator, which
// fits the buffer.
Json pointerJSON(uint64_t value) {
    if (value == 0) return nullptr;
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIX64, value);
    return buffer;
}

// The size is tested before a field is read: with evtSize 16 the result holds only the size and
// "event is too small". Data that does not parse is kept as raw text in "jsonData", so a report
// never loses it.
Json eventJSON(size_t evtSize, const ulqeventbus_Event* evt) {
    if (!evt) return nullptr;
    if (evtSize < kMinEventSize) return {{"evtSize", evtSize}, {"error", "event is too small"}};
    Json out = Json::object();
    if (evt->channel && *evt->channel) out["channel"] = evt->channel;
    if (evt->action && *evt->action) out["action"] = evt->action;
    if (evt->sender && *evt->sender) out["sender"] = evt->sender;
    if (evt->data && *evt->data) {
        Json data;
        std::string error;
        if (parseJSONText(evt->data, data, error)) {
            out["data"] = std::move(data);
        } else {
            out["jsonData"] = evt->data;
            out["error"] = error;
        }
    }
    // Whatever follows the first 32 bytes has an unknown layout and cannot be shown, so the size
    // is recorded to mark the gap.
    if (evtSize > kMinEventSize) {
        out["evtSize"] = evtSize;
        out["error"] = "incomplete event";
    }
    return out;
}

// The scheduler is the last member, so the tables exist before its worker starts. Build the object
// with std::make_shared: the queue functions call shared_from_this, which needs an owner.
EventBusImpl::EventBusImpl(uintptr_t handle, std::optional<ulqeventbus_Config> config,
                           const std::string& schedulerName)
    : mHandle(handle), mConfig(config), mScheduler(schedulerName) {
    mScheduler.start();
}

// The task holds self, so the bus outlives its queue even after it has left the map. newToken is
// chosen before queuing, which lets subscribe return it without waiting.
void EventBusImpl::queueRegistration(uint64_t callerToken, std::string id, std::set<std::string> channels,
                                     ulqeventbus_Handler handler, void* hData, uint64_t newToken) {
    mScheduler.run([self = shared_from_this(), callerToken, id = std::move(id), channels = std::move(channels),
                    handler, hData, newToken] { self->registerOnBus(callerToken, id, channels, handler, hData, newToken); });
}

// An unknown token finds nothing and sends nothing, so unsubscribing twice still yields a single
// "unsubscribed".
void EventBusImpl::queueRemoval(uint64_t token) {
    mScheduler.run([self = shared_from_this(), token] {
        if (auto removed = self->removeOnBus(token)) self->sendControl(*removed, "unsubscribed");
    });
}

void EventBusImpl::queueDelivery(uint64_t token, EventTexts event) {
    mScheduler.run([self = shared_from_this(), token, event = std::move(event)] { self->deliverOnBus(token, event); });
}

// The promise sits in a shared_ptr because a lambda that owned it directly could not be copied.
std::future<void> EventBusImpl::queueTeardown() {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> tornDown = done->get_future();
    mScheduler.run([self = shared_from_this(), done] {
        // Tasks may still be queued behind this one, from callers that looked the bus up earlier
        // or from handlers reacting to "unsubscribed". The flag makes registerOnBus turn such late
        // subscriptions away.
        self->mTornDown = true;
        // The tables are emptied before a handler is called, so a removal queued later finds
        // nothing and no handler is told twice. The map is ordered by token, so lower tokens hear
        // first.
        auto registrations = std::move(self->mTokens);
        self->mTokens.clear();
        self->mChannels.clear();
        self->mIdTokens.clear();
        for (const auto& [token, registration] : registrations) self->sendControl(*registration, "unsubscribed");
        if (self->mConfig && self->mConfig->teardown) self->mConfig->teardown(self->mConfig->userData);
        // Has to stay last: it releases destroyEventBus, whose caller may then free the handler
        // data and the teardown's user data.
        done->set_value();
    });
    return tornDown;
}

// Takes a registration out of all three tables but does not tell its handler; the caller does that
// with the returned reference once the tables agree again. Null means the token is not registered.
std::shared_ptr<const HandlerData> EventBusImpl::removeOnBus(uint64_t token) {
    auto found = mTokens.find(token);
    if (found == mTokens.end()) return nullptr;
    std::shared_ptr<const HandlerData> registration = found->second;
    mTokens.erase(found);
    mIdTokens.erase(registration->id);
    for (const std::string& channel : registration->channels) {
        auto list = mChannels.find(channel);
        if (list == mChannels.end()) continue;
        // Published lists are const and never edited. A new one is built without the entry, and a
        // delivery that holds the old list keeps it unchanged.
        auto changed = std::make_shared<List>();
        changed->reserve(list->second->size());
        for (const auto& entry : *list->second)
            if (entry != registration) changed->push_back(entry);
        // A channel without listeners leaves the map, and deliverOnBus then treats it like one
        // never subscribed to.
        if (changed->empty()) mChannels.erase(list);
        else list->second = std::move(changed);
    }
    return registration;
}

void EventBusImpl::registerOnBus(uint64_t callerToken, const std::string& id, const std::set<std::string>& channels,
                                 ulqeventbus_Handler handler, void* hData, uint64_t newToken) {
    auto registration = std::make_shared<HandlerData>(HandlerData{id, newToken, handler, hData, channels});
    // The caller's token is checked here and not in ulqeventbus_subscribe, because its own
    // registration may still have been waiting in the queue at that time. After teardown the
    // refusal goes without a dead letter.
    if (mTornDown || (callerToken != TOKEN_GLOBAL && !mTokens.count(callerToken))) {
        if (!mTornDown) {
            Json list = nullptr;
            if (!channels.empty()) list = Json(channels);
            publishDead("subscribe", {},
                        {{"token", pointerJSON(callerToken)},
                         {"id", id},
                         {"handler", pointerJSON(reinterpret_cast<uintptr_t>(handler))},
                         {"hData", pointerJSON(reinterpret_cast<uintptr_t>(hData))},
                         {"channels", std::move(list)}});
        }
        // The handler never joins the bus; its one "unsubscribed" lets it
        // release its data.
        if (handler) sendControl(*registration, "unsubscribed");
        return;
    }
    std::shared_ptr<const HandlerData> old;
    // One id holds one registration. If "a" has token 100 and subscribes again with token 101, 100
    // leaves the tables first, and events that 100 publishes after this point become dead letters.
    if (auto known = mIdTokens.find(id); known != mIdTokens.end()) old = removeOnBus(known->second);
    // Without a handler nothing is stored and newToken is 0, so subscribing an existing id with a
    // null handler and no channels just removes that id.
    if (handler) {
        mTokens[newToken] = registration;
        mIdTokens[id] = newToken;
    }
    for (const std::string& channel : channels) {
        auto& list = mChannels[channel];
        // Copies the list and appends, so listeners are called in the order in which they
        // subscribed.
        auto changed = list ? std::make_shared<List>(*list) : std::make_shared<List>();
        changed->push_back(registration);
        list = std::move(changed);
    }
    // Both handlers are told only after the tables are complete, the old one first. The newToken
    // test also keeps sendControl from calling a null handler.
    if (old) sendControl(*old, "unsubscribed");
    if (newToken) sendControl(*registration, "subscribed");
}

// Checks the sender when the task runs, so a publish queued right behind its own subscribe is
// accepted. Dead letters carry "publish" when the sender's token is unknown and "handle" when
// nobody listens.
void EventBusImpl::deliverOnBus(uint64_t token, const EventTexts& event) {
    std::string senderId;
    if (token != TOKEN_GLOBAL) {
        auto found = mTokens.find(token);
        if (found == mTokens.end()) {
            ulqeventbus_Event record{field(event.channel), field(event.action), field(event.sender), field(event.data)};
            publishDead("publish", {}, {{"event", eventJSON(kMinEventSize, &record)}});
            return;
        }
        senderId = found->second->id;
    }
    auto found = mChannels.find(event.channel);
    if (found == mChannels.end() || found->second->empty()) {
        // A dead letter without a listener is dropped here; reporting it would queue another one,
        // without end.
        if (event.channel != CHANNEL_EB_DEAD) {
            ulqeventbus_Event record{field(event.channel), field(event.action), field(event.sender), field(event.data)};
            publishDead("handle", senderId, {{"event", eventJSON(kMinEventSize, &record)}});
        }
        return;
    }
    const std::shared_ptr<const List> list = found->second;
    // A sender named in the event wins over the registered id. If token 100 belongs to "@x" and
    // the event leaves sender empty, listeners see "@x"; under the global token they would see
    // null.
    const std::string& sender = event.sender.empty() ? senderId : event.sender;
    const ulqeventbus_Event record{field(event.channel), field(event.action), field(sender), field(event.data)};
    // The record and its texts live only for this loop, so handlers copy what they keep. A
    // publisher that listens on the channel gets its own event too, and a handler unsubscribed
    // during the loop still gets this one, as the removal waits in the queue.
    for (const auto& registration : *list)
        registration->handler(handle(), tokenPointer(registration->token), registration->id.c_str(), kMinEventSize,
                              &record, registration->hData);
}

// Calls one handler directly, past the channel tables, and relies on the caller to make sure that
// the handler is not null. Control actions thus take effect within the task that caused them.
void EventBusImpl::sendControl(const HandlerData& registration, const char* action) {
    const ulqeventbus_Event record{CHANNEL_ME, action, ID_EB, nullptr};
    registration.handler(handle(), tokenPointer(registration.token), registration.id.c_str(), kMinEventSize, &record,
                         registration.hData);
}

// Queued, not delivered in place, so the dead letter follows the current task and a failing
// delivery cannot recurse.
void EventBusImpl::publishDead(const char* action, const std::string& sender, const Json& data) {
    queueDelivery(TOKEN_GLOBAL, {CHANNEL_EB_DEAD, action, sender, dumpJSON(data)});
}

bool createEventBus(ulqeventbus_EventBus* handle, const ulqeventbus_Config* config, const char* schedulerName) {
    const auto key = reinterpret_cast<uintptr_t>(handle);
    if (key == 0 || key == kSharedBusHandle) return false;
    MutState& state = mutState();
    // Held from the check to the insertion, so of two threads creating the same handle only one
    // succeeds.
    std::lock_guard lock(state.mutex);
    if (state.buses.count(key)) return false;
    // The struct is copied and may be a local of the caller, but what userData points to has to
    // last until the teardown has run.
    std::optional<ulqeventbus_Config> copy;
    if (config) copy = *config;
    state.buses[key] = std::make_shared<EventBusImpl>(key, copy, text(schedulerName));
    return true;
}

bool destroyEventBus(ulqeventbus_EventBus* handle) {
    const auto key = reinterpret_cast<uintptr_t>(handle);
    if (key == kSharedBusHandle) return false;
    std::shared_ptr<EventBusImpl> impl;
    {
        // The block ends the lock before the teardown is queued and awaited. Handlers called
        // during teardown may use the bus functions, which lock the same mutex, and waiting with
        // it held would deadlock.
        MutState& state = mutState();
        std::lock_guard lock(state.mutex);
        auto found = state.buses.find(key);
        if (found == state.buses.end()) return false;
        impl = std::move(found->second);
        // Once erased, the handle is unknown to new calls, a second destroy returns false, and
        // createEventBus may take the handle again.
        state.buses.erase(found);
    }
    std::future<void> tornDown = impl->queueTeardown();
    // A handler of this bus cannot wait for a task queued behind its own; any
    // other caller waits, so that once this returns the bus reaches nothing
    // the caller handed it (handler data, the teardown's user data).
    if (!impl->onBusThread()) tornDown.wait();
    return true;
}

} // namespace ulqcentralservices

using namespace ulqcentralservices;

extern "C" {

ulqeventbus_EventBus* ulqeventbus_shared(void) {
    bool created = false;
    {
        MutState& state = mutState();
        std::lock_guard lock(state.mutex);
        if (!state.buses.count(kSharedBusHandle)) {
            state.buses[kSharedBusHandle] = std::make_shared<EventBusImpl>(kSharedBusHandle, std::nullopt, "EventBus-SHARED");
            created = true;
        }
    }
    auto* handle = reinterpret_cast<ulqeventbus_EventBus*>(kSharedBusHandle);
    // Runs with the mutex released, since bus functions lock it again in lookup, and only for the
    // call that created the bus.
    if (created) enableLogic(handle);
    return handle;
}

ulqeventbus_TokenInternal* ulqeventbus_globalToken(void) { return tokenPointer(TOKEN_GLOBAL); }

// A returned token means that the request was queued, not accepted: registerOnBus may still refuse
// it, and the handler then hears "unsubscribed" without a "subscribed" before it.
ulqeventbus_TokenInternal* ulqeventbus_subscribe(ulqeventbus_EventBus* eventBus, ulqeventbus_TokenInternal* token,
                                                 const char* id, const char* const* channels,
                                                 ulqeventbus_Handler handler, void* hData) {
    auto impl = lookup(eventBus);
    const bool hasChannels = channels && *channels;
    const char* failure = nullptr;
    bool tellHandler = true;
    if (!impl) failure = "eventBus can't be null";
    else if (!token) failure = "token can't be null";
    else if (!id || !*id) failure = "id can't be empty";
    else if (!handler && hasChannels) failure = "channels must be empty if handler is null", tellHandler = false;
    if (failure) {
        // On bad arguments the handler is told right here, on the caller's thread, before this
        // function returns, so it can release hData. It gets the arguments as passed: id may be
        // null, and the bus is null if the handle was not found.
        if (tellHandler && handler) {
            const ulqeventbus_Event record{CHANNEL_ME, "unsubscribed", ID_EB, nullptr};
            handler(impl ? eventBus : nullptr, token, id, kMinEventSize, &record, hData);
        }
        if (impl)
            publishBadArgs(impl, failure, "ulqeventbus_subscribe",
                           {{"token", pointerJSON(tokenValue(token))},
                            {"id", text(id)},
                            {"handler", pointerJSON(reinterpret_cast<uintptr_t>(handler))},
                            {"hData", pointerJSON(reinterpret_cast<uintptr_t>(hData))},
                            {"channels", channelsJSON(channels)}});
        return nullptr;
    }
    std::set<std::string> set;
    // The set drops duplicates, so a channel listed twice still brings each event once. "#me" is
    // left out because control events go straight to their handler.
    if (channels)
        for (const char* const* channel = channels; *channel; ++channel)
            if (std::strcmp(*channel, CHANNEL_ME) != 0) set.insert(*channel);
    // The counter starts at 100, so new tokens never meet 0, which stands for none, or the global
    // 13.
    const uint64_t newToken = handler ? impl->nextToken() : 0;
    impl->queueRegistration(tokenValue(token), id, std::move(set), handler, hData, newToken);
    return tokenPointer(newToken);
}

// Returns before the removal has run. Events already queued can still reach the handler, so its
// data has to live until "unsubscribed" arrives.
void ulqeventbus_unsubscribe(ulqeventbus_EventBus* eventBus, ulqeventbus_TokenInternal* token) {
    auto impl = lookup(eventBus);
    if (!impl) return;
    const char* failure = nullptr;
    if (!token) failure = "token can't be null";
    else if (tokenValue(token) == TOKEN_GLOBAL) failure = "token can't be global";
    if (failure) {
        publishBadArgs(impl, failure, "ulqeventbus_unsubscribe", {{"token", pointerJSON(tokenValue(token))}});
        return;
    }
    impl->queueRemoval(tokenValue(token));
}

void ulqeventbus_publish(ulqeventbus_EventBus* eventBus, ulqeventbus_TokenInternal* token, size_t evtSize,
                         const ulqeventbus_Event* evt) {
    auto impl = lookup(eventBus);
    if (!impl) return;
    std::string failure;
    if (!token) failure = "token can't be null";
    else if (evtSize < kMinEventSize) failure = "evtSize " + std::to_string(evtSize) + " < " + std::to_string(kMinEventSize);
    else if (!evt) failure = "evt can't be null";
    else if (!evt->channel || !*evt->channel) failure = "evt->channel can't be empty";
    else if (!evt->action || !*evt->action) failure = "evt->action can't be empty";
    if (!failure.empty()) {
        publishBadArgs(impl, failure.c_str(), "ulqeventbus_publish",
                       {{"token", pointerJSON(tokenValue(token))}, {"evtSize", evtSize}, {"evt", eventJSON(evtSize, evt)}});
        return;
    }
    impl->queueDelivery(tokenValue(token), copyEvent(evt));
}

// The token is ignored and the global one used, so a report gets through even if the reporter's
// registration is gone. An error event on the error channel is not reported again, which keeps a
// failing error listener from feeding itself.
void ulqeventbus_publishError(ulqeventbus_EventBus* eventBus, ulqeventbus_TokenInternal*, const char* senderId,
                              const char* type, const char* message, size_t evtSize, const ulqeventbus_Event* evt) {
    if (evt && evtSize >= kMinEventSize && evt->channel && std::strcmp(evt->channel, CHANNEL_EB_ERROR) == 0 &&
        evt->action && std::strcmp(evt->action, "error") == 0)
        return;
    Json report = Json::object();
    if (type && *type) report["t"] = type;
    if (message && *message) report["m"] = message;
    if (evt) report["event"] = eventJSON(evtSize, evt);
    // Has to stay a named local: the record below points into it until ulqeventbus_publish has
    // copied the texts.
    const std::string data = report.empty() ? std::string() : dumpJSON(report);
    const ulqeventbus_Event error{CHANNEL_EB_ERROR, "error", senderId, field(data)};
    ulqeventbus_publish(eventBus, tokenPointer(TOKEN_GLOBAL), kMinEventSize, &error);
}

} // extern "C"
