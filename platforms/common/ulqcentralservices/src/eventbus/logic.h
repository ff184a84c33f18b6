#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/json.h"

namespace ulqcentralservices {

// Attaches the routing logic to a bus; called once, when the shared bus is
// made.
void enableLogic(ulqeventbus_EventBus* bus);

// Whether an install or launch payload's links carry the first-version
// cross-promotion mark.
bool IsCrossPromoV1Link(const Json& payload);

inline constexpr const char* ID_HANDLER = "@eb.logic";

// The event channels the Logic listens to, in subscription order.
inline constexpr const char* CH_EB_LOGIC = "#eb.logic";
inline constexpr const char* CH_SDK_EVT = "#sdk.evt";
inline constexpr const char* CH_ULQADS_EVT = "#csdk.ulqAds.evt";
inline constexpr const char* CH_ULQIAP_EVT = "#csdk.ulqIAP.evt";
inline constexpr const char* CH_ULQANALYTICS_EVT = "#csdk.ulqAnalytics.evt";
inline constexpr const char* CH_ULQAPPTRACKING_EVT = "#csdk.ulqAppTracking.evt";
inline constexpr const char* CH_ULQCENTRALSERVICES_EVT = "#csdk.ulqCentralServices.evt";
inline constexpr const char* CH_ULQCENTRALSERVICES_PROFILESERVICE_EVT = "#csdk.ulqCentralServices.profileService.evt";
inline constexpr const char* CH_ULQCENTRALSERVICES_ULQID_EVT = "#csdk.ulqCentralServices.ulqId.evt";
inline constexpr const char* CH_ULQMARKETING_EVT = "#csdk.ulqMarketing.evt";
inline constexpr const char* CH_ULQCUSTOMERSUPPORT_EVT = "#csdk.ulqCustomerSupport.evt";
inline constexpr const char* CH_ULQMARKETING_CP_EVT = "#csdk.ulqMarketing.crossPromo.evt";
inline constexpr const char* CH_OSTRELLCM_EVT = "#csdk.qomobileLCM.evt";
inline constexpr const char* CH_ULQMARKETING_PINPOINT_EVT = "#csdk.ulqMarketing.pinpoint.evt";

// The request channels the rules publish on.
inline constexpr const char* CH_ULQADS = "#csdk.ulqAds";
inline constexpr const char* CH_ULQIAP = "#csdk.ulqIAP";
inline constexpr const char* CH_ULQANALYTICS = "#csdk.ulqAnalytics";
inline constexpr const char* CH_ULQANALYTICS_PINPOINT = "#csdk.ulqAnalytics.pinpoint";
inline constexpr const char* CH_ULQAPPTRACKING = "#csdk.ulqAppTracking";
inline constexpr const char* CH_ULQCENTRALSERVICES = "#csdk.ulqCentralServices";
inline constexpr const char* CH_ULQCENTRALSERVICES_PROFILESERVICE = "#csdk.ulqCentralServices.profileService";
inline constexpr const char* CH_ULQCENTRALSERVICES_TAGS = "#csdk.ulqCentralServices.tags";
inline constexpr const char* CH_ULQMARKETING = "#csdk.ulqMarketing";
inline constexpr const char* CH_ULQMARKETING_CP = "#csdk.ulqMarketing.crossPromo";
inline constexpr const char* CH_ULQMARKETING_PINPOINT = "#csdk.ulqMarketing.pinpoint";
inline constexpr const char* CH_ULQCUSTOMERSUPPORT = "#csdk.ulqCustomerSupport";
inline constexpr const char* CH_OSTRELLCM = "#csdk.qomobileLCM";

// Outcome of the preloading of one configuration tag.
enum class ConfigPreloadResult : int32_t { Pending = 11, Preloaded = 12, NotPreloaded = 13 };

// The one bus subscriber that joins the modules: it keeps a State of what it
// has learnt from their events and publishes requests to other modules as
// soon as their conditions hold. Only the bus thread calls it, so it has no
// lock. It owns itself and ends on its "unsubscribed" control message.
class Logic {
public:
    struct State {
        std::string analyticsDeviceId;
        std::string userId;
        std::string marketingUserId;
        std::string analyticsAppName;
        std::string analyticsEnvironment;
        std::string revId;
        std::string sessionId;
        std::string advertisingId;
        std::string androidId;
        std::string wendrelVersion;
        bool consentKnown = false;
        bool gdprApplies = false;
        bool ageGateApplies = false;
        bool underAge = false;
        int32_t ageOfUser = 0;
        bool teen = false;
        bool targetedAdsAccepted = false;
        bool ccpaAppliesForAds = false;
        bool ccpaAppliesOutsideOfAds = false;
        bool attApplies = false;
        bool attAccepted = false;
        bool internalTargetedAds = false;
        bool adsReady = false;
        bool analyticsReady = false;
        bool appTrackingReady = false;
        bool centralServicesReady = false;
        bool iapReady = false;
        bool marketingReady = false;
        bool customerSupportReady = false;
        bool lcmReady = false;
        bool userIdShouldSync = false;
        std::string crossPromoConfigSessionId;
        std::map<std::string, std::string> configPreloadResults;
        std::map<std::string, std::string> configTagBySdk;
    };

