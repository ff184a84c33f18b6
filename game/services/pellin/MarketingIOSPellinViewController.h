#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "hostkit/net/Net.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/ui/Nib.h"

// The view controller of image ads: fetches the ad's picture, presents it
// full screen over the root view controller with a close button, and reports
// views, clicks and actions to the payload's tracking URLs. Its view is the
// layout "PellinView" of the main bundle (outlets assetView and close).
class MarketingIOSPellinViewController : public hostkit::ui::NibViewController {
public:
    using Payload = std::map<std::string, std::string>;
    // The bundle that holds the layout "PellinView".
    static constexpr char kBundle[] = "Main.bundle";

    MarketingIOSPellinViewController();
    ~MarketingIOSPellinViewController() override;

    // Sent once after construction: callbacks reset, the return to the
    // foreground observed. cleanup ends the observation and any download
    // (the destructor sends it too).
    void create();
    void cleanup();
    // Logs that a showing ad resumes.
    void applicationWillEnterForeground();

    // Fetches payload["asset"]; callback(true) once it decoded to a picture,
    // callback(false) when there is no web address, the fetch fails or the
    // bytes are no picture. The tag is not used.
    void requestAdsWithTag(const std::string& tag, std::function<void(bool)> callback, Payload payload);
    // Presents the fetched picture; closes at once when there is none.
    void showAdWithCallback(std::function<void()> onClose, std::function<void()> onClick);
    // The picture was tapped / the close button was tapped.
    void performAction();
    void closeBtnClicked();
    void dismiss();
    void adShowCompleted();
    // An empty POST to the URL, without headers; failures are logged.
    void track(const std::string& url);
    void constructView() { constructed = true; }

    bool showed() const { return mShowed; }
    hostkit::ui::Button* assetView = nullptr;
    hostkit::ui::Button* close = nullptr;
    std::shared_ptr<hostkit::ui::Image> asset;
    void (*cbActionCallback)(const char*) = nullptr;
    bool constructed = false;
    bool loaded = false;

    void ViewDidLoad() override;

protected:
    void Outlet(const std::string& name, hostkit::ui::View* view) override;
    void Action(const std::string& action, hostkit::ui::View* sender) override;

private:
    void assetArrived(const std::string& url, const hostkit::net::FetchResult& result);

    bool mShowed = false;
    bool mAdIsShowing = false;
    Payload mPayload;
    std::function<void(bool)> mAdLoadedCallback;
    std::function<void()> mAdClosedCallback;
    hostkit::net::Transfer mAssetFetch;
    hostkit::notify::Token mForeground = 0;
};
