#include "platforms/common/ulqcentralservices/src/event_handler.h"

#include "platforms/common/ulqcentralservices/src/central_services.h"
#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

using jsonread::boolean;
using jsonread::text;

Json textObject(const std::map<std::string, std::string>& data) {
    Json object = Json::object();
    for (const auto& [key, value] : data) object[key] = value;
    return object;
}

// The payload of a profile-value report; empty values are left out.
Json valueUpdate(const std::string& userID, const std::string& field, const std::string& mapKey,
                 const std::string& type, const std::string& val, const std::string& agg,
                 const std::string& requestId) {
    Json::object_t members;
    addIfNotEmpty(members, "field", field);
    addIfNotEmpty(members, "val", val);
    addIfNotEmpty(members, "type", type);
    addIfNotEmpty(members, "agg", agg);
    addIfNotEmpty(members, "mapKey", mapKey);
    addIfNotEmpty(members, "userID", userID);
    addIfNotEmpty(members, "requestId", requestId);
    return Json(members);
}

} // namespace

std::weak_ptr<UlqCentralServicesEventHandler> UlqCentralServicesEventHandler::subscribe(
    ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* callerToken,
    const std::shared_ptr<UlqCentralServices>& services, const std::string& jsonConfig,
    const std::vector<std::string>& debugTags, bool shouldSync) {
    std::shared_ptr<UlqCentralServicesEventHandler> handler(new UlqCentralServicesEventHandler());
    handler->self = handler;
    handler->services = services;
    handler->bus = bus;
    handler->jsonConfig = jsonConfig;
    handler->debugTags = debugTags;
    handler->shouldSync = shouldSync;
    const char* channels[] = {CHANNEL_CENTRALSERVICES, CHANNEL_CENTRALSERVICES_PROFILE_SERVICE,
                              CHANNEL_CENTRALSERVICES_TAGS, nullptr};
    // A refused subscription tells the handler "unsubscribed" at once, which
    // drops self; the weak pointer then reads empty.
    handler->token = ulqeventbus_subscribe(bus, callerToken, ID_HANDLER, channels, &handleEvent, handler.get());
    return handler;
}

void UlqCentralServicesEventHandler::handleEvent(ulqeventbus_EventBus*, ulqeventbus_TokenInternal* token,
                                                 const char* id, size_t evtSize, const ulqeventbus_Event* evt,
                                                 void* hData) {
    if (!hData || !evt) return;
    static_cast<UlqCentralServicesEventHandler*>(hData)->handle(token, id, evtSize, evt);
}

// Requests run with the token the bus hands in, which is this handler's own.
void UlqCentralServicesEventHandler::handle(ulqeventbus_TokenInternal* token, const char* id, size_t evtSize,
                                            const ulqeventbus_Event* evt) {
    const std::string channel = cppstr(evt->channel);
    const std::string action = cppstr(evt->action);
    if (channel == CHANNEL_ME) {
        // The last call this handler gets: dropping self may destroy it.
        if (action == "unsubscribed") self.reset();
        return;
    }
    auto facade = services.lock();
    if (!facade) return;
    Json payload;
    if (!isEmpty(evt->data) && !parseJSON(bus, token, id, evtSize, evt, payload)) return;
    bool known;
    if (channel == CHANNEL_CENTRALSERVICES) known = handleServices(*facade, token, action, payload, evt);
    else if (channel == CHANNEL_CENTRALSERVICES_PROFILE_SERVICE)
        known = handleProfileService(*facade, token, action, payload, id, evtSize, evt);
    else if (channel == CHANNEL_CENTRALSERVICES_TAGS) known = handleTags(*facade, action, payload);
    else return;
    if (!known) ulqeventbus_publishError(bus, token, id, "unsupported", "Unknown action", evtSize, evt);
}

