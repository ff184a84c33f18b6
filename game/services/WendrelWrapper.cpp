#include "game/services/WendrelWrapper.h"

#include <thread>

#include "framework/online/MetricsAnalytics.h"
#include "game/app/Qv3App.h"
#include "game/player/Profile.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"

namespace Ostrel {

namespace {

std::unique_ptr<WendrelWrapper> gWrapper;
ulqcentralservices::IUlqCentralServices* gServices = nullptr;
std::thread::id gMainThread = std::this_thread::get_id();

void Log(const std::string& text) { hostkit::log::Write(hostkit::log::Stream::Out, text); }

// Steps the consent update takes on the main thread's state.
void ApplyToGame(WendrelWrapper* wrapper) {
    Vilo::Qv3App* app = Vilo::gApp;
    if (app == nullptr) return;
    app->mPlayerAge = wrapper->mUnderAge ? 10 : 40;
    if (Vilo::Profile* profile = app->mProfile) {
        profile->mUsageSharing = wrapper->mUsageSharing;
        profile->mPartnerMarketing = wrapper->mTargetedAds;
        profile->mPublisherMarketing = wrapper->mInternalTargetedAds;
        Vilo::Qv3App::UpdateAboutMenu();
    }
    app->InitSDKAfterAgeConfirmation();
}

} // namespace

void ConsentCallback::onShowConsent(const ulqcentralservices::IConsent::ShowConsentResult& result) {
    if (!result.error.empty())
        Log("[ConsentCallback]: onShowConsent  error=" + result.error + ", " + result.event + " \n");
    else
        Log("[ConsentCallback]: onShowConsent " + result.event + "\n");
}

void ConsentCallback::onConsentUpdate(const ulqcentralservices::IConsent::ConsentUpdateResult& result) {
    WendrelWrapper* wrapper = WendrelWrapper::GetInstance();
    if (wrapper == nullptr) return;
    const bool ads = result.status.behavioralAdsAccepted;
    auto apply = [wrapper, result, ads] {
        wrapper->mUnderAge = result.status.underAge;
        wrapper->mTargetedAds = ads; // the module keeps the second targeted-ads flag equal to ads
        wrapper->mAttAccepted = result.status.attAccepted;
        wrapper->mInternalTargetedAds = wrapper->GetCustomProperty("internalTargetedAds");
        wrapper->mUsageSharing = wrapper->GetCustomProperty("usageSharing");
        ApplyToGame(wrapper);
        wrapper->mConsentFlowDone.store(true, std::memory_order_release);
        Log("[ConsentCallback]: onConsentUpdate " + result.where + " ,  (behavioralAdsAccepted: " +
            (ads ? "true" : "false") + "\n");
    };
    if (std::this_thread::get_id() == gMainThread)
        apply();
    else
        hostkit::runloop::RunLoop::Main().Post(apply);
}

WendrelWrapper::WendrelWrapper() {
    Vilo::SetMetricsEventHook([this](const std::string& name, const Vilo::MetricsEventParameters& parameters) {
        LogEvent(name, "", "", "", 0, 0, parameters);
    });
}

WendrelWrapper::~WendrelWrapper() { Vilo::SetMetricsEventHook(nullptr); }

void WendrelWrapper::LogEvent(const std::string& name, const std::string&, const std::string&, const std::string&,
                              int64_t, int64_t, const std::map<std::string, ulqanalytics::Value>& parameters) {
    Log("[WendrelWrapper]: LogEvent " + name + " (" + std::to_string(parameters.size()) + " parameters)\n");
}

void WendrelWrapper::LogInAppPurchaseInUSD(double price, const char* a, const char* b) {
    Log("[WendrelWrapper]: LogInAppPurchaseInUSD " + std::to_string(price) + " " + b + " " + a + "\n");
}

WendrelWrapper* WendrelWrapper::CreateInstance() {
    if (gWrapper == nullptr) gWrapper = std::make_unique<WendrelWrapper>();
    gMainThread = std::this_thread::get_id();
    return gWrapper.get();
}

void WendrelWrapper::DestroyInstance() { gWrapper.reset(); }

WendrelWrapper* WendrelWrapper::GetInstance() { return gWrapper.get(); }

void WendrelWrapper::SetCentralServices(ulqcentralservices::IUlqCentralServices* services) { gServices = services; }

void WendrelWrapper::ShowConsentFlow() { ShowFlow("launch"); }

void WendrelWrapper::ShowSettingsConsentFlow() { ShowFlow("settings"); }

void WendrelWrapper::ShowFlow(const std::string& where) {
    auto callback = std::make_shared<ConsentCallback>();
    if (gServices != nullptr) {
        ulqcentralservices::IConsent& consent = gServices->consent();
        consent.setCallback(callback);
        consent.show(where);
        return;
    }
    // No central services: the restrictive default (under age, nothing
    // granted) is reported on the main thread once the caller has returned,
    // so the game does not wait for an answer that cannot come. The host
    // setting "consent.withhold" keeps the answer back (the game then waits
    // at the loader, as it does for a flow the player has not finished).
    if (hostkit::settings::Get("consent.withhold", false)) return;
    hostkit::runloop::RunLoop::Main().Post([callback, where] {
        ulqcentralservices::IConsent::ConsentUpdateResult result;
        result.where = where;
        result.status.underAge = true;
        callback->onConsentUpdate(result);
    });
}

void WendrelWrapper::SetPrivacyStatus(int setting, bool value) {
    if (setting == 0)
        mCustomProperties["internalTargetedAds"] = value;
    else if (setting == 1)
        mCustomProperties["usageSharing"] = value;
}

bool WendrelWrapper::GetCustomProperty(const std::string& name) const {
    auto found = mCustomProperties.find(name);
    return found != mCustomProperties.end() && found->second;
}

} // namespace Ostrel
