// Rules of the routing logic for what the central services report on
// "#csdk.ulqCentralServices.evt": ids, consent and age answers, the revenue
// id, device facts and message events, passed on to the other modules.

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

void publishDeviceInfo(Bus bus, Token token, int32_t tier, bool tierfb, const std::string& gpuv,
                       const std::string& gpur, int32_t cores, const std::string& cpu, const std::string& screenSize,
                       double ram, const std::string& gpuTexture) {
    publish(bus, token, CH_ULQANALYTICS, "logCpuEvent",
            Json{{"tier", tier}, {"tierfb", tierfb}, {"gpuv", gpuv}, {"gpur", gpur}, {"cores", cores}, {"cpu", cpu},
                 {"screen_size", screenSize}, {"ram", ram}, {"gpu_texture", gpuTexture}});
}

void publishConsentEventToUlqAnalytics(Bus bus, Token token, const std::string& placement, const std::string& event,
                                       const std::string& type, const std::string& source, const Json& data) {
    logEventToUlqAnalytics(bus, token, Json{{"st1", source}, {"st2", event}, {"st3", type}, {"n", placement}, {"data", data}});
}

} // namespace

void publishAttribute(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& assoc,
                      const std::string& name, const std::string& val, const std::string& valType,
                      const std::string& op) {
    publish(bus, token, CH_ULQCENTRALSERVICES_PROFILESERVICE, "updateValue",
            Json{{"assoc", assoc}, {"name", name}, {"val", val}, {"valType", valType}, {"op", op}});
}

void publishAgeEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& underAgeUser,
                     const std::string& preExistingUnderAgeUser, const std::string& teen,
                     const std::string& monthOfBirth, const std::string& gdprApplies) {
    const int32_t month = leadingInteger(monthOfBirth);
    for (const char* assoc : {"device", "user"}) {
        publishAttribute(bus, token, assoc, "under_age_user", underAgeUser, "bool", "upsert");
        publishAttribute(bus, token, assoc, "teen", teen, "bool", "upsert");
        publishAttribute(bus, token, assoc, "month_of_birth", std::to_string(month), "int", "insert");
    }
    publishAttribute(bus, token, "device", "preexising_under_age_user", preExistingUnderAgeUser, "bool", "insert");
    publish(bus, token, CH_ULQMARKETING, "setUserConsentAttributes", Json{{"month_of_birth", month}, {"teen", teen}});
    publish(bus, token, CH_ULQANALYTICS, "setUserConsentAttributes",
            Json{{"teen", teen}, {"underAge", underAgeUser}, {"gdpr", gdprApplies}});
}

void publishIAMEventToUlqMarketing(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                   const std::string& eventName, const std::string& type, const std::string& campaign,
                                   const std::string& treatment) {
    publish(bus, token, CH_ULQMARKETING, "IAMAction",
            Json{{"eventName", eventName}, {"type", type}, {"campaign", campaign}, {"treatment", treatment}});
    logEventToUlqAnalytics(bus, token,
                           Json{{"st1", "IN_APP_MESSAGE"},
                                {"st2", "MTK"},
                                {"st3", type},
                                {"data", {{"eventName", eventName}, {"campaign", campaign}, {"treatment", treatment}}}});
}