bool UlqCentralServicesEventHandler::handleServices(UlqCentralServices& facade, ulqeventbus_TokenInternal* token,
                                                    const std::string& action, const Json& payload,
                                                    const ulqeventbus_Event* evt) {
    if (action == "setUserID") {
        facade.setUserID(text(payload, "userID"));
    } else if (action == "setAnalyticsID") {
        facade.setAnalyticsID(text(payload, "value"));
    } else if (action == "getDeviceInfo") {
        onDeviceInfo(facade.getDeviceInfo());
    } else if (action == "recordAnalyticsRequest") {
        AttributeUpdate update;
        update.association = text(payload, "association");
        update.fieldName = text(payload, "fieldName");
        update.fieldType = text(payload, "fieldType");
        update.fieldValue = text(payload, "fieldValue");
        update.mapKeyName = text(payload, "mapKeyName");
        update.writeOperation = text(payload, "writeOperation");
        update.requestId = text(payload, "requestId");
        facade.profileServiceExt().recordAnalyticsRequest(update);
    } else if (action == "crossPromoReady") {
        facade.setCrossPromoReady(true);
    } else if (action == "crossPromoDisabled") {
        facade.setCrossPromoReady(false);
    } else if (action == "queryRevID") {
        // The answer comes on a network thread, perhaps after this handler
        // has gone: it carries the bus handle and token as plain values.
        const std::string userID = text(payload, "userID");
        facade.queryRevID(userID, boolean(payload, "alias"), text(payload, "revID"),
                          [bus = bus, token, userID](const std::string& error, const std::string& revID,
                                                             const std::string& initialPlatform) {
                              if (!error.empty()) return;
                              publish(bus, token, CHANNEL_CENTRALSERVICES_EVT, "revID",
                                      Json{{"userID", userID}, {"revID", revID}, {"initialPlatform", initialPlatform}});
                          });
    } else if (action == "setIAPProdcut") {
        facade.setIAPProductInfo(text(payload, "productId"), text(payload, "priceString"));
    } else if (action == "presentMarketingIAM") {
        facade.presentMarketingIAM(text(payload, "html"), text(payload, "eventName"), text(payload, "campaign"),
                                   text(payload, "treatment"));
    } else if (action == "showConsent") {
        facade.consent().show(text(payload, "placement"));
    } else if (action == "crossPromoAccountLink") {
        facade.ulqIDExt().crossPromoAccountLink(text(payload, "srcBundleID"), text(payload, "srcUserID"));
    } else if (action == "sendEmailToUlqID") {
        facade.ulqID().addIdentity("email", text(payload, "email"));
    } else if (action == "requestCrossPromoTargetAppCheck") {
        Json request = payload.is_object() ? payload : Json::object();
        const std::string sender = cppstr(evt->sender);
        if (facade.isCrossPromoReady()) {
            request["replyChannel"] = sender;
            publish(bus, token, CHANNEL_ULQMARKETING_CP, "requestCrossPromoTargetAppCheck", request);
        } else {
            request["status"] = "blocked";
            request["reason"] = "noSignal";
            publish(bus, token, sender, "responseCrossPromoTargetAppCheck", request);
        }
    } else if (action == "revenueReportingStatusUpdated") {
        facade.alternativePayment().updateRevenueReportingStatus(payload);
    } else {
        return false;
    }
    return true;
}

bool UlqCentralServicesEventHandler::handleProfileService(UlqCentralServices& facade,
                                                          ulqeventbus_TokenInternal* token, const std::string& action,
                                                          const Json& payload, const char* id, size_t evtSize,
                                                          const ulqeventbus_Event* evt) {
    if (action == "setValue") {
        facade.profileService().setValue(text(payload, "field"), text(payload, "value"), text(payload, "type"),
                                          text(payload, "agg"));
    } else if (action == "updateValue") {
        const std::string assoc = text(payload, "assoc");
        if (!assoc.empty() && assoc != "user" && assoc != "device") {
            ulqeventbus_publishError(bus, token, id, "unsupported", "Unknown assoc", evtSize, evt);
            return true;
        }
        UpdateValueInput input;
        UpdateValueHelper::set(input, text(payload, "name"), text(payload, "colType"), text(payload, "mapKey"),
                               text(payload, "valType"), text(payload, "val"), text(payload, "op"));
        facade.profileServiceExt().updateValue(input, assoc == "device");
    } else if (action == "crossPromoTargetSchemeVerified") {
        facade.handleTargtSchemeVerification(payload);
    } else {
        return false;
    }
    return true;
}

