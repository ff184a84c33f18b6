/*
 * Passes the game's ad requests to the banner, interstitial, cross-promotion and rewarded-video
 * code and brings their results back into the game. Results are recorded when they arrive and
 * applied by the next Update, which runs the stored callback or hands out the reward. An
 * interstitial goes from PrerollInterstitial through ShowInterstitial to _adShown, whose
 * completion prerolls the following placement; mPlacement links these steps. The banner and
 * interstitial controllers are globals that may be null, so methods test them before use.
 */
#include "game/services/AdMobController.h"

#include <algorithm>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <utility>

#include "framework/online/GameCenter.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/http/CoreFoundationHttpDriver.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/player/Profile.h"
#include "game/player/Qv3Metrics.h"
#include "game/services/Qv3AdBannerController.h"
#include "game/services/Qv3InterstitialController.h"
#include "game/services/SuperSonicController.h"
#include "game/services/pellin/PellinManager.h"
#include "game/ui/Qv3Button.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"
#include "hostkit/net/Net.h"
#include "hostkit/ui/SystemPanel.h"

namespace Vilo {

std::unique_ptr<Qv3AdBannerController> gBannerController;
std::unique_ptr<Qv3InterstitialController> gInterstitialController;

// Controllers that already exist are left as they are, so a further ad controller does not reset
// their settings.
AdMobController::AdMobController() {
    if (gInterstitialController == nullptr) {
        gInterstitialController = std::make_unique<Qv3InterstitialController>();
        gInterstitialController->cid = "General Interstitial Controller";
    }
    if (gBannerController == nullptr) {
        gBannerController = std::make_unique<Qv3AdBannerController>();
        gBannerController->ageVerified = false;
        gBannerController->userConsent = true;
    }
}

AdMobController::~AdMobController() {
    // Both globals become null here, which turns later calls that go through them into no-ops.
    gInterstitialController.reset();
    gBannerController.reset();
}

void AdMobController::SetAgeVerified(bool verified) {
    mAgeVerified = verified;
    if (gBannerController != nullptr) gBannerController->ageVerified = verified;
}

void AdMobController::SetUserConsent(bool consent) {
    mUserConsent = consent;
    if (gBannerController != nullptr) gBannerController->userConsent = consent;
}

void AdMobController::DisableAd(bool disable) {
    if (gInterstitialController != nullptr) gInterstitialController->disabled = disable;
    if (gBannerController != nullptr) gBannerController->disabled = disable;
}

namespace {

constexpr int kZen = 1;
constexpr Qv3ButtonType kPauseTopButtonStyle = static_cast<Qv3ButtonType>(19);

// Back in the game after a video, with the music on and both boost flags cleared.
void ResumeGameAndMusic() {
    gApp->GoBackToGame();
    gApp->ForceEnableMusic();
    if (gApp->mMusicInterface != nullptr) gApp->mMusicInterface->ResumeAllMusic();
    gApp->mMusicResumable = true;
    // dismissAd reads these flags to tell a boost video from a continue, so they are cleared after
    // it has used them. A flag left set would make the next continue video count as a boost.
    gApp->mToolVideoAd = gApp->mSuperToolVideoAd = false;
}

} // namespace

bool AdMobController::IsEligibleForContinue() {
    sockaddr_in any{};
    // The all-zero address names no particular host, so the question is whether there is a route
    // to the network at all.
    any.sin_family = AF_INET;
    const auto reachability = hostkit::net::Reachability::ForAddress(reinterpret_cast<const sockaddr*>(&any));
    uint32_t flags = 0;
    // A missing reachability object or flags that cannot be read count as offline.
    return reachability != nullptr && reachability->GetFlags(flags) &&
           CoreFoundationHttpDriver::StatusForFlags(flags) != 0;
}

void AdMobController::Update() {
    if (mPendingReward >= 0) {
        const bool rewarded = mPendingReward == 1;
        // Taken out before the call, so that one video is applied once and a result recorded
        // during the call is kept for the next Update.
        mPendingReward = -1;
        dismissAd(rewarded);
        mAdShowing = false;
    }
    if (mInterstitialDone) {
        mInterstitialDone = false;
        // The member is emptied before the callback runs, so a callback that asks for another
        // interstitial can store a new one without losing it.
        if (InterstitialCallback callback = std::exchange(mOnInterstitialComplete, nullptr)) callback(mInterstitialResult);
        mAdShowing = false;
    }
}

void AdMobController::InterstitialComplete(bool result) {
    // A cross-promotion ad's close has already dismissed the controller's
    // screen (_adShown); the close is reported and the game resumed once.
    if (gInterstitialController != nullptr && gInterstitialController->fullScreen)
        gInterstitialController->interstitialDidDismissScreen(0);
    mInterstitialDone = true;
    mInterstitialResult = result;
    PellinManager::Dismiss();
    // ShowInterstitial has already moved mPlacement on. After a call for A with B as the next
    // placement, the close of A's ad prerolls B, and the next call finds its ad if it asks for B.
    PrerollInterstitial(mPlacement, nullptr);
    if (gApp != nullptr) gApp->AddCrashlyticsCustomKey("Interstitial", "End");
}

bool AdMobController::PrerollInterstitial(const std::string& placement, InterstitialLoadCallback onLoaded) {
    hostkit::log::Write(hostkit::log::Stream::System, " <PELLIN> Prerolling " + placement, hostkit::log::Level::Info);
    // ShowInterstitial compares against this name to decide whether the loaded ad fits the event.
    // The argument may be mPlacement itself, as in InterstitialComplete; assigning a string to
    // itself leaves it unchanged.
    mPlacement = placement;
    if (gApp != nullptr) {
        // The parameters are renewed ahead of each request, because the times since the last ad
        // and since the start have moved on.
        gApp->_SetPellinParams();
        _SetPellinVars();
        gApp->AddCrashlyticsCustomKey("Interstitial", ("Begin For" + placement).c_str());
    }
    // Without a callback the empty _pellinAdPreroll is passed, so Request gets a function in
    // either case.
    PellinManager::Request(placement.c_str(), onLoaded != nullptr ? onLoaded : _pellinAdPreroll);
    return true;
}

bool AdMobController::ShowInterstitial(const std::string& placement, const std::string& nextPlacement,
                                       InterstitialCallback onComplete) {
    hostkit::log::Write(hostkit::log::Stream::Out, "AdMobController::ShowInterstitial " + placement,
                        hostkit::log::Level::Info);
    bool disabled = false;
    {
        // The completion state is replaced and the switch read under the controllers' class lock.
        // The block ends the lock before an ad is shown or requested, so neither happens while it
        // is held.
        std::lock_guard<std::mutex> lock(Qv3InterstitialController::ClassLock());
        mInterstitialDone = false;
        mOnInterstitialComplete = onComplete;
        disabled = gInterstitialController != nullptr && gInterstitialController->disabled;
    }
    // Returns before mPlacement is touched, so an ad prerolled earlier can still serve the next
    // event that asks for it.
    if (disabled || PlatformSheetUp()) return false;
    // Both conditions are needed: an ad that is ready but was prerolled for another placement is
    // not shown for this one.
    if (placement == mPlacement && PellinManager::Ready()) {
        mAdShowing = true;
        // The controller hears of the ad before it opens; the matching call at its close is made
        // by _adShown.
        if (gInterstitialController != nullptr) gInterstitialController->interstitialWillPresentScreen();
        PellinManager::Show(_adShown);
        if (gApp != nullptr) gApp->mLastInterstitialTime = static_cast<int64_t>(hostkit::clock::WallSeconds());
        mAdShowing = true;
        mPlacement = nextPlacement;
        return true;
    }
    // Under a full-screen ad nothing is requested. An interstitial's close
    // prerolls the placement this event expects next: a game started under
    // the ad of PLAY AGAIN gets its end's ad, not the start's.
    if (!mAdShowing)
        PrerollInterstitial(nextPlacement, nullptr);
    else if (gInterstitialController != nullptr && gInterstitialController->fullScreen)
        mPlacement = nextPlacement;
    return false;
}

bool AdMobController::PlatformSheetUp() {
    return hostkit::ui::SystemPanel::TopShown() != nullptr || GameCenter_IsSignInUnderWay();
}

void AdMobController::_SetPellinVars() {
    if (gApp == nullptr) return;
    // Gives whole minutes, rounded down: 119 seconds become 1. A time ahead of the clock counts as
    // 0; without the limit the negative difference would turn into a huge number in the unsigned
    // cast.
    const auto minutesSince = [](int64_t then) {
        const int64_t now = static_cast<int64_t>(hostkit::clock::WallSeconds());
        return std::to_string(static_cast<unsigned long long>(std::max<int64_t>(now - then, 0) / 60));
    };
    PellinManager::SetParam("Consecutive_Games", std::to_string(gApp->mSameModeStreak).c_str());
    PellinManager::SetParam("Games_Per_Session", std::to_string(gApp->mGamesThisRun).c_str());
    const int64_t lastAd = gApp->mLastInterstitialTime;
    // Zero means that no interstitial time is recorded. Passing it to minutesSince would send the
    // whole wall time in minutes. The temporary string lives until the end of the statement, so
    // its pointer is valid during the call.
    PellinManager::SetParam("TimeSinceAd", lastAd != 0 ? minutesSince(lastAd).c_str() : "0");
    PellinManager::SetParam("Session_Length", minutesSince(gApp->mStartTime).c_str());
    PellinManager::SetParam("Country", WStringToUTF8String(gApp->mCountryCode).c_str());
    PellinManager::SetParam("Currency", WStringToUTF8String(gApp->mCurrencySymbol).c_str());
    PellinManager::SetParam("HD_Device", "True");
    // The parameter is an opt-out while the profile stores a consent, so the value is turned
    // round: consent given sends FALSE. Without a profile it is not set here.
    if (gApp->mProfile != nullptr)
        PellinManager::SetParam("QoTargetAdOptOut", gApp->mProfile->mPublisherMarketing ? "FALSE" : "TRUE");
}

void _adShown(int clicked) {
    if (gInterstitialController != nullptr) gInterstitialController->interstitialDidDismissScreen(clicked);
    // The result is true whether or not the ad was clicked; the click value goes to the
    // interstitial controller alone.
    if (gApp != nullptr && gApp->mAdController != nullptr) gApp->mAdController->InterstitialComplete(true);
}

void _pellinAdPreroll(bool, const char*) {}

void AdMobController::ShowBanner(int seconds) {
    // The flags record the request and are set even when there is no banner controller to carry it
    // out.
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
    // HideBanner and DismissBanner leave mBannerExists as it is; it is cleared here, where the
    // banners are destroyed.
    mBannerShown = mBannerExists = false;
    if (gBannerController != nullptr) gBannerController->destroyBanners();
}

void AdMobController::StartTimer(ADMobTimerId timer, int seconds) {
    if (gInterstitialController != nullptr) gInterstitialController->startTimer(timer, seconds);
}

void AdMobController::StopTimer() {
    if (gInterstitialController != nullptr) gInterstitialController->stopTimer();
}

void AdMobController::ResetTimestamp() {
    if (gInterstitialController != nullptr) gInterstitialController->resetTimestamp();
}

bool AdMobController::ShowSSRewardedVideo(const char* placement) {
    if (gApp == nullptr || gApp->mRewardedVideoController == nullptr) return false;
    // A null placement becomes an empty name, since a std::string must not be built from a null
    // pointer.
    const std::string name = placement != nullptr ? placement : "";
    gApp->mRewardedVideoPlacement = name;
    // The names are stored before the availability test, so they change even when the method
    // returns false. A placement other than these two leaves the reward name as it was.
    if (name == "InGame_Boost") gApp->mRewardName = "GameBoost";
    else if (name == "GameOver_Boost") gApp->mRewardName = "GameEndBoost";
    if (!gApp->mRewardedVideoController->IsRVAdAvailable()) return false;
    // Set after the availability test: a refused request has no video result, which is what makes
    // Update clear the flag again.
    mAdShowing = true;
    gApp->AddCrashlyticsCustomKey("VideoAD", "Begin");
    gApp->mRewardedVideoController->showRewardedVideo(name.c_str());
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->pauseTheGame();
    gApp->PauseMusicUnderScreen();
    return true;
}

void AdMobController::ResumeSSRewardedVideo(bool granted) {
    // A declined video is stored as 0, not dropped, because it has consequences too: Update acts
    // on any value from 0 up.
    mPendingReward = granted ? 1 : 0;
    // Frames, and with them Update, run again; in the background they
    // resume when the application becomes active.
    ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
    if (delegate != nullptr && delegate->appDriver() != nullptr && !delegate->appDriver()->mInBackground)
        delegate->resumeTheGame();
}

// Handles two kinds of video. With a boost flag set, a reward adds one charge to the current mode
// and a declined video adds nothing. Otherwise the video was for a continue: the board continues
// in both cases, but after a declined video the game is then ended.
void AdMobController::dismissAd(bool rewarded) {
    if (gApp == nullptr) return;
    gApp->AddCrashlyticsCustomKey("VideoAD", "End");
    // A board that belongs to another mode counts as none, so it is neither continued nor ended by
    // this result.
    Board* board = gApp->mBoardGameMode == gApp->mGameMode ? gApp->mBoard : nullptr;
    Profile* profile = gApp->mProfile;
    const int mode = gApp->mGameMode;
    if (gApp->mToolVideoAd || gApp->mSuperToolVideoAd) {
        if (rewarded && profile != nullptr) {
            // The normal tool is tested first, so with both flags set the player gets one normal
            // charge and no super charge.
            if (gApp->mToolVideoAd) {
                profile->AddToolCharges(mode, 1);
            } else {
                profile->AddSuperToolCharges(mode, 1);
                // Starts the cool-down between super boosts; a normal charge has none here.
                profile->SuperAdUsed();
            }
            // Comes after the profile's counts have changed. Without a board the charge is still
            // kept in the profile.
            if (board != nullptr) board->UpdateToolCharges();
        }
    } else {
        static const char* const kContinueNames[] = {"ClassicContinue", nullptr, "DMContinue", "ButterflyContinue",
                                                     "LightningContinue"};
        // The table is indexed by mode. Zen's null entry and modes beyond 4 send no report. The
        // last field is "0" when the reward was granted and "1" when it was declined.
        if (mode >= 0 && mode < 5 && kContinueNames[mode] != nullptr && gApp->mMetrics != nullptr)
            gApp->mMetrics->ReportUIBehavior(kContinueNames[mode], "Ads", rewarded ? "0" : "1");
        if (auto* pause = gApp->mInterfaceWidgets[kPauseMenuSlot]) pause->SetTopButtonType(kPauseTopButtonStyle);
        if (rewarded) gApp->AwardBonusTime(kContinueRewardSeconds);
        if (board != nullptr) board->Continue();
        if (!rewarded) {
            ResumeGameAndMusic();
            // Without the reward the game ends, except in Zen, which has no end.
            if (board != nullptr && mode != kZen) board->_GameOver(true, true);
            // Leaves here because the game and music were already resumed above, before the game
            // over; the shared call below would do it a second time.
            return;
        }
    }
    ResumeGameAndMusic();
}

const double* AdMobController::GetTimers(int& count) {
    // The result points into this object's own snapshot, so it is valid as long as the object
    // lives, and the next call overwrites the values.
    if (gInterstitialController != nullptr) mTimerSnapshot = gInterstitialController->sessionTimers;
    count = kTimerCount;
    return mTimerSnapshot.data();
}

void AdMobController::RestoreTimers(const double* timers, const int& count) {
    // The upper limit keeps the copy inside the array of six. The caller must supply at least
    // count values; with a count of 3, timers 3 to 5 keep what they had.
    if (gInterstitialController == nullptr || timers == nullptr || count < 1 || count > kTimerCount) return;
    std::copy(timers, timers + count, gInterstitialController->sessionTimers.begin());
}

} // namespace Vilo
