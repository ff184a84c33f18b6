#include "game/services/ConsentCallback.h"

#include <thread>

#include "game/app/Qv3App.h"
#include "game/player/Profile.h"
#include "game/services/AdMobController.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/WendrelWrapper.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"

namespace Ostrel {

namespace {

void LogConsent(const std::string& text) {
    hostkit::log::Write(hostkit::log::Stream::Out, text, hostkit::log::Level::Info);
}

// The answer in the wrapper copied to the application's age and the current
// profile's three privacy flags. The cross-promotion component, once started
// with the targeted-marketing choice, follows a later answer at once.
void ApplyToGame(const WendrelWrapper& wrapper) {
    Vilo::Qv3App* app = Vilo::gApp;
    if (app == nullptr) return;
    app->mPlayerAge = wrapper.mUnderAge ? 10 : 40;
    if (Vilo::Profile* profile = app->mProfile) {
        profile->mUsageSharing = wrapper.mUsageSharing;
        profile->mPartnerMarketing = wrapper.mTargetedAds;
        profile->mPublisherMarketing = wrapper.mInternalTargetedAds;
        Vilo::Qv3App::UpdateAboutMenu();
    }
    Vilo::PellinManager::SetTargetedMarketing(wrapper.mTargetedAds);
}

// A real answer's effects, on the main thread; the done flag comes last.
void ApplyAnswer(const ulqcentralservices::IConsent::ConsentUpdateResult& result) {
    WendrelWrapper* wrapper = WendrelWrapper::GetInstance();
    if (wrapper == nullptr) return;
    const bool ads = result.status.behavioralAdsAccepted;
    // The first real answer after the restrictive default also settles the
    // age compliance, which the default left open.
    const bool replacesDefault = wrapper->IsConsentDefaulted() && !wrapper->IsConsentFlowDone();
    wrapper->mUnderAge = result.status.underAge;
    wrapper->mTargetedAds = ads; // the module keeps the second targeted-ads flag equal to ads
    wrapper->mAttAccepted = result.status.attAccepted;
    // A flow that failed (its form's page did not load) asked nothing.
    wrapper->mAgeAsked = result.ageGateApplies && result.error.empty();
    wrapper->mInternalTargetedAds = wrapper->GetCustomProperty("internalTargetedAds");
    wrapper->mUsageSharing = wrapper->GetCustomProperty("usageSharing");
    ApplyToGame(*wrapper);
    if (Vilo::Qv3App* app = Vilo::gApp) {
        app->InitSDKAfterAgeConfirmation();
        if (replacesDefault) {
            if (app->mAdController) app->mAdController->SetAgeVerified(app->mAgeCompliant);
            Vilo::PellinManager::SetAgeVerified(app->mAgeCompliant);
        }
    }
    wrapper->mConsentFlowDone.store(true, std::memory_order_release);
    wrapper->mConsentFormOpen.store(false, std::memory_order_release);
    LogConsent("[ConsentCallback]: onConsentUpdate " + result.where + " ,  (behavioralAdsAccepted: " +
               (ads ? "true" : "false") + "\n");
}

} // namespace

void ConsentCallback::onShowConsent(const ulqcentralservices::IConsent::ShowConsentResult& result) {
    // Until the form's answer is applied the game does not ask the age itself.
    if (result.event == "showStarted")
        if (WendrelWrapper* wrapper = WendrelWrapper::GetInstance())
            wrapper->mConsentFormOpen.store(true, std::memory_order_release);
    if (!result.error.empty())
        LogConsent("[ConsentCallback]: onShowConsent  error=" + result.error + ", " + result.event + " \n");
    else
        LogConsent("[ConsentCallback]: onShowConsent " + result.event + "\n");
}

void ConsentCallback::onConsentUpdate(const ulqcentralservices::IConsent::ConsentUpdateResult& result) {
    if (WendrelWrapper::IsMainThread())
        ApplyAnswer(result);
    else
        hostkit::runloop::RunLoop::Main().Post([result] { ApplyAnswer(result); });
}

void ReportRestrictiveConsent() {
    WendrelWrapper* wrapper = WendrelWrapper::GetInstance();
    if (wrapper != nullptr && wrapper->IsConsentFlowDone()) return; // a real answer stands
    LogConsent("No consent answer: going on as under age, without ad consent or tracking\n");
    if (wrapper != nullptr) {
        wrapper->mUnderAge = true;
        wrapper->mTargetedAds = wrapper->mAttAccepted = wrapper->mInternalTargetedAds = wrapper->mUsageSharing = false;
        wrapper->mConsentDefaulted.store(true, std::memory_order_release);
        ApplyToGame(*wrapper);
    }
    if (Vilo::Qv3App* app = Vilo::gApp) {
        if (wrapper == nullptr) app->mPlayerAge = 10;
        app->mAgeCompliant = false;
    }
}

} // namespace Ostrel
