/*
 * Bridges interstitials shown by the ads facade to a telemetry provider. CreateAd opens a
 * telemetry record, and the static hooks later find it through sInstance and report each lifecycle
 * event on it. The ads themselves hold no loading state: they forward to the AdsModule singleton
 * with fixed type and unit constants, so the parameters given to CreateAd reach telemetry only.
 */
#include "game/services/pellin/PellinIronSourceNativeAdManager.h"

#include <utility>

#include "game/app/Qv3AppTelemetry.h"
#include "game/services/AdsModule.h"
#include "game/services/pellin/CommonPellinDriver.h"
#include "hostkit/log/Log.h"

namespace Tandrel::ServicePlatform {

PellinIronSourceNativeAdManager* PellinIronSourceNativeAdManager::sInstance = nullptr;

PellinIronSourceNativeAdManager::PellinIronSourceNativeAdManager(const std::string&, bool, bool,
                                                                 Vilo::AdTelemetryProvider* provider,
                                                                 std::string visitPrefix)
    : mVisitPrefix(std::move(visitPrefix)), mTelemetryProvider(provider) {
    // The manager constructed last receives the hooks.
    sInstance = this;
}

PellinIronSourceNativeAdManager::~PellinIronSourceNativeAdManager() {
    // The comparison protects a newer manager: if B was made after A, destroying A leaves
    // sInstance pointing at B.
    if (sInstance == this) sInstance = nullptr;
}

std::shared_ptr<IAd> PellinIronSourceNativeAdManager::CreateAd(const std::map<std::string, std::string>& params) {
    const auto unit = params.find("adUnit");
    const auto placement = params.find("adPlacement");
    const auto id = params.find("id");
    // Returning here leaves the previous record current, so hooks keep reporting on the ad made
    // before.
    if (unit == params.end() || placement == params.end() || id == params.end())
        return std::make_shared<MarketingNullAd>();
    // Without a provider the ad is still created, but no record exists and the hooks have nothing
    // to report on. With one, the id is attached before the request is reported.
    if (mTelemetryProvider != nullptr) {
        mCurrentRecord = mTelemetryProvider->CreateAd(unit->second, placement->second, "Interstitial", mVisitPrefix);
        mTelemetryProvider->SetPellinID(mCurrentRecord, id->second);
        mTelemetryProvider->OnAdRequest(mCurrentRecord);
    }
    // Needs the manager to be owned by a shared_ptr already.
    return std::make_shared<IronSourceAd>(shared_from_this());
}

// The line is logged before any check, so a hook leaves a trace even when null comes back and
// nothing is reported. A non-null result guarantees both a record and a provider, which is why the
// hooks use them unchecked.
PellinIronSourceNativeAdManager* PellinIronSourceNativeAdManager::Reporting(const char* hook) {
    hostkit::log::Write(hostkit::log::Stream::Out, std::string("PellinIronSourceNativeAdManager::") + hook + "() called",
                        hostkit::log::Level::Info);
    PellinIronSourceNativeAdManager* manager = sInstance;
    return manager != nullptr && manager->mCurrentRecord && manager->mTelemetryProvider != nullptr ? manager
                                                                                                   : nullptr;
}

void PellinIronSourceNativeAdManager::OnNotifyAdLoadedHook() {
    if (auto* m = Reporting("OnNotifyAdLoadedHook")) m->mTelemetryProvider->OnAdLoaded(m->mCurrentRecord, "");
}

void PellinIronSourceNativeAdManager::OnNotifyAdOpenedHook() {
    if (auto* m = Reporting("OnNotifyAdOpenedHook")) m->mTelemetryProvider->OnAdOpened(m->mCurrentRecord);
}

void PellinIronSourceNativeAdManager::OnNotifyAdClosedHook() {
    if (auto* m = Reporting("OnNotifyAdClosedHook")) m->mTelemetryProvider->OnAdClosed(m->mCurrentRecord);
}

void PellinIronSourceNativeAdManager::OnNotifyAdFailedHook(const std::string& error) {
    if (auto* m = Reporting("OnNotifyAdFailedHook")) m->mTelemetryProvider->OnAdFailed(m->mCurrentRecord, error);
}

void IronSourceAd::LoadAd(std::function<void(bool)>) {
    // With no ads module the request is dropped without a word to the caller.
    if (Ostrel::AdsModule* ads = Ostrel::AdsModule::GetInstance())
        ads->LoadAd(Ostrel::kInterstitialType, Ostrel::kInterstitialUnit);
}

bool IronSourceAd::Show(std::function<void()>, std::function<void()>) {
    if (Ostrel::AdsModule* ads = Ostrel::AdsModule::GetInstance())
        ads->ShowMovie(Ostrel::kInterstitialType, Ostrel::kInterstitialUnit);
    return false;
}

// Asked afresh on each call rather than remembered, so all ads of this type give the same answer
// at a given moment; a missing module counts as not loaded.
bool IronSourceAd::IsAdLoaded() const {
    Ostrel::AdsModule* ads = Ostrel::AdsModule::GetInstance();
    return ads != nullptr && ads->GetInterstitialAvailable();
}

} // namespace Tandrel::ServicePlatform
