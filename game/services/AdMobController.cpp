#include "game/services/AdMobController.h"

#include <algorithm>

#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/services/Qv3AdBannerController.h"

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

void AdMobController::Update() {
    if (mPendingReward < 0) return;
    const bool granted = mPendingReward == 1;
    mPendingReward = -1;
    if (!granted || gApp == nullptr || gApp->mBoard == nullptr) return;
    gApp->AwardBonusTime(30);
    // The board's continue: its continue-reset hook, then the game is saved.
    if (Board* board = gApp->mBoard) {
        board->ContinueReset();
        board->SaveGame(false);
    }
    gApp->GoBackToGame();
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
    mLastRewardedPlacement = placement != nullptr ? placement : "";
    return mRewardedVideoReady;
}

void AdMobController::ResumeSSRewardedVideo(bool granted) { mPendingReward = granted ? 1 : 0; }

const double* AdMobController::GetTimers(int& count) {
    count = kTimerCount;
    return mTimers;
}

void AdMobController::RestoreTimers(const double* timers, const int& count) {
    if (timers == nullptr) return;
    std::copy(timers, timers + std::clamp(count, 0, kTimerCount), mTimers);
}

} // namespace Vilo
