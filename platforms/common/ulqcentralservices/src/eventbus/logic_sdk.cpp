// Rules of the routing logic for the life of the modules ("#sdk.evt") and for
// moving configuration between the modules and the tag service.
#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/src/eventbus/logic_publishers.h"
#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

using jsonread::text;
using State = Logic::State;
using Updater = Logic::Updater;

// The State flag a module's "initialized" and "destroyed" drive; none for an
// unknown name.
bool* moduleFlag(State& state, const std::string& name) {
    // Names are compared exactly, including case. The pointer leads into the State passed in, so
    // it must be used before that State is moved away, as handleSDKEvent does.
    if (name == "UlqAds") return &state.adsReady;
    if (name == "UlqAnalytics") return &state.analyticsReady;
    if (name == "UlqAppTracking") return &state.appTrackingReady;
    if (name == "UlqCentralServices") return &state.centralServicesReady;
    if (name == "UlqIAP") return &state.iapReady;
    if (name == "UlqMarketing") return &state.marketingReady;
    if (name == "UlqCustomerSupport") return &state.customerSupportReady;
    if (name == "OstrelLCM") return &state.lcmReady;
    return nullptr;
}

// What a module told the Logic goes with it when it is destroyed: a module
// started again in the same process reports its own, and nothing waits on
// what the one before it knew. The central services report the player's ids
// and the consent, the analytics module the device, the application and the
// session, the marketing module its user id.
void forgetReports(State& state, const std::string& name) {
    // Reset values come from a default State, so they stay equal to its own defaults. Fields not
    // copied below survive, among them the ready flags and the preload results, which
    // handleSDKEvent deals with itself.
    const State initial;
    if (name == "UlqAnalytics") {
        // With the device id empty again, the conditions that need it, such as the one for remote
        // configuration, are false until a new id is reported.
        state.analyticsDeviceId = initial.analyticsDeviceId;
        state.analyticsAppName = initial.analyticsAppName;
        state.analyticsEnvironment = initial.analyticsEnvironment;
        state.sessionId = initial.sessionId;
        state.wendrelVersion = initial.wendrelVersion;
    } else if (name == "UlqMarketing") {
        state.marketingUserId = initial.marketingUserId;
    } else if (name == "UlqCentralServices") {
        // An empty userId alone already makes the conditions of consentToAds and
        // consentToMarketing false; consentKnown is reset with the answers so that defaults are
        // not taken for real ones.
        state.userId = initial.userId;
        state.userIdShouldSync = initial.userIdShouldSync;
        state.revId = initial.revId;
        state.consentKnown = initial.consentKnown;
        state.gdprApplies = initial.gdprApplies;
        state.ccpaAppliesForAds = initial.ccpaAppliesForAds;
        state.ccpaAppliesOutsideOfAds = initial.ccpaAppliesOutsideOfAds;
        state.ageGateApplies = initial.ageGateApplies;
        state.underAge = initial.underAge;
        state.ageOfUser = initial.ageOfUser;
        state.teen = initial.teen;
        state.targetedAdsAccepted = initial.targetedAdsAccepted;
        state.attApplies = initial.attApplies;
        state.attAccepted = initial.attAccepted;
        state.internalTargetedAds = initial.internalTargetedAds;
    }
}

// Values are read from the State handed to the action, not captured when the Updater is made, so
// answers that change before it runs are sent in their newer form. The literal true skips
// analytics, leaving ads, app tracking and customer support as receivers.
Updater consentToAds() {
    return Updater(
        "send consent data to UlqAds", [](const State& s) { return s.consentKnown && !s.userId.empty(); },
        [](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t, const State& s) {
            publishAdConsentStatusUpdated(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds,
                                          s.ccpaAppliesOutsideOfAds, true, s.ageGateApplies, s.underAge, s.ageOfUser,
                                          s.teen, s.internalTargetedAds);
        });
}

// Same condition as consentToAds, but the marketing publisher sends one request per rule that
// applies. It is given the CCPA flag for ads, not the one for use outside of ads.
Updater consentToMarketing() {
    return Updater(
        "send consent data to UlqMarketing", [](const State& s) { return s.consentKnown && !s.userId.empty(); },
        [](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t, const State& s) {
            publishConsentStatusUpdatedToMarketing(b, t, s.gdprApplies, s.targetedAdsAccepted, s.ccpaAppliesForAds,
                                                   s.ageGateApplies, s.underAge, s.internalTargetedAds);
        });
}

