// Rules of the routing logic for cross-promotion: installs and relaunches
// that came through another game's link, the account link, and the campaign
// configuration once per session.
#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/src/eventbus/logic_publishers.h"
#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

using jsonread::member;
using jsonread::text;
using State = Logic::State;
using Updater = Logic::Updater;
using Bus = ulqeventbus_EventBus*;
using Token = ulqeventbus_TokenInternal*;

std::string deepLinkQuery(const Json& payload, const std::string& key) {
    return text(member(member(payload, "deepLink"), "query"), key);
}

bool isOn(const std::string& value) { return value == "1" || value == "true"; }

Updater analyticsEvent(const std::string& label, const char* kind, bool withUserId, Updater::Predicate when,
                       const Json& event) {
    return Updater(label, std::move(when), [kind, withUserId, event](Bus b, Token t, const State& s) {
        Json data = event;
        if (!s.advertisingId.empty()) data["idfa"] = s.advertisingId;
        if (!s.androidId.empty()) data["android_id"] = s.androidId;
        if (withUserId) data["ulqCentralServicesUserID"] = s.userId;
        logEventToUlqAnalytics(b, t, Json{{"st1", "SDK"}, {"st2", "CROSS_PROMO"}, {"st3", kind}, {"data", data}});
    });
}

Updater profileValue(const std::string& label, const char* assoc, const char* name, Updater::Predicate when) {
    return Updater(label, std::move(when), [assoc, name](Bus b, Token t, const State&) {
        publishAttribute(b, t, assoc, name, "true", "bool", "insert");
    });
}

bool analyticsWithDevice(const State& s) { return s.analyticsReady && !s.analyticsDeviceId.empty(); }
bool analyticsWithUser(const State& s) { return s.analyticsReady && !s.userId.empty(); }
bool servicesWithUser(const State& s) { return s.centralServicesReady && !s.userId.empty(); }
bool servicesWithDevice(const State& s) { return s.centralServicesReady && !s.analyticsDeviceId.empty(); }

} // namespace

bool IsCrossPromoV1Link(const Json& payload) {
    const Json& launch = member(payload, "launchLink");
    const Json& deep = member(payload, "deepLink");
    for (const Json* value : {&member(member(launch, "query"), "utm_source"), &member(member(deep, "query"), "utm_source"),
                              &member(launch, "fullUrl"), &member(deep, "fullUrl")})
        if (dumpJSON(*value).find("cross_promo") != std::string::npos) return true;
    return false;
}

void Logic::handleUlqMarketinCrossPromoEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                              const std::string& action, const Json& payload) {
    if (action == "logInstallEventV2" || action == "logLaunchEventV2") {
        const bool install = action == "logInstallEventV2";
        if (isOn(deepLinkQuery(payload, "is_cross_promo"))) handleCrossPromoEvent(bus, token, payload, install);
        else if (install && !isOn(deepLinkQuery(payload, "disableV1")) && IsCrossPromoV1Link(payload))
            handleCrossPromoEvent(bus, token, payload, true);
    } else if (action == "shareCrossPromoInfo") {
        publish(bus, token, CH_ULQADS, "updateCrossPromo", payload);
    } else if (action == "crossPromoDynamicLinkConfigRequested") {
        requestCrossPromoConfigs(bus, token, text(payload, "sessionID"));
    } else if (action == "crossPromoReady" || action == "crossPromoDisabled") {
        publish(bus, token, CH_ULQCENTRALSERVICES, action, Json::object());
    } else if (action == "responseCrossPromoTargetAppCheck") {
        publish(bus, token, text(payload, "replyChannel"), action, payload);
    } else if (action == "logCrossPromoBlocked") {
        publish(bus, token, CH_ULQANALYTICS, action, payload);
    }
}

void Logic::handleCrossPromoEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const Json& payload,
                                  bool install) {
    Json::object_t event = payload.is_object() ? payload.get<Json::object_t>() : Json::object_t{};
    const std::string userID = deepLinkQuery(payload, "userID"), appID = deepLinkQuery(payload, "appID");
    addIfNotEmpty(event, "sourceUserID", userID);
    addIfNotEmpty(event, "sourceAppID", appID);
    addIfNotEmpty(event, "campaign_name", deepLinkQuery(payload, "utm_source"));
    addIfNotEmpty(event, "cid_key", deepLinkQuery(payload, "utm_campaign"));
    addIfNotEmpty(event, "sourceDeviceID", deepLinkQuery(payload, "deviceID"));
    if (install) sendCrossPromoInstallEvent(bus, token, Json(event));
    else sendCrossPromoLaunchEvent(bus, token, Json(event));
    if (!appID.empty() && !userID.empty()) sendCrossPromoUlqIDAccountLink(bus, token, appID, userID);
}

void Logic::sendCrossPromoInstallEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const Json& event) {
    updateActions(
        bus, token,
        {analyticsEvent("cross promo install analytics event when analytics device ID and advertising ID is present",
                        "INSTALL", false, analyticsWithDevice, event),
         analyticsEvent("cross promo install analytics event when user ID is present", "INSTALL", false,
                        analyticsWithUser, event),
         profileValue("set cross promo install PPS attribute", "user", "cross_promo_install", servicesWithUser),
         profileValue("set cross promo install DPS attribute", "device", "cross_promo_install", servicesWithDevice)});
}

void Logic::sendCrossPromoLaunchEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const Json& event) {
    updateActions(
        bus, token,
        {analyticsEvent("cross promo launch analytics event when analytics device ID and advertising ID is present",
                        "RELAUNCH", false, analyticsWithDevice, event),
         analyticsEvent("cross promo launch analytics event when user ID is present", "RELAUNCH", true,
                        analyticsWithUser, event),
         profileValue("set cross promo launch PPS attribute", "user", "cross_promo_relaunch", servicesWithUser),
         profileValue("set cross promo launch DPS attribute", "device", "cross_promo_relaunch", servicesWithDevice)});
}

void Logic::sendCrossPromoUlqIDAccountLink(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                           const std::string& srcBundleID, const std::string& srcUserID) {
    publish(bus, token, CH_ULQCENTRALSERVICES, "crossPromoAccountLink",
            Json{{"srcBundleID", srcBundleID}, {"srcUserID", srcUserID}});
}

void Logic::requestCrossPromoConfigs(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                     const std::string& sessionID) {
    if (sessionID.empty()) {
        requestConfig(bus, token, "CROSSPROMO_CAMPAIGN_CONFIGS", "{}", true, true);
    } else if (sessionID != state->crossPromoConfigSessionId) {
        requestConfig(bus, token, "CROSSPROMO_CAMPAIGN_CONFIGS", "{}", true, true);
        auto next = mutState();
        next->crossPromoConfigSessionId = sessionID;
        updateState(bus, token, std::move(next));
    }
}

} // namespace ulqcentralservices
