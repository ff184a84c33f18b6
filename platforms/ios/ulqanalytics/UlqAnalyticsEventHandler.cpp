/*
 * Connects the analytics module to the event bus in both directions. Commands arrive through the
 * subscription made in startWithEventBus, are routed by channel in handleEvent and end as calls on
 * the module or its helpers; identifiers, settings and requests go out through publish. The bus,
 * the token, the weak module pointer, the previous session id and the early requests are shared
 * between threads under mMutex, which is released before the bus is called. Requests recorded
 * before a bus is set are kept and flushed at the end of the start.
 */
#include "platforms/ios/ulqanalytics/UlqAnalyticsEventHandler.h"

#include <algorithm>

#include "platforms/ios/ulqanalytics/UlqAnalytics.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsHelpers.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsStringStore.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"

namespace ulqanalytics {

namespace {

using ulqcentralservices::IUlqEvent;
using ulqcentralservices::IUlqEventBus;
using ulqcentralservices::TokenRef;
using ulqcentralservices::UlqEventError;
using Util = UlqAnalyticsConfigUtil;

// Commands come in on the first and third channel; answers and notices go out on the other two,
// which the handler does not subscribe to, so it is not called for its own events.
constexpr char kChannel[] = "#csdk.ulqAnalytics";
constexpr char kEventChannel[] = "#csdk.ulqAnalytics.evt";
constexpr char kPinpointChannel[] = "#csdk.ulqAnalytics.pinpoint";
constexpr char kSdkEventChannel[] = "#sdk.evt";

// Payload readers: a missing or null key gives the default; a value of
// another kind gives an empty value.
struct Payload {
    // A reference, not a copy: a Payload must not outlive the JSON it reads.
    const Json& json;
    Text s(const char* key) const { return Util::getString(json, key); }
    long long l(const char* key) const { return Util::getLongLong(json, key, 0); }
    double d(const char* key) const { return Util::getDouble(json, key, 0); }
    bool b(const char* key, bool fallback) const { return Util::getBoolean(json, key, fallback); }
    std::optional<Json> m(const char* key) const { return Util::getDictionary(json, key); }
};

void putText(Json& data, const char* key, const Text& value) {
    if (value)
        data[key] = *value;
}

} // namespace

// The farewell goes out under the token, so it has to precede the unsubscribe. The bus is a raw
// pointer still used here, so it must outlive the handler.
UlqAnalyticsEventHandler::~UlqAnalyticsEventHandler() {
    if (!mEventBus)
        return;
    publish(kSdkEventChannel, "destroyed", Json{{"name", "UlqAnalytics"}}, mToken);
    if (mToken)
        mEventBus->unsubscribeToken(mToken);
}

void UlqAnalyticsEventHandler::startWithEventBus(IUlqEventBus* bus, std::weak_ptr<UlqAnalytics> analytics,
                                                 const std::string& version, const Text& wendrelVersion) {
    // The module's network work may already call back on a worker thread.
    {
        std::lock_guard lock(mMutex);
        mEventBus = bus;
        mAnalytics = std::move(analytics);
        // Cleared so that a new start announces the current session again even if its id is
        // unchanged.
        mPreviousSessionID = "";
    }
    if (bus) {
        // The callback captures a weak pointer; a shared one held by the bus would keep the
        // handler alive, and its destructor would not get to unsubscribe. The handler must already
        // be owned by a shared_ptr here, or the weak pointer is empty and events are dropped.
        std::weak_ptr<UlqAnalyticsEventHandler> weak = weak_from_this();
        // Called without the lock: an event delivered during the subscription would reach
        // module(), which takes mMutex.
        TokenRef subscribed = bus->subscribeWithToken(
            bus->globalToken(), "@csdk.ulqAnalytics",
            std::vector<std::string>{kChannel, kPinpointChannel, "#eb.lifecycle", "#sdk"},
            [weak](IUlqEventBus& b, const TokenRef& token, const std::string&, IUlqEvent& event,
                   std::optional<UlqEventError>& error) {
                if (std::shared_ptr<UlqAnalyticsEventHandler> self = weak.lock())
                    self->handleEvent(b, token, event, error);
            });
        std::lock_guard lock(mMutex);
        mToken = std::move(subscribed);
    }
    const TokenRef token = this->token();
    Json initialized = {{"name", "UlqAnalytics"}, {"version", version}};
    putText(initialized, "WendrelVersion", wendrelVersion);
    publish(kSdkEventChannel, "initialized", initialized, token);
    publishAnalyticsDeviceID(token);
    std::shared_ptr<UlqAnalytics> module = this->module();
    publishRevenueID(token, module ? module->revenueIdentifier() : std::nullopt);
    publishAdvertisingID();
    publishUserIDChangedEvent();
    // Last, so that the early requests follow the initialized event.
    flushEventBusCache();
}

void UlqAnalyticsEventHandler::publish(const std::string& channel, const std::string& action, const Json& data,
                                       const TokenRef& token) {
    // The pointer is copied under the lock and used after its release, so a subscriber that calls
    // back into this handler does not block on mMutex.
    IUlqEventBus* bus = eventBus();
    if (!bus)
        return;
    std::shared_ptr<IUlqEvent> event = bus->newEvent();
    event->setChannel(channel);
    event->setAction(action);
    event->setData(data);
    bus->publishWithToken(token, *event);
}

IUlqEventBus* UlqAnalyticsEventHandler::eventBus() {
    std::lock_guard lock(mMutex);
    return mEventBus;
}

TokenRef UlqAnalyticsEventHandler::token() {
    std::lock_guard lock(mMutex);
    return mToken;
}

std::shared_ptr<UlqAnalytics> UlqAnalyticsEventHandler::module() {
    std::lock_guard lock(mMutex);
    return mAnalytics.lock();
}

// Publishes even without an id, so a request still gets an answer, with an empty object as its
// data. The string store is given the same value, present or not.
void UlqAnalyticsEventHandler::publishAnalyticsDeviceID(const TokenRef& token) {
    std::shared_ptr<UlqAnalytics> module = this->module();
    const Text id = module ? module->analyticsDeviceIdentifier() : std::nullopt;
    Json data = Json::object();
    putText(data, "id", id);
    publish(kEventChannel, "analyticsDeviceID", data, token);
    UlqAnalyticsStringStore::set(UlqAnalyticsStringStore::AnalyticsID, id);
}

void UlqAnalyticsEventHandler::publishRevenueID(const TokenRef& token, const Text& revID) {
    Json data = Json::object();
    putText(data, "id", revID);
    publish(kEventChannel, "revenueID", data, token);
    UlqAnalyticsStringStore::set(UlqAnalyticsStringStore::RevID, revID);
}

void UlqAnalyticsEventHandler::publishAdvertisingID() {
    std::string idfa = UlqAnalytics_getAdvertisingIdentifier();
    // An identifier such as ab-1c goes out as AB-1C; an empty one goes out as an event without the
    // id key.
    std::transform(idfa.begin(), idfa.end(), idfa.begin(), [](unsigned char c) { return std::toupper(c); });
    Json data = Json::object();
    if (!idfa.empty())
        data["id"] = idfa;
    publish(kEventChannel, "advertisingID", data, token());
}

void UlqAnalyticsEventHandler::publishConfig(const TokenRef& token) {
    std::shared_ptr<UlqAnalytics> module = this->module();
    const Text appName = module ? module->analyticsApplicationName() : std::nullopt;
    const Text env = module ? module->analyticsEnvironment() : std::nullopt;
    Json data = Json::object();
    putText(data, "appName", appName);
    putText(data, "env", env);
    publish(kEventChannel, "config", data, token);
    UlqAnalyticsStringStore::set(UlqAnalyticsStringStore::AnalyticsAppName, appName);
    UlqAnalyticsStringStore::set(UlqAnalyticsStringStore::AnalyticsEnvironment, env);
}

// Reads both ids from the module at this moment, so the module must hold the new values before it
// reports a change.
void UlqAnalyticsEventHandler::publishUserIDChangedEvent() {
    std::shared_ptr<UlqAnalytics> module = this->module();
    Json data = Json::object();
    putText(data, "userID", module ? module->internal_getUserIdentifier() : std::nullopt);
    putText(data, "revID", module ? module->internal_getRevID() : std::nullopt);
    publish(kEventChannel, "userIDChanged", data, token());
}

void UlqAnalyticsEventHandler::publishSessionIDChangedEvent(const Text& sessionID) {
    Json data = Json::object();
    putText(data, "id", sessionID);
    publish(kEventChannel, "sessionID", data, token());
    UlqAnalyticsStringStore::set(UlqAnalyticsStringStore::SessionID, sessionID);
}

void UlqAnalyticsEventHandler::recordAnalyticsRequest(const Json& request) {
    {
        // The test and the push share one lock. Otherwise a start could set the bus and flush
        // between them, and the request would stay behind in the cache.
        std::lock_guard lock(mMutex);
        if (!mEventBus) {
            if (!mPreEventBusCache)
                mPreEventBusCache.emplace();
            mPreEventBusCache->push_back(request);
            return;
        }
    }
    publish(kEventChannel, "recordAnalyticsRequest", request, token());
}

void UlqAnalyticsEventHandler::flushEventBusCache() {
    std::vector<Json> cached;
    {
        // The list is moved out and reset under the lock, then published in arrival order without
        // it. With no bus the cache is left as it is for a later start.
        std::lock_guard lock(mMutex);
        if (!mEventBus || !mPreEventBusCache)
            return;
        cached = std::move(*mPreEventBusCache);
        mPreEventBusCache.reset();
    }
    for (const Json& request : cached)
        publish(kEventChannel, "recordAnalyticsRequest", request, token());
}

void UlqAnalyticsEventHandler::onUpdateUserIdentifier(const Text& /*newID*/, const Text& /*oldID*/) {
    publishUserIDChangedEvent();
}

void UlqAnalyticsEventHandler::onUpdateSessionID() {
    std::shared_ptr<UlqAnalytics> module = this->module();
    const Text sessionID = module ? module->internal_getSessionID() : std::nullopt;
    {
        std::lock_guard lock(mMutex);
        // Before the subscription gives the handler its token the bus would
        // refuse the event: the id is published with the next answer.
        if (!mToken || !sessionID || sessionID->empty() || *sessionID == mPreviousSessionID)
            return;
        // Stored before the lock is released, so two threads reporting the same id publish it
        // once. From the empty start, the reports s1, s1, s2 publish s1 and s2.
        mPreviousSessionID = *sessionID;
    }
    publishSessionIDChangedEvent(sessionID);
}

void UlqAnalyticsEventHandler::internalTargetedAdsChanged(bool enabled) {
    publish(kEventChannel, enabled ? "internalTargetedAdsOn" : "internalTargetedAdsOff", Json::object(), token());
}

// Shared by the command on the module's channel and the one on #sdk. Without an id the module is
// called with no value; without a module the command is dropped.
void UlqAnalyticsEventHandler::setUserIdentifier(const Json& payload) {
    if (std::shared_ptr<UlqAnalytics> module = this->module())
        module->setUserIdentifier(Util::getString(payload, "id"));
}

void UlqAnalyticsEventHandler::handleEvent(IUlqEventBus& /*bus*/, const TokenRef& token, IUlqEvent& event,
                                           std::optional<UlqEventError>& error) {
    // A payload that is absent or not an object becomes an empty object, so the readers give their
    // defaults and a command still runs.
    const Json payload = event.data() && event.data()->is_object() ? *event.data() : Json::object();
    const std::string& channel = event.channel();
    const std::string& action = event.action();
    std::shared_ptr<UlqAnalytics> module = this->module();
    // Without a module the inert one stands in, so known commands are accepted and queries get
    // empty answers. Its temporary pointer lives until the whole condition is evaluated, which
    // covers the call.
    if (channel == kChannel) {
        // The module's own channel: an action nobody here knows is an error,
        // also one another subscriber of the channel takes.
        if (!handleModuleCommand(module ? *module : *UlqAnalytics::initDummy(), action, payload, token))
            error = UlqEventError{"NSCocoaErrorDomain", 3328, ""};
    } else if (channel == kPinpointChannel) {
        // Unlike on the module's channel, an unknown action or an absent module sets no error
        // here.
        if (module)
            handlePinpoint(*module, action, payload);
    } else if (channel == "#sdk" && action == "setUserID") {
        setUserIdentifier(payload);
    }
}

// Returns false only for an unknown action. Missing fields do not fail a command: texts and
// objects arrive absent, numbers as 0, flags as the default given at the call. Queries publish
// their answers on the event channel instead of returning them.
bool UlqAnalyticsEventHandler::handleModuleCommand(UlqAnalytics& a, const std::string& action, const Json& json,
                                                   const TokenRef& token) {
    const Payload p{json};
    using H = UlqAnalyticsHelpers;
    using HI = UlqAnalyticsHelpersInternal;
    // Both are accepted without effect; the empty branch keeps them from reaching the error for
    // unknown actions.
    if (action == "destroy" || action == "logCpuEvent") {
    } else if (action == "logEvent") {
        a.internal_logEventWithN(p.s("n"), p.s("st1"), p.s("st2"), p.s("st3"), p.l("v"), p.l("l"), p.m("data"));
    } else if (action == "setUserID") {
        setUserIdentifier(json);
    } else if (action == "getAnalyticsDeviceID") {
        publishAnalyticsDeviceID(token);
    } else if (action == "getRevenueID") {
        publishRevenueID(token, a.revenueIdentifier());
    } else if (action == "getSessionID") {
        // Answers each request, even with an unchanged or absent id, and leaves mPreviousSessionID
        // alone, so the duplicate check in onUpdateSessionID is not affected.
        publishSessionIDChangedEvent(a.sessionIdentifier());
    } else if (action == "getConfig") {
        publishConfig(token);
    } else if (action == "logInAppPurchaseInUSD") {
        H::logInAppPurchaseTo(a, p.d("price"), p.s("sku"), p.s("missionID"), p.s("missionType"), p.s("missionTier"),
                              p.l("hc"), p.l("sc"), p.l("cumulativeSeconds"), p.m("data"));
    } else if (action == "logInAppPurchaseEvent") {
        HI::logInAppPurchaseEvent(a, p.s("name"), p.m("event"));
    } else if (action == "logTutorialStepCompleted") {
        H::logTutorialStepCompletedTo(a, p.s("stepName"), p.l("stepNumber"), std::nullopt, p.l("cumulativeSeconds"),
                                      p.m("data"));
    } else if (action == "logMissionStarted") {
        H::logMissionStartedTo(a, p.s("missionID"), p.s("missionType"), p.s("missionTier"), p.l("hc"), p.l("sc"),
                               p.l("cumulativeSeconds"), p.m("data"));
    } else if (action == "logMissionFinished") {
        // The failure text picks the event: "timeout" logs a failed mission, while a missing,
        // empty or non-text value logs a completed one.
        const Text failure = p.s("failure");
        if (failure && !failure->empty())
            H::logMissionFailedTo(a, failure, p.s("missionID"), p.s("missionType"), p.s("missionTier"), p.l("hc"),
                                  p.l("sc"), p.l("cumulativeSeconds"), p.m("data"));
        else
            H::logMissionCompletedTo(a, p.s("missionID"), p.s("missionType"), p.s("missionTier"), p.l("hc"), p.l("sc"),
                                     p.l("cumulativeSeconds"), p.m("data"));
    } else if (action == "logCurrencySink") {
        H::logCurrencySinkTo(a, p.l("amount"), p.s("currency"), p.s("item"), p.s("itemCategory"), p.s("missionID"),
                             p.s("missionType"), p.s("missionTier"), p.l("hc"), p.l("sc"), p.l("cumulativeSeconds"),
                             p.m("data"));
    } else if (action == "logCurrencySource") {
        H::logCurrencySourceTo(a, p.l("amount"), p.s("currency"), p.s("source"), p.s("sourceType"), p.s("missionID"),
                               p.s("missionType"), p.s("missionTier"), p.l("hc"), p.l("sc"), p.l("cumulativeSeconds"),
                               p.m("data"));
    } else if (action == "logAdvertisementLoaded") {
        // A missing success key counts as a success; 0 or a text, even "true", counts as a
        // failure.
        HI::logAdvertisementLoadedTo(a, p.s("game_placement"), p.s("network"), p.b("success", true), p.s("ad_type"),
                                     p.m("data"), p.s("errorCode"));
    } else if (action == "logAdvertisementShown") {
        // The amount is read as a decimal and stays absent when missing, where p.d would turn it
        // into 0.
        HI::logAdvertisementShownTo(a, p.s("game_placement"), p.s("network"), p.s("ad_type"),
                                    Util::getDecimalNumber(&json, "pub_rev"), p.m("data"));
    } else if (action == "logAdvertisementClicked") {
        HI::logAdvertisementClickedTo(a, p.s("game_placement"), p.s("network"), p.s("ad_type"), p.m("data"));
    } else if (action == "logAdvertisementShowAttempt") {
        HI::logAdvertisementShowAttempt(a, p.s("game_placement"), p.s("network"), p.s("ad_type"), p.m("data"));
    } else if (action == "logAdvertisementDismissed") {
        HI::logAdvertisementDismissedTo(a, p.s("game_placement"), p.s("network"), p.s("ad_type"), p.m("data"));
    } else if (action == "logAdvertisementOpportunity") {
        H::logAdvertisementOpportunityTo(a, p.s("game_placement"), p.s("reward_item"), p.l("reward_amount"),
                                         p.b("missed", true), p.m("data"));
    } else if (action == "updatePPSValue" || action == "updateDPSValue") {
        // One call serves both actions; only updateDPSValue passes true for isDeviceValue.
        a.internal_updatePSValue(p.s("val"), p.s("field"), p.s("mapKey"), p.s("type"), p.s("agg"), p.s("requestId"),
                                 action == "updateDPSValue", p.s("userID"));
    } else if (action == "addIdentity") {
        a.internal_addUlqIDIdentity(p.s("idKey"), p.s("idValue"), a.sessionIdentifier());
    } else if (action == "crossPromoAccountLink") {
        a.internal_crossPromoLink(p.s("srcBundleID"), p.s("srcUserID"), a.sessionIdentifier());
    } else if (action == "setRevID") {
        a.internal_setRevID(p.s("revID"), p.s("initialPlatform"), p.b("synced", true));
    } else if (action == "logFirebaseEvent") {
        // The whole payload goes along as the last argument, eventName included, and not just a
        // data member.
        HI::logFirebaseEvent(a, p.s("eventName").value_or(""), json);
    } else if (action == "updateFirebaseAdsConsentStatus") {
        a.internal_updateFirebaseUnderAgeUserStatus(p.b("underAgeUser", false));
        // The player's consent as the consent module holds it, in every
        // region: where they said no (or their tracking answer, age or
        // opt-out says no), Firebase is never told yes. A missing
        // "hasConsent" is no consent where GDPR applies.
        const bool gdprApplies = p.b("gdprApplies", false);
        // With gdprApplies true and no hasConsent the result is false; with neither key it is
        // true. A hasConsent that is present decides by itself.
        a.internal_updateFirebaseAdsConsentStatus(p.b("hasConsent", !gdprApplies));
    } else if (action == "logCrossPromoShown") {
        HI::logCrossPromoShownTo(a, p.s("placementName"), p.m("data"));
    } else if (action == "logCrossPromoClicked") {
        HI::logCrossPromoClickedTo(a, p.s("placementName"), p.m("data"));
    } else if (action == "logCrossPromoBlocked") {
        HI::logCrossPromoBlockedTo(a, p.s("placement"), p.s("adType"), p.m("extra"));
    } else if (action == "setQoTargetedMarketing") {
        // The central services publish the player's answer as a boolean;
        // a text answer counts as yes only when it is exactly "true".
        const Text text = Util::getString(json, "qoTargetedMarketing", "true");
        // A missing answer takes the default "true" and so means yes; "false" or "TRUE" means no.
        // A boolean is not a text, so getString gives nothing and getBoolean decides.
        const bool yes = text ? *text == "true" : Util::getBoolean(json, "qoTargetedMarketing", false);
        a.internal_setQoTargetedMarketing(yes);
    } else if (action == "setUserConsentAttributes") {
        if (Util::getString(json, "teen", "false") == "true" || Util::getString(json, "underAge", "false") == "true")
            a.internal_shortcircuitQoTargetedMarketingOff();
    } else if (action == "userAgedUp") {
        a.internal_userAgedUp();
    } else {
        return false;
    }
    return true;
}

// Each known action becomes one attribute with a value; for sendMessage the message itself is the
// attribute and the device identifier the value. An unknown action does nothing.
void UlqAnalyticsEventHandler::handlePinpoint(UlqAnalytics& a, const std::string& action, const Json& json) {
    const Payload p{json};
    const Text userID = p.s("userID");
    // In this chain logEvent passes extra on whatever its kind, where p.m would keep only an
    // object. Its contains test is needed, since [] on a const Json requires the key to exist.
    if (action == "encryptedBase64Email")
        a.internal_pinpointAttribute(std::string("email"), p.s("email"), userID, std::nullopt);
    else if (action == "setPushToken")
        a.internal_pinpointAttribute(std::string("devicetoken"), p.s("val"), userID, std::nullopt);
    else if (action == "sendMessage")
        a.internal_pinpointAttribute(p.s("msg"), a.analyticsDeviceIdentifier(), userID, std::nullopt);
    else if (action == "logEvent")
        a.internal_pinpointAttribute(std::string("event"), p.s("event"), userID,
                                     json.contains("extra") ? std::optional<Json>(json["extra"]) : std::nullopt);
    else if (action == "emailSubscriptionStatus")
        a.internal_pinpointAttribute(std::string("emailSubscriptionStatus"), p.s("status"), userID, std::nullopt);
}

} // namespace ulqanalytics
