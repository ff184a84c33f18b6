#include "game/services/Qv3AdBannerController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "game/app/Qv3App.h"
#include "game/player/Qv3Metrics.h"
#include "game/services/AdMobController.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/services/RootViewController.h"
#include "hostkit/adsim/IronSourceBanner.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/ui/Animate.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Gesture.h"
#include "hostkit/url/Url.h"

namespace Vilo {

namespace ironsource = hostkit::adsim::ironsource;
namespace ui = hostkit::ui;

const std::vector<std::string> gOfflineBannerImages = {"banner_ipad_01", "banner_ipad_02"};

namespace {

constexpr int kBannerRunningGameState = 21;
// The application's served-ad counters of banners (Qv3App::mAdsServed).
constexpr int kOnlineBannersServed = 2;
constexpr int kOfflineBannersServed = 4;
constexpr double kBannerFadeSeconds = 0.3;
constexpr int kBannerRetryCapSeconds = 10;
constexpr int kBannerFallbackReloadSeconds = 60;
constexpr double kOfflineBannerSeconds = 40;
constexpr double kLoadAfterFailureSeconds = 30;
// The offline banner's frame picture fills the banner's place; its image
// lies inside the frame's rim, this far in from its corner (layout points).
constexpr ui::Point kBannerImageInFrame{4, 4};
constexpr char kBannerFrameImage[] = "banner_bg";
// The layout's points are an iPad's: a screen 1024 points wide. Other screen
// modes scale them by their width.
constexpr float kLayoutWidth = 1024;
constexpr float kBannerWidth = 320, kBannerHeight = 50;

// The banner's loads and load failures (an offline network's) are its working.
void BannerLog(const std::string& line) {
    hostkit::log::Write(hostkit::log::Stream::System, line, hostkit::log::Level::Info);
}

// A board is in play.
bool BoardInPlay() { return gApp != nullptr && gApp->mBoard != nullptr; }
bool InRunningGameState() { return gApp != nullptr && gApp->mInterfaceState == kBannerRunningGameState; }
bool FullScreenAdUp() { return gApp != nullptr && gApp->mAdController != nullptr && gApp->mAdController->mAdShowing; }
// Classic and Zen show the rectangle beside the board.
bool RectangleBannerMode() { return gApp != nullptr && (gApp->mGameMode == 0 || gApp->mGameMode == 1); }
int CurrentGameMode() { return gApp != nullptr ? gApp->mGameMode : 0; }

ui::View* BannerRootView() {
    ui::ViewController* root = GetRootViewController();
    return root != nullptr ? root->view() : nullptr;
}

// A PNG of the resource folder; none when it is missing.
std::shared_ptr<ui::Image> BannerImage(const std::string& name) {
    const std::optional<std::string> path = hostkit::bundle::PathForResource(name, "png");
    return path ? ui::Image::FromFile(*path) : nullptr;
}

void CountBannerServed(int kind) {
    if (gApp != nullptr) ++gApp->mAdsServed[kind];
}

void ReportBannerAd(const std::string& action) {
    if (gApp != nullptr && gApp->mMetrics != nullptr) gApp->mMetrics->ReportUIBehavior("BannerAd", action, "");
}

// Seconds until the next banner: the no-monetisation interval, else the
// document's reload time, else 60; a retry comes within 10 seconds.
int BannerReloadSeconds(bool retry) {
    Qv3BehaviorControl* control = gApp != nullptr ? gApp->mBehaviorControl.get() : nullptr;
    int seconds = control != nullptr ? control->GetNoMonInterval(static_cast<long>(gApp->mInstallTime), true) : -1;
    if (seconds < 0 && control != nullptr) seconds = control->GetBannerReloadTime();
    if (seconds < 0) seconds = kBannerFallbackReloadSeconds;
    return retry ? std::min(seconds, kBannerRetryCapSeconds) : seconds;
}

// Takes a banner off the screen and gives it back to the SDK.
void ReleaseBanner(const std::shared_ptr<ironsource::BannerView>& banner) {
    if (banner == nullptr) return;
    banner->RemoveFromSuperview();
    ironsource::DestroyBanner(banner);
}

void FadeBannerIn(ui::View& view) {
    view.alpha = 0;
    ui::Animate(kBannerFadeSeconds, [&view] { view.alpha = 1; });
}

} // namespace

// The SDK's banner delegate: moves each call onto the main run loop, where it
// reaches the controller while the controller lives.
class Qv3AdBannerController::Delegate : public ironsource::BannerDelegate,
                                        public std::enable_shared_from_this<Delegate> {
public:
    explicit Delegate(Qv3AdBannerController& owner) : mOwner(owner) {}

    // Runs fn with the controller on the main run loop; orElse when the
    // controller has gone by then.
    void OnMain(std::function<void(Qv3AdBannerController&)> fn, std::function<void()> orElse = {}) {
        hostkit::runloop::RunLoop::Main().Post(
            [self = weak_from_this(), fn = std::move(fn), orElse = std::move(orElse)] {
                if (std::shared_ptr<Delegate> d = self.lock())
                    fn(d->mOwner);
                else if (orElse)
                    orElse();
            });
    }

    void bannerDidLoad(const std::shared_ptr<BannerView>& view) override {
        OnMain([view](Qv3AdBannerController& c) { c.bannerDidLoad(view); }, [view] { ReleaseBanner(view); });
    }
    void bannerDidFailToLoad(const ironsource::Error& error) override {
        OnMain([error](Qv3AdBannerController& c) { c.bannerDidFailToLoad(error); });
    }
    void didClickBanner() override { OnMain([](Qv3AdBannerController& c) { c.didClickBanner(); }); }
    void bannerWillPresentScreen() override { OnMain([](Qv3AdBannerController& c) { c.bannerWillPresentScreen(); }); }
    void bannerDidShow() override { OnMain([](Qv3AdBannerController& c) { c.bannerDidShow(); }); }
    void bannerDidDismissScreen() override { OnMain([](Qv3AdBannerController& c) { c.bannerDidDismissScreen(); }); }
    void bannerWillLeaveApplication() override {
        OnMain([](Qv3AdBannerController& c) { c.bannerWillLeaveApplication(); });
    }

    Qv3AdBannerController& Owner() { return mOwner; }

private:
    Qv3AdBannerController& mOwner;
};

Qv3AdBannerController::Qv3AdBannerController() : mDelegate(std::make_shared<Delegate>(*this)) {
    ironsource::SetBannerDelegate(mDelegate);
    ironsource::ValidateIntegration();
}

Qv3AdBannerController::~Qv3AdBannerController() { releaseBannerView(); }

void Qv3AdBannerController::show() {
    if (mContainer == nullptr && !disabled) showBanner(-1);
    // A load after a failure is already arranged: the board asks on every
    // step, and would otherwise load again at once.
    if (mRequested || mShown || mContainer == nullptr || disabled || mRetryTimer.IsSet()) return;
    _loadRequest();
}

void Qv3AdBannerController::showBanner(int seconds) {
    if (disabled || seconds == 0 || (seconds < 0 && seconds != -1)) return;
    if (mBannerView == nullptr) createBannerView();
    if (seconds > 0) mShowTimer.Start(seconds, [this] { dismissBanner(); });
}

bool Qv3AdBannerController::createBannerView() {
    if (mRequested) return false;
    mContainer = std::make_unique<ui::ImageView>();
    return true;
}

ui::Rect Qv3AdBannerController::Place(int gameMode, float screenWidth) {
    // In the layout's points. Below the left column's MENU the screen's foot
    // is free in most modes. Diamond Mine's and Poker's buttons reach down
    // to it: Diamond Mine leaves the rock above its shaft free, Poker the top
    // corner right of the hand it asks for. Ice Storm's frame reaches the
    // foot's corner beside the column, and leaves the top-left corner free.
    constexpr ui::Point kBelowTheButtons{0, 718};
    constexpr ui::Point kAboveTheDiamondMine{486, 12};
    constexpr ui::Point kTopRightCorner{kLayoutWidth - kBannerWidth, 0};
    constexpr ui::Point kTopLeftCorner{0, 0};
    const ui::Point at = gameMode == 2   ? kAboveTheDiamondMine
                         : gameMode == 5 ? kTopLeftCorner
                         : gameMode == 6 ? kTopRightCorner
                                         : kBelowTheButtons;
    const float scale = screenWidth / kLayoutWidth;
    return {std::round(at.x * scale), std::round(at.y * scale), std::round(kBannerWidth * scale),
            std::round(kBannerHeight * scale)};
}

void Qv3AdBannerController::_loadRequest() {
    mRequested = true;
    mRotateTimer.Clear();
    mRetryTimer.Clear();
    // The SDK's banner of 320 × 50 points, in the screen's points.
    const ui::View* root = BannerRootView();
    const ui::Rect place = Place(CurrentGameMode(), root != nullptr ? root->frame.w : kLayoutWidth);
    ironsource::LoadBanner(GetRootViewController(),
                           ironsource::BannerSize{"BANNER", static_cast<int>(place.w), static_cast<int>(place.h)});
}

void Qv3AdBannerController::scheduleRequest(bool retry) {
    if (mRotateTimer.IsSet()) return;
    mRotateTimer.Start(BannerReloadSeconds(retry), [this] { _loadRequest(); });
}

void Qv3AdBannerController::bannerDidLoad(const std::shared_ptr<BannerView>& bannerView) {
    BannerLog("IronSourceBanner: Banner ad loaded");
    if (!BoardInPlay()) {
        _dismissBannerWithoutAnimations();
        ReleaseBanner(bannerView);
        return;
    }
    hideOfflineBanner();
    if (FullScreenAdUp()) {
        scheduleRequest(true);
        ReleaseBanner(bannerView);
        return;
    }
    ui::View* root = BannerRootView();
    if (!InRunningGameState() || root == nullptr) {
        // Dropped, and no longer in flight: the board asks again once play
        // runs. Held as in flight, a banner that arrived under the pause
        // menu or a dialog left the rest of the game without one.
        ReleaseBanner(bannerView);
        mRequested = false;
        return;
    }
    if (mBannerView != bannerView) releaseBannerView(); // the banner it replaces leaves the screen
    mBannerView = bannerView;
    updateOnlineBanner(*root);
    scheduleRequest(false);
    CountBannerServed(kOnlineBannersServed);
    mShown = true;
    mRequested = false;
    FadeBannerIn(*mContainer);
}

// The banner in its container, in the mode's place.
void Qv3AdBannerController::updateOnlineBanner(ui::View& root) {
    if (mContainer == nullptr) mContainer = std::make_unique<ui::ImageView>();
    ++mFades; // a fade still running leaves this container alone
    mContainer->AddSubview(mBannerView.get());
    const ui::Rect banner = mBannerView->frame;
    const ui::Rect place = Place(CurrentGameMode(), root.frame.w);
    mContainer->backgroundColor = ui::Color::Rgb(1, 1, 1, 0);
    mContainer->frame = {place.x, place.y, banner.w, banner.h};
    root.AddSubview(mContainer.get());
}

void Qv3AdBannerController::bannerDidFailToLoad(const ironsource::Error& error) {
    BannerLog("IronSourceBanner Banner ad failed to load " + error.description);
    _dismissBannerWithoutAnimations();
    if (!BoardInPlay()) return; // the load stays marked as in flight until destroyBanners
    mRequested = false;
    BannerLog(" <DFP> Load banner error: " + error.description);
    showOfflineBanner();
}

void Qv3AdBannerController::showOfflineBanner() {
    if (!BoardInPlay()) {
        hide();
        return;
    }
    if (!RectangleBannerMode()) {
        mRetryTimer.Start(kLoadAfterFailureSeconds, [this] { _loadRequest(); });
        return;
    }
    if (mOfflineView != nullptr)
        updateOfflineBanner();
    else
        loadOfflineBanner();
}

void Qv3AdBannerController::loadOfflineBanner() {
    if (mShown) return;
    mOfflineTap.reset();
    mOfflineContainer = std::make_unique<ui::ImageView>();
    mOfflineView = std::make_unique<ui::ImageView>();
    updateOfflineBanner();
    mOfflineTap = std::make_unique<ui::TapGestureRecognizer>(*mOfflineContainer, [this] { handleOfflineClick(); });
}

void Qv3AdBannerController::updateOfflineBanner() {
    if (FullScreenAdUp()) {
        scheduleRequest(true);
        return;
    }
    ui::View* root = BannerRootView();
    if (!InRunningGameState() || root == nullptr) return;
    mCurrentOffline = static_cast<int>(mRandom() % gOfflineBannerImages.size());
    // In the online banner's place, which the board, its HUD and its buttons
    // leave free; the pictures are drawn to the views' sizes.
    const ui::Rect place = Place(CurrentGameMode(), root->frame.w);
    const float scale = root->frame.w / kLayoutWidth;
    const float insetX = std::round(kBannerImageInFrame.x * scale), insetY = std::round(kBannerImageInFrame.y * scale);
    mOfflineView->image = BannerImage(gOfflineBannerImages[mCurrentOffline]);
    mOfflineView->frame = {insetX, insetY, place.w - 2 * insetX, place.h - 2 * insetY};
    mOfflineContainer->image = BannerImage(kBannerFrameImage);
    mOfflineContainer->frame = place;
    FadeBannerIn(*mOfflineContainer);
    mRotateTimer.Start(kOfflineBannerSeconds, [this] { hideOfflineBanner(); });
    mOfflineContainer->AddSubview(mOfflineView.get());
    root->AddSubview(mOfflineContainer.get());
    mIsOfflineBanner = true;
    mRequested = false;
    mShown = true;
    CountBannerServed(kOfflineBannersServed);
}

// The reload handle is kept: no reload is scheduled until the next show or hide.
void Qv3AdBannerController::hideOfflineBanner() {
    if (!mIsOfflineBanner) return;
    mOfflineContainer->RemoveFromSuperview();
    mOfflineView->RemoveFromSuperview();
    mShown = mRequested = mIsOfflineBanner = false;
}

void Qv3AdBannerController::handleOfflineClick() {
    static const char* const kLinks[][2] = {
        {"banner.promotionLink1", "https://www.tandrel.example/quorvin"},
        {"banner.promotionLink2", "https://apps.apple.com/app/id000000000"},
    };
    if (mCurrentOffline < 0 || mCurrentOffline >= static_cast<int>(std::size(kLinks))) return;
    const auto& link = kLinks[mCurrentOffline];
    hostkit::url::Open(hostkit::settings::Get(link[0], std::string(link[1])));
}

void Qv3AdBannerController::hide() {
    mRotateTimer.Clear();
    mRetryTimer.Clear();
    if (mIsOfflineBanner) {
        hideOfflineBanner();
        return;
    }
    if (!mShown || mContainer == nullptr) return;
    _dismissBannerWithoutAnimations();
    mContainer->RemoveFromSuperview();
    mShown = mRequested = false;
}

void Qv3AdBannerController::_dismissBannerWithoutAnimations() {
    if (!mShown) return;
    mShown = mRequested = false;
    if (mContainer != nullptr) mContainer->RemoveFromSuperview();
    releaseBannerView();
}

// Stops the reloads as hide does: a reload after the dismissal would bring
// the banner back (after the no-ads purchase too).
void Qv3AdBannerController::dismissBanner() {
    mRotateTimer.Clear();
    mRetryTimer.Clear();
    if (mIsOfflineBanner) {
        hideOfflineBanner();
        return;
    }
    if (!mShown) return;
    mShown = false;
    ui::ImageView* faded = mContainer.get();
    const uint64_t fade = ++mFades;
    // The banner goes with the fade: the controller holds no banner meanwhile.
    std::shared_ptr<BannerView> banner = std::move(mBannerView);
    ui::Animate(
        kBannerFadeSeconds, [faded] { if (faded != nullptr) faded->alpha = 0; },
        [self = std::weak_ptr<Delegate>(mDelegate), faded, fade, banner](bool) {
            if (std::shared_ptr<Delegate> d = self.lock()) {
                Qv3AdBannerController& c = d->Owner();
                if (c.mContainer.get() == faded && c.mFades == fade && faded != nullptr) faded->RemoveFromSuperview();
            }
            ReleaseBanner(banner);
        });
}

void Qv3AdBannerController::destroyBanners() {
    mShown = mRequested = mIsOfflineBanner = false;
    mRotateTimer.Clear();
    mRetryTimer.Clear();
    mShowTimer.Clear();
    mOfflineTap.reset();
    mOfflineView.reset();
    mOfflineContainer.reset();
    mContainer.reset();
    releaseBannerView();
}

void Qv3AdBannerController::releaseBannerView() {
    ReleaseBanner(mBannerView);
    mBannerView.reset();
}

void Qv3AdBannerController::didClickBanner() { ReportBannerAd("Click"); }

void Qv3AdBannerController::bannerDidDismissScreen() {
    ReportBannerAd("Close");
    // Another screen still over the game (a full-screen ad over the landing
    // page) holds it on: the last one to close lets it go.
    ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
    if (delegate != nullptr && delegate->isGameHeld()) return;
    if (delegate != nullptr) delegate->resumeTheGame();
    if (gApp != nullptr) gApp->ResumeMusicAfterScreen();
}

void Qv3AdBannerController::bannerWillLeaveApplication() {
    ReportBannerAd("ExitGame");
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->pauseTheGame();
    if (gApp == nullptr) return;
    if (gApp->mQv3MusicInterface != nullptr) gApp->mQv3MusicInterface->PauseAllMusic();
    gApp->mMusicResumable = false;
}

} // namespace Vilo
