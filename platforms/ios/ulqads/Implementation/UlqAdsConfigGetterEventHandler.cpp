/*
 * Subscribes to the bus, publishes the request and hands exactly one configuration to the
 * callback. startWithEventBus must come before requestConfig, since it supplies the bus, the
 * default text and the callback. The bus answer and the timer both end in initOnce, where mDone
 * lets the first one through. The bus is held as a raw pointer and must outlive this object.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigGetterEventHandler.h"

#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"

#include "hostkit/dispatch/Dispatch.h"

namespace ulqads {

UlqAdsConfigGetterEventHandler::~UlqAdsConfigGetterEventHandler() {
    if (mBus && mToken) mBus->unsubscribeToken(mToken);
}

void UlqAdsConfigGetterEventHandler::startWithEventBus(IUlqEventBus& bus, const std::string& defaultConfig,
                                                       Callback callback) {
    {
        std::lock_guard lock(mLock);
        mBus = &bus;
        mDefaultConfig = defaultConfig;
        mCallback = std::move(callback);
        // Needs an object already owned by a shared_ptr. This reference to itself lasts until
        // initOnce moves it out.
        mSelf = shared_from_this();
    }
    // The subscription holds only a weak reference, so it does not prolong the object's life.
    // Subscribing happens outside mLock because the event path takes that same non-recursive
    // mutex.
    std::weak_ptr<UlqAdsConfigGetterEventHandler> weak = weak_from_this();
    TokenRef token = bus.subscribeWithToken(bus.globalToken(), "@csdk.ulqAds.configGetter",
                                            std::vector<std::string>{"#csdk.ulqAds"},
                                            [weak](IUlqEventBus&, const TokenRef&, const std::string&,
                                                   IUlqEvent& event, std::optional<UlqEventError>&) {
                                                if (auto self = weak.lock()) self->onEvent(event);
                                            });
    std::lock_guard lock(mLock);
    mToken = token;
}

void UlqAdsConfigGetterEventHandler::requestConfig(int64_t timeoutMs) {
    IUlqEventBus* bus;
    TokenRef token;
    std::string text;
    {
        std::lock_guard lock(mLock);
        bus = mBus;
        token = mToken;
        text = mDefaultConfig;
    }
    if (bus) UlqAds_publish(*bus, token, "#csdk.ulqAds.evt", "configRequested", Json{{"jsonConfig", text}});
    if (timeoutMs < 1) return;
    std::weak_ptr<UlqAdsConfigGetterEventHandler> weak = weak_from_this();
    hostkit::dispatch::Main().After(static_cast<uint64_t>(timeoutMs), [weak, text] {
        if (auto self = weak.lock()) self->initOnce(text, "app-timeout");
    });
}

void UlqAdsConfigGetterEventHandler::onEvent(const IUlqEvent& event) {
    if (event.channel() != "#csdk.ulqAds" || event.action() != "reconfigure") return;
    const Json data = event.data().value_or(Json());
    const std::string text = UlqAdsConfigUtil::getString(data, "jsonConfig", "").value_or("");
    // An answer with no text, or with a jsonConfig that is not a string, still settles the
    // request, using the default configuration and the source "app".
    if (!text.empty())
        initOnce(text, UlqAdsConfigUtil::getString(data, "source", "").value_or(""));
    else
        initOnce(mDefaultConfig, "app");
}

void UlqAdsConfigGetterEventHandler::initOnce(const std::string& jsonConfig, const std::string& source) {
    Callback callback;
    // Declared ahead of the final lock so that it is destroyed after it: if this is the last
    // reference, the object and its mutex go away only once the mutex is released.
    std::shared_ptr<UlqAdsConfigGetterEventHandler> keep;
    {
        std::lock_guard lock(mLock);
        if (mDone) return;
        mDone = true;
        callback = std::move(mCallback);
        keep = std::move(mSelf);
    }
    // Called without the lock, so the callback may call back into this object.
    if (callback) callback(jsonConfig, source);
    std::lock_guard lock(mLock);
    if (mBus && mToken) mBus->unsubscribeToken(mToken);
    // Clearing the token keeps the destructor from unsubscribing a second time.
    mToken = nullptr;
}

} // namespace ulqads
