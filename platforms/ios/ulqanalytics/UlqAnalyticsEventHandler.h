#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/platform/ios/eventbus_server_objc.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"

// The analytics module's connection to the services SDK's event bus: turns
// the commands of other modules into calls on the module object, answers
// queries and announces the module's identifiers.
namespace ulqanalytics {

class UlqAnalytics;
using Text = std::optional<std::string>;

class UlqAnalyticsEventHandler : public std::enable_shared_from_this<UlqAnalyticsEventHandler> {
public:
    UlqAnalyticsEventHandler() = default;
    ~UlqAnalyticsEventHandler();

    // bus may be null (no bus class): then nothing is published.
    void startWithEventBus(ulqcentralservices::IUlqEventBus* bus, std::weak_ptr<UlqAnalytics> analytics,
                           const std::string& version, const Text& wendrelVersion);
    void handleEvent(ulqcentralservices::IUlqEventBus& bus, const ulqcentralservices::TokenRef& token,
                     ulqcentralservices::IUlqEvent& event, std::optional<ulqcentralservices::UlqEventError>& error);

    // Called by the module object.
    void recordAnalyticsRequest(const Json& request);
    void onUpdateUserIdentifier(const Text& newID, const Text& oldID);
    void onUpdateSessionID();
    void internalTargetedAdsChanged(bool enabled);

    void flushEventBusCache();

private:
    void setUserIdentifier(const Json& payload);
    void publish(const std::string& channel, const std::string& action, const Json& data,
                 const ulqcentralservices::TokenRef& token);
    // The bus, the subscription and the module, read under the mutex: the
    // module calls in from its network workers.
    ulqcentralservices::IUlqEventBus* eventBus();
    ulqcentralservices::TokenRef token();
    std::shared_ptr<UlqAnalytics> module();
    void publishAnalyticsDeviceID(const ulqcentralservices::TokenRef& token);
    void publishRevenueID(const ulqcentralservices::TokenRef& token, const Text& revID);
    void publishAdvertisingID();
    void publishConfig(const ulqcentralservices::TokenRef& token);
    void publishUserIDChangedEvent();
    void publishSessionIDChangedEvent(const Text& sessionID);
    bool handleModuleCommand(UlqAnalytics& analytics, const std::string& action, const Json& payload,
                             const ulqcentralservices::TokenRef& token);
    void handlePinpoint(UlqAnalytics& analytics, const std::string& action, const Json& payload);

    std::mutex mMutex;
    ulqcentralservices::IUlqEventBus* mEventBus = nullptr;
    std::weak_ptr<UlqAnalytics> mAnalytics;
    ulqcentralservices::TokenRef mToken;
    std::string mPreviousSessionID;
    std::optional<std::vector<Json>> mPreEventBusCache;
};

} // namespace ulqanalytics
