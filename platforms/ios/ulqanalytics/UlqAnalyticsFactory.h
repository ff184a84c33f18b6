#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platforms/common/ulqcentralservices/src/platform/ios/eventbus_server_objc.h"
#include "platforms/ios/ulqanalytics/UlqAnalytics.h"

// Builds the analytics module from its JSON configuration text and the
// host's runtime values: the inert module when analytics is switched off,
// otherwise the working module with its bus handler, then the Firebase
// bridge, at once or after the services SDK had a chance to send a newer
// configuration over the bus.
namespace ulqanalytics {

class UlqAnalyticsKeychainStorage;

inline constexpr char kUlqAnalyticsSdkVersion[] = "7.0.4-20cd20d";

class UlqAnalyticsFactory {
public:
    static std::shared_ptr<UlqAnalytics> createUlqAnalytics(const std::string& configText, const Json& runtimeConfig);
    static Json defaultRuntimeConfig();
    static Text getDeviceIdFromStorage(UlqAnalyticsKeychainStorage& keychain, const Text& idfa,
                                       bool isAdvertisingTrackingEnabled, const Text& idfv, const Text& uuid);
    static bool isEmptyId(const Text& text);
};

// The one-shot wait for a configuration from the bus.
class UlqAnalyticsConfigEventHandler : public std::enable_shared_from_this<UlqAnalyticsConfigEventHandler> {
public:
    using Callback = std::function<void(const std::string& configText, const std::string& source)>;
    ~UlqAnalyticsConfigEventHandler();

    void startWithEventBus(ulqcentralservices::IUlqEventBus* bus, const std::string& defaultConfigText,
                           Callback callback);
    void requestConfig(long long timeoutMilliseconds);
    void handleEvent(ulqcentralservices::IUlqEvent& event);
    void initOnce(const std::string& configText, const std::string& source);

private:
    std::mutex mMutex;
    ulqcentralservices::IUlqEventBus* mEventBus = nullptr;
    std::string mDefaultConfigText;
    Callback mCallback;
    ulqcentralservices::TokenRef mToken;
    bool mInitialized = false;
};

} // namespace ulqanalytics
