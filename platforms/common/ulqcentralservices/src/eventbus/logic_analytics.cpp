// Rules of the routing logic for what the analytics module reports: its
// device id, application name, session, revenue id, advertising ids, push
// token and the internal-targeted-ads choice.
#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/src/eventbus/logic_publishers.h"
#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

using jsonread::boolean;
using jsonread::text;
using State = Logic::State;
using Updater = Logic::Updater;
using Bus = ulqeventbus_EventBus*;
using Token = ulqeventbus_TokenInternal*;

// The RAZE id set to ads, waiting for the field that the event just set.
Updater razeToAds(bool (*fieldSet)(const State&)) {
    return Updater(
        "send RAZE user ID to UlqAds",
        [fieldSet](const State& s) {
            return s.adsReady && !s.analyticsAppName.empty() && !s.analyticsDeviceId.empty() && !s.userId.empty() &&
                   s.userIdShouldSync && fieldSet(s);
        },
        [](Bus b, Token t, const State& s) {
            publishRAZEUserIDChanged(b, t, s.userId, s.analyticsDeviceId, s.analyticsAppName, s.revId, s.sessionId);
        });
}

// An Updater that publishes the State's session id.
Updater sessionTo(const std::string& label, bool (*when)(const State&), const char* channel) {
    return Updater(label, when, [channel](Bus b, Token t, const State& s) {
        publish(b, t, channel, "sessionID", Json{{"id", s.sessionId}});
    });
}

} // namespace

void publishQueryRevID(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& userID,
                       bool alias, const std::string& revID) {
    publish(bus, token, CH_ULQCENTRALSERVICES, "queryRevID", Json{{"userID", userID}, {"alias", alias}, {"revID", revID}});
}

void publishAppTrackingConsentStatusUpdated(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                            bool gdprApplies, bool hasConsent, bool ccpaApplies, bool ageGateApplies,
                                            bool underAgeUser, bool teen, bool qoTargetedMarketing) {
    publish(bus, token, CH_ULQAPPTRACKING, "updateGDPRConsentStatus",
            Json{{"gdprApplies", gdprApplies}, {"hasConsent", hasConsent}, {"ccpaApplies", ccpaApplies},
                 {"ccpaOptOut", !hasConsent}, {"ageGateApplies", ageGateApplies}, {"underAgeUser", underAgeUser},
                 {"teen", teen}, {"qoTargetedMarketing", qoTargetedMarketing}});
}

void updatePushToken(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& pushToken) {
    for (const char* assoc : {"device", "user"}) publishAttribute(bus, token, assoc, "device_token", pushToken, "string", "upsert");
}

