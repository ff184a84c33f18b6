/*
 * Turns the ads module's rewarded-video events into one result per video for the game. The
 * controller forwards the events to its delegate, which keeps the set of events still awaited, one
 * timer and the spinner. Whether the video closes, is rewarded or times out, the path ends in
 * Deliver, which resets that state and passes the result back through the controller to the ad
 * controller. The controller also counts the continues granted in the current game.
 */
#include "game/services/SuperSonicController.h"

#include "framework/foundation/Common.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/Qv3AppTelemetry.h"
#include "game/services/AdMobController.h"
#include "game/services/AdsModule.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/services/RootViewController.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

constexpr double kNoAdsTimeoutMs = 7000;
constexpr double kRewardWaitMs = 1000;

void LogRV(const char* event) {
    hostkit::log::Write(hostkit::log::Stream::System, StrFormat("SUPERSONIC RV|%s|%s", "SSRVDelegate", event));
}

// The ironSource ad telemetry of the application; null without one.
AdTelemetryProvider* Telemetry() {
    return gApp != nullptr && gApp->mTelemetryManager != nullptr ? gApp->mTelemetryManager->GetProvider("ironsource")
                                                                 : nullptr;
}

// Holds or releases the game's update steps (not the drawing) while a video loads or plays.
void SuspendUpdates(bool suspend) {
    // A plain flag, not a count: one release ends the hold however many requests set it.
    ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
    if (delegate != nullptr && delegate->appDriver() != nullptr) delegate->appDriver()->mUpdateSuspended = suspend;
}

std::string RewardedPlacement() { return gApp != nullptr ? gApp->mRewardedVideoPlacement : std::string(); }

} // namespace

// Runs while the owner is still being constructed, so the reference may only be stored here, not
// used.
DemoRVDelegate::DemoRVDelegate(SuperSonicController& owner) : mOwner(owner) {
    const std::string deviceId =
        gApp != nullptr && gApp->mMetricsManager != nullptr ? gApp->mMetricsManager->DeviceId() : std::string();
    mISTelemetryAd = std::make_shared<TelemetryAd>("", "", "Rewarded Video", deviceId);
    if (AdTelemetryProvider* telemetry = Telemetry()) telemetry->OnAdRequest(mISTelemetryAd);
}

DemoRVDelegate::~DemoRVDelegate() {
    // The timer's callback captures this, so it must not outlive the delegate.
    CancelTimer();
    HideSpinner();
}

void DemoRVDelegate::RequestInitiated() {
    mAwaitingResult = true;
    ArmTimer(kNoAdsTimeoutMs, &DemoRVDelegate::ShowNoAdsPopUp);
    // Without a root view the spinner is not shown, but the time-out and the hold on updates still
    // apply.
    if (hostkit::ui::ViewController* root = GetRootViewController()) {
        hostkit::ui::View* view = root->view();
        mActivityIndicator.SetCenter({view->frame.w / 2, view->frame.h / 2});
        view->AddSubview(&mActivityIndicator);
    }
    mActivityIndicator.StartAnimating();
    SuspendUpdates(true);
}

void DemoRVDelegate::rewardedVideoDidStart() {
    mAwaitingResult = true;
    mEarnedReward = false;
    // Ends the loading time-out, which would otherwise report a missing ad during playback.
    // Updates stay held until Deliver.
    CancelTimer();
    mAdStack = {"AdClosed", "AdRewarded"};
    LogRV("supersonicRVAdStarted");
    HideSpinner();
}

void DemoRVDelegate::didReceiveRewardForPlacement() {
    if (!mAwaitingResult) {
        LogRV("supersonicRVAdRewarded dropped: the video's result was delivered");
        return;
    }
    if (AdTelemetryProvider* telemetry = Telemetry()) telemetry->OnAdRewarded(mISTelemetryAd);
    mEarnedReward = true;
    UpdateRewardStack("AdRewarded");
}

void DemoRVDelegate::rewardedVideoDidClose() {
    if (!mAwaitingResult) {
        LogRV("supersonicRVAdClosed dropped: the video's result was delivered");
        return;
    }
    LogRV("supersonicRVAdClosed");
    if (AdTelemetryProvider* telemetry = Telemetry()) {
        const std::string placement = RewardedPlacement();
        telemetry->SetPlacementName(mISTelemetryAd, placement);
        telemetry->SetAdUnitID(mISTelemetryAd, placement);
        telemetry->OnAdClosed(mISTelemetryAd);
        telemetry->SetPlacementName(mISTelemetryAd, "");
        telemetry->SetRewardName(mISTelemetryAd, "");
    }
    // Armed before the stack is updated, because that call may deliver at once and cancel the
    // timer. In the other order the timer would outlive the delivery and send a second result,
    // "not rewarded". With the reward already in, the close empties the set and delivers true;
    // with the close first, the reward has 1000 ms to arrive.
    ArmTimer(kRewardWaitMs, &DemoRVDelegate::FinishExecution);
    UpdateRewardStack("AdClosed");
}