// A configuration forwarded parsed; nothing when it does not parse.
void publishParsed(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* channel,
                   const char* action, const std::string& configuration) {
    Json parsed;
    std::string error;
    if (parseJSONText(configuration, parsed, error)) publish(bus, token, channel, action, parsed);
}

} // namespace

// Picks the receiver by exact tag name: the first table forwards the configuration as text, the
// second as parsed JSON, and one cross-promotion tag is handled by itself. A tag found in none of
// them publishes nothing.
void publishConfig(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& tagName,
                   const std::string& configuration, const std::string& source) {
    // The tables are never destroyed: the shared bus's thread may still
    // deliver while the process exits.
    static const auto& kReconfigure = *new const std::map<std::string, const char*>{
        {"SDK_CONFIG_ULQADS", CH_ULQADS},
        {"SDK_CONFIG_ULQCENTRALSERVICES", CH_ULQCENTRALSERVICES},
        {"SDK_CONFIG_ULQIAP", CH_ULQIAP},
        {"SDK_CONFIG_ULQMARKETING", CH_ULQMARKETING},
        {"SDK_CONFIG_ULQANALYTICS", CH_ULQANALYTICS},
        {"SDK_CONFIG_ULQAPPTRACKING", CH_ULQAPPTRACKING},
        {"SDK_CONFIG_ULQCUSTOMERSUPPORT", CH_ULQCUSTOMERSUPPORT},
        {"SDK_CONFIG_OSTRELLCM", CH_OSTRELLCM},
    };
    // Unlike the tags above, these have their own action name per tag and need text that parses;
    // otherwise publishParsed drops them.
    static const auto& kParsed = *new const std::map<std::string, std::pair<const char*, const char*>>{
        {"SDK_CONFIG_ULQADS_REWARD", {CH_ULQADS, "updateRewardList"}},
        {"SDK_CONFIG_ULQADS_RULES", {CH_ULQADS, "updateFrequency"}},
        {"SDK_CONFIG_ULQAPPTRACKING_RULES", {CH_ULQAPPTRACKING, "updateSkanConversionValue"}},
        {"CROSS_PROMO_CONFIG_ULQMARKETING", {CH_ULQMARKETING_CP, "updateCrossPromoLinkInfo"}},
    };
    // The text is not parsed here, so even malformed JSON reaches the module. For example
    // "SDK_CONFIG_ULQIAP" with source "app" becomes "reconfigure" on CH_ULQIAP, carrying both
    // strings.
    if (const auto found = kReconfigure.find(tagName); found != kReconfigure.end()) {
        publish(bus, token, found->second, "reconfigure", Json{{"jsonConfig", configuration}, {"source", source}});
    } else if (const auto parsed = kParsed.find(tagName); parsed != kParsed.end()) {
        publishParsed(bus, token, parsed->second.first, parsed->second.second, configuration);
    } else if (tagName == "CROSSPROMO_CAMPAIGN_CONFIGS") {
        Json document;
        std::string error;
        if (!parseJSONText(configuration, document, error)) return;
        // A document with a "crossPromoDynamicLink" goes only to the marketing cross-promotion
        // channel; one without it goes to the ads module first and then there too.
        if (jsonread::member(document, "crossPromoDynamicLink").is_null())
            publish(bus, token, CH_ULQADS, "updateCrossPromo", document);
        publish(bus, token, CH_ULQMARKETING_CP, "updateCrossPromoLinkInfo", document);
    }
}

// currentTag is the configuration the requester already holds. The local flag is what tells apart
// the two requests that requestConfig can make for one tag.
void publishGetTag(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& tagName,
                   const std::string& currentTag, bool local) {
    publish(bus, token, CH_ULQCENTRALSERVICES_TAGS, "getTag",
            Json{{"name", tagName}, {"currentTag", currentTag}, {"local", local}});
}

void requestAnalyticsConfig(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token) {
    publish(bus, token, CH_ULQANALYTICS, "getConfig", Json());
}