void Logic::handleUlqAnalyticsEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                    const std::string& action, const Json& payload) {
    if (action == "analyticsDeviceID") {
        auto next = mutState();
        next->analyticsDeviceId = text(payload, "id");
        Updaters updaters;
        updaters.emplace_back(
            "send analytics data to UlqIAP",
            [](const State& s) { return s.iapReady && !s.analyticsAppName.empty() && !s.analyticsEnvironment.empty(); },
            [](Bus b, Token t, const State& s) {
                publish(b, t, CH_ULQIAP, "setAnalyticsData",
                        Json{{"analyticsEnvironment", s.analyticsEnvironment},
                             {"analyticsDeviceId", s.analyticsDeviceId},
                             {"analyticsApplicationName", s.analyticsAppName}});
            });
        const auto marketingWithDevice = [](const State& s) { return s.marketingReady && !s.analyticsDeviceId.empty(); };
        updaters.emplace_back("send analytics ID to UlqMarketing cross promo for tracking", marketingWithDevice,
                              [](Bus b, Token t, const State& s) {
                                  publish(b, t, CH_ULQMARKETING_CP, "deviceID", Json{{"deviceID", s.analyticsDeviceId}});
                              });
        updaters.emplace_back("send analytics ID to UlqMarketing for pinpoint endpoint registration",
                              marketingWithDevice, [](Bus b, Token t, const State& s) {
                                  publish(b, t, CH_ULQMARKETING, "deviceID", Json{{"deviceID", s.analyticsDeviceId}});
                              });
        updateStateAndActions(bus, token, std::move(next), std::move(updaters));
    } else if (action == "userIDChanged") {
        const std::string revID = text(payload, "revID"), userID = text(payload, "userID");
        const bool alias = boolean(payload, "alias");
        if (revID.empty()) return;
        auto next = mutState();
        next->revId = revID;
        Updaters updaters;
        updaters.emplace_back(
            "request revID update from UlqCentralServices", [](const State& s) { return s.centralServicesReady; },
            [userID, alias, revID](Bus b, Token t, const State&) { publishQueryRevID(b, t, userID, alias, revID); });
        updaters.push_back(razeToAds([](const State& s) { return !s.revId.empty(); }));
        updaters.emplace_back("send revID to UlqIAP", [](const State& s) { return s.iapReady; },
                              [](Bus b, Token t, const State& s) {
                                  publish(b, t, CH_ULQIAP, "revenueID", Json{{"id", s.revId}});
                              });
        updateStateAndActions(bus, token, std::move(next), std::move(updaters));
    } else if (action == "recordAnalyticsRequest") {
        updateActions(bus, token,
                      {Updater("record analytics reqeust", [](const State& s) { return s.centralServicesReady; },
                               [payload](Bus b, Token t, const State&) {
                                   publish(b, t, CH_ULQCENTRALSERVICES, "recordAnalyticsRequest", payload);
                               })});
    } else if (action == "config") {
        auto next = mutState();
        next->analyticsAppName = text(payload, "appName");
        next->analyticsEnvironment = text(payload, "env");
        updateState(bus, token, std::move(next));
    } else if (action == "sessionID") {
        const std::string id = text(payload, "id");
        if (id.empty()) return;
        auto next = mutState();
        next->sessionId = id;
        Updaters updaters;
        updaters.push_back(sessionTo("send sessionID to UlqIAP", [](const State& s) { return s.iapReady; }, CH_ULQIAP));
        updaters.push_back(razeToAds([](const State& s) { return !s.sessionId.empty(); }));
        updaters.push_back(sessionTo("send sessionID to UlqAds", [](const State& s) { return s.adsReady; }, CH_ULQADS));
        updaters.push_back(sessionTo("send sessionID to UlqCentralServices",
                                     [](const State& s) { return s.centralServicesReady && !s.userId.empty(); },
                                     CH_ULQCENTRALSERVICES));
        updaters.push_back(sessionTo("send sessionID to UlqAppTracking",
                                     [](const State& s) { return s.appTrackingReady; }, CH_ULQAPPTRACKING));
        updaters.push_back(sessionTo("send sessionID to UlqMarketing", [](const State& s) { return s.marketingReady; },
                                     CH_ULQMARKETING_CP));
        updateStateAndActions(bus, token, std::move(next), std::move(updaters));
    } else if (action == "advertisingID" || action == "androidID") {
        auto next = mutState();
        (action == "advertisingID" ? next->advertisingId : next->androidId) = text(payload, "id");
        updateState(bus, token, std::move(next));
    } else if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_ULQANALYTICS", text(payload, "jsonConfig"), false, false);
    } else if (action == "firebaseInitialized") {
        updateStateAndActions(bus, token, mutState(),
                              {Updater("send firebase event to UlqMarketing",
                                       [](const State& s) { return s.marketingReady; },
                                       [](Bus b, Token t, const State&) {
                                           publish(b, t, CH_ULQMARKETING, "firebaseInitialized", Json());
                                       })});
    } else if (action == "internalTargetedAdsOn" || action == "internalTargetedAdsOff") {
        auto next = mutState();
        next->internalTargetedAds = action == "internalTargetedAdsOn";
        Updaters updaters;
        updaters.emplace_back(
            "send internalTargetedAds to UlqAppTracking",
            [](const State& s) { return s.appTrackingReady && s.consentKnown && !s.userId.empty(); },
            [](Bus b, Token t, const State& s) {
                publishAppTrackingConsentStatusUpdated(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds,
                                                       s.ageGateApplies, s.underAge, s.teen, s.internalTargetedAds);
            });
        updaters.emplace_back(
            "send internalTargetedAds to UlqMarketing",
            [](const State& s) { return s.marketingReady && s.consentKnown && !s.userId.empty(); },
            [](Bus b, Token t, const State& s) {
                publishConsentStatusUpdatedToMarketing(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds,
                                                       s.ageGateApplies, s.underAge, s.internalTargetedAds);
            });
        updateStateAndActions(bus, token, std::move(next), std::move(updaters));
    } else if (action == "logCrosspromoImpression" || action == "handleCrosspromoClick") {
        publish(bus, token, CH_ULQCENTRALSERVICES, action, payload);
    } else if (action == "publishPushToken") {
        if (jsonread::member(payload, "pushToken").is_null()) return;
        const std::string pushToken = text(payload, "pushToken");
        const auto setPushToken = [pushToken](const char* channel) {
            return [pushToken, channel](Bus b, Token t, const State&) {
                publish(b, t, channel, "setPushToken", Json{{"val", pushToken}});
            };
        };
        Updaters updaters;
        updaters.emplace_back("update push token PPS/DPS values",
                              [](const State& s) { return s.centralServicesReady && !s.userId.empty(); },
                              [pushToken](Bus b, Token t, const State&) { updatePushToken(b, t, pushToken); });
        updaters.emplace_back("send push token to UlqAppTracking", [](const State& s) { return s.appTrackingReady; },
                              setPushToken(CH_ULQAPPTRACKING));
        updaters.emplace_back("send push token to UlqCustomerSupport",
                              [](const State& s) { return s.customerSupportReady; }, setPushToken(CH_ULQCUSTOMERSUPPORT));
        updaters.emplace_back("send push token to UlqMarketing",
                              [](const State& s) { return s.marketingReady && !s.userId.empty(); },
                              [pushToken](Bus b, Token t, const State& s) {
                                  publish(b, t, CH_ULQMARKETING_PINPOINT, "setPushToken", Json{{"val", pushToken}, {"userID", s.userId}});
                              });
        updateActions(bus, token, std::move(updaters));
    }
}

} // namespace ulqcentralservices