bool UlqCentralServicesEventHandler::handleTags(UlqCentralServices& facade, const std::string& action,
                                                const Json& payload) {
    if (action != "getTag") return false;
    const std::string name = text(payload, "name");
    const std::string currentTag = text(payload, "currentTag");
    if (boolean(payload, "local")) {
        GetTagOutput output;
        facade.tagsExt().io_getTagLocally(output, name, currentTag);
        onTagReceived(name, output.set, output.resources, "local");
    } else {
        facade.tags().getTag(name, currentTag, {}, {});
    }
    return true;
}

void UlqCentralServicesEventHandler::send(const char* channel, const char* action, const Json& payload) const {
    publish(bus, token.load(), channel, action, payload);
}

void UlqCentralServicesEventHandler::onStart() {
    if (!jsonConfig.empty()) send(CHANNEL_CENTRALSERVICES_EVT, "configRequested", Json{{"jsonConfig", jsonConfig}});
    send(CHANNEL_SDK, "initialized", Json{{"name", "UlqCentralServices"}, {"version", getSDKVersion()}});
}

void UlqCentralServicesEventHandler::onDestroy() {
    send(CHANNEL_SDK, "destroyed", Json{{"name", "UlqCentralServices"}});
    ulqeventbus_unsubscribe(bus, token.load());
}

void UlqCentralServicesEventHandler::onSetUserID(const std::string& userID) {
    send(CHANNEL_CENTRALSERVICES_EVT, "userIDChanged", Json{{"userID", userID}, {"shouldSync", shouldSync}});
}

void UlqCentralServicesEventHandler::onUpdateValue(const std::string& userID, bool device, const std::string& field,
                                                   const std::string& mapKey, const std::string& type,
                                                   const std::string& val, const std::string& agg,
                                                   const std::string& requestId) {
    send(CHANNEL_CENTRALSERVICES_PROFILE_SERVICE_EVT, device ? "dpsValueUpdated" : "ppsValueUpdated",
         valueUpdate(userID, field, mapKey, type, val, agg, requestId));
}

void UlqCentralServicesEventHandler::onUpdatePPSValueWithoutUserID(const std::string& field,
                                                                   const std::string& mapKey, const std::string& type,
                                                                   const std::string& val, const std::string& agg,
                                                                   const std::string& requestId) {
    send(CHANNEL_CENTRALSERVICES_PROFILE_SERVICE_EVT, "ppsValueUpdatedNoUser",
         valueUpdate("", field, mapKey, type, val, agg, requestId));
}

void UlqCentralServicesEventHandler::onTagReceived(const std::string& name, const std::string& tag,
                                                   const std::string& resources, const std::string& source) {
    send(CHANNEL_CENTRALSERVICES_EVT, "tagReceived",
         Json{{"name", name}, {"tag", tag}, {"resources", resources}, {"source", source}});
}

void UlqCentralServicesEventHandler::onPayloadDownloaded(const std::string& name, const std::string& payloadMetadata) {
    send(CHANNEL_CENTRALSERVICES_EVT, "payloadDownloaded", Json{{"name", name}, {"payloadMetadata", payloadMetadata}});
}

void UlqCentralServicesEventHandler::onPreload() {
    send(CHANNEL_CENTRALSERVICES_EVT, "preload", Json{{"debugTags", debugTags}});
}

void UlqCentralServicesEventHandler::onDeviceInfo(const DeviceInfo& info) {
    send(CHANNEL_CENTRALSERVICES_EVT, "deviceInfo",
         Json{{"deviceTier", info.deviceTier},
              {"deviceTierFallback", info.deviceTierFallback},
              {"gpuDeviceVendor", info.gpuDeviceVendor},
              {"gpuDeviceName", info.gpuDeviceName},
              {"cpuCoreCount", info.cpuCoreCount},
              {"cpuName", info.cpuName},
              {"screenSize", info.screenSize},
              {"ramAmount", info.ramAmount},
              {"ETC2IfSupported", info.ETC2IfSupported}});
}