void DemoRVDelegate::UpdateRewardStack(const std::string& key) {
    // Erasing an absent key changes nothing, so a repeated reward still leaves the close awaited.
    mAdStack.erase(key);
    if (mAdStack.empty()) Deliver(mEarnedReward);
}

void DemoRVDelegate::FinishExecution() { Deliver(false); }

void DemoRVDelegate::ShowNoAdsPopUp() {
    HideSpinner();
    CancelTimer();
    if (gApp != nullptr) gApp->DoNoAdsDialog(L"");
    FinishExecution();
}

void DemoRVDelegate::Deliver(bool rewarded) {
    // All state is cleared before the owner is called, so a new video requested from within
    // ResumeGameplay keeps the awaiting mark it sets.
    CancelTimer();
    HideSpinner();
    mAdStack.clear();
    mEarnedReward = false;
    mAwaitingResult = false;
    SuspendUpdates(false);
    mOwner.ResumeGameplay(rewarded);
}

void DemoRVDelegate::ArmTimer(double ms, void (DemoRVDelegate::*fire)()) {
    // There is one timer for both waits, so arming it replaces whichever wait was pending.
    CancelTimer();
    mResetTimer = hostkit::runloop::RunLoop::Main().AddTimer(ms, 0, [this, fire] {
        // The id is cleared before the handler runs, so TimerPending is already false there and
        // the handler's CancelTimer does not invalidate a timer that has fired.
        mResetTimer = 0;
        (this->*fire)();
    });
}

void DemoRVDelegate::CancelTimer() {
    if (mResetTimer != 0) hostkit::runloop::RunLoop::Main().Invalidate(mResetTimer);
    mResetTimer = 0;
}

void DemoRVDelegate::HideSpinner() {
    mActivityIndicator.StopAnimating();
    mActivityIndicator.RemoveFromSuperview();
}

SuperSonicController::SuperSonicController() { LoadVideo(); }

void SuperSonicController::LoadVideo() {
    if (Ostrel::AdsModule* ads = Ostrel::AdsModule::GetInstance())
        ads->LoadAd(Ostrel::kRewardedVideoType, Ostrel::kRewardedVideoUnit);
}

bool SuperSonicController::IsRVAdAvailable() {
    Ostrel::AdsModule* ads = Ostrel::AdsModule::GetInstance();
    return ads != nullptr && ads->GetAdsAvailable();
}

void SuperSonicController::showRewardedVideo(const char*) {
    Ostrel::AdsModule* ads = Ostrel::AdsModule::GetInstance();
    if (ads == nullptr) return;
    // Marked before the ad is shown, so that events arriving during ShowMovie are not dropped as
    // late.
    mDemoRVDelegate.ShowRequested();
    ads->ShowMovie(Ostrel::kRewardedVideoType, Ostrel::kRewardedVideoUnit);
}

void SuperSonicController::ResumeGameplay(bool rewarded) {
    if (gApp != nullptr && gApp->mAdController != nullptr) gApp->mAdController->ResumeSSRewardedVideo(rewarded);
}

bool SuperSonicController::ContinuesAvailable() {
    // Not a plain query: each true answer uses up a continue, so call it once per offer. With a
    // limit of 1, the first call raises the count to 1 and grants; the second refuses and sets it
    // back to 0. A disabled game is refused without that reset, so the flag holds until
    // ResetContinues.
    if (mContinuesDisabled) return false;
    const int allowed = gApp != nullptr && gApp->mBehaviorControl != nullptr ? gApp->mBehaviorControl->GetContinuesAllowed() : 1;
    if (mContinuesUsed < allowed) {
        ++mContinuesUsed;
        return true;
    }
    // The refusal ends the game; the next game counts afresh.
    ResetContinues();
    return false;
}

void SuperSonicController::ResetContinues() {
    mContinuesUsed = 0;
    mContinuesDisabled = false;
}

void SuperSonicController::OnVideoAdClosed() {
    // The next video is requested first, since the close below may hand the result to the game at
    // once.
    LoadVideo();
    mDemoRVDelegate.rewardedVideoDidClose();
}

// Placement and amount are ignored: the game learns only whether a reward was earned.
void SuperSonicController::OnVideoAdRewarded(const char*, int) { mDemoRVDelegate.didReceiveRewardForPlacement(); }

} // namespace Vilo
