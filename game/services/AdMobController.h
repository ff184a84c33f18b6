#pragma once

#include <array>
#include <memory>
#include <string>

namespace Vilo {

class Qv3AdBannerController;
class Qv3InterstitialController;
// The banner and interstitial controllers, made by the first ad controller
// and shared by all.
extern std::unique_ptr<Qv3AdBannerController> gBannerController;
extern std::unique_ptr<Qv3InterstitialController> gInterstitialController;

// The interstitial timers of the modes (one per mode, 6 for the rest).
using ADMobTimerId = int;
// Called on the update after an interstitial has completed.
using InterstitialCallback = void (*)(bool result);
// Hears each outcome of a preroll's ad load, with the placement's name.
using InterstitialLoadCallback = void (*)(bool loaded, const char* placement);

// The game's single entry for ads. Interstitials come from the
// cross-promotion component (PellinManager), prerolled for a placement and
// shown when the same placement is asked for; the interstitial controller
// pauses the game and its music around them and keeps the per-mode timers.
// Banners go to the banner controller, rewarded videos to the rewarded-video
// controller. While a full-screen ad is up or its result pending, mAdShowing
// holds the application's frames after Update.
class AdMobController {
public:
    static constexpr int kTimerCount = 6;
    // The seconds a continue earned by an ad (or given to a player without
    // ads) adds in the timed modes; the continue offer promises the same.
    static constexpr int kContinueRewardSeconds = 30;

    // The first one makes the banner and interstitial controllers; each
    // one's end disposes of them.
    AdMobController();
    virtual ~AdMobController();

    // Once per update step: applies a rewarded video that finished since and
    // hands a completed interstitial's result to its callback.
    virtual void Update();
    virtual void SetAgeVerified(bool verified);
    virtual void SetUserConsent(bool consent);
    // Sets the targeting parameters and requests an interstitial for the
    // placement (onLoaded, when given, hears each load outcome); always true.
    virtual bool PrerollInterstitial(const std::string& placement, InterstitialLoadCallback onLoaded);
    // Switches interstitials and banners off (or on again).
    virtual void DisableAd(bool disable);
    // Shows the interstitial prerolled for placement when it is ready, ads
    // are on and no platform sheet is up (true); onComplete then hears its
    // result on the update after it closes. Over a platform sheet the event
    // goes without an ad and the prerolled one waits (false). Otherwise,
    // unless a full-screen ad is up, prerolls nextPlacement (false); under an
    // interstitial, its close prerolls it.
    // onComplete replaces the last one either way.
    virtual bool ShowInterstitial(const std::string& placement, const std::string& nextPlacement,
                                  InterstitialCallback onComplete);
    // Prepares the banner; with seconds > 0 it goes after that long.
    virtual void ShowBanner(int seconds);
    // Asks for a banner (the board, during play).
    virtual void ShowBanners();
    virtual void HideBanner();
    // Removes the banner with a fade.
    virtual void DismissBanner();
    virtual void DestroyBanner();
    // The interstitial controller's timers: the mode's timer becomes the
    // current one, there is none, the current one's start is now.
    virtual void StartTimer(ADMobTimerId timer, int seconds);
    virtual void StopTimer();
    virtual void ResetTimestamp();
    // Whether the internet is reachable, so a video continue can be offered.
    virtual bool IsEligibleForContinue();
    // Pauses the game and its music and shows a rewarded video; false, with
    // nothing paused, when no video is available.
    virtual bool ShowSSRewardedVideo(const char* placement);
    // Records the video's result and lets the frames run again; the next
    // Update applies it (a continue or a boost charge).
    virtual void ResumeSSRewardedVideo(bool granted);
    // The interstitial in front has closed: the game and music resume
    // (once: a cross-promotion ad has already done it when it closed), the
    // next Update hands result to the completion callback, and the placement
    // expected next is prerolled.
    void InterstitialComplete(bool result);
    // The interstitial controller's six timers copied out (count is set to
    // 6; the last copy without the controller), and their restore: count 1
    // to 6 sets the timers 0 to count - 1, anything else nothing.
    const double* GetTimers(int& count);
    void RestoreTimers(const double* timers, const int& count);
    // The session's targeting parameters of the cross-promotion component.
    static void _SetPellinVars();
    // Whether the player is answering one of the platform's sheets: an
    // alert, a question or the purchase sheet, or Game Center's sign-in
    // (asked for or up). No interstitial opens over one.
    static bool PlatformSheetUp();

    // The completion of the interstitial last asked for; run once by Update.
    InterstitialCallback mOnInterstitialComplete = nullptr;
    // An interstitial completed and its callback is due on the next Update.
    bool mInterstitialDone = false;
    bool mInterstitialResult = false;
    bool mAdShowing = false; // a full-screen ad is in front or its result pending
    std::string mPlacement;  // the placement last prerolled, or the one an interstitial's close prerolls
    bool mAgeVerified = false;
    bool mUserConsent = false;
    bool mBannerShown = false;
    bool mBannerExists = false;
    // The result of a rewarded video waiting for the next Update: -1 none, 0 declined, 1 granted.
    int mPendingReward = -1;
    // The interstitial timers as GetTimers last copied them out.
    std::array<double, kTimerCount> mTimerSnapshot{};

private:
    // Applies a finished rewarded video: a boost charge or the continue.
    void dismissAd(bool rewarded);
};

// The completion of a shown cross-promotion ad: the interstitial controller
// hears the close with the click value, then the application's ad controller
// completes the interstitial.
void _adShown(int clicked);
// The load callback of a preroll given none: does nothing.
void _pellinAdPreroll(bool loaded, const char* placement);

} // namespace Vilo
