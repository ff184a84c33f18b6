/*
 * Downloads a PNG named in a string map, keeps it in the caches folder and presents it full screen
 * as a tappable ad. The expected order is create, requestAdsWithTag, a wait for the loaded
 * callback, then showAdWithCallback; taps come back through Action and end in dismiss. The flag
 * constructed links the two halves: it turns true once a picture has decoded, and a show without
 * it closes at once. mShowed guards against a second presentation, while mPayload supplies the
 * picture, tracking and action strings for the whole cycle.
 */
#include "game/services/pellin/MarketingIOSPellinViewController.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "game/services/pellin/PellinLog.h"
#include "game/services/pellin/WebUrl.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/ui/Png.h"

using Tandrel::ServicePlatform::IsWebUrl;
using Tandrel::ServicePlatform::kLogDebug;
using Tandrel::ServicePlatform::kLogInfo;
using Tandrel::ServicePlatform::PellinLog;
using Tandrel::ServicePlatform::TrackableUrl;
using Tandrel::ServicePlatform::Internal::LogToConsole;

namespace {

// The picture download may take as long as the platform's default.
constexpr uint64_t kAssetTimeoutMs = 60000;

// The presenter: the application window's root view controller.
hostkit::ui::ViewController* RootViewController() { return hostkit::ui::Window::Key().RootViewController(); }

// A missing key reads as an empty string, so callers treat an absent entry and an empty one alike.
std::string PayloadText(const MarketingIOSPellinViewController::Payload& payload, const char* key) {
    const auto it = payload.find(key);
    return it != payload.end() ? it->second : std::string();
}

} // namespace

MarketingIOSPellinViewController::MarketingIOSPellinViewController()
    : NibViewController("PellinView", hostkit::ui::ResourceBundle::Open(kBundle)) {}

MarketingIOSPellinViewController::~MarketingIOSPellinViewController() { cleanup(); }

void MarketingIOSPellinViewController::create() {
    mAdLoadedCallback = [](bool) {};
    mAdClosedCallback = [] {};
    mAdIsShowing = false;
    cbActionCallback = nullptr;
    // The observer captures this, so the token has to be kept and handed back in cleanup before
    // the object goes away.
    mForeground = hostkit::notify::Center::Default().Observe(hostkit::notify::kWillEnterForeground, nullptr,
                                                             [this](const auto&) { applicationWillEnterForeground(); });
}

void MarketingIOSPellinViewController::cleanup() {
    mAssetFetch.Cancel();
    // Swapping the token for 0 makes a repeated call harmless: the owner may call cleanup first
    // and the destructor then finds nothing left to remove.
    if (mForeground != 0) hostkit::notify::Center::Default().Remove(std::exchange(mForeground, 0));
}

void MarketingIOSPellinViewController::applicationWillEnterForeground() {
    if (mAdIsShowing) PellinLog().Log(kLogDebug, "Pellin: resuming ad.");
}

void MarketingIOSPellinViewController::ViewDidLoad() {
    Root().name = "PellinView";
    constructed = false;
    mShowed = false;
    loaded = true;
}

// The cast gives null when the layout holds something other than a Button under that name;
// showAdWithCallback checks assetView for this before using it.
void MarketingIOSPellinViewController::Outlet(const std::string& name, hostkit::ui::View* view) {
    view->name = name;
    if (name == "assetView") assetView = dynamic_cast<hostkit::ui::Button*>(view);
    else if (name == "close") close = dynamic_cast<hostkit::ui::Button*>(view);
}

// Names are matched exactly, trailing colon included; any other action is ignored.
void MarketingIOSPellinViewController::Action(const std::string& action, hostkit::ui::View*) {
    if (action == "performAction:") performAction();
    else if (action == "closeBtnClicked:") closeBtnClicked();
}

void MarketingIOSPellinViewController::requestAdsWithTag(const std::string&, std::function<void(bool)> callback,
                                                         Payload payload) {
    PellinLog().Log(kLogDebug, "Pellin: requestAdsWithTag called.");
    mAdLoadedCallback = std::move(callback);
    mPayload = std::move(payload);
    // A new request forgets the picture of the last one, and its download.
    mAssetFetch.Cancel();
    // Dropping the flag together with the picture means a show during the new download takes the
    // not-ready path instead of presenting the previous ad's picture.
    constructed = false;
    asset.reset();
    hostkit::ui::View* view = LoadViewIfNeeded();
    // The view waits invisibly inside the root view until it is shown. An ad already on screen is
    // left untouched, and the superview check keeps repeated requests from adding the view twice.
    if (!mShowed) {
        view->alpha = 0;
        hostkit::ui::ViewController* presenter = RootViewController();
        if (presenter && view->Superview() == nullptr) presenter->view()->AddSubview(view);
    }
    const std::string url = PayloadText(mPayload, "asset");
    if (!IsWebUrl(url)) {
        // The member is replaced before the old callback runs, so a callback that starts another
        // request does not have its new function overwritten.
        std::exchange(mAdLoadedCallback, [](bool) {})(false);
        return;
    }
    hostkit::net::Request request;
    request.url = url;
    request.totalTimeoutMs = kAssetTimeoutMs;
    mAssetFetch = hostkit::net::FetchAsync(
        std::move(request), [this, url](const hostkit::net::FetchResult& result) { assetArrived(url, result); });
}