    // One pending cross-module action: runs once, at the first engine step
    // whose State satisfies its predicate.
    struct Updater {
        using Predicate = std::function<bool(const State&)>;
        using Action = std::function<void(ulqeventbus_EventBus*, ulqeventbus_TokenInternal*, const State&)>;

        Updater(std::string label, Predicate when, Action run)
            : name(std::move(label)), predicate(std::move(when)), action(std::move(run)) {}
        // A non-zero id replaces a pending Updater with the same id.
        Updater& setID(int32_t replacementId) {
            id = replacementId;
            return *this;
        }

        std::string name;
        Predicate predicate;
        Action action;
        int32_t id = 0;
    };
    using Updaters = std::vector<Updater>;

    // Makes a Logic subscribed to the bus; it owns itself. The pointer is
    // borrowed: it stays valid until the Logic receives "unsubscribed".
    static Logic* create(ulqeventbus_EventBus* bus);

    static void eventBusCallback(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id,
                                 size_t evtSize, const ulqeventbus_Event* evt, void* hData);
    void handleEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id, size_t evtSize,
                     const ulqeventbus_Event* evt);

    void reset();
    std::unique_ptr<State> mutState() const;
    void updateStateAndActions(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                               std::unique_ptr<State> newState, Updaters newUpdaters);
    void updateState(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, std::unique_ptr<State> newState);
    void updateActions(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, Updaters newUpdaters);

    static ConfigPreloadResult getConfigPreloadResult(const State& state, const std::string& tagName);
    // Queues the local and the remote configuration request of one tag.
    void requestConfig(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& tagName,
                       const std::string& configuration, bool remoteOnly, bool needsUserId);
    // Queues the analytics record of an in-app message event until analytics is up.
    void logInAppMessageEventToUlqAnalytics(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                            const Json& payload, const std::string& kind);

    // Rules, one handler per module channel: (bus, token, action, payload).
    void handleSDKEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& action,
                        const Json& payload);
    void handleUlqCentralServicesEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                      const std::string& action, const Json& payload);
    void handleUlqCentralServicesProfileServiceEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                                     const std::string& action, const Json& payload);
    void handleUlqCentralServicesUlqIDEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                            const std::string& action, const Json& payload);
    void handleUlqAppTrackingEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                   const std::string& action, const Json& payload);
    void handleUlqAnalyticsEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                 const std::string& action, const Json& payload);
    void handleUlqMarketinCrossPromoEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                          const std::string& action, const Json& payload);

    // Cross-promotion operations the ads and marketing rules share.
    void handleCrossPromoEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const Json& payload,
                               bool install);
    void sendCrossPromoInstallEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const Json& event);
    void sendCrossPromoLaunchEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const Json& event);
    void sendCrossPromoUlqIDAccountLink(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                        const std::string& srcBundleID, const std::string& srcUserID);
    // The campaign configuration, at most once per non-empty session id.
    void requestCrossPromoConfigs(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                  const std::string& sessionID);

    const State& currentState() const { return *state; }
    size_t pendingCount() const { return pending.size(); }

private:
    explicit Logic(ulqeventbus_EventBus* bus);

    // The configuration events of the central services; false for others.
    bool handleConfigEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& action,
                           const Json& payload);

    using Handler = void (Logic::*)(ulqeventbus_EventBus*, ulqeventbus_TokenInternal*, const std::string& action,
                                    const Json& payload);
    struct Route {
        const char* channel;
        Handler handler; // null: the channel's rules ignore every action
    };
    static const Route kRoutes[14];

    std::shared_ptr<Logic> self;
    std::unique_ptr<State> state;
    Updaters pending;
};

} // namespace ulqcentralservices
