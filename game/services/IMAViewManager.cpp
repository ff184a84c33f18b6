/*
 * Takes one video ad at a time from request to report. requestAds sends a tag, AdsLoaded adopts
 * the manager that comes back, playAdsWithView starts it, and the manager's events, progress and
 * errors then steer the skip button and the ending. mSuperViewController marks an ad as on screen;
 * once endAd has cleared it, completions, playback errors and lifecycle callbacks have no effect.
 * createAdsLoader has to run before requestAds. Skip, completion and failure share one way out:
 * endAd, then reportOutcome.
 */
#include "game/services/IMAViewManager.h"

#include <string>

#include "framework/app/MusicInterface.h"
#include "framework/foundation/Common.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "game/app/Qv3App.h"
#include "game/player/Qv3Metrics.h"
#include "game/services/Qv3BehaviorControl.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace {

// The ad units of the rotation, in request order.
constexpr const char* kAdUnits[IMAViewManager::kTagCount] = {
    "QuorvinHD_iPad_iOS_1stVideo_Interstitial_1024x768", "QuorvinHD_iPad_iOS_2ndVideo_Interstitial_1024x768",
    "QuorvinHD_iPad_iOS_3rdVideo_Interstitial_1024x768", "QuorvinHD_iPad_iOS_4thVideo_Interstitial_1024x768",
    "QuorvinHD_iPad_iOS_5thVideo_Interstitial_1024x768", "QuorvinHD_iPad_iOS_Video_Interstitial_1024x768",
};

// The application's ad-served counters.
constexpr int kDfpAdsServed = 0;
// Raised when playback is asked for and taken back on a playback error; the counter above goes up
// with each start or resume event instead.
constexpr int kImaAdsServed = 1;

// The skip time without a behaviour control.
constexpr int64_t kDefaultSkipSeconds = 10;

// Where the skip button sits in the 1024 × 768 host view.
constexpr hostkit::ui::Rect kSkipButtonFrame{864, 600, 160, 30};

// The video ads' loads and failures (an offline network's) are their working.
void LogVideoAd(const std::string& line) {
    hostkit::log::Write(hostkit::log::Stream::System, line, hostkit::log::Level::Info);
}

// The game stands still and silent while an ad plays.
void PauseGameForVideoAd() {
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->pauseTheGame();
    if (gApp != nullptr && gApp->mMusicInterface != nullptr) gApp->mMusicInterface->PauseAllMusic();
}

// Also runs when no ad is on screen: requests and load results call it too.
void ResumeGameAfterVideoAd() {
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->resumeTheGame();
    if (gApp != nullptr && gApp->mMusicInterface != nullptr) gApp->mMusicInterface->ResumeAllMusic();
}

void CountAdServed(int kind, int64_t delta) {
    if (gApp != nullptr) gApp->mAdsServed[kind] += delta;
}

// "Skip ad in %d" with the seconds left.
std::string CountdownTitle(int64_t seconds) {
    const ViloString format =
        gViloAppBase != nullptr ? gViloAppBase->mLocalisedStrings.GetString(5062, L"Skip ad in %d") : L"Skip ad in %d";
    // %d takes an int, so the 64-bit count is narrowed first; 7 gives "Skip ad in 7" with the
    // fallback text.
    return WStringToUTF8String(StrFormat(format.c_str(), static_cast<int>(seconds)));
}

std::string SkipTitle() {
    return WStringToUTF8String(gViloAppBase != nullptr ? gViloAppBase->mLocalisedStrings.GetString(5061, L"Skip ad")
                                                       : L"Skip ad");
}

// A subview's frame is relative to its parent, so filling the parent means origin 0, 0 and not the
// parent's own origin.
hostkit::ui::Rect Bounds(const hostkit::ui::View& view) { return {0, 0, view.frame.w, view.frame.h}; }

void DismissPresentedOverRoot() {
    if (hostkit::ui::ViewController* root = hostkit::ui::Window::Key().RootViewController())
        root->DismissPresented(false);
}

} // namespace

// The index is used unchecked, so the caller keeps it in range. The description address is
// URL-encoded because it travels as a parameter's value, where a "?" or "&" of its own would be
// misread.
std::string IMAViewManager::TagUrl(int index) {
    return "http://" + hostkit::settings::Get("ima.adHost", "ads.tandrel.example") +
           "/gampad/ads?sz=640x480&iu=" + hostkit::settings::Get("ima.adUnitPath", "/220/") + kAdUnits[index] +
           "/v2&ciu_szs&impl=s&gdfp_req=1&env=vp&output=xml_vast2&unviewed_position_start=1&url=[referrer_url]"
           "&correlator=[timestamp]&description_url=" +
           URLEncode(hostkit::settings::Get("ima.descriptionUrl", "https://www.tandrel.example/quorvin"));
}

IMAViewManager::IMAViewManager() {
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->addDelegate(this);
}

IMAViewManager::~IMAViewManager() {
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate())
        delegate->removeDelegate(this);
    // The manager is shared and may outlive this object; without this it would keep calling a
    // destroyed delegate.
    if (mAdsManager) mAdsManager->SetDelegate(nullptr);
}

