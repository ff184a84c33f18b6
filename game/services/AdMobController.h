#pragma once

#include <map>
#include <memory>
#include <string>

namespace Vilo {

class Qv3AdBannerController;
// The banner controller, made by the first ad controller and shared by all.
extern std::unique_ptr<Qv3AdBannerController> gBannerController;

// The interstitial timers of the modes (one per mode, 6 for the rest).
using ADMobTimerId = int;
// Called when an interstitial has been dismissed: whether it was shown.
using InterstitialCallback = void (*)(bool shown);

// The ad controller: interstitials, the banner, rewarded videos for the
// continue offer, and the per-mode interstitial timers. The banner calls go
// to the banner controller; no other ad network is reached yet: nothing else
// is ever ready, so no other ad shows; what the game asked for is kept for
// its callers to read.
class AdMobController {
public:
    static constexpr int kTimerCount = 6;

    // The first one makes the banner controller; each one's end disposes of it.
    AdMobController();
    virtual ~AdMobController();

    // Once per update step: grants a rewarded video that finished since.
    virtual void Update();
    virtual void SetAgeVerified(bool verified);
    virtual void SetUserConsent(bool consent);
    virtual void PrerollInterstitial(const std::string& placement, InterstitialCallback callback);
    virtual void DisableAd(bool disable);
    // Shows the interstitial prepared for position when it is ready and ads
    // are on (true); otherwise prepares one for nextPosition (false).
    virtual bool ShowInterstitial(const std::string& position, const std::string& nextPosition,
                                  InterstitialCallback callback);
    // Prepares the banner; with seconds > 0 it goes after that long.
    virtual void ShowBanner(int seconds);
    // Asks for a banner (the board, during play).
    virtual void ShowBanners();
    virtual void HideBanner();
    // Removes the banner with a fade.
    virtual void DismissBanner();
    virtual void DestroyBanner();
    virtual void StartTimer(ADMobTimerId timer, int seconds);
    // Stops the running interstitial timer.
    virtual void StopTimer() { mRunningTimer = -1; }
    virtual void ResetTimestamp() { ++mTimestampResets; }
    // Whether the internet is reachable, so a video continue can be offered.
    virtual bool IsEligibleForContinue();
    // Pauses the game and its music and shows a rewarded video; false, with
    // nothing paused, when no video is available.
    virtual bool ShowSSRewardedVideo(const char* placement);
    // Records the video's result and lets the frames run again; the next
    // Update applies it (a continue or a boost charge).
    virtual void ResumeSSRewardedVideo(bool granted);
    // The interstitial in front has closed (shown: it was seen); the next
    // Update hands the result to the completion callback.
    void InterstitialComplete(bool shown);
    // The six interstitial timers (count is set to 6), and their restore.
    const double* GetTimers(int& count);
    void RestoreTimers(const double* timers, const int& count);

    bool mAdShowing = false; // a full-screen ad is in front
    bool mAgeVerified = false;
    bool mUserConsent = false;
    bool mAdsDisabled = false;
    bool mBannerShown = false;
    bool mBannerExists = false;
    bool mInterstitialReady = false;
    int mTimestampResets = 0;
    std::string mCurrentPlacement;
    InterstitialCallback mCallback = nullptr;
    std::map<ADMobTimerId, int> mTimerSeconds;
    ADMobTimerId mRunningTimer = -1; // the timer last started, -1 once stopped
    double mTimers[kTimerCount] = {};
    // The result of a rewarded video waiting for the next Update: -1 none, 0 declined, 1 granted.
    int mPendingReward = -1;
    // An interstitial closed and its completion is due on the next Update.
    bool mInterstitialDone = false;
    bool mInterstitialResult = false;

private:
    // Applies a finished rewarded video: a boost charge or the continue.
    void dismissAd(bool rewarded);
};

} // namespace Vilo