void UlqCentralServicesEventHandler::onConsentStatusUpdated(bool gdprApplies, bool ccpaAppliesForAds,
                                                            bool ccpaAppliesOutsideOfAds, bool noticeAccepted,
                                                            bool targetedAdsAccepted, bool ageGateApplies,
                                                            bool underAge, int32_t ageOfUser, bool preExistingUnderAge,
                                                            bool teen, bool attApplies, bool attAccepted,
                                                            const std::string& locale, bool qoTargetedMarketing) {
    send(CHANNEL_CENTRALSERVICES_EVT, "consentStatusUpdated",
         Json{{"GDPRApplies", gdprApplies},
              {"ccpaAppliesForAds", ccpaAppliesForAds},
              {"ccpaAppliesOutsideOfAds", ccpaAppliesOutsideOfAds},
              {"NoticeAccepted", noticeAccepted},
              {"targetedAdsAccepted", targetedAdsAccepted},
              {"AgeGateApplies", ageGateApplies},
              {"UnderAge", underAge},
              {"AgeOfUser", ageOfUser},
              {"PreExistingUnderAge", preExistingUnderAge},
              {"Teen", teen},
              {"ATTApplies", attApplies},
              {"ATTAccepted", attAccepted},
              {"Locale", stringLowerCase(locale)},
              {"qoTargetedMarketing", qoTargetedMarketing}});
}

void UlqCentralServicesEventHandler::onConsentEvent(const std::string& placement, const std::string& event,
                                                    const std::string& type, const std::string& source,
                                                    const Json& data) {
    Json::object_t members{{"placement", placement}, {"event", event}};
    addIfNotEmpty(members, "type", type);
    addIfNotEmpty(members, "source", source);
    if (data.is_object()) members["data"] = data;
    send(CHANNEL_CENTRALSERVICES_EVT, "consentEvent", Json(members));
}

void UlqCentralServicesEventHandler::userAgedUp() { send(CHANNEL_ULQANALYTICS, "userAgedUp", Json()); }

void UlqCentralServicesEventHandler::onAgeEvent(const std::string& underAgeUser,
                                                const std::string& preExistingUnderAgeUser, const std::string& teen,
                                                const std::string& monthOfBirth, const std::string& gdprApplies) {
    send(CHANNEL_CENTRALSERVICES_EVT, "ageEvent",
         Json{{"underAgeUser", underAgeUser},
              {"preExistingUnderAgeUser", preExistingUnderAgeUser},
              {"teen", teen},
              {"monthOfBirth", monthOfBirth},
              {"gdprApplies", gdprApplies}});
}

void UlqCentralServicesEventHandler::forcedAgeComplete() {
    send(CHANNEL_CENTRALSERVICES_EVT, "forcedAgeComplete", Json::object());
}

void UlqCentralServicesEventHandler::updateQoTargetedMarketing(bool accepted) {
    send(CHANNEL_CENTRALSERVICES_EVT, "qoTargetedMarketing", Json{{"qoTargetedMarketing", accepted}});
}

void UlqCentralServicesEventHandler::inAppMessage(const char* action, const InAppMessageEvent& event,
                                                  bool withAction) const {
    Json payload = {{"evt", event.evt}, {"id", event.id}, {"treatments", event.treatments}};
    if (withAction) payload["action"] = event.action;
    send(CHANNEL_CENTRALSERVICES_EVT, action, payload);
}

void UlqCentralServicesEventHandler::onInAppMessageShown(const InAppMessageEvent& event) {
    inAppMessage("inAppMessageShown", event, false);
}
void UlqCentralServicesEventHandler::onInAppMessageClicked(const InAppMessageEvent& event) {
    inAppMessage("inAppMessageClicked", event, true);
}
void UlqCentralServicesEventHandler::onInAppMessageDismissed(const InAppMessageEvent& event) {
    inAppMessage("inAppMessageDismissed", event, true);
}
void UlqCentralServicesEventHandler::onInAppMessageEventTimedOut(const InAppMessageEvent& event) {
    inAppMessage("inAppMessageTimedOut", event, true);
}

void UlqCentralServicesEventHandler::marketingIAM(const char* action, const std::string& eventName,
                                                  const std::string& campaign, const std::string& treatment) const {
    send(CHANNEL_CENTRALSERVICES_EVT, action,
         Json{{"eventName", eventName}, {"campaign", campaign}, {"treatment", treatment}});
}

void UlqCentralServicesEventHandler::onMarketingIAMDismissed(const std::string& eventName, const std::string& campaign,
                                                             const std::string& treatment) {
    marketingIAM("marketingIAMDismissed", eventName, campaign, treatment);
}
void UlqCentralServicesEventHandler::onMarketingIAMClicked(const std::string& eventName, const std::string& campaign,
                                                           const std::string& treatment) {
    marketingIAM("marketingIAMClicked", eventName, campaign, treatment);
}
void UlqCentralServicesEventHandler::onMarketingIAMShown(const std::string& eventName, const std::string& campaign,
                                                         const std::string& treatment) {
    marketingIAM("marketingIAMShown", eventName, campaign, treatment);
}

