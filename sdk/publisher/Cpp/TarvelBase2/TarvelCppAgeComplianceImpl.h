#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceService.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppComponent.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Qo::Tarvel::Base {

// The service's names, created at static initialisation just before its registrar.
namespace AgeCompliance {
extern const std::string COMPONENT_ID;
extern const std::string KEY_COUNTRY;
extern const std::string KEY_MIN_LEGAL_REG_AGE;
extern const std::string KEY_BIRTHDATE;
extern const std::string KEY_GEO_AGE_REQUIREMENTS;
extern const std::string KEY_TIME_RETRIEVED;
extern const std::string PATH_GEO_AGE_REQUIREMENTS;
} // namespace AgeCompliance

// Owned by a shared pointer (the registry's): replies that arrive later hold
// it only weakly.
class TarvelCppAgeComplianceImpl : public TarvelCppAgeComplianceService,
                                   public BaseInternal::TarvelCppComponent,
                                   public std::enable_shared_from_this<TarvelCppAgeComplianceImpl> {
public:
    // The birthdate value that means "none set".
    static constexpr time_t NO_BIRTHDATE = INT32_MIN;
    // Requirements count for decisions for this long after they were fetched.
    static constexpr int64_t REQUIREMENTS_LIFETIME = 86400;
    static constexpr char DOB_NOTIFICATION[] = "tarvel.notification.ageCompliance.dobUpdate";

    void setup() override;
    void restore() override;
    // What the service read (the requirements, the birthdate) belongs to the
    // core it ran in: the one component serves every core of the process, and
    // a core set up again reads them afresh from its persistence and the
    // network.
    void teardown() override;

    void setBirthdate(time_t birthdate) override;
    time_t getBirthdate() override;
    void checkCompliance(CheckComplianceCallback callback) override;
    void checkCompliance(time_t birthdate, CheckComplianceCallback callback) override;
    void requestRequirements(RequestRequirementsCallback callback) override;
    ComplianceStatus getComplianceStatus() const override;
    bool isGameChildDirected() const override;
    bool isBirthdateCOPPACompliant(time_t birthdate) override;
    void checkAgeCompliance(std::weak_ptr<CheckAgeCallback> callback) override;
    void checkAgeComplianceWithBirthdate(time_t birthdate, std::weak_ptr<CheckAgeCallback> callback) override;

    // True when birthdate is at or before now minus minAge years on the UTC
    // calendar; false without a birthdate or when that year leaves the calendar.
    static bool isCompliant(time_t birthdate, uint64_t minAge);
    // Null when value is an object with a text "country" and an unsigned "minLegalRegAge".
    static TarvelCppError isInvalidRequirements(const Json::Value& value);

private:
    using UpdateRequirementsCallback = std::function<void(const TarvelCppError& error)>;

    bool isCompliant(time_t birthdate) const;
    bool holdsCurrentRequirements() const;
    void updateRequirements(UpdateRequirementsCallback callback);
    void refreshRequirements(UpdateRequirementsCallback callback);
    void onRequirementsReply(const struct TarvelCppHttpResponse& response, const UpdateRequirementsCallback& callback);
    void saveRequirementsToPersistence();
    void loadRequirementsFromPersistence();
    void storeBirthdate(time_t birthdate, bool persist);
    static void deliver(const std::weak_ptr<CheckAgeCallback>& callback, bool compliant, const TarvelCppError& error);

    time_t birthdate = NO_BIRTHDATE;
    bool gameChildDirected = true;
    time_t timeRetrieved = 0;
    Json::Value requirements;
    mutable std::recursive_mutex mutex;
};

} // namespace Qo::Tarvel::Base
