#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsEventBus.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Settles the ads module's configuration over the event bus: asks for it
// ("configRequested" on "#csdk.ulqAds.evt") and takes the first of the
// "reconfigure" answer on "#csdk.ulqAds" and the time-out; later answers
// change nothing. It keeps itself alive until it has answered.
namespace ulqads {

class UlqAdsConfigGetterEventHandler : public std::enable_shared_from_this<UlqAdsConfigGetterEventHandler> {
public:
    using Callback = std::function<void(const std::string& jsonConfig, const std::string& source)>;

    ~UlqAdsConfigGetterEventHandler();
    void startWithEventBus(IUlqEventBus& bus, const std::string& defaultConfig, Callback callback);
    // Without a positive time-out only the bus's answer settles it.
    void requestConfig(int64_t timeoutMs);
    void initOnce(const std::string& jsonConfig, const std::string& source);

private:
    void onEvent(const IUlqEvent& event);

    std::mutex mLock;
    bool mDone = false;
    IUlqEventBus* mBus = nullptr;
    TokenRef mToken;
    std::string mDefaultConfig;
    Callback mCallback;
    std::shared_ptr<UlqAdsConfigGetterEventHandler> mSelf;
};

} // namespace ulqads