void IMAViewManager::createAdsLoader() {
    mAdsLoader = std::make_unique<hostkit::ima::AdsLoader>(hostkit::ima::Settings{"IMA_PPID_0", "en"});
    mAdsLoader->SetDelegate(this);
}

void IMAViewManager::requestAds(hostkit::ui::ViewController& host) {
    if (!mAdsLoader) {
        LogVideoAd("<IMA> requestAds before createAdsLoader: no request made");
        return;
    }
    // The game runs on while the request is under way; progress reports pause it once the ad
    // plays.
    ResumeGameAfterVideoAd();
    // Built once and kept for later requests, because the ad container holds it by raw pointer.
    // playAdsWithView moves it if another host plays the ad.
    if (!mVideoView) {
        mVideoView = std::make_unique<hostkit::ui::View>(Bounds(*host.view()));
        mVideoView->name = "videoView";
        mAdDisplayContainer.adContainer = mVideoView.get();
        host.view()->AddSubview(mVideoView.get());
    }
    std::string tag;
    if (mSpecialTag) {
        tag = *mSpecialTag;
    } else {
        const uint64_t count = static_cast<uint64_t>(mAdsURLIdx);
        // Counts 0 to 4 pick their own tag and anything from 5 on picks the last: a count of 2
        // gives index 2, a count of 9 gives 5.
        tag = TagUrl(count < kTagCount - 1 ? static_cast<int>(count) : kTagCount - 1);
        // Special-tag requests are not counted. After this step the tag just requested has index
        // mAdsURLIdx - 1, which the skip-time lookup relies on.
        ++mAdsURLIdx;
    }
    mAdsLoader->RequestAds({tag, &mAdDisplayContainer});
    mShouldRequest = false;
}

bool IMAViewManager::adsLoaded() {
    if (!mAdLoaded) mShouldRequest = true;
    return mAdLoaded;
}

void IMAViewManager::playAdsWithView(hostkit::ui::ViewController& host) {
    // Asking adsLoaded also raises mShouldRequest when nothing is loaded.
    if (!adsLoaded() || !mAdsManager) {
        dismissAds();
        return;
    }
    CountAdServed(kImaAdsServed, 1);
    // Set before Start, since addSkipButton needs the host even if the started event comes from
    // inside that call.
    mSuperViewController = &host;
    // The view was sized for the host of the first request; this host may be another one or have
    // changed its size.
    mVideoView->frame = Bounds(*host.view());
    if (mVideoView->Superview() != host.view()) {
        mVideoView->RemoveFromSuperview();
        host.view()->AddSubview(mVideoView.get());
    }
    mAdsManager->Initialize(nullptr);
    mAdsManager->Start();
}

void IMAViewManager::dismissAds() {
    // The host's skip time lasts for one ad and has to be set again for the next.
    mHardTimer = -1;
    mShouldRequest = true;
    // The button is only taken off its view, not destroyed: on a skip this runs inside the
    // button's own action. The next addSkipButton replaces the object.
    if (adsLoaded() && mSkipAd) mSkipAd->RemoveFromSuperview();
}

void IMAViewManager::skipAdClicked() {
    // Set before Pause, because the pause event resumes an ad that is not marked as dismissed.
    mDismissed = true;
    if (mAdsManager) mAdsManager->Pause();
    endAd();
    if (mAdsManager) mAdsManager->Pause();
    reportOutcome("1");
}

void IMAViewManager::AdsLoaded(std::shared_ptr<hostkit::ima::AdsManager> manager) {
    ResumeGameAfterVideoAd();
    LogVideoAd("<IMA>Ad loading successful!");
    mAdLoaded = true;
    // The old manager is cut off first, so that its late events are not taken for those of the new
    // ad.
    if (mAdsManager) mAdsManager->SetDelegate(nullptr);
    mAdsManager = std::move(manager);
    mAdsManager->SetDelegate(this);
}

void IMAViewManager::FailedWithError(const hostkit::ima::Error& error) {
    ResumeGameAfterVideoAd();
    LogVideoAd("<IMA>Ad loading error: " + error.message);
    if (mAdsManager) mAdsManager->SetDelegate(nullptr);
    mAdsManager.reset();
    // mShouldRequest stays as it is here; the host's next adsLoaded call raises it.
    mAdLoaded = false;
}

void IMAViewManager::DidReceiveEvent(hostkit::ima::AdsManager&, int type) {
    LogVideoAd("<IMA> Received ad event.");
    switch (type) {
    case hostkit::ima::kStarted:
    case hostkit::ima::kResume:
        LogVideoAd("<IMA> Ad has started.");
        // requestAds has already moved the count on, so the third rotation ad, with a count of 3,
        // asks for the skip time of index 2.
        mSkipTimer = gApp != nullptr && gApp->mBehaviorControl
                         ? gApp->mBehaviorControl->GetIMAAdSkipTime(static_cast<int>(mAdsURLIdx - 1))
                         : kDefaultSkipSeconds;
        // Both times have a say: a remote time of 0 means no button even if the host set 5, and a
        // host time of 0 means none whatever the remote time.
        if (mSkipTimer > 0 && mHardTimer != 0) addSkipButton();
        CountAdServed(kDfpAdsServed, 1);
        break;
    case hostkit::ima::kComplete:
    case hostkit::ima::kAllAdsCompleted:
        LogVideoAd("<IMA> Ad has finished");
        // The SDK reports both for one ad: it ends, and is reported, once.
        if (mSuperViewController == nullptr) break;
        endAd();
        reportOutcome("0");
        break;
    case hostkit::ima::kPause:
        // A pause the player did not cause by skipping is undone at once.
        if (!mDismissed) {
            LogVideoAd("<IMA> Ad has paused");
            if (mAdsManager) mAdsManager->Resume();
        }
        break;
    default: break;
    }
}

