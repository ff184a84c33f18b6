// The static registrars of the portable components, in the SDK's order: the
// first one creates the SDK core before main. The age-compliance service's
// names are created right before its registrar.
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkServiceImpl.h"

namespace Qo::Tarvel::Base {
namespace {

const BaseInternal::TarvelCppComponentRegistrar<TarvelCppNetworkClientManager>
    networkClientManagerRegistrar("com.qo.tarvel.cpp.networkclientmanager");
const BaseInternal::TarvelCppComponentRegistrar<TarvelCppNetworkServiceImpl>
    networkServiceRegistrar("com.qo.tarvel.cpp.networkservice");

} // namespace

namespace AgeCompliance {
const std::string COMPONENT_ID = "com.qo.tarvel.cpp.agecomplianceservice";
const std::string KEY_COUNTRY = "country";
const std::string KEY_MIN_LEGAL_REG_AGE = "minLegalRegAge";
const std::string KEY_BIRTHDATE = "birthdate";
const std::string KEY_GEO_AGE_REQUIREMENTS = "geoAgeRequirements";
const std::string KEY_TIME_RETRIEVED = "timeRetrieved";
const std::string PATH_GEO_AGE_REQUIREMENTS = "/proxy/identity/geoagerequirements";
} // namespace AgeCompliance

namespace {

const BaseInternal::TarvelCppComponentRegistrar<TarvelCppAgeComplianceImpl>
    ageComplianceRegistrar(AgeCompliance::COMPONENT_ID);

} // namespace
} // namespace Qo::Tarvel::Base