// version belongs to the module called name, while wendrelVersion is the one value the analytics
// module reported, repeated in the event of each module.
void publishSDKVersion(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& name,
                       const std::string& version, const std::string& wendrelVersion) {
    logEventToUlqAnalytics(bus, token,
                           Json{{"st1", "SDK"},
                                {"st2", "SDK_VERSION"},
                                {"st3", name},
                                {"data", {{"version", version}, {"WendrelVersion", wendrelVersion}}}});
}

void publishAnalyticsDeviceID(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& id) {
    publish(bus, token, CH_ULQCENTRALSERVICES, "setAnalyticsID", Json{{"key", "DEVICE_ANALYTICS"}, {"value", id}});
}

// Starting a module raises its flag and queues what it has to be told; destroying it lowers the
// flag and drops what it had reported. Changes are made on the state from mutState and take effect
// through one update call at the end of the branch.
void Logic::handleSDKEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& action,
                           const Json& payload) {
    const std::string name = text(payload, "name");
    if (action == "initialized") {
        auto next = mutState();
        Updaters updaters;
        const std::string version = text(payload, "version");
        // Added for any module name, even one moduleFlag does not know. The Wendrel version is
        // read when the action runs, because a module may start before analytics has reported it.
        updaters.emplace_back(
            "send " + name + " SDK version to UlqAnalytics", [](const State& s) { return s.analyticsReady; },
            [name, version](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t, const State& s) {
                publishSDKVersion(b, t, name, version, s.wendrelVersion);
            });
        if (name == "UlqAnalytics") {
            // Set in the same update that raises analyticsReady, so version events waiting on that
            // flag find the value already filled in.
            next->wendrelVersion = text(payload, "WendrelVersion");
            requestAnalyticsConfig(bus, token);
        } else if (name == "UlqCentralServices") {
            // The device id comes from the analytics module, which may start later than the
            // central services, so the send waits for it instead of passing an empty value.
            updaters.push_back(Updater(
                                   "send s to UlqCentralServices",
                                   [](const State& s) { return !s.analyticsDeviceId.empty(); },
                                   [](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t, const State& s) {
                                       publishAnalyticsDeviceID(b, t, s.analyticsDeviceId);
                                   })
                                   .setID(10));
        } else if (name == "UlqAds") {
            // All three ids and userIdShouldSync are required. revId and sessionId are not waited
            // for, as the publisher leaves them out when empty.
            updaters.emplace_back(
                "send RAZE user ID to UlqAds",
                [](const State& s) {
                    return !s.analyticsAppName.empty() && !s.analyticsDeviceId.empty() && !s.userId.empty() &&
                           s.userIdShouldSync;
                },
                [](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t, const State& s) {
                    publishRAZEUserIDChanged(b, t, s.userId, s.analyticsDeviceId, s.analyticsAppName, s.revId,
                                             s.sessionId);
                });
            // Checked on the state as it is now: if consent is not yet known, no Updater is queued
            // here at all. Once queued, it still waits for a user id.
            if (next->consentKnown) updaters.push_back(consentToAds());
        } else if (name == "UlqMarketing") {
            if (next->consentKnown) updaters.push_back(consentToMarketing());
        }
        // Must come before next is moved into the update below; the flag and the new actions are
        // then handed over together.
        if (bool* ready = moduleFlag(*next, name)) *ready = true;
        updateStateAndActions(bus, token, std::move(next), std::move(updaters));
    } else if (action == "destroyed") {
        auto next = mutState();
        if (bool* ready = moduleFlag(*next, name)) *ready = false;
        forgetReports(*next, name);
        // configTagBySdk, filled by "configPreloaded", leads from the module name to its tag.
        // Erasing the result keeps a restarted module from being judged by the preload of the
        // previous one.
        if (const auto tag = next->configTagBySdk.find(name); tag != next->configTagBySdk.end())
            next->configPreloadResults.erase(tag->second);
        updateState(bus, token, std::move(next));
    }
}

