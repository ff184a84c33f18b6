/*
 * Declares the interface through which a game sets a birthdate and asks whether it is old enough.
 * getComplianceStatus() answers at once, while the check and request methods answer through a
 * callback. getService() finds the registered instance and may return an empty pointer.
 */
#pragma once

#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppError.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelJson.h"

#include <ctime>
#include <functional>
#include <memory>

namespace Qo::Tarvel::Base {

// What the publisher's identity backend requires of players where the device
// is (country and minimum legal registration age), and whether a birthdate
// (seconds since 1970) meets it. Registered as "com.qo.tarvel.cpp.agecomplianceservice".
class TarvelCppAgeComplianceService {
public:
    using CheckComplianceCallback = std::function<void(bool compliant, const TarvelCppError& error)>;
    using RequestRequirementsCallback = std::function<void(const Json::Value& requirements, const TarvelCppError& error)>;
    using CheckAgeCallback = std::function<void(bool compliant, const TarvelCppError& error)>;

    // The first two values mean that no verdict is possible yet; only the last two are an answer
    // about the player.
    enum ComplianceStatus { RequirementsUnknown = 0, BirthdateUnknown = 1, NotCompliant = 2, Compliant = 3 };

    virtual ~TarvelCppAgeComplianceService() = default;
    virtual void setBirthdate(time_t birthdate) = 0;
    virtual time_t getBirthdate() = 0;
    virtual void checkCompliance(CheckComplianceCallback callback) = 0;
    virtual void checkCompliance(time_t birthdate, CheckComplianceCallback callback) = 0;
    virtual void requestRequirements(RequestRequirementsCallback callback) = 0;
    virtual ComplianceStatus getComplianceStatus() const = 0;
    virtual bool isGameChildDirected() const = 0;
    virtual bool isBirthdateCOPPACompliant(time_t birthdate) = 0;
    // Held weakly, unlike the callbacks above: the caller must keep the shared pointer alive until
    // the answer arrives, or it is not delivered.
    virtual void checkAgeCompliance(std::weak_ptr<CheckAgeCallback> callback) = 0;
    virtual void checkAgeComplianceWithBirthdate(time_t birthdate, std::weak_ptr<CheckAgeCallback> callback) = 0;

    static std::shared_ptr<TarvelCppAgeComplianceService> getService();
};

} // namespace Qo::Tarvel::Base
