#include "platforms/ios/ulqanalytics/UlqAnalyticsHelpers.h"

#include <cstdio>

#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"

namespace ulqanalytics {

namespace {

Json start(const std::optional<Json>& userData) {
    return userData && userData->is_object() ? *userData : Json::object();
}

void putMission(Json& data, const Text& id, const Text& type, const Text& tier) {
    UlqAnalytics_setStringIfNotEmpty(data, "mid", id);
    UlqAnalytics_setStringIfNotEmpty(data, "mt", type);
    UlqAnalytics_setStringIfNotEmpty(data, "tier", tier);
}

void putBalance(Json& data, long long hc, long long sc) {
    data["hc"] = hc;
    data["sc"] = sc;
}

void putSecondsInGame(Json& data, long long seconds) { data["tig"] = seconds; }

void putAdvertisementInfo(Json& data, const Text& placement, const Text& network, const Text& adType) {
    UlqAnalytics_setStringIfNotEmpty(data, "game_placement", placement);
    UlqAnalytics_setStringIfNotEmpty(data, "network", network);
    UlqAnalytics_setStringIfNotEmpty(data, "ad_type", adType);
}

void log(UlqAnalytics& analytics, const Text& n, const std::string& st1, const std::string& st2, const Text& st3,
         const UlqEventValue& v, const Json& data) {
    analytics.internal_logEventWithN(n, st1, st2, st3, v, 0LL, data);
}

void mission(UlqAnalytics& analytics, const std::string& st2, const Text& st3, const Text& id, const Text& type,
             const Text& tier, long long hc, long long sc, long long seconds, const std::optional<Json>& userData) {
    Json data = start(userData);
    putMission(data, id, type, tier);
    putBalance(data, hc, sc);
    putSecondsInGame(data, seconds);
    log(analytics, std::nullopt, "PROG", st2, st3, 0LL, data);
}

// "HC", "SC" or "TC" for the currency name; "cur" names any other currency.
std::string currencyKind(Json& data, const Text& currency) {
    if (currency == "hc")
        return "HC";
    if (currency == "sc")
        return "SC";
    UlqAnalytics_setStringIfNotEmpty(data, "cur", currency);
    return "TC";
}

void firebaseCurrency(UlqAnalytics& analytics, const char* name, const Text& currency, const Text& item,
                      long long amount) {
    if (!currency)
        return;
    Json parameters = {{"virtual_currency_name", *currency}, {"value", amount}};
    if (item)
        parameters["item_name"] = *item;
    analytics.internal_logFirebaseEventWithName(name, parameters);
}

void advertisement(UlqAnalytics& analytics, const std::string& st2, const Text& placement, const Text& network,
                   const Text& adType, const std::optional<Json>& userData) {
    Json data = start(userData);
    putAdvertisementInfo(data, placement, network, adType);
    log(analytics, placement, "AD", st2, adType, 0LL, data);
}

} // namespace

void UlqAnalyticsHelpers::logInAppPurchaseTo(UlqAnalytics& analytics, double usd, const Text& sku,
                                             const Text& missionIdentifier, const Text& missionType,
                                             const Text& missionTier, long long hcBalance, long long scBalance,
                                             long long secondsInGame, const std::optional<Json>& userData) {
    Json data = start(userData);
    UlqAnalytics_setStringIfNotEmpty(data, "iap_pack", sku);
    putMission(data, missionIdentifier, missionType, missionTier);
    putBalance(data, hcBalance, scBalance);
    putSecondsInGame(data, secondsInGame);
    log(analytics, std::nullopt, "IAP", "IAP_SUCCESS", std::nullopt, static_cast<long long>(UlqAnalytics_usdToCents(usd)),
        data);
    Json revenue = Json::object();
    UlqAnalytics_setStringIfNotEmpty(revenue, "iap_pack", sku);
    if (userData && userData->is_object())
        for (const char* key : {"amt", "catalog_amt", "ft", "testPurchase"})
            if (userData->contains(key))
                revenue[key] = (*userData)[key];
    analytics.internal_trackRevenueInUsd(usd, revenue);
}

void UlqAnalyticsHelpers::logTutorialStepCompletedTo(UlqAnalytics& analytics, const Text& stepName,
                                                     long long stepNumber, const Text& /*tutorialIdentifier*/,
                                                     long long secondsInGame, const std::optional<Json>& userData) {
    Json data = start(userData);
    char number[32];
    std::snprintf(number, sizeof number, "%03lld_", stepNumber);
    data["tid"] = number + stepName.value_or("(null)");
    putSecondsInGame(data, secondsInGame);
    log(analytics, stepName, "PROG", "TUTORIAL_STEP_COMPLETED", std::nullopt, stepNumber, data);
}

void UlqAnalyticsHelpers::logMissionStartedTo(UlqAnalytics& analytics, const Text& id, const Text& type,
                                              const Text& tier, long long hc, long long sc, long long seconds,
                                              const std::optional<Json>& userData) {
    mission(analytics, "MISSION_STARTED", std::nullopt, id, type, tier, hc, sc, seconds, userData);
}

void UlqAnalyticsHelpers::logMissionFailedTo(UlqAnalytics& analytics, const Text& failureReason, const Text& id,
                                             const Text& type, const Text& tier, long long hc, long long sc,
                                             long long seconds, const std::optional<Json>& userData) {
    mission(analytics, "MISSION_FAILED", failureReason, id, type, tier, hc, sc, seconds, userData);
}

void UlqAnalyticsHelpers::logMissionCompletedTo(UlqAnalytics& analytics, const Text& id, const Text& type,
                                                const Text& tier, long long hc, long long sc, long long seconds,
                                                const std::optional<Json>& userData) {
    mission(analytics, "MISSION_COMPLETED", std::nullopt, id, type, tier, hc, sc, seconds, userData);
}

void UlqAnalyticsHelpers::logCurrencySinkTo(UlqAnalytics& analytics, long long amount, const Text& currencyName,
                                            const Text& item, const Text& itemCategory, const Text& id,
                                            const Text& type, const Text& tier, long long hc, long long sc,
                                            long long seconds, const std::optional<Json>& userData) {
    Json data = start(userData);
    UlqAnalytics_setStringIfNotEmpty(data, "item", item);
    UlqAnalytics_setStringIfNotEmpty(data, "item_category", itemCategory);
    putMission(data, id, type, tier);
    putBalance(data, hc, sc);
    putSecondsInGame(data, seconds);
    const std::string kind = currencyKind(data, currencyName);
    log(analytics, std::nullopt, "ECO", kind + "_SINK", std::nullopt, amount, data);
    firebaseCurrency(analytics, "spend_virtual_currency", currencyName, item, amount);
}

void UlqAnalyticsHelpers::logCurrencySourceTo(UlqAnalytics& analytics, long long amount, const Text& currencyName,
                                              const Text& source, const Text& sourceType, const Text& id,
                                              const Text& type, const Text& tier, long long hc, long long sc,
                                              long long seconds, const std::optional<Json>& userData) {
    Json data = start(userData);
    UlqAnalytics_setStringIfNotEmpty(data, "source", source);
    UlqAnalytics_setStringIfNotEmpty(data, "source_type", sourceType);
    putMission(data, id, type, tier);
    putBalance(data, hc, sc);
    putSecondsInGame(data, seconds);
    const std::string kind = currencyKind(data, currencyName);
    log(analytics, std::nullopt, "ECO", kind + "_SOURCE", std::nullopt, amount, data);
    firebaseCurrency(analytics, "earn_virtual_currency", currencyName, std::nullopt, amount);
}

void UlqAnalyticsHelpers::logAdvertisementOpportunityTo(UlqAnalytics& analytics, const Text& placement,
                                                        const Text& rewardItem, long long rewardAmount, bool missed,
                                                        const std::optional<Json>& userData) {
    Json data = start(userData);
    putAdvertisementInfo(data, placement, std::string("moPub"), std::string("rewardedInterstitial"));
    if (rewardItem)
        data["reward_item"] = *rewardItem;
    data["reward_amount"] = rewardAmount;
    data["missed"] = missed ? 1 : 0;
    log(analytics, placement, "AD", "AD_OPPORTUNITY", std::string("rewardedInterstitial"), 0LL, data);
}

void UlqAnalyticsHelpersInternal::logAdvertisementLoadedTo(UlqAnalytics& analytics, const Text& placement,
                                                           const Text& network, bool success, const Text& adType,
                                                           const std::optional<Json>& userData, const Text& error) {
    Json data = start(userData);
    putAdvertisementInfo(data, placement, network, adType);
    data["filled"] = success ? 1 : 0;
    UlqAnalytics_setStringIfNotEmpty(data, "errorCode", error);
    log(analytics, placement, "AD", "AD_REQUEST", adType, 0LL, data);
}

void UlqAnalyticsHelpersInternal::logAdvertisementShownTo(UlqAnalytics& analytics, const Text& placement,
                                                          const Text& network, const Text& adType,
                                                          const std::optional<UlqDecimal>& pubRevenue,
                                                          const std::optional<Json>& userData) {
    Json data = start(userData);
    putAdvertisementInfo(data, placement, network, adType);
    const std::optional<UlqDecimal> cents = UlqAnalytics_usdToCents_inDecimal(pubRevenue);
    log(analytics, placement, "AD", "AD_IMPRESSION", adType, cents ? UlqEventValue(*cents) : UlqEventValue(), data);
}

void UlqAnalyticsHelpersInternal::logAdvertisementClickedTo(UlqAnalytics& analytics, const Text& placement,
                                                            const Text& network, const Text& adType,
                                                            const std::optional<Json>& userData) {
    advertisement(analytics, "AD_CLICKED", placement, network, adType, userData);
}

void UlqAnalyticsHelpersInternal::logAdvertisementShowAttempt(UlqAnalytics& analytics, const Text& placement,
                                                              const Text& network, const Text& adType,
                                                              const std::optional<Json>& userData) {
    advertisement(analytics, "AD_SHOW_ATTEMPT", placement, network, adType, userData);
}

void UlqAnalyticsHelpersInternal::logAdvertisementDismissedTo(UlqAnalytics& analytics, const Text& placement,
                                                              const Text& network, const Text& adType,
                                                              const std::optional<Json>& userData) {
    advertisement(analytics, "AD_DISMISSED", placement, network, adType, userData);
}

void UlqAnalyticsHelpersInternal::logInAppPurchaseEvent(UlqAnalytics& analytics, const Text& name,
                                                        const std::optional<Json>& event) {
    analytics.internal_logEventWithN(std::string("PURCHASE_FLOW"), std::string("IAP"), name, std::nullopt, 0LL, 0LL,
                                     event);
}

void UlqAnalyticsHelpersInternal::logCrossPromoShownTo(UlqAnalytics& analytics, const Text& placement,
                                                       const std::optional<Json>& data) {
    analytics.internal_logEventWithN(placement, std::string("SDK"), std::string("CROSS_PROMO"),
                                     std::string("IMPRESSION"), 0LL, 0LL, data);
}

void UlqAnalyticsHelpersInternal::logCrossPromoClickedTo(UlqAnalytics& analytics, const Text& placement,
                                                         const std::optional<Json>& data) {
    analytics.internal_logEventWithN(placement, std::string("SDK"), std::string("CROSS_PROMO"), std::string("CLICKED"),
                                     0LL, 0LL, data);
}

void UlqAnalyticsHelpersInternal::logCrossPromoBlockedTo(UlqAnalytics& analytics, const Text& placement,
                                                         const Text& adType, const std::optional<Json>& userData) {
    Json data = start(userData);
    if (adType)
        data["adType"] = *adType;
    analytics.internal_logEventWithN(placement, std::string("SDK"), std::string("CROSS_PROMO"), std::string("BLOCKED"),
                                     std::monostate{}, 0LL, data);
}

void UlqAnalyticsHelpersInternal::logFirebaseEvent(UlqAnalytics& analytics, const std::string& eventName,
                                                   const std::optional<Json>& parameters) {
    analytics.internal_logFirebaseEventWithName(eventName, parameters);
}

} // namespace ulqanalytics
