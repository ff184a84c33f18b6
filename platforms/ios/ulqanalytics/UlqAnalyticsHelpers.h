#pragma once

#include <optional>
#include <string>

#include "platforms/ios/ulqanalytics/UlqAnalytics.h"

// The typed analytics events: each turns its arguments into one standard
// event record (and, for some, a revenue record or a Firebase event) through
// the module object. Events written here are SDK events: never filtered by
// the player's usage-sharing setting.
namespace ulqanalytics {

class UlqAnalyticsHelpers {
public:
    static void logInAppPurchaseTo(UlqAnalytics& analytics, double usd, const Text& sku, const Text& missionIdentifier,
                                   const Text& missionType, const Text& missionTier, long long hcBalance,
                                   long long scBalance, long long secondsInGame, const std::optional<Json>& userData);
    static void logTutorialStepCompletedTo(UlqAnalytics& analytics, const Text& stepName, long long stepNumber,
                                           const Text& tutorialIdentifier, long long secondsInGame,
                                           const std::optional<Json>& userData);
    static void logMissionStartedTo(UlqAnalytics& analytics, const Text& missionIdentifier, const Text& missionType,
                                    const Text& missionTier, long long hcBalance, long long scBalance,
                                    long long secondsInGame, const std::optional<Json>& userData);
    static void logMissionFailedTo(UlqAnalytics& analytics, const Text& failureReason, const Text& missionIdentifier,
                                   const Text& missionType, const Text& missionTier, long long hcBalance,
                                   long long scBalance, long long secondsInGame, const std::optional<Json>& userData);
    static void logMissionCompletedTo(UlqAnalytics& analytics, const Text& missionIdentifier, const Text& missionType,
                                      const Text& missionTier, long long hcBalance, long long scBalance,
                                      long long secondsInGame, const std::optional<Json>& userData);
    static void logCurrencySinkTo(UlqAnalytics& analytics, long long amount, const Text& currencyName,
                                  const Text& item, const Text& itemCategory, const Text& missionIdentifier,
                                  const Text& missionType, const Text& missionTier, long long hcBalance,
                                  long long scBalance, long long secondsInGame, const std::optional<Json>& userData);
    static void logCurrencySourceTo(UlqAnalytics& analytics, long long amount, const Text& currencyName,
                                    const Text& source, const Text& sourceType, const Text& missionIdentifier,
                                    const Text& missionType, const Text& missionTier, long long hcBalance,
                                    long long scBalance, long long secondsInGame, const std::optional<Json>& userData);
    static void logAdvertisementOpportunityTo(UlqAnalytics& analytics, const Text& placement, const Text& rewardItem,
                                              long long rewardAmount, bool missed, const std::optional<Json>& userData);
};

class UlqAnalyticsHelpersInternal {
public:
    static void logAdvertisementLoadedTo(UlqAnalytics& analytics, const Text& placement, const Text& network,
                                         bool success, const Text& adType, const std::optional<Json>& userData,
                                         const Text& error);
    static void logAdvertisementShownTo(UlqAnalytics& analytics, const Text& placement, const Text& network,
                                        const Text& adType, const std::optional<UlqDecimal>& pubRevenue,
                                        const std::optional<Json>& userData);
    static void logAdvertisementClickedTo(UlqAnalytics& analytics, const Text& placement, const Text& network,
                                          const Text& adType, const std::optional<Json>& userData);
    static void logAdvertisementShowAttempt(UlqAnalytics& analytics, const Text& placement, const Text& network,
                                            const Text& adType, const std::optional<Json>& userData);
    static void logAdvertisementDismissedTo(UlqAnalytics& analytics, const Text& placement, const Text& network,
                                            const Text& adType, const std::optional<Json>& userData);
    static void logInAppPurchaseEvent(UlqAnalytics& analytics, const Text& name, const std::optional<Json>& event);
    static void logCrossPromoShownTo(UlqAnalytics& analytics, const Text& placement, const std::optional<Json>& data);
    static void logCrossPromoClickedTo(UlqAnalytics& analytics, const Text& placement, const std::optional<Json>& data);
    static void logCrossPromoBlockedTo(UlqAnalytics& analytics, const Text& placement, const Text& adType,
                                       const std::optional<Json>& userData);
    static void logFirebaseEvent(UlqAnalytics& analytics, const std::string& eventName,
                                 const std::optional<Json>& parameters);
};

} // namespace ulqanalytics
