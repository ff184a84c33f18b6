#include "game/services/AdMobController.h"

#include <algorithm>
#include <netinet/in.h>
#include <utility>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/http/CoreFoundationHttpDriver.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/player/Profile.h"
#include "game/player/Qv3Metrics.h"
#include "game/services/Qv3AdBannerController.h"
#include "game/services/SuperSonicController.h"
#include "game/ui/Qv3Button.h"
#include "hostkit/net/Net.h"

namespace Vilo {

std::unique_ptr<Qv3AdBannerController> gBannerController;

AdMobController::AdMobController() {
    if (gBannerController != nullptr) return;
    gBannerController = std::make_unique<Qv3AdBannerController>();
    gBannerController->ageVerified = false;
    gBannerController->userConsent = true;
}

AdMobController::~AdMobController() { gBannerController.reset(); }

void AdMobController::SetAgeVerified(bool verified) {
    mAgeVerified = verified;
    if (gBannerController != nullptr) gBannerController->ageVerified = verified;
}

void AdMobController::SetUserConsent(bool consent) {
    mUserConsent = consent;
    if (gBannerController != nullptr) gBannerController->userConsent = consent;
}

void AdMobController::DisableAd(bool disable) {
    mAdsDisabled = disable;
    if (gBannerController != nullptr) gBannerController->disabled = disable;
}

namespace {

constexpr int kZen = 1;
constexpr int kPauseMenuSlot = 7;
constexpr Qv3ButtonType kPauseTopButtonStyle = static_cast<Qv3ButtonType>(19);

// Back in the game after a video, with the music on and both boost flags cleared.
void ResumeGameAndMusic() {
    gApp->GoBackToGame();
    gApp->ForceEnableMusic();
    if (gApp->mMusicInterface != nullptr) gApp->mMusicInterface->ResumeAllMusic();
    gApp->mMusicResumable = true;
    gApp->mToolVideoAd = gApp->mSuperToolVideoAd = false;
}

} // namespace

bool AdMobController::IsEligibleForContinue() {
    sockaddr_in any{};
    any.sin_family = AF_INET;
    const auto reachability = hostkit::net::Reachability::ForAddress(reinterpret_cast<const sockaddr*>(&any));
    uint32_t flags = 0;
    return reachability != nullptr && reachability->GetFlags(flags) &&
           CoreFoundationHttpDriver::StatusForFlags(flags) != 0;
}

void AdMobController::Update() {
    if (mPendingReward >= 0) {
        const bool rewarded = mPendingReward == 1;
        mPendingReward = -1;
        dismissAd(rewarded);
        mAdShowing = false;
    }
    if (mInterstitialDone) {
        mInterstitialDone = false;
        if (InterstitialCallback callback = std::exchange(mCallback, nullptr)) callback(mInterstitialResult);
        mAdShowing = false;
    }
}

void AdMobController::InterstitialComplete(bool shown) {
    mInterstitialDone = true;
    mInterstitialResult = shown;
    if (gApp != nullptr) gApp->AddCrashlyticsCustomKey("Interstitial", "End");
}

void AdMobController::PrerollInterstitial(const std::string& placement, InterstitialCallback callback) {
    mCurrentPlacement = placement;
    mCallback = callback;
}

bool AdMobController::ShowInterstitial(const std::string& position, const std::string& nextPosition,
                                       InterstitialCallback callback) {
    if (mInterstitialReady && !mAdsDisabled && mCurrentPlacement == position) {
        mCallback = callback;
        mInterstitialReady = false;
        return true;
    }
    PrerollInterstitial(nextPosition, callback);
    return false;
}

void AdMobController::ShowBanner(int seconds) {
    mBannerShown = mBannerExists = true;
    if (gBannerController != nullptr) gBannerController->showBanner(seconds);
}

void AdMobController::ShowBanners() {
    mBannerShown = mBannerExists = true;
    if (gBannerController != nullptr) gBannerController->show();
}

void AdMobController::HideBanner() {
    mBannerShown = false;
    if (gBannerController != nullptr) gBannerController->hide();
}

void AdMobController::DismissBanner() {
    mBannerShown = false;
    if (gBannerController != nullptr) gBannerController->dismissBanner();
}

void AdMobController::DestroyBanner() {
    mBannerShown = mBannerExists = false;
    if (gBannerController != nullptr) gBannerController->destroyBanners();
}

void AdMobController::StartTimer(ADMobTimerId timer, int seconds) {
    mTimerSeconds[timer] = seconds;
    mRunningTimer = timer;
    if (timer >= 0 && timer < kTimerCount) mTimers[timer] = seconds;
}

bool AdMobController::ShowSSRewardedVideo(const char* placement) {
    if (gApp == nullptr || gApp->mRewardedVideoController == nullptr) return false;
    const std::string name = placement != nullptr ? placement : "";
    gApp->mRewardedVideoPlacement = name;
    if (name == "InGame_Boost") gApp->mRewardName = "GameBoost";
    else if (name == "GameOver_Boost") gApp->mRewardName = "GameEndBoost";
    if (!gApp->mRewardedVideoController->IsRVAdAvailable()) return false;
    mAdShowing = true;
    gApp->AddCrashlyticsCustomKey("VideoAD", "Begin");
    gApp->mRewardedVideoController->showRewardedVideo(name.c_str());
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->pauseTheGame();
    if (gApp->mMusicInterface != nullptr) gApp->mMusicInterface->PauseAllMusic();
    gApp->mMusicResumable = false;
    return true;
}

void AdMobController::ResumeSSRewardedVideo(bool granted) {
    mPendingReward = granted ? 1 : 0;
    // Frames, and with them Update, run again; in the background they
    // resume when the application becomes active.
    ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
    if (delegate != nullptr && delegate->appDriver() != nullptr && !delegate->appDriver()->mInBackground)
        delegate->resumeTheGame();
}

void AdMobController::dismissAd(bool rewarded) {
    if (gApp == nullptr) return;
    gApp->AddCrashlyticsCustomKey("VideoAD", "End");
    Board* board = gApp->mBoardGameMode == gApp->mGameMode ? gApp->mBoard : nullptr;
    Profile* profile = gApp->mProfile;
    const int mode = gApp->mGameMode;
    if (gApp->mToolVideoAd || gApp->mSuperToolVideoAd) {
        if (rewarded && profile != nullptr) {
            if (gApp->mToolVideoAd) {
                profile->AddToolCharges(mode, 1);
            } else {
                profile->AddSuperToolCharges(mode, 1);
                profile->SuperAdUsed();
            }
            if (board != nullptr) board->UpdateToolCharges();
        }
    } else {
        static const char* const kContinueNames[] = {"ClassicContinue", nullptr, "DMContinue", "ButterflyContinue",
                                                     "LightningContinue"};
        if (mode >= 0 && mode < 5 && kContinueNames[mode] != nullptr && gApp->mMetrics != nullptr)
            gApp->mMetrics->ReportUIBehavior(kContinueNames[mode], "Ads", rewarded ? "0" : "1");
        if (auto* pause = gApp->mInterfaceWidgets[kPauseMenuSlot]) pause->SetTopButtonType(kPauseTopButtonStyle);
        if (rewarded) gApp->AwardBonusTime(30);
        if (board != nullptr) board->Continue();
        if (!rewarded) {
            ResumeGameAndMusic();
            // Without the reward the game ends, except in Zen, which has no end.
            if (board != nullptr && mode != kZen) board->_GameOver(true, true);
            return;
        }
    }
    ResumeGameAndMusic();
}

const double* AdMobController::GetTimers(int& count) {
    count = kTimerCount;
    return mTimers;
}

void AdMobController::RestoreTimers(const double* timers, const int& count) {
    if (timers == nullptr) return;
    std::copy(timers, timers + std::clamp(count, 0, kTimerCount), mTimers);
}

} // namespace Vilo
