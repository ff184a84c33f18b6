#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/services/Qv3AdBannerControllerTimer.h"
#include "hostkit/ui/Ui.h"

namespace hostkit::adsim::ironsource {
class BannerView;
struct Error;
} // namespace hostkit::adsim::ironsource
namespace hostkit::ui {
class ImageView;
class TapGestureRecognizer;
} // namespace hostkit::ui

namespace Vilo {

// The game's own banner images, shown when no banner loads in Classic or Zen.
extern const std::vector<std::string> gOfflineBannerImages;

// The banner advertisement during play. Banners come from the ironSource
// SDK: a 320 × 50 banner in the screen's points (an iPad's points scaled to
// the screen mode) in a place of its mode that the board, its HUD and its
// buttons leave free (Place). A shown banner
// is reloaded on the behaviour control's interval; while a full-screen ad is
// up, a banner that arrives is traded for a retry within 10 seconds. When a
// load fails in Classic or Zen, one of the offline images shows in its frame
// in the same place and size for 40 seconds (a tap opens its promotion
// link); in other modes a new load follows in 30 seconds. Nothing shows
// while banners are disabled (no-ads).
//
// Main thread only: the SDK's calls are moved onto the main run loop. The
// controller owns its views and timers: a timer is cancelled before its
// handle is replaced or dropped, and a banner view that is replaced or
// dropped leaves the screen and is released to the SDK.
class Qv3AdBannerController {
public:
    using BannerView = hostkit::adsim::ironsource::BannerView;

    // Becomes the SDK's banner delegate and runs its integration check.
    Qv3AdBannerController();
    ~Qv3AdBannerController();
    Qv3AdBannerController(const Qv3AdBannerController&) = delete;
    Qv3AdBannerController& operator=(const Qv3AdBannerController&) = delete;

    // Asks for a banner: prepares the container when there is none, then
    // loads unless a load is in flight, a banner is shown or a load after a
    // failure is pending.
    void show();
    // Prepares the container; with seconds > 0 the banner is dismissed after
    // that long. 0 and negative values other than -1 do nothing.
    void showBanner(int seconds);
    // Removes the banner at once and stops the reloads.
    void hide();
    // Removes the banner with a 0.3 s fade and stops the reloads.
    void dismissBanner();
    // Forgets every view (each leaves the screen; the SDK banner is
    // released); the next show prepares a new container.
    void destroyBanners();
    // Makes an empty container unless a load is in flight; whether it did.
    bool createBannerView();

    // Where the banner of the game mode, online or offline, stands on a
    // screen of that size, in its points: over the bare backdrop, below the
    // left column's buttons, or where that column or the board's frame
    // reaches the screen's foot (Diamond Mine, Ice Storm, Poker) at the top.
    static hostkit::ui::Rect Place(int gameMode, float screenWidth);

    // The SDK's banner delegate calls, on the main thread.
    void bannerDidLoad(const std::shared_ptr<BannerView>& bannerView);
    void bannerDidFailToLoad(const hostkit::adsim::ironsource::Error& error);
    void didClickBanner();
    void bannerWillPresentScreen() {}
    void bannerDidShow() {}
    void bannerDidDismissScreen();
    void bannerWillLeaveApplication();

    bool disabled = false;
    // Kept for the ad controller; no banner rule reads them.
    bool ageVerified = false;
    bool userConsent = false;

    hostkit::ui::ImageView* container() const { return mContainer.get(); }
    const std::shared_ptr<BannerView>& ironSourceBannerView() const { return mBannerView; }
    hostkit::ui::ImageView* offlineBannerContainer() const { return mOfflineContainer.get(); }
    hostkit::ui::ImageView* offlineBannerView() const { return mOfflineView.get(); }
    bool isOfflineBanner() const { return mIsOfflineBanner; }
    bool requested() const { return mRequested; }
    bool shown() const { return mShown; }
    int currentOffline() const { return mCurrentOffline; }

private:
    class Delegate;

    void _loadRequest();
    void scheduleRequest(bool retry);
    void updateOnlineBanner(hostkit::ui::View& root);
    void _dismissBannerWithoutAnimations();
    void showOfflineBanner();
    void loadOfflineBanner();
    void updateOfflineBanner();
    void hideOfflineBanner();
    void handleOfflineClick();
    // Takes the SDK banner off the screen and out of the controller.
    void releaseBannerView();

    std::shared_ptr<Delegate> mDelegate;
    std::unique_ptr<hostkit::ui::ImageView> mContainer;
    std::shared_ptr<BannerView> mBannerView;
    std::unique_ptr<hostkit::ui::ImageView> mOfflineContainer;
    std::unique_ptr<hostkit::ui::ImageView> mOfflineView;
    std::unique_ptr<hostkit::ui::TapGestureRecognizer> mOfflineTap; // goes before its view
    // The pending reload (or, for an offline banner, its hide); while set no
    // new reload is scheduled.
    Qv3BannerTimer mRotateTimer;
    // The load after a failure outside Classic and Zen (not a reload).
    Qv3BannerTimer mRetryTimer;
    // The dismissal of a banner shown for a fixed time.
    Qv3BannerTimer mShowTimer;
    bool mRequested = false;
    bool mShown = false;
    bool mIsOfflineBanner = false;
    int mCurrentOffline = 0;
    // Counts container fades: a fade that a newer placement overtook leaves
    // the container where it is.
    uint64_t mFades = 0;
    std::mt19937 mRandom{std::random_device{}()};
};

} // namespace Vilo
