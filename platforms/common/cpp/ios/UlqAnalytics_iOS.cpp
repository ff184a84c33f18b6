#include "platforms/common/cpp/ios/UlqAnalytics_iOS.h"

#include "platforms/ios/ulqanalytics/UlqAnalytics.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsFactory.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsHelpers.h"

namespace ulqanalytics {

namespace {

// An empty text is an absent one for the module.
Text text(const std::string& s) { return s.empty() ? Text() : Text(s); }

std::string out(const Text& s) { return s.value_or(""); }

// The map as a dictionary; an empty map is an absent dictionary.
std::optional<Json> dictionary(const ValueMap& map) {
    if (map.empty())
        return std::nullopt;
    Json dict = Json::object();
    for (const auto& [key, value] : map) {
        if (key.empty())
            continue;
        switch (value->type()) {
        case 0: dict[key] = value->doubleValue(); break;
        case 1: dict[key] = value->intValue(); break;
        case 2: dict[key] = value->boolValue(); break;
        case 3:
            if (std::string s = value->stringValue(); !s.empty())
                dict[key] = s;
            break;
        default: break;
        }
    }
    return dict;
}

class UlqAnalyticsIOS : public IUlqAnalytics {
public:
    UlqAnalyticsIOS(const std::string& jsonConfig, const ValueMap& runtimeConfig)
        : mAnalytics(UlqAnalyticsFactory::createUlqAnalytics(jsonConfig, dictionary(runtimeConfig).value_or(Json::object()))) {}