// Queues up to two requests for one tag, local before remote, each with its own condition. Both
// hold back while a preload is Pending. remoteOnly drops the local one; needsUserId affects only
// the remote one.
void Logic::requestConfig(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& tagName,
                          const std::string& configuration, bool remoteOnly, bool needsUserId) {
    Updaters updaters;
    if (!remoteOnly)
        updaters.emplace_back(
            "request local config " + tagName + " from UlqCentralServices",
            [tagName](const State& s) { return getConfigPreloadResult(s, tagName) != ConfigPreloadResult::Pending; },
            [tagName, configuration](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t, const State& s) {
                // Without the central services there is no one to ask for a stored tag, so the
                // module gets its own configuration back directly, marked with source "app".
                if (s.centralServicesReady) publishGetTag(b, t, tagName, configuration, true);
                else publishConfig(b, t, tagName, configuration, "app");
            });
    updaters.emplace_back(
        "request remote config " + tagName + " from UlqCentralServices",
        [tagName, needsUserId](const State& s) {
            // The device id is needed in every case, the user id only on request. With needsUserId
            // false, an empty userId does not delay the request.
            return s.centralServicesReady && !s.analyticsDeviceId.empty() &&
                   getConfigPreloadResult(s, tagName) != ConfigPreloadResult::Pending &&
                   (!needsUserId || !s.userId.empty());
        },
        [tagName, configuration](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t, const State& s) {
            // A finished preload also satisfies the condition, but then nothing is sent: the
            // remote tag is requested only for NotPreloaded, which avoids asking for it a second
            // time.
            if (getConfigPreloadResult(s, tagName) == ConfigPreloadResult::NotPreloaded)
                publishGetTag(b, t, tagName, configuration, false);
        });
    updateActions(bus, token, std::move(updaters));
}

// Returns true for each action handled here, even when it leads to no request, and false only for
// an unknown action, so the caller can tell the two apart.
bool Logic::handleConfigEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& action,
                              const Json& payload) {
    if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_ULQCENTRALSERVICES", text(payload, "jsonConfig"), false, false);
    } else if (action == "preload") {
        // Anything but an array is ignored, and so are elements that are not strings. Each
        // remaining tag is requested with "{}" as its configuration, since no module supplied one.
        const Json& tags = jsonread::member(payload, "debugTags");
        if (tags.is_array())
            for (const Json& tag : tags)
                if (tag.is_string()) requestConfig(bus, token, tag.get<std::string>(), "{}", false, false);
    } else if (action == "tagReceived") {
        const std::string name = text(payload, "name");
        const std::string source = text(payload, "source");
        const std::string resources = text(payload, "resources");
        // The configuration is routed whatever its source; the analytics event below is for remote
        // tags only, so a local answer ends here.
        publishConfig(bus, token, name, text(payload, "tag"), source);
        if (source != "remote") return true;
        Json parsed;
        std::string error;
        // Parsing only decides whether to log: "set" or "payloads" must be a string. The event
        // then carries the resources as the original text, not the parsed form.
        if (parseJSONText(resources, parsed, error) &&
            (jsonread::member(parsed, "set").is_string() || jsonread::member(parsed, "payloads").is_string()))
            logEventToUlqAnalytics(bus, token,
                                   Json{{"st1", "P_ENG"},
                                        {"st2", "TAG"},
                                        {"st3", "RECEIVED"},
                                        {"n", name},
                                        {"data", {{"resources", resources}}}});
    } else if (action == "payloadDownloaded") {
        logEventToUlqAnalytics(bus, token,
                               Json{{"st1", "P_ENG"},
                                    {"st2", "PAYLOAD"},
                                    {"st3", "DOWNLOADED"},
                                    {"n", text(payload, "name")},
                                    {"data", {{"payloadMetadata", text(payload, "payloadMetadata")}}}});
    } else if (action == "configPreloaded") {
        auto next = mutState();
        const Json& tagName = jsonread::member(payload, "tagName");
        if (tagName.is_string()) {
            // The outcome is kept as the text "true" or "false" under the tag name. Without a
            // string tagName neither map is touched.
            next->configPreloadResults[tagName.get<std::string>()] = jsonread::boolean(payload, "success") ? "true" : "false";
            // Remembers which tag belongs to the module so that "destroyed" can clear the result.
            // With sdkName "UlqIAP" and tagName "SDK_CONFIG_ULQIAP", destroying "UlqIAP" erases
            // the result under that tag; the lookup works only if sdkName equals the name used in
            // the module's life events.
            next->configTagBySdk[text(payload, "sdkName")] = tagName.get<std::string>();
        }
        updateState(bus, token, std::move(next));
    } else {
        return false;
    }
    return true;
}

} // namespace ulqcentralservices
