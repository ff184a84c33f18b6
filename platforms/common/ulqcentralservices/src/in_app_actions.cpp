// The in-app action engine of the central services: event tags "EVENT_<name>"
// list actions that show HTML messages, open links, ask other modules for
// ads or purchases, or run handlers the game registered.
#include <limits>

#include "platforms/common/ulqcentralservices/src/central_services.h"
#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

constexpr char kActionScheme[] = "ulqact";
constexpr char kServicesEvt[] = "#csdk.ulqCentralServices.evt";

// Returns a pointer into the map, so a key that is present but empty can be told from a missing
// one. The pointer holds as long as the caller's map keeps that entry.
const std::string* find(const std::map<std::string, std::string>& data, const std::string& key) {
    const auto found = data.find(key);
    return found == data.end() ? nullptr : &found->second;
}

bool nonEmpty(const std::map<std::string, std::string>& data, const std::string& key) {
    const std::string* value = find(data, key);
    return value && !value->empty();
}

// The limit in whole milliseconds, safe for any configured number.
int64_t timeoutMs(double seconds) {
    const double ms = seconds * 1000.0;
    // Converting a double outside the int64 range is undefined in C++, so both cut-offs sit just
    // inside the limit of about 9.22e18. An ordinary 2.5 seconds passes them and gives 2500.
    if (ms >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (ms <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return int64_t(ms);
}

} // namespace

// Starts the chain loadActions, onActionsLoaded, handleEvent. The clock is read before loading, so
// the whole wait for the tag counts toward the time limit. The callback holds a weak pointer: a
// running load does not keep the service alive, and its result is dropped once the service is
// gone.
void UlqCentralServices::triggerEvent(const std::string& eventName) {
    if (eventName.empty()) return;
    const int64_t start = mPlatform->steadyTS();
    std::weak_ptr<UlqCentralServices> weak = weak_from_this();
    loadActions(eventName, [weak, start](const std::string& name, const GetTagOutput& result) {
        if (auto self = weak.lock()) self->onActionsLoaded(name, start, result);
    });
}

// Allows one load per event name at a time and picks its source. Normally the tag comes through
// getTagRaw; when the previous fresh result for this event came too late, the cached copy is tried
// first, so that this trigger can be answered in time.
void UlqCentralServices::loadActions(const std::string& name, OnLoaded onLoaded) {
    bool timedOutBefore;
    {
        std::lock_guard lock(mMutex);
        // The name stays pending until onActionsLoaded erases it, so a second trigger during the
        // load is dropped, not queued.
        if (!mPendingEvents.insert(name).second) return; // still loading
        timedOutBefore = mTimedOutEvents.count(name) != 0;
    }
    // Loading starts after the lock is released, because its callback ends in onActionsLoaded,
    // which locks mMutex again.
    if (!timedOutBefore) {
        loadActionsAsync(name, std::move(onLoaded));
        return;
    }
    std::weak_ptr<UlqCentralServices> weak = weak_from_this();
    mScheduler->run([weak, name, onLoaded] {
        auto self = weak.lock();
        if (!self) return;
        GetTagOutput cached;
        if (io_readTagData(&cached, *self->mPlatform, tagNameFromEvent(name), true).empty()) {
            // onActionsLoaded ignores results that are not fresh, so a cached copy read on purpose
            // has to be marked fresh here. If the read returns an error text instead, the normal
            // load below takes over.
            cached.fresh = true;
            onLoaded(name, cached);
        } else {
            self->loadActionsAsync(name, onLoaded);
        }
    });
}

void UlqCentralServices::loadActionsAsync(const std::string& name, OnLoaded onLoaded) {
    std::weak_ptr<UlqCentralServices> weak = weak_from_this();
    // The default "{}" parses as an empty object, so falling back to it makes handleEvent do
    // nothing instead of logging a parse error.
    mTags->getTagRaw(tagNameFromEvent(name), "{}", [weak, name, onLoaded](const GetTagOutput& result) {
        if (weak.lock()) onLoaded(name, result);
    });
}

// Takes an earlier steadyTS() reading in nanoseconds and drops the fraction: 2999999 ns counts as
// 2 ms.
int64_t UlqCentralServices::msElapsed(int64_t startNs) const { return (mPlatform->steadyTS() - startNs) / 1000000; }

void UlqCentralServices::onActionsLoaded(const std::string& name, int64_t start, const GetTagOutput& result) {
    const int64_t elapsed = msElapsed(start);
    // The comparison is strict: with a limit of 2500 ms, a result after 2500 ms is still on time
    // and one after 2501 ms is late.
    const bool timedOut = timeoutMs(mHandleTimeout) < elapsed;
    {
        std::lock_guard lock(mMutex);
        mPendingEvents.erase(name);
        // A fresh result that came late sends the next trigger to the cache first. Every other
        // outcome clears the mark, so an event served in time from the cache goes back to the
        // normal load on its next trigger.
        if (timedOut && result.fresh) mTimedOutEvents.insert(name);
        else mTimedOutEvents.erase(name);
    }
    if (timedOut) {
        mLogger.v("event '" + name + "' timed out: " + std::to_string(elapsed) + "ms");
        return;
    }
    if (!result.fresh) {
        mLogger.v("event '" + name + "' ignore local cache.");
        return;
    }
    handleEvent(name, result);
}

// Works on the tag's JSON object in two passes: the first collects switched-off keys, the second
// runs each remaining "action." entry and records it in the profile. Keys with other prefixes are
// skipped.
void UlqCentralServices::handleEvent(const std::string& name, const GetTagOutput& result) {
    Json set;
    std::string error;
    if (!parseJSONText(result.set, set, error)) {
        mLogger.e("failed to parse tag " + tagNameFromEvent(name) + ": " + error);
        return;
    }
    if (!set.is_object()) return;
    // The entry "disabled.action.7": true puts "action.7" in this set, since "disabled." is nine
    // characters long. The pass must finish before any action runs, because a disabling key may
    // come after the action it switches off. Values other than a boolean true have no effect.
    std::set<std::string> disabled;
    for (auto it = set.begin(); it != set.end(); ++it)
        if (startsWith(it.key(), "disabled.") && it->is_boolean() && it->get<bool>())
            disabled.insert(it.key().substr(9));
    for (auto it = set.begin(); it != set.end(); ++it) {
        const std::string& key = it.key();
        if (disabled.count(key)) {
            mLogger.v("key '" + key + "' is disabled");
            continue;
        }
        if (!startsWith(key, "action.")) continue;
        // "action.7" gives the id "7". A bare "action." gives an empty id: the action still runs,
        // but is not confirmed under an id.
        const std::string id = key.substr(7);
        CustomAction action{jsonread::text(*it, "a"), jsonread::textMembers(jsonread::member(*it, "data"))};
        const std::string gid = jsonread::text(*it, "gid");
        // handleAction reports no outcome, so the confirmations below count that the action was
        // processed, not that something appeared on screen.
        handleAction(name, action, id, &result);
        bool firstAction, firstGroup;
        {
            std::lock_guard lock(mMutex);
            // insert().second is true the first time this service object meets the id. The
            // prefixes "a:" and "g:" keep an action and a group with the same id apart in the one
            // set.
            firstAction = !id.empty() && mConfirmedActions.insert("a:" + id).second;
            firstGroup = !gid.empty() && mConfirmedActions.insert("g:" + gid).second;
        }
        const int64_t now = mPlatform->unixTimeSec();
        if (!id.empty()) confirmAction(now, id, firstAction);
        if (!gid.empty()) confirmGroup(now, gid, firstGroup);
    }
}

void UlqCentralServices::confirmAction(int64_t now, const std::string& id, bool first) {
    confirm("act." + id, now, first, true);
}

// Groups get the same counters as single actions except firstTs, and their own "act_g." prefix, so
// the two kinds do not mix in the profile.
void UlqCentralServices::confirmGroup(int64_t now, const std::string& gid, bool first) {
    confirm("act_g." + gid, now, first, false);
}

void UlqCentralServices::confirm(const std::string& prefix, int64_t now, bool first, bool withFirstTs) {
    // Seconds far beyond any clock would overflow as milliseconds.
    const int64_t ms = now > std::numeric_limits<int64_t>::max() / 1000 ? std::numeric_limits<int64_t>::max()
                       : now < std::numeric_limits<int64_t>::min() / 1000 ? std::numeric_limits<int64_t>::min()
                                                                           : now * 1000;
    // opSetOnce goes with the first timestamp, while lastTs is sent anew each time. For id "7" and
    // a clock of 1700000000 seconds, both "act.7.firstTs" and "act.7.lastTs" carry 1700000000000.
    if (withFirstTs) mProfileService->updateValue(UpdateValueInput(prefix + ".firstTs").valTimestampFromUnixMS(ms).opSetOnce());
    mProfileService->updateValue(UpdateValueInput(prefix + ".lastTs").valTimestampFromUnixMS(ms));
    mProfileService->updateValue(UpdateValueInput(prefix + ".count").valNumberFromInt64(1).opIncrement());
    UpdateValueInput session = UpdateValueInput(prefix + ".sessionCount").valNumberFromInt64(1);
    // The first confirmation in this service's lifetime sends a plain 1, and later ones add 1 to
    // it. The count above is an increment every time, so it is not tied to the session.
    if (!first) session.opIncrement();
    mProfileService->updateValue(session);
}

// Runs one action, either from an event tag or from a click in a web view. A null result marks the
// click case: there are no payloads to show, so "inAppMessage" is then just logged. Order matters:
// "inAppMessage" and "dismiss" are settled before registered handlers are looked up, and a
// registered handler takes precedence over the built-in types below.
void UlqCentralServices::handleAction(const std::string& event, const CustomAction& action, const std::string& id,
                                      const GetTagOutput* result) {
    const std::string& type = action.name;
    if (type == "inAppMessage") {
        if (!result) mLogger.i("no output for action " + type);
        else handleInAppMessage(event, action, id, *result);
        return;
    }
    if (type == "dismiss") return;
    CustomActionHandler handler;
    {
        // The handler is copied under the lock and called after it is released, so it may call
        // back into the service, for instance triggerEvent, without blocking on mMutex.
        std::lock_guard lock(mMutex);
        const auto found = mCustomActionHandlers.find(type);
        if (found != mCustomActionHandlers.end()) handler = found->second;
    }
    if (handler) {
        handler(action);
        return;
    }
    // Without an internal callback nothing below runs, not even the two types that just open a URL
    // through the platform.
    auto cb = callback();
    if (!cb) return;
    if (type == "purchaseIAP") {
        cb->onInternalEvent(event, id, "#csdk.ulqIAP", "purchaseIAP", action.data);
    } else if (type == "offerWall") {
        cb->onInternalEvent(event, id, kServicesEvt, "offerWallShowWhenReady", action.data);
    } else if (type == "rewardedInterstitial") {
        cb->onInternalEvent(event, id, kServicesEvt, "rewardedInterstitialShowWhenReady", action.data);
    } else if (type == "deepLink") {
        if (const std::string* url = find(action.data, "url")) mPlatform->openURL(*url);
    } else if (type == "showConsent") {
        cb->onInternalEvent(event, id, "#csdk.ulqCentralServices", "showConsent", action.data);
    } else if (type == "crosspromoV2") {
        if (const std::string* url = find(action.data, "url")) {
            mLogger.i("CrossPromo V2 click: " + *url);
            mPlatform->openURL(*url);
        }
    } else {
        mLogger.e("no handler on event '" + event + "' for action '" + type + "'");
    }
}

// Shows the downloaded payload named by data.payload, after an optional ad preload, price lookup
// and cross-promo check. A missing payload ends the action with a log line; ad problems are logged
// too, but the message still goes on.
void UlqCentralServices::handleInAppMessage(const std::string& event, const CustomAction& action,
                                            const std::string& id, const GetTagOutput& result) {
    const std::string* payloadName = find(action.data, "payload");
    if (!payloadName) {
        mLogger.i("Not found data.payload for action " + action.name);
        return;
    }
    const PayloadData* payload = nullptr;
    for (const PayloadData& candidate : result.payloads)
        if (candidate.name == *payloadName) {
            // Points into result.payloads, so it is valid as long as the caller's result is. The
            // first payload with a matching name wins.
            payload = &candidate;
            break;
        }
    if (!payload) {
        mLogger.i("Payload not found: " + *payloadName);
        return;
    }
    if (const std::string* adType = find(action.data, "adType")) {
        const std::string* placement = find(action.data, "placement");
        if (!placement) {
            mLogger.i("adType to preload with no placement: " + *adType);
        } else if (auto cb = callback()) {
            if (*adType == "offerWall") {
                mLogger.i("offerWall preload placement: " + *placement);
                cb->onInternalEvent(event, id, kServicesEvt, "offerWallPreLoad", {{"placement", *placement}});
            } else if (*adType == "rewardedInterstitial") {
                mLogger.i("rewardedInterstitial preload placement: " + *placement);
                cb->onInternalEvent(event, id, kServicesEvt, "rewardedInterstitialPreLoad",
                                    {{"placement", *placement}});
            } else {
                mLogger.i("Unknown adType: " + *adType);
            }
        }
    }
    std::string price;
    if (const std::string* product = find(action.data, "iapProduct")) {
        // The lock covers just this lookup and is gone before any callback below. An unknown
        // product leaves the price empty, and webViewConfig then adds no script.
        std::lock_guard lock(mMutex);
        const auto found = mIapProducts.find(*product);
        if (found != mIapProducts.end()) price = found->second;
    }
    bool verify = false;
    // checkCrossPromo runs only if crosspromoV2data is present. A failed check stops the message;
    // verify can become true only here, which is why the lookup of that key further down can be
    // dereferenced.
    if (find(action.data, "crosspromoV2data") && !checkCrossPromo(action, verify)) return;

    const std::string url = "file://" + payload->path;
    const std::string* largeFileFilter = find(action.data, "largeFileFilter");
    const std::string config = webViewConfig(price, largeFileFilter ? *largeFileFilter : std::string());
    // The shown report is sent here for both paths. handleTargtSchemeVerification does not repeat
    // it when it opens the message later.
    if (auto cb = callback()) cb->onInAppMessageShown({event, id, "", result.treatments});
    if (verify) {
        mLogger.i("CrossPromo V2 data, targetScheme specified but not verified");
        if (auto cb = callback())
            cb->requestTargetSchemeVerification(*find(action.data, "crosspromoV2data"), url, config, event, id,
                                                action, result.treatments);
        return;
    }
    showIAMWebView(url, config, event, id, action, result.treatments, false);
}

// Returns false if the message must not be shown. On true, verify tells whether the target scheme
// still has to be checked first. Exactly one place logs the impression: this method when no check
// is needed, otherwise handleTargtSchemeVerification.
bool UlqCentralServices::checkCrossPromo(const CustomAction& action, bool& verify) {
    if (!isCrossPromoReady()) {
        mLogger.i("CrossPromo is disabled in UlqMarketing.");
        return false;
    }
    mLogger.i("CrossPromo V2 data start.");
    const auto missing = [this](const std::string& key) {
        mLogger.i("CrossPromo V2 data, required field missing: " + key);
        return false;
    };
    for (const char* key : {"campaign_name", "cid_key", "firebaseLinkJSON", "prefix", "targetAppID"})
        if (!nonEmpty(action.data, key)) return missing(key);
    Json firebase;
    std::string error;
    // firebaseLinkJSON is itself JSON held in a text field. It must parse to a non-empty object
    // whose "apn", "ibi" and "link" are all non-empty, and any failure is reported under the outer
    // field's name.
    if (!parseJSONText(*find(action.data, "firebaseLinkJSON"), firebase, error) || !firebase.is_object() ||
        firebase.empty())
        return missing("firebaseLinkJSON");
    for (const char* key : {"apn", "ibi", "link"})
        if (jsonread::text(firebase, key).empty()) return missing("firebaseLinkJSON");
    // A check is due when the link names at least one target scheme and the action lacks the key
    // targetSchemeVerified. The mere presence of that key is enough, whatever its value.
    verify = !find(action.data, "targetSchemeVerified") &&
             (firebase.contains("targetScheme") || firebase.contains("targetSchemeiOS") ||
              firebase.contains("targetSchemeAndroid"));
    if (!verify) {
        mLogger.i("CrossPromo V2 data, all required fields found.");
        if (auto cb = callback()) cb->logCrosspromoImpressionWithData(*find(action.data, "crosspromoV2data"), action.data);
    }
    return true;
}

std::string UlqCentralServices::webViewConfig(const std::string& price, const std::string& largeFileFilter) {
    Json config = {{"scheme", kActionScheme}};
    // The price comes from any bus publisher: it enters the script only as a
    // string literal, never as script text.
    if (!price.empty()) config["script"] = "document.getElementById('iapProduct').innerText = " + dumpJSON(Json(price));
    if (!largeFileFilter.empty()) config["largeFileFilter"] = largeFileFilter;
    return dumpJSON(config);
}

// Second half of the path that requestTargetSchemeVerification starts. The JSON brings back the
// URL, config and action, so nothing has to be kept in the service in between.
void UlqCentralServices::handleTargtSchemeVerification(const Json& json) {
    const std::string placementName = jsonread::text(json, "placementName");
    const CustomAction action{jsonread::text(json, "action"),
                              jsonread::textMembers(jsonread::member(json, "actionData"), true)};
    if (auto cb = callback()) cb->logCrosspromoImpressionWithData(placementName, action.data);
    showIAMWebView(jsonread::text(json, "url"), jsonread::text(json, "config"), jsonread::text(json, "evt"),
                   jsonread::text(json, "id"), action, jsonread::text(json, "treatments"), false);
}

void UlqCentralServices::presentMarketingIAM(const std::string& html, const std::string& eventName,
                                             const std::string& campaign, const std::string& treatment) {
    // The web view takes a URL: the page goes to a private file of its own,
    // removed once the page has closed.
    const std::string name = "iam/" + mPlatform->generateUUID() + ".html";
    mPlatform->writePrivateData(name, html.size(), reinterpret_cast<const uint8_t*>(html.data()));
    const std::string path = mPlatform->privateFilePath(name);
    if (auto cb = callback()) cb->onMarketingIAMShown(eventName, campaign, treatment);
    // The campaign takes the place of the action id. The empty CustomAction means links in the
    // page get no placeholder values, and the last argument has the file removed on closing.
    showIAMWebView("file://" + path, dumpJSON(Json{{"scheme", kActionScheme}}), eventName, campaign, CustomAction{},
                   treatment, true, path);
}

// Opens the page and handles its one result link when it closes. With marketing set, id and
// treatments carry the campaign and treatment, and the marketing reports replace the in-app
// message ones.
void UlqCentralServices::showIAMWebView(const std::string& url, const std::string& config, const std::string& event,
                                        const std::string& id, const CustomAction& action,
                                        const std::string& treatments, bool marketing, std::string fileToRemove) {
    triggerEventCallback()->onShowTriggerEvent(event);
    std::weak_ptr<UlqCentralServices> weak = weak_from_this();
    std::weak_ptr<Platform> platform = mPlatform;
    mPlatform->showWebView(url, config, [weak, platform, event, id, action, treatments, marketing, fileToRemove](
                                            const std::string& link, const std::string& error) {
        // The file is removed before anything that can return early, through the platform's own
        // weak pointer, so this also happens when the service is gone or the web view failed.
        if (!fileToRemove.empty())
            if (auto p = platform.lock()) p->removePrivateData(fileToRemove);
        auto self = weak.lock();
        if (!self) return;
        self->triggerEventCallback()->onDismissTriggerEvent(event);
        if (!error.empty()) {
            self->mLogger.i("WebView failed: " + error);
            return;
        }
        CustomAction clicked;
        // Placeholders are filled from the action that opened the page, then the link is parsed. A
        // link that does not parse ends here with no click or dismiss report.
        if (!parseAction(clicked, decodeActionString(action, link))) {
            self->mLogger.i("WebView failed to parse URL: " + link);
            return;
        }
        if (auto cb = self->callback()) {
            if (clicked.name == "dismiss") {
                if (marketing) cb->onMarketingIAMDismissed(event, id, treatments);
                else cb->onInAppMessageDismissed({event, id, "", treatments});
            } else {
                if (marketing) cb->onMarketingIAMClicked(event, id, treatments);
                else cb->onInAppMessageClicked({event, id, clicked.name, treatments});
            }
        }
        // Runs after the report, and outside the callback check. The null result keeps a click
        // from opening another payload message.
        self->handleAction(event, clicked, id, nullptr);
    });
}

// Decodes the link first, then fills in values: with data sku=gems, "{sku}" becomes "gems". Just
// the first occurrence of each placeholder is replaced, and percent signs inside a value are not
// decoded here.
std::string UlqCentralServices::decodeActionString(const CustomAction& action, const std::string& link) {
    std::string text = urlDecode(link);
    for (const auto& [key, value] : action.data) {
        const std::string placeholder = "{" + key + "}";
        const size_t at = text.find(placeholder);
        if (at != std::string::npos) text.replace(at, placeholder.size(), value);
    }
    return text;
}

// Splits a link into action name and data, and writes to out only on success. The name comes from
// the path, not the authority, so a link without a path is refused.
bool UlqCentralServices::parseAction(CustomAction& out, const std::string& text) {
    std::string scheme, authority, path, query, fragment;
    parseURI(text, &scheme, &authority, &path, &query, &fragment);
    if (scheme != kActionScheme) return false;
    const size_t first = path.find_first_not_of('/');
    if (first == std::string::npos) return false;
    // Strips slashes at both ends: in "/purchaseIAP/" the name starts at 1 and ends at 11, giving
    // 11 characters.
    const std::string name = path.substr(first, path.find_last_not_of('/') - first + 1);
    std::map<std::string, std::string> data;
    // A query that starts this way is taken whole as one URL after the four characters of "url=".
    // Splitting it would cut the target at its own "&" signs.
    if (startsWith(query, "url=http")) {
        data["url"] = query.substr(4);
    } else if (!query.empty()) {
        std::vector<std::pair<std::string, std::string>> pairs;
        parseQuery(query, pairs);
        // If a key is repeated, the last value wins.
        for (auto& [key, value] : pairs) data[key] = std::move(value);
    }
    out.name = name;
    out.data = std::move(data);
    return true;
}

} // namespace ulqcentralservices
