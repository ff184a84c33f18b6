// Rules of the routing logic for the ads module: ad lifecycle events become
// analytics records, cross-promotion ads reach the marketing module, and the
// times of some events become profile values.
#include <cmath>
#include <set>

#include "hostkit/clock/Clock.h"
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

// Whole seconds of the wall clock (the host's, virtual in tests).
double nowSeconds() { return std::floor(hostkit::clock::WallSeconds()); }

// "game_placement", "network" and "ad_type" from the payload.
Json::object_t adBasics(const Json& payload) {
    return {{"game_placement", text(payload, "placement")},
            {"network", text(payload, "network")},
            {"ad_type", text(payload, "adType")}};
}

// The reward and cross-promotion members of "data".
void rewardAndCrossPromo(const Json& extra, Json::object_t& data) {
    if (!member(extra, "item").is_null() && !member(extra, "amount").is_null()) {
        data["reward_item"] = text(extra, "item");
        data["reward_amount"] = jsonread::int32(extra, "amount");
    }
    if (!member(extra, "isCrossPromo").is_null()) data["is_cross_promo"] = jsonread::number(extra, "isCrossPromo");
}

Updater timestampUpdater(const std::string& label, const std::string& name, double seconds) {
    return Updater(label, [](const State& s) { return s.centralServicesReady; },
                   [name, seconds](Bus b, Token t, const State&) { updateAdEventTimestamp(b, t, name, seconds); });
}

} // namespace

Json putAdvertisingInfo(const Json& payload) {
    if (payload.is_null()) return Json::object();
    Json::object_t info = adBasics(payload);
    const Json& extra = member(payload, "extra");
    Json::object_t data;
    rewardAndCrossPromo(extra, data);
    for (const char* key : {"cid_key", "campaign_name", "targetAppID"})
        if (!member(extra, key).is_null()) data[key] = text(extra, key);
    info["data"] = data;
    return info;
}

Json putAdvertisingInfoAdShown(const Json& payload) {
    if (payload.is_null()) return Json::object();
    // Never destroyed: the shared bus's thread may still deliver while the
    // process exits.
    static const auto& kExcluded = *new const std::set<std::string>{"adgroup_id",  "adgroup_priority", "adgroup_name",
                                                    "network_placement_id", "currency", "item", "amount",
                                                    "isCrossPromo", "customDataCrossPromo"};
    Json::object_t info = adBasics(payload);
    const Json& extra = member(payload, "extra");
    if (!member(extra, "publisher_revenue").is_null()) info["pub_rev"] = jsonread::number(extra, "publisher_revenue");
    Json::object_t data;
    rewardAndCrossPromo(extra, data);
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            if (!kExcluded.count(it.key())) data[it.key()] = *it;
    info["data"] = data;
    return info;
}

void updateAdEventTimestamp(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& name,
                            double seconds) {
    // Whole seconds go out as plain digits, not in the exponent form the
    // shortest double text would take.
    const bool whole = std::isfinite(seconds) && seconds == std::floor(seconds) && std::fabs(seconds) < 9e15;
    publishAttribute(bus, token, "user", name, whole ? std::to_string(int64_t(seconds)) : dumpJSON(Json(seconds)),
                     "timestamp", "upsert");
}

void Logic::handleUlqAdsEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& action,
                              const Json& payload) {
    if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_ULQADS", text(payload, "jsonConfig"), false, false);
    } else if (action == "rewardConfigRequested") {
        requestConfig(bus, token, "SDK_CONFIG_ULQADS_REWARD", text(payload, "rewardConfig"), true, true);
    } else if (action == "rulesConfigRequested") {
        requestCrossPromoConfigs(bus, token, text(payload, "sessionID"));
        requestConfig(bus, token, "SDK_CONFIG_ULQADS_RULES", text(payload, "frequencyConfig"), true, true);
    } else if (action == "advertisementLoaded" || action == "advertisementFailedToLoad") {
        Json info = putAdvertisingInfo(payload);
        const bool loaded = action == "advertisementLoaded";
        info["success"] = loaded;
        const Json& extra = member(payload, "extra");
        if (!loaded && !member(extra, "errorCode").is_null()) info["errorCode"] = text(extra, "errorCode");
        publish(bus, token, CH_ULQANALYTICS, "logAdvertisementLoaded", info);
    } else if (action == "crossPromoBlocked") {
        publish(bus, token, CH_ULQANALYTICS, "logCrossPromoBlocked", payload);
    } else if (action == "singularAdRevenueReport") {
        publish(bus, token, CH_ULQAPPTRACKING, action, payload);
    } else if (action == "advertisementShown") {
        publish(bus, token, CH_ULQANALYTICS, "logAdvertisementShown", putAdvertisingInfoAdShown(payload));
        const Json& crossPromo = member(member(payload, "extra"), "isCrossPromo");
        if (!payload.is_null() && !crossPromo.is_null()) {
            const std::string adType = text(payload, "adType"), placement = text(payload, "placement");
            if (jsonread::int32(member(payload, "extra"), "isCrossPromo") == 1 && (adType == "interstitial" || adType == "rewardedInterstitial")) {
                const double now = nowSeconds();
                updateActions(bus, token,
                              {timestampUpdater("send cross promo shown timestamp to PPS", "lastCrossPromoShownTs", now)});
                updateActions(bus, token,
                              {timestampUpdater("send cross promo placement timestamp to PPS",
                                                placement + "_PlacementShownTs", now)});
                publish(bus, token, CH_ULQMARKETING_CP, "showStartedCrossPromo", payload);
            }
        }
        publish(bus, token, CH_ULQMARKETING_CP, "advertisementShown", payload);
    } else if (action == "advertisementDismissed") {
        publish(bus, token, CH_ULQANALYTICS, "logAdvertisementDismissed", putAdvertisingInfo(payload));
        if (!payload.is_null() && text(payload, "adType") == "rewardedInterstitial")
            updateActions(bus, token, {timestampUpdater("send RV dismissed timestamp to PPS", "RVDismissedLastTs", nowSeconds())});
        publish(bus, token, CH_ULQMARKETING_CP, "advertisementDismissed", payload);
    } else if (action == "advertisementClicked") {
        publish(bus, token, CH_ULQANALYTICS, "logAdvertisementClicked", putAdvertisingInfo(payload));
    } else if (action == "rewardReceived") {
        Json info = putAdvertisingInfo(payload);
        info["reward_item"] = text(payload, "item");
        info["reward_amount"] = jsonread::int32(payload, "amount");
        logEventToUlqAnalytics(bus, token,
                               Json{{"st1", "AD"},
                                    {"st2", "AD_REWARD_RECEIVED"},
                                    {"st3", text(payload, "adType")},
                                    {"n", text(payload, "placement")},
                                    {"data", info}});
        updateActions(bus, token, {timestampUpdater("send RV conversion timestamp to PPS", "RVConversionLastTs", nowSeconds())});
    } else if (action == "advertisementShowAttempt") {
        publish(bus, token, CH_ULQANALYTICS, "logAdvertisementShowAttempt", putAdvertisingInfo(payload));
    }
}

} // namespace ulqcentralservices
