#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/json.h"

// The event bus as objects, for the platform modules: subscriptions with a
// function as handler, events whose payload is a JSON value, tokens as
// objects and errors as {domain, code, description}.
namespace ulqcentralservices {

// An error a handler hands back; reported on "#eb.error" as "domain-code".
struct UlqEventError {
    std::string domain;
    long code = 0;
    std::string description;
};

class IUlqEvent {
public:
    virtual ~IUlqEvent() = default;
    virtual const std::string& channel() const = 0;
    virtual void setChannel(const std::string& channel) = 0;
    virtual const std::string& action() const = 0;
    virtual void setAction(const std::string& action) = 0;
    virtual const std::string& sender() const = 0;
    virtual void setSender(const std::string& sender) = 0;
    // Nothing when the event carries no data.
    virtual const std::optional<Json>& data() const = 0;
    virtual void setData(std::optional<Json> data) = 0;
};

class UlqEventIOS : public IUlqEvent {
public:
    const std::string& channel() const override { return mChannel; }
    void setChannel(const std::string& channel) override { mChannel = channel; }
    const std::string& action() const override { return mAction; }
    void setAction(const std::string& action) override { mAction = action; }
    const std::string& sender() const override { return mSender; }
    void setSender(const std::string& sender) override { mSender = sender; }
    const std::optional<Json>& data() const override { return mData; }
    void setData(std::optional<Json> data) override { mData = std::move(data); }

private:
    std::string mChannel, mAction, mSender;
    std::optional<Json> mData;
};

// A bus token, held as it is and never interpreted.
struct UlqEventBusTokenIOS {
    ulqeventbus_TokenInternal* token = nullptr;
};
using TokenRef = std::shared_ptr<UlqEventBusTokenIOS>;

class IUlqEventBus;

// Called on the bus thread; setting the error reports it (the event still
// counts as delivered).
using UlqEventHandler = std::function<void(IUlqEventBus& bus, const TokenRef& token, const std::string& id,
                                           IUlqEvent& event, std::optional<UlqEventError>& error)>;

// One subscription's data, owned by the bus from subscribing until its
// "unsubscribed" control message has been handled.
struct UlqEventBusHandlerData {
    IUlqEventBus* eventBus = nullptr;
    UlqEventHandler handler;
};

class IUlqEventBus {
public:
    virtual ~IUlqEventBus() = default;
    // Nothing when the bus refused the subscription. No channels (nothing)
    // subscribes to the control messages only.
    virtual TokenRef subscribeWithToken(const TokenRef& token, const std::string& identifier,
                                        const std::optional<std::vector<std::string>>& channels,
                                        UlqEventHandler eventHandler) = 0;
    virtual void unsubscribeToken(const TokenRef& token) = 0;
    virtual void publishWithToken(const TokenRef& token, const IUlqEvent& event) = 0;
    virtual std::shared_ptr<IUlqEvent> newEvent() = 0;
    virtual const TokenRef& globalToken() const = 0;
};

class UlqEventBusIOS : public IUlqEventBus {
public:
    // The process's instance over the shared bus (made on first use).
    static UlqEventBusIOS& sharedInstance();

    explicit UlqEventBusIOS(ulqeventbus_EventBus* eventBus); // initEventBus

    TokenRef subscribeWithToken(const TokenRef& token, const std::string& identifier,
                                const std::optional<std::vector<std::string>>& channels,
                                UlqEventHandler eventHandler) override;
    void unsubscribeToken(const TokenRef& token) override;
    void publishWithToken(const TokenRef& token, const IUlqEvent& event) override;
    std::shared_ptr<IUlqEvent> newEvent() override { return std::make_shared<UlqEventIOS>(); }
    const TokenRef& globalToken() const override { return mGlobalToken; }

private:
    ulqeventbus_EventBus* mEventBus;
    TokenRef mGlobalToken;
};

// The platform JSON writer's refusal of a value: only objects and arrays at
// the top, no non-finite numbers, no binary values. Nothing when writable.
std::optional<UlqEventError> jsonWriteError(const Json& value);

} // namespace ulqcentralservices