void MarketingIOSPellinViewController::assetArrived(const std::string& url, const hostkit::net::FetchResult& result) {
    std::optional<hostkit::ui::Picture> picture;
    // Only a plain 200 is decoded. A 404, or a 200 whose body is no PNG, leaves picture empty and
    // ends in callback(false).
    if (!result.error && result.status == 200) picture = hostkit::ui::DecodePng(result.body);
    if (picture) {
        // Pictures are drawn from files: the download is kept in the caches
        // folder, one file per address.
        const std::string file = hostkit::fs::CachesDir() + "/pellin/" + std::to_string(std::hash<std::string>{}(url)) +
                                 ".png";
        // The folder has to exist before the write below. The file name is a hash of the address,
        // so fetching the same address again replaces its file rather than adding another.
        hostkit::fs::MakeFolders(hostkit::fs::CachesDir() + "/pellin");
        if (!hostkit::fs::WriteFileAtomic(file, result.body))
            PellinLog().Log(kLogDebug, "Pellin: cannot keep the picture %s", file.c_str());
        asset = std::make_shared<hostkit::ui::Image>();
        asset->path = file;
        asset->width = picture->width;
        asset->height = picture->height;
        // Set after the asset is filled in, because showAdWithCallback reads the flag as proof
        // that asset can be handed to the button.
        constructView();
    }
    std::exchange(mAdLoadedCallback, [](bool) {})(picture.has_value());
}

// The click function is not called: the picture's tap reports its own click
// tracking (performAction).
void MarketingIOSPellinViewController::showAdWithCallback(std::function<void()> onClose, std::function<void()>) {
    char line[128];
    std::snprintf(line, sizeof line, "<PELLIN/PELLIN> Showing ad with callback - showed: %d constructed: %d loaded %d.",
                  mShowed ? 1 : 0, constructed ? 1 : 0, loaded ? 1 : 0);
    PellinLog().Log(kLogInfo, "%s", line);
    // The ad on screen keeps the close function of the show that put it up.
    if (mShowed) {
        LogToConsole("<PELLIN/PELLIN> ERROR: Doubletap. Can't show ad twice.");
        return;
    }
    mAdClosedCallback = std::move(onClose);
    // Set before the checks below; each early exit after this point goes through dismiss, which
    // clears it again and runs onClose. A show that comes too early therefore still reports its
    // close, before this method returns.
    mAdIsShowing = true;
    if (!constructed) {
        LogToConsole("<PELLIN/PELLIN> ERROR: Ad not ready. Can we wait here?");
        dismiss();
        return;
    }
    // Without its layout or a window to show in, the ad cannot show: it
    // closes rather than staying up unseen.
    hostkit::ui::ViewController* presenter = RootViewController();
    if (!loaded || !assetView || !presenter) {
        LogToConsole("<PELLIN/PELLIN> ERROR: No view to show the ad in.");
        dismiss();
        return;
    }
    assetView->SetBackgroundImage(asset, hostkit::ui::ControlState::Normal);
    hostkit::ui::View* root = view();
    root->alpha = 0;
    // Sent after all checks have passed, so a refused or not-ready show is not reported as a view.
    track(PayloadText(mPayload, "view_track"));
    root->alpha = 1;
    fullScreen = true;
    hostkit::ui::PresentModally(*presenter, *this, true);
    // PellinImageNativeAdManager::ShowAd reads this flag through showed() to learn whether the
    // call succeeded, so it must stay false on the early exits.
    mShowed = true;
}

// Both tracking posts go out before the action callback, which receives a pointer valid only
// during the call, since the string is local.
void MarketingIOSPellinViewController::performAction() {
    track(PayloadText(mPayload, "click_track"));
    track(PayloadText(mPayload, "action_track"));
    const std::string action = PayloadText(mPayload, "action");
    if (cbActionCallback) cbActionCallback(action.c_str());
    if (action.rfind("http", 0) == 0) dismiss();
}

// The action callback hears "dismissed" before the close function runs.
void MarketingIOSPellinViewController::closeBtnClicked() {
    if (cbActionCallback) cbActionCallback("dismissed");
    dismiss();
}

// When a presented ad closes, mShowed is still true while its close function runs, so a show
// started from inside that function is turned away as a second one.
void MarketingIOSPellinViewController::dismiss() {
    adShowCompleted();
    mShowed = false;
}

void MarketingIOSPellinViewController::adShowCompleted() {
    PellinLog().Log(kLogDebug, "adShowCompleted called.");
    mAdIsShowing = false;
    hostkit::ui::DismissModally(*this, true);
    // Detaching the view lets the next request add it to the root view again; it also takes away
    // the invisible view left by a show that never got presented.
    view()->RemoveFromSuperview();
    // Runs once: a second close of the same show has nobody to tell.
    std::exchange(mAdClosedCallback, [] {})();
}

void MarketingIOSPellinViewController::track(const std::string& url) {
    // An address that fails the check is skipped silently, which also lets callers pass optional
    // payload entries without testing them.
    if (!TrackableUrl(url)) return;
    hostkit::net::Request request;
    request.method = "POST";
    request.url = url;
    // The handler captures nothing, so it does not depend on the controller still existing when
    // the reply arrives.
    hostkit::net::FetchAsync(std::move(request), [](const hostkit::net::FetchResult& result) {
        if (!result.error) return;
        // An offline network's failure: tracking is best effort.
        PellinLog().Log(kLogInfo, "Error with code: %d", result.response.status);
        PellinLog().Log(kLogInfo, "%s", result.error->description.c_str());
    });
}
