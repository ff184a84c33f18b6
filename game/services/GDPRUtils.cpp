#include "game/services/GDPRUtils.h"

#include "game/services/RootViewController.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceService.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"

#include <cctype>

namespace Vilo {

namespace {

void Log(const std::string& text) { hostkit::log::Write(hostkit::log::Stream::Out, text); }

bool IsTwoLetterCode(const std::string& text) {
    return text.size() == 2 && std::isalpha(static_cast<unsigned char>(text[0])) &&
           std::isalpha(static_cast<unsigned char>(text[1]));
}

// The answer's country code, or why the answer does not count.
struct Answer {
    std::string countryCode;
    std::string failure; // empty when the answer counts
};

Answer ReadAnswer(const Qo::Tarvel::Json::Value& requirements, const Qo::Tarvel::Base::TarvelCppError& error) {
    if (!error.isNull()) return {"", error.getReason()};
    const bool hasText = requirements.isObject() && requirements.isMember("country") && requirements["country"].isString();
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
        Answer answer = ReadAnswer(requirements, error);
        hostkit::dispatch::Main().Async([weak, answer = std::move(answer)] {
            if (std::shared_ptr<GDPRUtils> self = weak.lock()) self->ApplyAnswer(answer.countryCode, answer.failure);
        });
    });
    mRequestSent = true;
}

void GDPRUtils::ApplyAnswer(const std::string& countryCode, const std::string& failure) {
    if (!failure.empty()) {
        Log("Tarvel::requestRequirements() failed with error: " + failure);
        mFetchPending = true;
        return;
    }
    mCountryCode = countryCode;
    Log("Tarvel::requestRequirements() fetched, country code: " + mCountryCode);
    mFetchPending = false;
    mRequirementsFetched.store(true, std::memory_order_release);
}

std::string GDPRUtils::GetDeviceLocale() const {
    if (IsLocationRequirementsFetched() && !mCountryCode.empty()) return mCountryCode;
    return getCountryCode();
}

} // namespace Vilo
