/*
 * Builds the JSON requests that tell other modules about player ids, consent answers and in-app
 * message events. The free functions keep no state and hand their requests to publish on the spot
 * with the caller's token, so a caller that has to wait for a module must do so before calling.
 * The Logic method at the end does that: it wraps its publisher in an Updater whose condition is
 * analyticsReady. In-app message events pass through logEventToUlqAnalytics, which sets the
 * channel and action.
 */
#include "platforms/common/ulqcentralservices/src/eventbus/logic_publishers.h"

#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {

void publishRAZEUserIDChanged(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& playerId,
                              const std::string& analyticDeviceId, const std::string& analyticGameName,
                              const std::string& revId, const std::string& sessionId) {
    // These three ids are sent even when empty, while revId and sessionId get a key only when they
    // have a value. With revId "" and sessionId "s1" the document holds four keys and no "revId".
    Json::object_t ids{{"playerId", playerId}, {"analyticDeviceId", analyticDeviceId},
                       {"analyticGameName", analyticGameName}};
    addIfNotEmpty(ids, "revId", revId);
    addIfNotEmpty(ids, "sessionId", sessionId);
    publish(bus, token, CH_ULQADS, "setUserID", Json{{"id", dumpJSON(Json(ids))}});
}

void publishAdConsentStatusUpdated(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, bool gdprApplies,
                                   bool hasConsent, bool ccpaAppliesForAds, bool ccpaAppliesOutsideOfAds,
                                   bool skipAnalytics, bool ageGateApplies, bool underAgeUser, int32_t ageOfUser,
                                   bool teen, bool internalTargetedAds) {
    // ccpaOptOut follows hasConsent alone, whatever the CCPA flag says: hasConsent false gives
    // ccpaOptOut true even when ccpaApplies is false.
    const Json ads = {{"gdprApplies", gdprApplies},   {"hasConsent", hasConsent},
                      {"ccpaApplies", ccpaAppliesForAds}, {"ccpaOptOut", !hasConsent},
                      {"ageGateApplies", ageGateApplies}, {"underAgeUser", underAgeUser},
                      {"teen", teen},                 {"ageOfUser", ageOfUser}};
    // App tracking gets a changed copy so that its ccpaApplies does not reach the other receivers.
    // With ccpaAppliesForAds true and ccpaAppliesOutsideOfAds false, ads, customer support and
    // analytics read true and app tracking reads false.
    Json tracking = ads;
    tracking["ccpaApplies"] = ccpaAppliesOutsideOfAds;
    tracking["qoTargetedMarketing"] = internalTargetedAds;
    publish(bus, token, CH_ULQADS, "updateGDPRConsentStatus", ads);
    publish(bus, token, CH_ULQAPPTRACKING, "updateGDPRConsentStatus", tracking);
    publish(bus, token, CH_ULQCUSTOMERSUPPORT, "updateGDPRConsentStatus", ads);
    if (!skipAnalytics) publish(bus, token, CH_ULQANALYTICS, "updateFirebaseAdsConsentStatus", ads);
}

void publishConsentStatusUpdatedToMarketing(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                            bool gdprApplies, bool hasConsent, bool ccpaApplies, bool ageGateApplies,
                                            bool underAgeUser, bool internalTargetedAds) {
    constexpr const char* kAction = "setUserConsentAttributes";
    // A rule that does not apply sends nothing, so its attribute is left out rather than sent as
    // false. With only gdprApplies true and hasConsent false, two requests go out: hasConsent
    // false, then internalTargetedAds, which has no condition.
    if (gdprApplies) publish(bus, token, CH_ULQMARKETING, kAction, Json{{"hasConsent", hasConsent}});
    if (ageGateApplies) publish(bus, token, CH_ULQMARKETING, kAction, Json{{"underAgeUser", underAgeUser}});
    if (ccpaApplies)
        publish(bus, token, CH_ULQMARKETING, kAction, Json{{"ccpaOptOut", !hasConsent}, {"underAgeUser", underAgeUser}});
    publish(bus, token, CH_ULQMARKETING, kAction, Json{{"internalTargetedAds", internalTargetedAds}});
}

void logEventToUlqAnalytics(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const Json& object) {
    publish(bus, token, CH_ULQANALYTICS, "logEvent", object);
}

void publishInAppMessageEventToUlqAnalytics(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                            const std::string& kind, const std::string& campaignID,
                                            const std::string& action, const std::string& event,
                                            const std::string& treatments) {
    Json::object_t data;
    addIfNotEmpty(data, "event", event);
    addIfNotEmpty(data, "camp_id", campaignID);
    addIfNotEmpty(data, "action", action);
    // Empty text leaves the key out; other text is embedded as parsed JSON, not as a string within
    // the event.
    if (!treatments.empty()) {
        Json parsed;
        std::string error;
        parseJSONText(treatments, parsed, error); // null when it does not parse
        data["treatments"] = parsed;
    }
    logEventToUlqAnalytics(bus, token, Json{{"st1", "IN_APP_MESSAGE"}, {"st2", kind}, {"data", Json(data)}});
}

void Logic::logInAppMessageEventToUlqAnalytics(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                               const Json& payload, const std::string& kind) {
    // The texts are taken out of the payload now and captured by value, so the action does not
    // need the payload to outlive this call. It also uses the bus and token it is handed, not the
    // ones given here.
    const std::string evt = jsonread::text(payload, "evt"), id = jsonread::text(payload, "id"),
                      action = jsonread::text(payload, "action"), treatments = jsonread::text(payload, "treatments");
    updateActions(bus, token,
                  {Updater(
                      "log in-app message " + kind + " analytics event",
                      [](const State& s) { return s.analyticsReady; },
                      [kind, id, action, evt, treatments](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t,
                                                          const State&) {
                          publishInAppMessageEventToUlqAnalytics(b, t, kind, id, action, evt, treatments);
                      })});
}

} // namespace ulqcentralservices