void IMAViewManager::DidReceiveError(hostkit::ima::AdsManager&, const hostkit::ima::Error& error) {
    // This code is dropped before anything else happens: no log line, no end of the ad, no count
    // taken back, no report.
    if (error.code == 1205) return;
    LogVideoAd("<IMA> Error during ad playback: " + error.message);
    if (mSuperViewController == nullptr) return; // the ad has already ended
    endAd();
    // Takes back the one that playAdsWithView added.
    CountAdServed(kImaAdsServed, -1);
    reportOutcome("-1");
    if (gApp != nullptr && gApp->mAdsServed[kImaAdsServed] < 0) gApp->mAdsServed[kImaAdsServed] = 0;
}

void IMAViewManager::DidProgress(hostkit::ima::AdsManager&, double mediaTime, double) {
    // A report that arrives after a skip would pause the game endAd has just resumed. The flag
    // lets one such report pass and is then cleared.
    if (!mDismissed) {
        // Repeated with each report; playAdsWithView itself does not pause the game, so the first
        // report is what stops it.
        PauseGameForVideoAd();
        // The fraction is cut off: with a skip time of 10, 3.4 seconds played leaves 6, and 9.2
        // played leaves 0, which opens the button.
        const int64_t remaining = static_cast<int64_t>((mHardTimer > 0 ? mHardTimer : mSkipTimer) - mediaTime);
        if (mSkipAd) {
            // The button takes taps only once the countdown has run out.
            const bool open = remaining <= 0;
            mSkipAd->SetTitle(open ? SkipTitle() : CountdownTitle(remaining), hostkit::ui::ControlState::Normal);
            mSkipAd->enabled = open;
            mSkipAd->userInteraction = open;
        }
    }
    mDismissed = false;
}

bool IMAViewManager::RespondsTo(Callback callback) const {
    return callback == kApplicationWillEnterForeground || callback == kApplicationDidBecomeActive ||
           callback == kApplicationWillResignActive;
}

// A return from the background brings both callbacks, a brief interruption only the second; doing
// the same work twice does no harm.
void IMAViewManager::applicationWillEnterForeground() { applicationDidBecomeActive(); }

void IMAViewManager::applicationDidBecomeActive() {
    if (mSuperViewController == nullptr) return;
    PauseGameForVideoAd();
    if (mAdsManager) mAdsManager->Resume();
}

void IMAViewManager::applicationWillResignActive() {
    if (mSuperViewController != nullptr && mAdsManager) mAdsManager->Pause();
}

void IMAViewManager::endAd() {
    dismissAds();
    DismissPresentedOverRoot();
    ResumeGameAfterVideoAd();
    mSuperViewController = nullptr;
}

void IMAViewManager::addSkipButton() {
    // A start or resume event can come after the ad has ended, when there is no view to hold the
    // button.
    if (mSuperViewController == nullptr) return;
    mSkipAd = std::make_unique<hostkit::ui::Button>(kSkipButtonFrame);
    mSkipAd->name = "skipAd";
    mSkipAd->SetTitleColor(hostkit::ui::Color::Grey(0.0), hostkit::ui::ControlState::Normal);
    mSkipAd->backgroundColor = hostkit::ui::Color::Grey(1.0);
    mSkipAd->TitleLabel().lineBreakMode = hostkit::ui::LineBreakMode::TruncateTail;
    // The same choice of time as in DidProgress, so the title does not jump at the first report:
    // host 12 and remote 10 start at 12.
    mSkipAd->SetTitle(CountdownTitle(mHardTimer > 0 ? mHardTimer : mSkipTimer), hostkit::ui::ControlState::Normal);
    // Closed until the countdown has run out (the progress reports open it).
    mSkipAd->enabled = false;
    mSkipAd->userInteraction = false;
    // The action may hold this object's raw pointer because the button belongs to this object.
    mSkipAd->AddAction([this](hostkit::ui::Button&) { skipAdClicked(); });
    mSuperViewController->view()->AddSubview(mSkipAd.get());
}

void IMAViewManager::reportOutcome(const char* outcome) const {
    if (gApp == nullptr || !gApp->mMetrics) return;
    // The count is the one after the request, so the first rotation ad is reported as "1".
    gApp->mMetrics->ReportUIBehavior("IMASkip", mSpecialTag ? "DM" : std::to_string(mAdsURLIdx), outcome);
}

} // namespace Vilo
