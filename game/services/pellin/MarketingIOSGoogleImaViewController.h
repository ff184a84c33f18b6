#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hostkit/ima/Ima.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Ui.h"

namespace Tandrel::ServicePlatform {

// Requests video ads through the video-ad SDK and plays them full screen
// over the game: the video view slides in from below the screen in 0.4 s,
// takes every touch while it is up (the game below gets none), and slides
// out again when the ad has ended, been clicked or failed; the close function
// runs once it is gone. Every request gets a fresh loader. Main thread only.
class MarketingIOSGoogleImaViewController : public hostkit::ima::AdsLoaderDelegate,
                                            public hostkit::ima::AdsManagerDelegate {
public:
    static constexpr double kSlideSeconds = 0.4;

    explicit MarketingIOSGoogleImaViewController(const std::string& language);
    ~MarketingIOSGoogleImaViewController() override;
    MarketingIOSGoogleImaViewController(const MarketingIOSGoogleImaViewController&) = delete;
    MarketingIOSGoogleImaViewController& operator=(const MarketingIOSGoogleImaViewController&) = delete;

    void requestAdsWithTag(const std::string& tagUrl, std::function<void(bool)> callback);
    // Slides the loaded ad in and plays it; false (nothing shown) when no ad
    // is loaded or there is no root view to show it in.
    bool showAdWithCallback(std::function<void()> onClose, std::function<void()> onClick);
    // Ends the ad on screen: slides it out, drops its manager, then calls the
    // close function. Does nothing when no ad is on screen.
    void adShowCompleted();
    // Stops observing the application's return to the foreground.
    void cleanup();

    void AdsLoaded(std::shared_ptr<hostkit::ima::AdsManager> manager) override;
    void FailedWithError(const hostkit::ima::Error& error) override;
    void DidReceiveEvent(hostkit::ima::AdsManager& manager, int type) override;
    void DidReceiveError(hostkit::ima::AdsManager& manager, const hostkit::ima::Error& error) override;
    void applicationWillEnterForeground();

    bool adIsShowing() const { return mAdIsShowing; }
    hostkit::ui::View& videoView() { return *mVideoView; }
    // The manager of the loaded ad; none before a load and after a show.
    hostkit::ima::AdsManager* adsManager() const { return mAdsManager.get(); }

private:
    bool mAdIsShowing = false;
    bool mAdWasClicked = false;
    std::unique_ptr<hostkit::ima::AdsLoader> mAdsLoader;
    std::shared_ptr<hostkit::ima::AdsManager> mAdsManager;
    hostkit::ui::ViewController* mRootViewController = nullptr;
    // The view the ads play in; it takes every touch that lands on it.
    std::unique_ptr<hostkit::ui::Control> mVideoView;
    hostkit::ima::RenderingSettings mAdsRenderingSettings;
    hostkit::ima::Settings mIMASettings;
    hostkit::ima::AdDisplayContainer mDisplayContainer;
    hostkit::ui::Rect mFullscreenFrame;
    std::function<void(bool)> mAdLoadedCallback = [](bool) {};
    std::function<void()> mAdClosedCallback = [] {};
    std::function<void()> mAdClickedCallback = [] {};
    hostkit::ui::Rect mOffscreenFrame;
    hostkit::notify::Token mForegroundObserver = 0;
    // Set false when the controller goes, so a slide-out still running
    // finds nothing to finish.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Tandrel::ServicePlatform