void Logic::handleUlqCentralServicesEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                          const std::string& action, const Json& payload) {
    if (handleConfigEvent(bus, token, action, payload)) return;
    const auto analyticsAndUser = [](const State& s) { return s.analyticsReady && !s.userId.empty(); };
    if (action == "userIDChanged") {
        const std::string userID = text(payload, "userID");
        const bool shouldSync = boolean(payload, "shouldSync");
        auto next = mutState();
        next->userId = userID;
        next->userIdShouldSync = shouldSync;
        Updaters updaters;
        if (shouldSync)
            updaters.emplace_back(
                "send RAZE user ID to UlqAds",
                [userID](const State& s) {
                    return s.adsReady && !s.analyticsAppName.empty() && !s.analyticsDeviceId.empty() && !userID.empty();
                },
                [userID](Bus b, Token t, const State& s) {
                    publishRAZEUserIDChanged(b, t, userID, s.analyticsDeviceId, s.analyticsAppName, s.revId, s.sessionId);
                });
        updateStateAndActions(bus, token, std::move(next), std::move(updaters));
        publish(bus, token, CH_ULQANALYTICS, "setUserID", Json{{"id", userID}});
        updateActions(bus, token,
                      {Updater(
                          "send user ID to AppTracking", [](const State& s) { return s.appTrackingReady; },
                          [userID](Bus b, Token t, const State&) {
                              publish(b, t, CH_ULQAPPTRACKING, "setUserID", Json{{"id", userID}});
                          })});
    } else if (action == "consentStatusUpdated") {
        auto next = mutState();
        next->consentKnown = true;
        next->gdprApplies = boolean(payload, "GDPRApplies");
        next->ccpaAppliesForAds = boolean(payload, "ccpaAppliesForAds");
        next->ccpaAppliesOutsideOfAds = boolean(payload, "ccpaAppliesOutsideOfAds");
        next->ageGateApplies = boolean(payload, "AgeGateApplies");
        next->underAge = boolean(payload, "UnderAge");
        next->ageOfUser = jsonread::int32(payload, "AgeOfUser");
        next->teen = boolean(payload, "Teen");
        next->targetedAdsAccepted = boolean(payload, "targetedAdsAccepted");
        next->attApplies = boolean(payload, "ATTApplies");
        next->attAccepted = boolean(payload, "ATTAccepted");
        next->internalTargetedAds = boolean(payload, "qoTargetedMarketing");
        Updaters updaters;
        updaters.emplace_back(
            "send consent data to UlqAds",
            [](const State& s) { return s.adsReady && s.consentKnown && !s.userId.empty(); },
            [](Bus b, Token t, const State& s) {
                publishAdConsentStatusUpdated(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds,
                                              s.ccpaAppliesOutsideOfAds, false, s.ageGateApplies, s.underAge,
                                              s.ageOfUser, s.teen, s.internalTargetedAds);
            });
        updaters.emplace_back(
            "send consent data to UlqMarketing",
            [](const State& s) { return s.marketingReady && s.consentKnown && !s.userId.empty(); },
            [](Bus b, Token t, const State& s) {
                publishConsentStatusUpdatedToMarketing(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds,
                                                       s.ageGateApplies, s.underAge, s.internalTargetedAds);
            });
        updateStateAndActions(bus, token, std::move(next), std::move(updaters));
    } else if (action == "consentEvent") {
        const std::string placement = text(payload, "placement"), event = text(payload, "event"),
                          type = text(payload, "type"), source = text(payload, "source");
        const Json data = jsonread::member(payload, "data");
        updateActions(bus, token,
                      {Updater(
                          "send consent event to UlqAnalytics", [](const State& s) { return s.analyticsReady; },
                          [placement, event, type, source, data](Bus b, Token t, const State&) {
                              publishConsentEventToUlqAnalytics(b, t, placement, event, type, source, data);
                          })});
    } else if (action == "forcedAgeComplete") {
        updateActions(bus, token,
                      {Updater("send forced age complete event", analyticsAndUser, [](Bus b, Token t, const State&) {
                          publishAttribute(b, t, "device", "forced_age", "reset_completed", "string", "upsert");
                      })});
    } else if (action == "qoTargetedMarketing") {
        auto next = mutState();
        next->internalTargetedAds = boolean(payload, "qoTargetedMarketing");
        updateStateAndActions(bus, token, std::move(next),
                              {Updater("send age gate data", analyticsAndUser, [](Bus b, Token t, const State& s) {
                                  publish(b, t, CH_ULQANALYTICS, "setQoTargetedMarketing",
                                          Json{{"qoTargetedMarketing", s.internalTargetedAds}});
                              })});
    } else if (action == "ageEvent") {
        const std::string underAge = text(payload, "underAgeUser"), preExisting = text(payload, "preExistingUnderAgeUser"),
                          teen = text(payload, "teen"), month = text(payload, "monthOfBirth"),
                          gdpr = text(payload, "gdprApplies");
        updateActions(bus, token,
                      {Updater("send age gate data", analyticsAndUser,
                               [underAge, preExisting, teen, month, gdpr](Bus b, Token t, const State&) {
                                   publishAgeEvent(b, t, underAge, preExisting, teen, month, gdpr);
                               })});
    } else if (action == "revID") {
        const std::string revID = text(payload, "revID"), userID = text(payload, "userID"),
                          initialPlatform = text(payload, "initialPlatform");
        if (revID.empty()) return;
        updateActions(bus, token,
                      {Updater(
                          "send revID to UlqAnalytics", [](const State& s) { return s.analyticsReady; },
                          [revID, userID, initialPlatform](Bus b, Token t, const State&) {
                              publish(b, t, CH_ULQANALYTICS, "setRevID",
                                      Json{{"revID", revID}, {"userID", userID}, {"initialPlatform", initialPlatform},
                                           {"synced", true}});
                          })});
        updateActions(bus, token,
                      {Updater(
                          "send revID to UlqAppTracking", [](const State& s) { return s.appTrackingReady; },
                          [revID](Bus b, Token t, const State&) {
                              publish(b, t, CH_ULQAPPTRACKING, "setRevID", Json{{"revID", revID}});
                          })});
        auto next = mutState();
        next->revId = revID;
        Updaters updaters;
        updaters.emplace_back(
            "send revID to UlqIAP", [](const State& s) { return s.iapReady; },
            [](Bus b, Token t, const State& s) { publish(b, t, CH_ULQIAP, "revenueID", Json{{"id", s.revId}}); });
        updaters.emplace_back(
            "send RAZE user ID to UlqAds",
            [](const State& s) {
                return s.adsReady && !s.analyticsAppName.empty() && !s.analyticsDeviceId.empty() && !s.userId.empty() &&
                       !s.revId.empty() && s.userIdShouldSync;
            },
            [](Bus b, Token t, const State& s) {
                publishRAZEUserIDChanged(b, t, s.userId, s.analyticsDeviceId, s.analyticsAppName, s.revId, s.sessionId);
            });
        updaters.emplace_back(
            "send UlqAnalyticsID/RevID to UlqMarketing",
            [](const State& s) {
                return s.marketingReady && !s.analyticsDeviceId.empty() && !s.revId.empty() &&
                       !s.marketingUserId.empty() && !s.userId.empty() && s.marketingUserId == s.userId;
            },
            [](Bus b, Token t, const State& s) {
                publish(b, t, CH_ULQMARKETING, "setIDsAsUserAttributes",
                        Json{{"UlqAnalyticsID", s.analyticsDeviceId}, {"RevID", s.revId}});
            });
        updateStateAndActions(bus, token, std::move(next), std::move(updaters));
    } else if (action == "deviceInfo") {
        const int32_t tier = jsonread::int32(payload, "deviceTier"), cores = jsonread::int32(payload, "cpuCoreCount");
        const bool tierfb = boolean(payload, "deviceTierFallback");
        const std::string gpuv = text(payload, "gpuDeviceVendor"), gpur = text(payload, "gpuDeviceName"),
                          cpu = text(payload, "cpuName"), screen = text(payload, "screenSize"),
                          texture = text(payload, "ETC2IfSupported");
        const double ram = jsonread::number(payload, "ramAmount");
        updateActions(bus, token,
                      {Updater("send device info (tier) to UlqAnalytics", [](const State& s) { return s.analyticsReady; },
                               [=](Bus b, Token t, const State&) {
                                   publishDeviceInfo(b, t, tier, tierfb, gpuv, gpur, cores, cpu, screen, ram, texture);
                               })});
    } else if (action == "marketingIAMDismissed" || action == "marketingIAMClicked" || action == "marketingIAMShown") {
        const std::string type = action == "marketingIAMDismissed" ? "dismissed"
                                 : action == "marketingIAMClicked" ? "clicked"
                                                                   : "shown";
        publishIAMEventToUlqMarketing(bus, token, text(payload, "eventName"), type, text(payload, "campaign"),
                                      text(payload, "treatment"));
    } else if (action == "inAppMessageShown" || action == "inAppMessageClicked" || action == "inAppMessageDismissed" ||
               action == "inAppMessageTimedOut") {
        const std::string kind = action == "inAppMessageShown"     ? "IMPRESSION"
                                 : action == "inAppMessageClicked" ? "CLICKED"
                                 : action == "inAppMessageDismissed" ? "DISMISSED"
                                                                     : "TIMED_OUT";
        logInAppMessageEventToUlqAnalytics(bus, token, payload, kind);
    } else if (action == "offerWallPreLoad" || action == "offerWallShowWhenReady" ||
               action == "rewardedInterstitialPreLoad" || action == "rewardedInterstitialShowWhenReady") {
        publish(bus, token, CH_ULQADS, action, payload);
    } else if (action == "logCrossPromoClicked" || action == "logCrossPromoShown") {
        publish(bus, token, CH_ULQANALYTICS, action, payload);
    } else if (action == "logCareEvent") {
        const std::string st2 = text(payload, "st2");
        const Json& member = jsonread::member(payload, "data");
        const Json data = member.is_object() ? member : Json::object();
        if (st2 == "C_CSAT_SUBMIT" && data.contains("rating"))
            publishAttribute(bus, token, "user", "csat_submit", std::to_string(jsonread::int32(data, "rating")), "int",
                             "upsert");
        updateActions(bus, token,
                      {Updater("log Event to UlqAnalytics", [](const State& s) { return s.analyticsReady; },
                               [st2, data](Bus b, Token t, const State&) {
                                   logEventToUlqAnalytics(b, t, Json{{"st1", "CARE"}, {"st2", st2}, {"data", data}});
                               })});
    }
}

} // namespace ulqcentralservices
