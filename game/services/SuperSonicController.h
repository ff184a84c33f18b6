#pragma once

#include <memory>
#include <set>
#include <string>

#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/ActivityIndicator.h"

namespace Vilo {

class SuperSonicController;
class TelemetryAd;

// Follows one rewarded video from its load to the one result the game
// receives: a spinner and a 7 s time-out while it loads (the game's updates
// held), then its close and its reward in either order, waiting 1 s after a
// close for a late reward. Main thread only.
class DemoRVDelegate {
public:
    explicit DemoRVDelegate(SuperSonicController& owner);
    ~DemoRVDelegate();
    DemoRVDelegate(const DemoRVDelegate&) = delete;
    DemoRVDelegate& operator=(const DemoRVDelegate&) = delete;

    // The game asked for a video: its result is awaited from now on.
    void ShowRequested() { mAwaitingResult = true; }
    void RequestInitiated();
    void rewardedVideoDidStart();
    void rewardedVideoDidClose();
    void didReceiveRewardForPlacement();

    const std::set<std::string>& AdStack() const { return mAdStack; }
    const hostkit::ui::ActivityIndicator& Spinner() const { return mActivityIndicator; }
    bool TimerPending() const { return mResetTimer != 0; }

private:
    // Settles the result once both awaited events have arrived.
    void UpdateRewardStack(const std::string& key);
    // Gives up waiting: the result is "not rewarded".
    void FinishExecution();
    // Nothing started in time: the no-ads dialog, then the result.
    void ShowNoAdsPopUp();
    void Deliver(bool rewarded);
    void ArmTimer(double ms, void (DemoRVDelegate::*fire)());
    void CancelTimer();
    void HideSpinner();

    SuperSonicController& mOwner;
    std::set<std::string> mAdStack;
    hostkit::runloop::TimerId mResetTimer = 0;
    hostkit::ui::ActivityIndicator mActivityIndicator{hostkit::ui::ActivityIndicator::Style::WhiteLarge};
    std::shared_ptr<TelemetryAd> mISTelemetryAd;
    bool mEarnedReward = false;
    // A video was asked for, loads or plays and its result has not gone to
    // the game yet. Events that come while it is clear are logged and
    // dropped: each video gives the game one result.
    bool mAwaitingResult = false;
};

// The rewarded-video controller: loads and shows rewarded videos through the
// ads module, receives their events, and counts the continues of the current
// game against the behaviour control's limit. Main thread only.
class SuperSonicController {
public:
    // Loads the first video.
    SuperSonicController();
    virtual ~SuperSonicController() = default;

    virtual bool IsRVAdAvailable();
    // The placement only names the video for telemetry; every video is the same ad unit.
    virtual void showRewardedVideo(const char* placement);
    // Hands the video's result to the ad controller.
    void ResumeGameplay(bool rewarded);

    // Whether this game may offer one more continue; counts the continue granted.
    virtual bool ContinuesAvailable();
    virtual void ResetContinues();
    // No further continue offer in this game.
    virtual void DisableContinues() { mContinuesDisabled = true; }

    // The ads module's events of rewarded videos.
    void OnVideoAdRequested() { mDemoRVDelegate.RequestInitiated(); }
    void OnVideoAdLoaded() {}
    void OnVideoLoadFail() {}
    void OnVideoInitLoadFail() {}
    void OnVideoAdStarted() { mDemoRVDelegate.rewardedVideoDidStart(); }
    void OnVideoAdClosed();
    void OnVideoAdRewarded(const char* placement, int amount);

    const DemoRVDelegate& Delegate() const { return mDemoRVDelegate; }

    int mContinuesUsed = 0;
    bool mContinuesDisabled = false;

private:
    static void LoadVideo();
    DemoRVDelegate mDemoRVDelegate{*this};
};

} // namespace Vilo
