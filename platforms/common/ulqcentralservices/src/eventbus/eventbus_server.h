#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/json.h"
#include "platforms/common/ulqcentralservices/src/scheduler.h"

namespace ulqcentralservices {

inline constexpr uint64_t TOKEN_GLOBAL = 13;
inline constexpr uintptr_t kSharedBusHandle = 42;

// One registration: who subscribed, with which token, handler and channels.
struct HandlerData {
    std::string id;
    uint64_t token = 0;
    ulqeventbus_Handler handler = nullptr;
    void* hData = nullptr;
    std::set<std::string> channels;
};

// The texts of one event, owned.
struct EventTexts {
    std::string channel, action, sender, data;
};

// One bus: its tables live on its scheduler's worker, which alone reads and
// writes them; callers only queue tasks. Channel lists are copy-on-write, so a
// delivery walks a list that no change can alter.
class EventBusImpl : public std::enable_shared_from_this<EventBusImpl> {
public:
    EventBusImpl(uintptr_t handle, std::optional<ulqeventbus_Config> config, const std::string& schedulerName);

    ulqeventbus_EventBus* handle() const { return reinterpret_cast<ulqeventbus_EventBus*>(mHandle); }
    uint64_t nextToken() { return mTokenCounter++; }

    void queueRegistration(uint64_t callerToken, std::string id, std::set<std::string> channels,
                           ulqeventbus_Handler handler, void* hData, uint64_t newToken);
    void queueRemoval(uint64_t token);
    void queueDelivery(uint64_t token, EventTexts event);
    // The final task: "unsubscribed" to every registration, then teardown.
    // The future is ready once the teardown has run.
    std::future<void> queueTeardown();
    bool onBusThread() const { return mScheduler.isWorkerThread(); }

private:
    using List = std::vector<std::shared_ptr<const HandlerData>>;

    void registerOnBus(uint64_t callerToken, const std::string& id, const std::set<std::string>& channels,
                       ulqeventbus_Handler handler, void* hData, uint64_t newToken);
    void deliverOnBus(uint64_t token, const EventTexts& event);
    std::shared_ptr<const HandlerData> removeOnBus(uint64_t token);
    void sendControl(const HandlerData& registration, const char* action);
    void publishDead(const char* action, const std::string& sender, const Json& data);

    const uintptr_t mHandle;
    std::atomic<uint64_t> mTokenCounter{100};
    std::map<std::string, std::shared_ptr<const List>> mChannels;
    std::map<uint64_t, std::shared_ptr<const HandlerData>> mTokens;
    std::unordered_map<std::string, uint64_t> mIdTokens;
    std::optional<ulqeventbus_Config> mConfig;
    bool mTornDown = false;
    Scheduler mScheduler;
};

// "0x" and 16 upper-case hexadecimal digits; JSON null for 0.
Json pointerJSON(uint64_t value);
// An event as it shows inside error and dead-letter payloads.
Json eventJSON(size_t evtSize, const ulqeventbus_Event* evt);

} // namespace ulqcentralservices
