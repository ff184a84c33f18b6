#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platforms/common/cpp/ios/UlqAnalytics_iOS.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLogic.h"

// The analytics module object. UlqAnalytics by itself is the inert module:
// every operation does nothing and every query answers empty. The working
// module is UlqAnalyticsReal.
namespace ulqanalytics {

class UlqAnalyticsEventHandler;
using Text = std::optional<std::string>;

struct UlqAnalyticsGeoLocation {
    Text ipAddress;
    Text countryCode;
    Json toDictionary() const;
};

class UlqAnalytics : public std::enable_shared_from_this<UlqAnalytics> {
public:
    virtual ~UlqAnalytics() = default;

    // A new working module (UlqAnalyticsReal).
    static std::shared_ptr<UlqAnalytics> initWithConfig(const Json& config, const Json& runtimeConfig,
                                                        std::shared_ptr<UlqAnalyticsEventHandler> eventHandler);
    // The inert module.
    static std::shared_ptr<UlqAnalytics> initDummy();

    // Reached from the facade.
    virtual void logEventWithN(const Text& /*n*/, const Text& /*st1*/, const Text& /*st2*/, const Text& /*st3*/, long long /*v*/,
                               long long /*l*/, const std::optional<Json>& /*data*/) {}
    virtual void setUserIdentifier(const Text& /*id*/) {}
    virtual void setCustomProperties(const std::optional<Json>& /*properties*/) {}
    virtual Json getCustomProperties() { return Json::object(); }
    virtual Text analyticsDeviceIdentifier() const { return std::nullopt; }
    virtual Text analyticsApplicationName() const { return std::nullopt; }
    virtual Text analyticsEnvironment() const { return std::nullopt; }
    virtual Text revenueIdentifier() const { return std::nullopt; }
    virtual Text sessionIdentifier() const { return std::nullopt; }
    virtual std::optional<UlqAnalyticsGeoLocation> getGeoLocation() { return std::nullopt; }
    virtual void perfSampleStart(const Text& /*name*/, int64_t /*type*/, const std::optional<Json>& /*data*/) {}
    virtual bool perfSampleAction(const Text& /*name*/, int /*action*/) { return false; }
    virtual void perfSampleEnd(const Text& /*name*/, const std::optional<Json>& /*data*/) {}
    virtual UlqPerfMeasure perfGetValues() { return UlqPerfMeasure{}; }

    // Reached from the helpers and the bus handler.
    virtual void internal_logEventWithN(const Text& /*n*/, const Text& /*st1*/, const Text& /*st2*/, const Text& /*st3*/,
                                        const UlqEventValue& /*v*/, std::optional<long long> /*l*/,
                                        const std::optional<Json>& /*data*/) {}
    virtual void internal_trackRevenueInUsd(std::optional<double> /*usd*/, const std::optional<Json>& /*data*/) {}
    virtual void internal_userAgedUp() {}
    virtual void internal_setQoTargetedMarketing(bool /*flag*/) {}
    virtual void internal_shortcircuitQoTargetedMarketingOff() {}
    virtual void internal_initializeFirebase(const Json& /*config*/) {}
    virtual void internal_updateFirebaseAdsConsentStatus(bool /*flag*/) {}
    virtual void internal_updateFirebaseUnderAgeUserStatus(bool /*flag*/) {}
    virtual void internal_logFirebaseEventWithName(const std::string& /*name*/, const std::optional<Json>& /*extra*/) {}
    virtual Text internal_getUserIdentifier() const { return std::nullopt; }
    virtual Text internal_getRevID() const { return std::nullopt; }
    virtual Text internal_getSessionID() const { return std::nullopt; }
    virtual void internal_setRevID(const Text& /*revID*/, const Text& /*initialPlatform*/, bool /*synced*/) {}
    virtual void internal_updatePSValue(const Text& /*val*/, const Text& /*name*/, const Text& /*mapKey*/, const Text& /*fullType*/,
                                        const Text& /*op*/, const Text& /*reqId*/, bool /*isDeviceValue*/, const Text& /*userID*/) {}
    virtual void internal_pinpointAttribute(const Text& /*attribute*/, const Text& /*value*/, const Text& /*userID*/,
                                            const std::optional<Json>& /*extra*/) {}
    virtual void internal_addUlqIDIdentity(const Text& /*key*/, const Text& /*value*/, const Text& /*sessionID*/) {}
    virtual void internal_crossPromoLink(const Text& /*sourceBundleID*/, const Text& /*sourceUserID*/,
                                         const Text& /*sessionID*/) {}
};

} // namespace ulqanalytics
