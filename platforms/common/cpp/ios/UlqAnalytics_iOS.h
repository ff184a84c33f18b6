#pragma once
// The game's way into the analytics module: an abstract interface, its
// implementation over the module object and the factory function.
#include <map>
#include <memory>
#include <string>

#include "platforms/common/cpp/ios/TaggedValue.h"

namespace ulqanalytics {

// What a performance sample measures (bits).
enum class PerfType : int { Time = 1, Memory = 2, FrameRate = 4 };
enum class PerfAction : int { Pause = 0, Resume = 1, Discard = 2 };

// The application sample's current values; -1 for a value not measured.
struct UlqPerfMeasure {
    double latestFPS = -1;
    double averageFPS = -1;
    double minFPS = -1;
    double maxFPS = -1;
    double elapsedMs = -1;
    double startMemory = -1;
    double maxMemory = -1;
    double currentMemory = -1;
};

struct GeoLocation {
    std::string ipAddress;
    std::string countryCode;
};

using ValueMap = std::map<std::string, Value>;

class IUlqAnalytics {
public:
    virtual ~IUlqAnalytics() = default;
    virtual void logEvent(const std::string& n, const std::string& st1, const std::string& st2,
                          const std::string& st3, long long v, long long l, const ValueMap& data) = 0;
    virtual void setUserID(const std::string& id) = 0;
    virtual void setCustomProperties(const ValueMap& properties) = 0;
    virtual ValueMap getCustomProperties() = 0;
    virtual std::string getAnalyticsDeviceID() const = 0;
    virtual std::string getAnalyticsApplicationName() const = 0;
    virtual std::string getAnalyticsEnvironment() const = 0;
    virtual std::string getRevenueID() const = 0;
    virtual std::string getSessionID() const = 0;
    virtual std::shared_ptr<GeoLocation> getGeoLocation() = 0;
    virtual void perfSampleStart(const std::string& name, PerfType type, const ValueMap& data) = 0;
    virtual bool perfSampleAction(const std::string& name, PerfAction action) = 0;
    virtual UlqPerfMeasure perfGetValues() = 0;
    virtual void perfSampleEnd(const std::string& name, const ValueMap& data) = 0;
    virtual void logInAppPurchaseInUSD(double usd, const std::string& sku, const std::string& missionIdentifier,
                                       const std::string& missionType, const std::string& missionTier,
                                       long long hcBalance, long long scBalance, long long secondsInGame,
                                       const ValueMap& userData) = 0;
    virtual void logTutorialStepCompleted(const std::string& stepName, long long stepNumber, long long secondsInGame,
                                          const ValueMap& userData) = 0;
    virtual void logMissionStarted(const std::string& missionIdentifier, const std::string& missionType,
                                   const std::string& missionTier, long long hcBalance, long long scBalance,
                                   long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logMissionFailed(const std::string& failureReason, const std::string& missionIdentifier,
                                  const std::string& missionType, const std::string& missionTier, long long hcBalance,
                                  long long scBalance, long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logMissionCompleted(const std::string& missionIdentifier, const std::string& missionType,
                                     const std::string& missionTier, long long hcBalance, long long scBalance,
                                     long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logCurrencySink(long long amount, const std::string& currencyName, const std::string& item,
                                 const std::string& itemCategory, const std::string& missionIdentifier,
                                 const std::string& missionType, const std::string& missionTier, long long hcBalance,
                                 long long scBalance, long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logCurrencySource(long long amount, const std::string& currencyName, const std::string& source,
                                   const std::string& sourceType, const std::string& missionIdentifier,
                                   const std::string& missionType, const std::string& missionTier,
                                   long long hcBalance, long long scBalance, long long secondsInGame,
                                   const ValueMap& userData) = 0;
    virtual void logAdvertisementOpportunity(const std::string& placement, const std::string& rewardItem,
                                             long long rewardAmount, bool missed, const ValueMap& userData) = 0;
};

// The analytics module for the JSON configuration text and the host's
// runtime values.
std::shared_ptr<IUlqAnalytics> createUlqAnalyticsIOS(const std::string& jsonConfig, const ValueMap& runtimeConfig);

} // namespace ulqanalytics
