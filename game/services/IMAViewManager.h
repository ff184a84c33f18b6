#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/platform/ios/app/ViloSlaveDelegate.h"
#include "hostkit/ima/Ima.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Ui.h"

namespace Vilo {

// The game's own full-screen video-ad player over the video-ad SDK. A host
// view controller asks it to request an ad (rotating through six ad tags,
// or one special tag the host sets) and later to play the loaded ad in its
// view. While the ad plays the game and its music are paused and a skip
// button counts down the skip time of the remote behaviour control (or the
// host's own); the outcome of every ad is reported as the UI-behaviour
// metric "IMASkip". Nothing in the game creates one; main thread only.
class IMAViewManager : public ViloSlaveDelegate,
                       public hostkit::ima::AdsLoaderDelegate,
                       public hostkit::ima::AdsManagerDelegate {
public:
    // The number of rotation tags; requests past the last keep using it.
    static constexpr int kTagCount = 6;
    // The rotation's tag URL at the index (0 to kTagCount - 1), built from
    // the settings "ima.adHost", "ima.adUnitPath" and "ima.descriptionUrl".
    static std::string TagUrl(int index);

    // Registers for the application's lifecycle callbacks.
    IMAViewManager();
    ~IMAViewManager() override;
    IMAViewManager(const IMAViewManager&) = delete;
    IMAViewManager& operator=(const IMAViewManager&) = delete;

    // Called by the host once before its first request.
    void createAdsLoader();
    // Whether the host should call requestAds again.
    bool shouldRequest() const { return mShouldRequest; }
    void requestAds(hostkit::ui::ViewController& host);
    // Whether a loaded ad waits; when none does the host should request.
    bool adsLoaded();
    // Plays the loaded ad in the host's view; without one it only resets.
    void playAdsWithView(hostkit::ui::ViewController& host);
    // The host's skip time in seconds (0: no skip button; -1: none set).
    void setSkipTimer(int64_t seconds) { mHardTimer = seconds; }
    void setSpecialTag(std::optional<std::string> tag) { mSpecialTag = std::move(tag); }
    // Resets the host's skip time, asks for a new request and takes the skip
    // button off the screen.
    void dismissAds();
    // The skip button's action.
    void skipAdClicked();

    // The SDK's loader and manager callbacks.
    void AdsLoaded(std::shared_ptr<hostkit::ima::AdsManager> manager) override;
    void FailedWithError(const hostkit::ima::Error& error) override;
    void DidReceiveEvent(hostkit::ima::AdsManager& manager, int type) override;
    void DidReceiveError(hostkit::ima::AdsManager& manager, const hostkit::ima::Error& error) override;
    void DidProgress(hostkit::ima::AdsManager& manager, double mediaTime, double totalTime) override;

    // Lifecycle, acted on only while an ad is on screen.
    bool RespondsTo(Callback callback) const override;
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;

    // What the host and tests may read.
    int64_t adsURLIdx() const { return mAdsURLIdx; }
    hostkit::ui::Button* skipButton() const { return mSkipAd.get(); }
    hostkit::ui::View* videoView() const { return mVideoView.get(); }
    bool onScreen() const { return mSuperViewController != nullptr; }

private:
    // The ad has left the screen: the skip button goes, the presented
    // controller is dismissed and the game and music come back.
    void endAd();
    // Builds the skip button (replacing an earlier one) in the host's view.
    void addSkipButton();
    // "IMASkip" with the tag (its rotation count, or "DM" for the special
    // tag) and the outcome: "1" skipped, "0" completed, "-1" failed.
    void reportOutcome(const char* outcome) const;

    std::unique_ptr<hostkit::ima::AdsLoader> mAdsLoader;
    std::shared_ptr<hostkit::ima::AdsManager> mAdsManager;
    hostkit::ui::ViewController* mSuperViewController = nullptr; // the host while an ad is on screen
    std::unique_ptr<hostkit::ui::Button> mSkipAd;
    int64_t mAdsURLIdx = 0;  // rotation requests made; never reset
    bool mAdLoaded = false;
    bool mShouldRequest = true;
    int64_t mSkipTimer = 0;  // the remote skip time of the ad on screen
    int64_t mHardTimer = -1; // the host's skip time; -1 none
    bool mDismissed = false; // the player skipped; cleared by the next progress report
    std::optional<std::string> mSpecialTag;
    hostkit::ima::AdDisplayContainer mAdDisplayContainer;
    std::unique_ptr<hostkit::ui::View> mVideoView;
};

} // namespace Vilo
