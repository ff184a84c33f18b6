/*
 * Runs one video ad at a time through request, load, show and close. A request creates a loader,
 * whose success delivers an ads manager; showing starts that manager and slides the video view in.
 * Events and errors from the manager end the show through a common path that slides the view out,
 * discards the manager and finally runs the close callback. The showing flag keeps that path from
 * running twice, and a weak reference lets animation completions detect that the controller is
 * gone.
 */
#include "game/services/pellin/MarketingIOSGoogleImaViewController.h"

#include <utility>

#include "game/services/pellin/PellinLog.h"
#include "hostkit/ui/Animate.h"

namespace Tandrel::ServicePlatform {

namespace {

// The warning code the SDK reports without the ad failing.
constexpr int kIgnorableErrorCode = 1205;

void LogDebug(const char* text) { PellinLog().Log(kLogDebug, "%s", text); }

} // namespace

MarketingIOSGoogleImaViewController::MarketingIOSGoogleImaViewController(const std::string& language)
    : mRootViewController(hostkit::ui::Window::Key().RootViewController()), mIMASettings{"IMA_PPID_0", language} {
    const hostkit::ui::Rect screen = hostkit::ui::Screen::Main().Bounds();
    mFullscreenFrame = {0, 0, screen.w, screen.h};
    // Two screen heights down, well clear of the visible area: on a screen 800 high the view waits
    // at y = 1600.
    mOffscreenFrame = {0, 2 * screen.h, screen.w, screen.h};
    mVideoView = std::make_unique<hostkit::ui::Control>(mFullscreenFrame);
    mVideoView->name = "TouchConsumingUIView";
    // A plain pointer to a view this object owns, so the view must not be replaced while the
    // container is in use.
    mDisplayContainer.adContainer = mVideoView.get();
    // The handler captures this, hence the token has to be removed before the controller is
    // destroyed.
    mForegroundObserver = hostkit::notify::Center::Default().Observe(
        hostkit::notify::kWillEnterForeground, nullptr,
        [this](const hostkit::notify::Note&) { applicationWillEnterForeground(); });
}

MarketingIOSGoogleImaViewController::~MarketingIOSGoogleImaViewController() {
    *mAlive = false;
    cleanup();
    // The manager is shared and may outlive the controller, so it is detached to stop it from
    // calling a destroyed delegate.
    if (mAdsManager) mAdsManager->SetDelegate(nullptr);
}

// May be called repeatedly: a zero token means nothing is being observed.
void MarketingIOSGoogleImaViewController::cleanup() {
    if (mForegroundObserver != 0) hostkit::notify::Center::Default().Remove(mForegroundObserver);
    mForegroundObserver = 0;
}

void MarketingIOSGoogleImaViewController::requestAdsWithTag(const std::string& tagUrl,
                                                            std::function<void(bool)> callback) {
    LogDebug("GoogleIMA: requestAdsWithTag called.\n");
    // Reset per request, so a click can be reported again for the next ad.
    mAdWasClicked = false;
    // An empty callback is replaced by one that does nothing, which lets the loader handlers call
    // it unchecked.
    mAdLoadedCallback = callback ? std::move(callback) : [](bool) {};
    mAdsLoader = std::make_unique<hostkit::ima::AdsLoader>(mIMASettings);
    mAdsLoader->SetDelegate(this);
    mAdsLoader->RequestAds({tagUrl, &mDisplayContainer});
}

void MarketingIOSGoogleImaViewController::AdsLoaded(std::shared_ptr<hostkit::ima::AdsManager> manager) {
    LogDebug("GoogleIMA: Ad successully loaded.\n");
    // Detaches the manager of an earlier load first, so its late events cannot act on the new ad.
    if (mAdsManager) mAdsManager->SetDelegate(nullptr);
    mAdsManager = std::move(manager);
    mAdsManager->SetDelegate(this);
    mAdLoadedCallback(true);
}

void MarketingIOSGoogleImaViewController::FailedWithError(const hostkit::ima::Error& error) {
    PellinLog().Log(kLogError, "GoogleIMA: Ad loading error: %s.\n", error.message.c_str());
    // The loader goes first: the callback may start the next request (the
    // fallback ad), whose fresh loader must stay.
    mAdsLoader.reset();
    mAdLoadedCallback(false);
}

bool MarketingIOSGoogleImaViewController::showAdWithCallback(std::function<void()> onClose,
                                                             std::function<void()> onClick) {
    // The window may have had no root controller at construction, so a missing one is looked up
    // again here.
    if (mRootViewController == nullptr) mRootViewController = hostkit::ui::Window::Key().RootViewController();
    // On this path neither callback is stored or run; GoogleImaAdImpl::Show sees the false and
    // calls onClose itself.
    if (!mAdsManager || mAdIsShowing || mRootViewController == nullptr) {
        PellinLog().Log(kLogError, "GoogleIMA: no loaded ad to show.\n");
        return false;
    }
    mAdClosedCallback = onClose ? std::move(onClose) : [] {};
    mAdClickedCallback = onClick ? std::move(onClick) : [] {};
    mAdsManager->Initialize(&mAdsRenderingSettings);
    // Placed below the screen before it is added, so that it does not flash at its final position
    // ahead of the slide.
    mVideoView->frame = mOffscreenFrame;
    mVideoView->RemoveFromSuperview(); // added last: in front of everything
    mRootViewController->view()->AddSubview(mVideoView.get());
    mVideoView->backgroundColor = hostkit::ui::Color::Grey(0.0);
    // Set before Start(), because an event or error arriving during that call could otherwise not
    // end the show: adShowCompleted() returns early while the flag is false.
    mAdIsShowing = true;
    mAdsManager->Start();
    hostkit::ui::Animate(
        kSlideSeconds, [this] { mVideoView->frame = mFullscreenFrame; },
        [this, alive = std::weak_ptr<bool>(mAlive)](bool) {
            if (alive.lock()) mVideoView->frame = mFullscreenFrame;
        });
    return true;
}

void MarketingIOSGoogleImaViewController::DidReceiveEvent(hostkit::ima::AdsManager&, int type) {
    LogDebug("Received ad event.");
    switch (type) {
    case hostkit::ima::kAllAdsCompleted:
        LogDebug("Ad Event: *ALL* Ads complete.");
        adShowCompleted();
        break;
    case hostkit::ima::kClicked:
        LogDebug("Ad Event: clicked.");
        // The click is reported before the show is ended, so that the close callback can already
        // know of it; MarketingComponent depends on this order for its clicked result. Later
        // clicks on the same ad are not reported.
        if (!mAdWasClicked) mAdClickedCallback();
        adShowCompleted();
        mAdWasClicked = true;
        break;
    case hostkit::ima::kComplete: LogDebug("Ad Event: complete."); break;
    case hostkit::ima::kFirstQuartile: LogDebug("Ad Event: reached 1/4 complete."); break;
    case hostkit::ima::kLoaded: LogDebug("Ad Event: loaded."); break;
    case hostkit::ima::kMidpoint: LogDebug("Ad Event: reached 1/2 complete."); break;
    case hostkit::ima::kPause:
        LogDebug("Ad Event: pause requested.");
        // A pause is answered with an immediate resume, so the ad keeps playing.
        if (mAdsManager) mAdsManager->Resume();
        break;
    case hostkit::ima::kResume: LogDebug("Ad Event: resume requested."); break;
    case hostkit::ima::kStarted: LogDebug("Ad Event: started."); break;
    case hostkit::ima::kThirdQuartile: LogDebug("Ad Event: reached 3/4 complete."); break;
    default: break;
    }
}

void MarketingIOSGoogleImaViewController::DidReceiveError(hostkit::ima::AdsManager&,
                                                          const hostkit::ima::Error& error) {
    // These errors leave the show running; others fall through and close the ad.
    if (error.type == hostkit::ima::kPlayError || error.code == kIgnorableErrorCode) return;
    PellinLog().Log(kLogDebug, "Error during ad playback: %s, type: %d, code: %d", error.message.c_str(), error.type,
                    error.code);
    adShowCompleted();
}

void MarketingIOSGoogleImaViewController::adShowCompleted() {
    LogDebug("adShowCompleted called.");
    // A click, the end of all ads and an error may all arrive for one show:
    // it ends, and its close function runs, once.
    if (!mAdIsShowing) return;
    // Cleared at the start of the slide-out, so adIsShowing() turns false while the view is still
    // moving and the close callback has yet to run.
    mAdIsShowing = false;
    // The loader can be absent, since a failed request discards it.
    if (mAdsLoader) mAdsLoader->ContentComplete();
    hostkit::ui::Animate(
        kSlideSeconds, [this] { mVideoView->frame = mOffscreenFrame; },
        [this, alive = std::weak_ptr<bool>(mAlive)](bool) {
            // The weak reference expires with the controller, and nothing below may touch members
            // after that.
            if (!alive.lock()) return;
            mVideoView->RemoveFromSuperview();
            if (mAdsManager) {
                mAdsManager->Destroy();
                mAdsManager->SetDelegate(nullptr);
                mAdsManager.reset();
            }
            // Runs last, once the view is removed and the manager released, so the caller finds
            // adsManager() null and can request the next ad from here.
            mAdClosedCallback();
        });
}

void MarketingIOSGoogleImaViewController::applicationWillEnterForeground() {
    // An ad already sliding out is not resumed, as its flag has been cleared.
    if (mAdIsShowing && mAdsManager) {
        LogDebug("GoogleIMA: resuming ad.\n");
        mAdsManager->Resume();
    }
}

} // namespace Tandrel::ServicePlatform
