#include "game/services/GDPRUtils.h"

#include "game/services/RootViewController.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceService.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"

namespace Vilo {

namespace {

// The requirements' fetch and its failures (an offline network's) are the
// service's working.
void LogRequirements(const std::string& text) {
    hostkit::log::Write(hostkit::log::Stream::Out, text, hostkit::log::Level::Info);
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsTwoLetterCode(const std::string& text) { return text.size() == 2 && IsAsciiLetter(text[0]) && IsAsciiLetter(text[1]); }

// The answer's country code, or why the answer does not count.
struct RequirementsAnswer {
    std::string countryCode;
    std::string failure; // empty when the answer counts
};

RequirementsAnswer ReadRequirementsAnswer(const Qo::Tarvel::Json::Value& requirements,
                                          const Qo::Tarvel::Base::TarvelCppError& error) {
    if (!error.isNull()) return {"", error.getReason()};
    const bool hasText =
        requirements.isObject() && requirements.isMember("country") && requirements["country"].isString();
    const std::string country = hasText ? requirements["country"].asString() : std::string();
    if (!IsTwoLetterCode(country)) return {"", "the answer holds no two-letter \"country\""};
    return {country, ""};
}

} // namespace

GDPRUtils* GDPRUtils::GetInstance() {
    static const std::shared_ptr<GDPRUtils> instance = std::make_shared<GDPRUtils>();
    return instance.get();
}

void GDPRUtils::FetchLocationRequirements() {
    // Before the SDK is set up (at launch) its components cannot be asked;
    // a later call tries again.
    std::shared_ptr<TarvelBaseCore> core = TarvelBaseCore::getInstance();
    if (core == nullptr || !core->isActive()) return;
    if (!Qo::Tarvel::Base::VeltraEnvironment::getComponent().isDataAvailable()) return;
    if (mRequestSent) return;
    std::shared_ptr<Qo::Tarvel::Base::TarvelCppAgeComplianceService> service =
        Qo::Tarvel::Base::TarvelCppAgeComplianceService::getService();
    if (!service) return;
    // The service may answer on one of its threads, or at once: the answer is
    // read there and applied on the main thread.
    service->requestRequirements([weak = weak_from_this()](const Qo::Tarvel::Json::Value& requirements,
                                                           const Qo::Tarvel::Base::TarvelCppError& error) {
        RequirementsAnswer answer = ReadRequirementsAnswer(requirements, error);
        hostkit::dispatch::Main().Async([weak, answer = std::move(answer)] {
            if (std::shared_ptr<GDPRUtils> self = weak.lock()) self->ApplyAnswer(answer.countryCode, answer.failure);
        });
    });
    mRequestSent = true;
}

void GDPRUtils::ApplyAnswer(const std::string& countryCode, const std::string& failure) {
    if (!failure.empty()) {
        LogRequirements("Tarvel::requestRequirements() failed with error: " + failure);
        mFetchPending = true;
        return;
    }
    mCountryCode = countryCode;
    LogRequirements("Tarvel::requestRequirements() fetched, country code: " + mCountryCode);
    mFetchPending = false;
    mRequirementsFetched.store(true, std::memory_order_release);
}

std::string GDPRUtils::GetDeviceLocale() const {
    if (IsLocationRequirementsFetched() && !mCountryCode.empty()) return mCountryCode;
    return getCountryCode();
}

} // namespace Vilo