    void logEvent(const std::string& n, const std::string& st1, const std::string& st2, const std::string& st3,
                  long long v, long long l, const ValueMap& data) override {
        mAnalytics->logEventWithN(text(n), text(st1), text(st2), text(st3), v, l, dictionary(data));
    }
    void setUserID(const std::string& id) override { mAnalytics->setUserIdentifier(text(id)); }
    void setCustomProperties(const ValueMap& properties) override {
        mAnalytics->setCustomProperties(dictionary(properties));
    }
    ValueMap getCustomProperties() override {
        ValueMap map;
        const Json properties = mAnalytics->getCustomProperties();
        for (const auto& [key, value] : properties.items())
            map[key] = Value(jsonNumberAsBool(value));
        return map;
    }
    std::string getAnalyticsDeviceID() const override { return out(mAnalytics->analyticsDeviceIdentifier()); }
    std::string getAnalyticsApplicationName() const override { return out(mAnalytics->analyticsApplicationName()); }
    std::string getAnalyticsEnvironment() const override { return out(mAnalytics->analyticsEnvironment()); }
    std::string getRevenueID() const override { return out(mAnalytics->revenueIdentifier()); }
    std::string getSessionID() const override { return out(mAnalytics->sessionIdentifier()); }
    std::shared_ptr<GeoLocation> getGeoLocation() override {
        std::optional<UlqAnalyticsGeoLocation> geo = mAnalytics->getGeoLocation();
        if (!geo)
            return nullptr;
        return std::make_shared<GeoLocation>(GeoLocation{out(geo->ipAddress), out(geo->countryCode)});
    }
    void perfSampleStart(const std::string& name, PerfType type, const ValueMap& data) override {
        mAnalytics->perfSampleStart(text(name), static_cast<int64_t>(type), dictionary(data));
    }
    bool perfSampleAction(const std::string& name, PerfAction action) override {
        return mAnalytics->perfSampleAction(text(name), static_cast<int>(action));
    }
    UlqPerfMeasure perfGetValues() override { return mAnalytics->perfGetValues(); }
    void perfSampleEnd(const std::string& name, const ValueMap& data) override {
        mAnalytics->perfSampleEnd(text(name), dictionary(data));
    }
    void logInAppPurchaseInUSD(double usd, const std::string& sku, const std::string& missionIdentifier,
                               const std::string& missionType, const std::string& missionTier, long long hcBalance,
                               long long scBalance, long long secondsInGame, const ValueMap& userData) override {
        UlqAnalyticsHelpers::logInAppPurchaseTo(*mAnalytics, usd, text(sku), text(missionIdentifier), text(missionType),
                                                text(missionTier), hcBalance, scBalance, secondsInGame,
                                                dictionary(userData));
    }
    void logTutorialStepCompleted(const std::string& stepName, long long stepNumber, long long secondsInGame,
                                  const ValueMap& userData) override {
        UlqAnalyticsHelpers::logTutorialStepCompletedTo(*mAnalytics, text(stepName), stepNumber, std::nullopt,
                                                        secondsInGame, dictionary(userData));
    }
    void logMissionStarted(const std::string& missionIdentifier, const std::string& missionType,
                           const std::string& missionTier, long long hcBalance, long long scBalance,
                           long long secondsInGame, const ValueMap& userData) override {
        UlqAnalyticsHelpers::logMissionStartedTo(*mAnalytics, text(missionIdentifier), text(missionType),
                                                 text(missionTier), hcBalance, scBalance, secondsInGame,
                                                 dictionary(userData));
    }
    void logMissionFailed(const std::string& failureReason, const std::string& missionIdentifier,
                          const std::string& missionType, const std::string& missionTier, long long hcBalance,
                          long long scBalance, long long secondsInGame, const ValueMap& userData) override {
        UlqAnalyticsHelpers::logMissionFailedTo(*mAnalytics, text(failureReason), text(missionIdentifier),
                                                text(missionType), text(missionTier), hcBalance, scBalance,
                                                secondsInGame, dictionary(userData));
    }
    void logMissionCompleted(const std::string& missionIdentifier, const std::string& missionType,
                             const std::string& missionTier, long long hcBalance, long long scBalance,
                             long long secondsInGame, const ValueMap& userData) override {
        UlqAnalyticsHelpers::logMissionCompletedTo(*mAnalytics, text(missionIdentifier), text(missionType),
                                                   text(missionTier), hcBalance, scBalance, secondsInGame,
                                                   dictionary(userData));
    }
    void logCurrencySink(long long amount, const std::string& currencyName, const std::string& item,
                         const std::string& itemCategory, const std::string& missionIdentifier,
                         const std::string& missionType, const std::string& missionTier, long long hcBalance,
                         long long scBalance, long long secondsInGame, const ValueMap& userData) override {
        UlqAnalyticsHelpers::logCurrencySinkTo(*mAnalytics, amount, text(currencyName), text(item), text(itemCategory),
                                               text(missionIdentifier), text(missionType), text(missionTier),
                                               hcBalance, scBalance, secondsInGame, dictionary(userData));
    }
    void logCurrencySource(long long amount, const std::string& currencyName, const std::string& source,
                           const std::string& sourceType, const std::string& missionIdentifier,
                           const std::string& missionType, const std::string& missionTier, long long hcBalance,
                           long long scBalance, long long secondsInGame, const ValueMap& userData) override {
        UlqAnalyticsHelpers::logCurrencySourceTo(*mAnalytics, amount, text(currencyName), text(source),
                                                 text(sourceType), text(missionIdentifier), text(missionType),
                                                 text(missionTier), hcBalance, scBalance, secondsInGame,
                                                 dictionary(userData));
    }
    void logAdvertisementOpportunity(const std::string& placement, const std::string& rewardItem,
                                     long long rewardAmount, bool missed, const ValueMap& userData) override {
        UlqAnalyticsHelpers::logAdvertisementOpportunityTo(*mAnalytics, text(placement), text(rewardItem),
                                                           rewardAmount, missed, dictionary(userData));
    }

private:
    std::shared_ptr<UlqAnalytics> mAnalytics;
};

} // namespace

std::shared_ptr<IUlqAnalytics> createUlqAnalyticsIOS(const std::string& jsonConfig, const ValueMap& runtimeConfig) {
    return std::make_shared<UlqAnalyticsIOS>(jsonConfig, runtimeConfig);
}

} // namespace ulqanalytics
