// Rules of the routing logic for the profile service's and the identity
// module's reports, and for the app-tracking module.
#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/src/eventbus/logic_publishers.h"
#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

using jsonread::text;
using State = Logic::State;
using Updater = Logic::Updater;
using Bus = ulqeventbus_EventBus*;
using Token = ulqeventbus_TokenInternal*;

bool analyticsUp(const State& s) { return s.analyticsReady; }
bool analyticsAndUser(const State& s) { return s.analyticsReady && !s.userId.empty(); }
bool centralServicesUp(const State& s) { return s.centralServicesReady; }

// An Updater that forwards a captured payload to analytics.
Updater forwardToAnalytics(const std::string& label, Updater::Predicate when, const std::string& action,
                           const Json& payload) {
    return Updater(label, std::move(when), [action, payload](Bus b, Token t, const State&) {
        publish(b, t, CH_ULQANALYTICS, action, payload);
    });
}

// Present and not null.
bool has(const Json& payload, const char* key) { return !jsonread::member(payload, key).is_null(); }

// A device and a user write of one value to a set attribute.
void appendToSet(Bus bus, Token token, const std::string& name, const std::string& value) {
    for (const char* assoc : {"device", "user"})
        publish(bus, token, CH_ULQCENTRALSERVICES_PROFILESERVICE, "updateValue",
                Json{{"assoc", assoc}, {"name", name}, {"colType", "set"}, {"val", value}, {"valType", "string"},
                     {"op", "append"}});
}

} // namespace

void Logic::handleUlqCentralServicesProfileServiceEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                                         const std::string& action, const Json& payload) {
    if (action == "ppsValueUpdatedNoUser") {
        const Json members = payload.is_object() ? payload : Json::object();
        updateActions(bus, token,
                      {Updater("send ppsValueUpdatedNoUser value to UlqAnalytics", analyticsAndUser,
                               [members](Bus b, Token t, const State& s) {
                                   Json report = members;
                                   report["userID"] = s.userId;
                                   publish(b, t, CH_ULQANALYTICS, "updatePPSValue", report);
                               })});
    } else if (action == "ppsValueUpdated") {
        updateActions(bus, token,
                      {forwardToAnalytics("send updatePPSValue value to UlqAnalytics", analyticsUp, "updatePPSValue",
                                          payload)});
    } else if (action == "dpsValueUpdated") {
        updateActions(bus, token,
                      {forwardToAnalytics("send updateDPSValue value to UlqAnalytics", analyticsUp, "updateDPSValue",
                                          payload)});
    }
}

void Logic::handleUlqCentralServicesUlqIDEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                                const std::string& action, const Json& payload) {
    if (action == "addIdentity")
        updateActions(bus, token,
                      {forwardToAnalytics("send UlqID value to UlqAnalytics", analyticsAndUser, action, payload)});
    else if (action == "crossPromoAccountLink")
        updateActions(bus, token,
                      {forwardToAnalytics("send CrossPromo bundle and userId to UlqAnalytics", analyticsAndUser, action,
                                          payload)});
}

void Logic::handleUlqAppTrackingEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                      const std::string& action, const Json& payload) {
    if (action == "appTrackingDeviceID") {
        const std::string id = text(payload, "id"), sdkType = text(payload, "sdkType");
        Updaters updaters;
        updaters.emplace_back("send app tracking ID to UlqAnalytics", analyticsUp,
                              [id, sdkType](Bus b, Token t, const State&) {
                                  logEventToUlqAnalytics(b, t,
                                                         Json{{"st1", "SDK"},
                                                              {"st2", "APP_TRACKING_ID"},
                                                              {"st3", sdkType.empty() ? Json() : Json(sdkType)},
                                                              {"data", {{"id", id}}}});
                              });
        updaters.emplace_back("update app tracking ID PPS/DPS values", centralServicesUp,
                              [id](Bus b, Token t, const State&) { appendToSet(b, t, "appTrackingID", id); });
        updateActions(bus, token, std::move(updaters));
    } else if (action == "appTrackingAttribution") {
        if (!has(payload, "campaign")) return;
        const std::string campaign = text(payload, "campaign");
        updateActions(bus, token,
                      {Updater("update app tracking attribution PPS/DPS values", centralServicesUp,
                               [campaign](Bus b, Token t, const State&) {
                                   appendToSet(b, t, "appTrackingCampaign", campaign);
                               })});
    } else if (action == "notificationDisabled") {
        if (!has(payload, "id")) return;
        const std::string id = text(payload, "id");
        updateActions(bus, token,
                      {Updater("send notification disabled to UlqAnalytics", analyticsUp, [id](Bus b, Token t, const State&) {
                          logEventToUlqAnalytics(b, t,
                                                 Json{{"st1", "SDK"},
                                                      {"st2", "NOTIFICATION"},
                                                      {"st3", "PUSH_NOTIFICATION_DISABLED"},
                                                      {"data", {{"id", id}, {"disabled", true}}}});
                      })});
    } else if (action == "logFirebaseEvent") {
        if (!has(payload, "eventName")) return;
        updateActions(bus, token,
                      {forwardToAnalytics("log firebase event to UlqAnalytics", analyticsUp, "logFirebaseEvent", payload)});
    } else if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_ULQAPPTRACKING", text(payload, "jsonConfig"), false, false);
    } else if (action == "rulesConfigRequested") {
        requestConfig(bus, token, "SDK_CONFIG_ULQAPPTRACKING_RULES", text(payload, "eventConfig"), true, true);
    } else if (action == "publishLogEvent") {
        if (!has(payload, "eventName")) return;
        const std::string eventName = text(payload, "eventName");
        updateActions(bus, token,
                      {Updater("send conversion event as PPS/DPS attribute",
                               [](const State& s) { return s.centralServicesReady && !s.userId.empty(); },
                               [eventName](Bus b, Token t, const State&) { appendToSet(b, t, "skan_events", eventName); })});
    } else if (action == "publishSkanCV") {
        if (!has(payload, "skanCV")) return;
        const int32_t skanCV = jsonread::int32(payload, "skanCV");
        const std::string modelName = text(payload, "modelName"), eventName = text(payload, "eventName");
        updateActions(bus, token,
                      {Updater("log SKAN conversion value to UlqAnalytics", analyticsUp,
                               [skanCV, modelName, eventName](Bus b, Token t, const State&) {
                                   logEventToUlqAnalytics(b, t,
                                                          Json{{"st1", "SDK"},
                                                               {"st2", "SKAN_CV"},
                                                               {"st3", modelName},
                                                               {"n", eventName},
                                                               {"v", skanCV}});
                               })});
    } else if (action == "revenueReportingStatusUpdated") {
        updateActions(bus, token,
                      {Updater("update app tracking revenue reporting status", centralServicesUp,
                               [payload](Bus b, Token t, const State&) {
                                   publish(b, t, CH_ULQCENTRALSERVICES, "revenueReportingStatusUpdated", payload);
                               })});
    }
}

} // namespace ulqcentralservices