void UlqCentralServicesEventHandler::onInternalEvent(const std::string& event, const std::string& id,
                                                     const std::string& channel, const std::string& action,
                                                     const TextMap& data) {
    if (channel.empty() || action.empty()) return;
    Json payload = {{"event", event}, {"id", id}};
    for (const auto& [key, value] : data) payload[key] = value;
    publish(bus, token.load(), channel, action, payload);
}

void UlqCentralServicesEventHandler::onRequestEmailPin(const std::string& email) {
    send(CHANNEL_ULQMARKETING, "triggerEmailEvent", Json{{"email", email}, {"event", "uevs_email_request_pin"}});
}

void UlqCentralServicesEventHandler::logCrosspromoImpressionWithData(const std::string& placementName,
                                                                     const TextMap& data) {
    send(CHANNEL_ULQMARKETING_CP, "logCrosspromoImpressionWithData",
         Json{{"placementName", placementName}, {"data", textObject(data)}});
}

void UlqCentralServicesEventHandler::requestTargetSchemeVerification(const std::string& placementName,
                                                                     const std::string& url, const std::string& config,
                                                                     const std::string& evt, const std::string& id,
                                                                     const CustomAction& action,
                                                                     const std::string& treatments) {
    send(CHANNEL_ULQMARKETING_CP, "requestTargetSchemeVerification",
         Json{{"placementName", placementName},
              {"url", url},
              {"config", config},
              {"evt", evt},
              {"id", id},
              {"action", action.name},
              {"actionData", textObject(action.data)},
              {"treatments", treatments}});
}

void UlqCentralServicesEventHandler::addIdentity(const std::string& idKey, const std::string& idValue) {
    Json::object_t members;
    addIfNotEmpty(members, "idKey", idKey);
    addIfNotEmpty(members, "idValue", idValue);
    send(CHANNEL_CENTRALSERVICES_ULQID_EVT, "addIdentity", Json(members));
}

void UlqCentralServicesEventHandler::crossPromoAccountLink(const std::string& srcBundleID,
                                                           const std::string& srcUserID) {
    Json::object_t members;
    addIfNotEmpty(members, "srcBundleID", srcBundleID);
    addIfNotEmpty(members, "srcUserID", srcUserID);
    send(CHANNEL_CENTRALSERVICES_ULQID_EVT, "crossPromoAccountLink", Json(members));
}

void UlqCentralServicesEventHandler::trackRevenue(const std::string& store, const std::string& transactionId,
                                                  const std::string& sku, const std::string& consumedDate,
                                                  double price, const std::string& localizedCurrencyCode,
                                                  double localizedPrice, const std::string& receiptId,
                                                  int32_t originatedFrom, const std::string& customParameters) {
    Json data = {{"store", store},
                 {"transactionId", transactionId},
                 {"consumedDate", consumedDate},
                 {"receipt_id", receiptId},
                 {"originated_from", originatedFrom}};
    if (!customParameters.empty()) data["customParameters"] = customParameters;
    const Json payload = {{"price", price},
                          {"sku", sku},
                          {"localizedCurrencyCode", localizedCurrencyCode},
                          {"localizedPrice", localizedPrice},
                          {"data", data}};
    send(CHANNEL_ULQANALYTICS, "logInAppPurchaseInUSD", payload);
    send(CHANNEL_ULQMARKETING, "logInAppPurchaseInUSD", payload);
    send(CHANNEL_ULQAPPTRACKING, "trackRevenue", payload);
}

void UlqCentralServicesEventHandler::trackOfferWallRevenue(const std::string& platform, const std::string& currency,
                                                           double revenue) {
    send(CHANNEL_ULQAPPTRACKING, "singularAdRevenueReport",
         Json{{"extra",
               {{"withAdType", "offerWall"}, {"ad_platform", platform}, {"ad_currency", currency},
                {"ad_revenue", revenue}}}});
}

} // namespace ulqcentralservices
