/*
 * Sits between the game and the services' ads module, in both directions. Requests from the game
 * are logged, checked and passed to whatever module the source returns at that moment; without a
 * module a query answers false and a load or show does nothing. Events come back through
 * OnPlacementEvent, which picks a handler by status text, and the handlers update the showing
 * flags, the shared retry counter, the game's two controllers and the IronSource hooks. Create
 * must run before GetInstance gives anything but null. A closed or refused interstitial leads back
 * into LoadAd, so the next one is fetched without the game asking.
 */
#include "game/services/AdsModule.h"

#include <strings.h>

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/services/AdMobController.h"
#include "game/services/SuperSonicController.h"
#include "game/services/Wendrel.h"
#include "game/services/pellin/PellinIronSourceNativeAdManager.h"
#include "hostkit/log/Log.h"
#include "platforms/common/ulqcentralservices/src/interfaces.h"

namespace Ostrel {

int32_t AdsModule::sRetries = MAX_RETRIES;

namespace {

// The holder is built on first use and stays empty until Create fills it, so GetInstance may be
// called at any time.
std::unique_ptr<AdsModule>& Instance() {
    static std::unique_ptr<AdsModule> instance;
    return instance;
}

// The facade's printed lines (standard output): its working, at info level.
template <class... Args>
void Print(const char* format, Args... args) {
    // The format is printf-style, so strings go in as char pointers; callers use c_str() for
    // std::string and Text() for pointers that may be null.
    hostkit::log::Write(hostkit::log::Stream::Out, Vilo::StrFormat(format, args...), hostkit::log::Level::Info);
}

using IronSourceAds = Tandrel::ServicePlatform::PellinIronSourceNativeAdManager;

// Passing a null pointer to %s is undefined, so log calls put their nullable arguments through
// here.
const char* Text(const char* text) { return text != nullptr ? text : "(null)"; }
const char* YesNo(bool value) { return value ? "true" : "false"; }

// The application's controllers; null before the shell has made them (it
// does after the consent flow), so an early event is only logged.
Vilo::SuperSonicController* RewardedVideoController() {
    return Vilo::gApp != nullptr ? Vilo::gApp->mRewardedVideoController.get() : nullptr;
}
Vilo::AdMobController* AdController() {
    return Vilo::gApp != nullptr ? Vilo::gApp->mAdController.get() : nullptr;
}

} // namespace

void AdsModule::Create() {
    // A second call keeps the first instance, with its source, custom properties and showing
    // flags.
    if (Instance() != nullptr) return;
    Instance() = std::make_unique<AdsModule>();
    Instance()->SetModuleSource(HubModule);
}

std::shared_ptr<ulqads::IAdvertising> AdsModule::HubModule() { return wendrel::Wendrel::getInstance().ads(); }

AdsModule* AdsModule::GetInstance() { return Instance().get(); }

std::shared_ptr<ulqads::IAdvertising> AdsModule::Module() const {
    // The source is asked on every call and the result is not kept, so a module that appears later
    // is picked up by the next request. Callers hold the returned shared pointer in a local while
    // they use it.
    return mModuleSource ? mModuleSource() : nullptr;
}

bool AdsModule::IsLoaded(const char* adType, const char* adUnit) {
    const auto module = Module();
    return module != nullptr && module->isLoaded(adType, adUnit, {});
}

void AdsModule::Initialize(const char* adType, const char* adUnit) {
    Print("AdsModule::Initialize: adType=%s, adUnit=%s", Text(adType), Text(adUnit));
    // The null test comes first because strcasecmp would read through the pointer. Case is
    // ignored, so "FFFFFFFF" is skipped as well.
    if (adUnit == nullptr || strcasecmp(adUnit, "ffffffff") == 0) return;
    LoadAd(adType, adUnit);
}

void AdsModule::LoadAd(const char* adType, const char* adUnit) {
    Print("AdsModule::LoadAd: adType=%s, adUnit=%s", Text(adType), Text(adUnit));
    // This must stay ahead of the std::string built from adType below, which may not be made from
    // null.
    if (adType == nullptr || adUnit == nullptr) return;
    const auto module = Module();
    // The order matters: gApp is tested before it is used for the network check. A request dropped
    // here is not queued; the caller has to ask again.
    if (module == nullptr || Vilo::gApp == nullptr || !Vilo::gApp->IsNetworkAvailable()) return;
    // The std::string makes this a comparison of text, not of pointers. Only interstitials are
    // held back when one is already loaded; other types go straight to the module.
    if (std::string(adType) == kInterstitialType && module->isLoaded(kInterstitialType, kInterstitialUnit, {}))
        return;
    module->load(adType, adUnit, {});
}

bool AdsModule::GetAdsAvailable() {
    const bool available = IsLoaded(kRewardedVideoType, kRewardedVideoUnit);
    Print("AdsModule::GetAdsAvailable: isAvailable=%s", YesNo(available));
    return available;
}

bool AdsModule::GetInterstitialAvailable() { return IsLoaded(kInterstitialType, kInterstitialUnit); }

bool AdsModule::GetOfferwallAvailable() { return IsLoaded(kOfferwallType, kOfferwallUnit); }

void AdsModule::ShowMovie(const char* adType, const char* adUnit) {
    Print("AdsModule::ShowMovie: adType=%s, adUnit=%s", Text(adType), Text(adUnit));
    // The showing flags are not set here. They follow the module's showStarted event, so they stay
    // unchanged between this request and that event.
    if (adType == nullptr || adUnit == nullptr) return;
    if (const auto module = Module()) module->show(adType, adUnit, {});
}

void AdsModule::ShowOfferwall() {
    if (const auto module = Module()) module->show(kOfferwallType, kOfferwallUnit, {});
}

void AdsModule::SetCustomProperty(const char* key, const ulqanalytics::Value& value) {
    Print("AdsModule::SetCustomProperty: key=%s\n", Text(key));
    if (key == nullptr) return;
    // The value is kept even when there is no analytics module yet. Since the whole map is sent
    // each time, a later call made once the module exists also delivers the earlier values.
    customProperties.insert_or_assign(key, value);
    if (auto analytics = wendrel::Wendrel::getInstance().analytics()) analytics->setCustomProperties(customProperties);
}

namespace {

// Stores one value in the central services' profile.
void UpdateProfile(ulqcentralservices::UpdateValueInput record) {
    if (auto services = wendrel::Wendrel::getInstance().centralServices())
        services->profileService().updateValue(record);
}

} // namespace

// Sent as decimal text with the type name "int": 5000000000 goes out as "5000000000", where 32
// bits would leave 705032704.
void AdsModule::SetInstallTimestamp(long long timestamp) {
    // The SDK's 64-bit helper passes through 32 bits; the text keeps all 64.
    UpdateProfile(
        ulqcentralservices::UpdateValueInput("game_Install_timestamp").setVal("int", std::to_string(timestamp)));
}

void AdsModule::SetIsSpender(bool spender) {
    UpdateProfile(ulqcentralservices::UpdateValueInput("is_spender").valBool(spender));
}

void AdsModule::ResetRetries() { sRetries = MAX_RETRIES; }

void AdsModule::OnVideoAdError(const char* adType, const char* message) {
    Print("AdsModule::OnVideoAdError: %s", Text(message));
    // A null type becomes an empty string, which matches neither branch, so such an error is only
    // logged.
    const std::string type = adType != nullptr ? adType : "";
    if (type == kInterstitialType) {
        interstitialShowing = false;
        // The hook gets an empty message in place of null. The rewarded branch has no such call:
        // the load handlers tell the video controller themselves, and a refused show reaches it
        // through OnShowFinished.
        IronSourceAds::OnNotifyAdFailedHook(message != nullptr ? message : "");
    } else if (type == kRewardedVideoType) {
        rewardedShowing = false;
    }
}

void AdsModule::OnPlacementEvent(const ulqads::PlacementEvent& event) {
    Print("AdvertisingListener::onPlacementEvent: evt.advertisementType=%s, evt.status=%s, evt.error=%s, "
                "evt.error.message=%s",
                event.advertisementType.c_str(), event.status.c_str(), YesNo(event.error.isError),
                event.error.isError ? event.error.message.c_str() : "");
    // Statuses are matched by exact text; any other status is logged above and then ignored.
    if (event.status == "loadStarted") OnLoadStarted(event);
    else if (event.status == "loadFinished") OnLoadFinished(event);
    else if (event.status == "showStarted") OnShowStarted(event);
    else if (event.status == "showFinished") OnShowFinished(event.advertisementType, true);
}

void AdsModule::OnLoadStarted(const ulqads::PlacementEvent& event) {
    const bool rewarded = event.advertisementType == kRewardedVideoType;
    // Null stands for two cases, an ad that is no rewarded video and a controller not made yet, so
    // the one null check below covers both.
    Vilo::SuperSonicController* videos = rewarded ? RewardedVideoController() : nullptr;
    if (!event.error.isError) {
        Print("AdsModule::OnVideoAdRequested");
        if (videos != nullptr) videos->OnVideoAdRequested();
        return;
    }
    // A load that fails at its start is always reported and leaves sRetries alone; only failures
    // in OnLoadFinished use up the budget.
    Print("AdsModule::OnVideoInitLoadFail: adType = %s", event.advertisementType.c_str());
    if (videos != nullptr) videos->OnVideoInitLoadFail();
    OnVideoAdError(event.advertisementType.c_str(), event.error.message.c_str());
}

// Failures are counted across all ad types together. From 3, the first failure leaves 2 and is
// reported, the second leaves 1 and is reported, the third leaves 0 and returns silently, and the
// fourth leaves -1 and is reported again. A successful load of any type puts the counter back to
// 3.
void AdsModule::OnLoadFinished(const ulqads::PlacementEvent& event) {
    const bool rewarded = event.advertisementType == kRewardedVideoType;
    Vilo::SuperSonicController* videos = rewarded ? RewardedVideoController() : nullptr;
    if (!event.error.isError) {
        sRetries = MAX_RETRIES;
        Print("AdsModule::OnVideoAdLoaded: adType=%s", event.advertisementType.c_str());
        if (event.advertisementType == kInterstitialType) IronSourceAds::OnNotifyAdLoadedHook();
        if (videos != nullptr) videos->OnVideoAdLoaded();
        return;
    }
    // The failure that uses up the budget goes unreported; those after it
    // are reported again until a load succeeds.
    if (--sRetries == 0) return;
    Print("AdsModule::OnVideoLoadFail: adType = %s", event.advertisementType.c_str());
    if (videos != nullptr) videos->OnVideoLoadFail();
    OnVideoAdError(event.advertisementType.c_str(), event.error.message.c_str());
}

void AdsModule::OnShowStarted(const ulqads::PlacementEvent& event) {
    // A refused show comes as a start with an error and no finish: it is a
    // failure that ends the show at once, or the game would wait for it for good.
    if (event.error.isError) {
        // For an interstitial this sends the failed hook and clears the flag; the next call, with
        // shown false, leaves out the closed hook but still completes the show for the game. A
        // rewarded video's controller hears OnVideoAdClosed without an OnVideoAdStarted before it.
        OnVideoAdError(event.advertisementType.c_str(), event.error.message.c_str());
        OnShowFinished(event.advertisementType, false);
        return;
    }
    Print("AdsModule::OnVideoAdStarted");
    if (event.advertisementType == kInterstitialType) {
        IronSourceAds::OnNotifyAdOpenedHook();
        interstitialShowing = true;
    } else if (event.advertisementType == kRewardedVideoType) {
        rewardedShowing = true;
        if (Vilo::SuperSonicController* videos = RewardedVideoController()) videos->OnVideoAdStarted();
    }
}

// Ends a show for both outcomes. Only interstitials are loaded again here; other types than the
// two below, such as the offer wall, are just logged.
void AdsModule::OnShowFinished(const std::string& type, bool shown) {
    Print("AdsModule::OnVideoAdClosed: adType=%s", type.c_str());
    if (type == kInterstitialType) {
        if (shown) IronSourceAds::OnNotifyAdClosedHook();
        // The controller is told before the flag is cleared, so after a normal show code run from
        // InterstitialComplete still sees interstitialShowing as true.
        if (Vilo::AdMobController* ads = AdController()) ads->InterstitialComplete(shown);
        interstitialShowing = false;
        LoadAd(kInterstitialType, kInterstitialUnit);
    } else if (type == kRewardedVideoType) {
        rewardedShowing = false;
        if (Vilo::SuperSonicController* videos = RewardedVideoController()) videos->OnVideoAdClosed();
    }
}

void AdsModule::OnRewardReceived(const ulqads::Reward& reward) {
    Print("AdsModule::OnVideoAdRewarded: %s (%d)", reward.advertisementType.c_str(),
                static_cast<int>(reward.amount));
    // Rewards of other types, the offer wall's included, are logged but never reach the video
    // controller.
    if (reward.advertisementType != kRewardedVideoType) return;
    if (Vilo::SuperSonicController* videos = RewardedVideoController())
        videos->OnVideoAdRewarded(reward.placement.c_str(), static_cast<int>(reward.amount));
}

} // namespace Ostrel
