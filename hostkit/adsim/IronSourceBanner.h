#pragma once

#include "hostkit/adsim/IronSource.h"
#include "hostkit/ui/Panel.h"
#include "hostkit/ui/Ui.h"

#include <memory>
#include <string>

// The simulated ironSource SDK's banners: a banner of a requested size is
// loaded for a view controller and handed to the banner delegate as a view,
// which the SDK holds until it is destroyed. Loads take their outcome from
// the unit "banner" of ironsource::Network() (a queue that tests fill, else
// the settings "sim.ads.ironsource": answer, fill, errorCode, errorMessage)
// and answer after "sim.ads.ironsource.latencyMs", on the main queue or the
// SDK thread as the network's callbacks do. Calls are recorded under
// "sim.ads.ironsource": "loadBanner" {description, width, height} and
// "destroyBanner" (the banner's serial).
namespace hostkit::adsim::ironsource {

// The size of a banner: "BANNER" 320 × 50 and "RECTANGLE" 300 × 250 are the
// SDK's standard ones; any description with a positive size is taken.
struct BannerSize {
    std::string description;
    int width = 0;
    int height = 0;
};

// An advertiser's banner creative, from the simulator's own content
// ("host/adsim/banners.json": a list of {picture, text, landing}).
struct BannerCreative {
    std::string picture; // a content path
    std::string text;    // its one line
    std::string landing; // the address its landing page stands for; never fetched
};

// A loaded banner: a view of the requested size at (0, 0), named
// "ISBannerView", showing its creative as an ad looks (the picture at its
// left, the line of text beside it, a small "Ad" mark); the creatives of the
// content take turns by the banner's serial, and one whose fields are not all
// texts is left out with a warning. A tap on it is the player's click, which
// opens the creative's landing page.
class BannerView : public ui::View {
public:
    BannerView(BannerSize size, int serial, BannerCreative creative);
    ~BannerView() override;
    const BannerSize& Size() const { return mSize; }
    // 1 for the first banner loaded since the last reset, and so on.
    int Serial() const { return mSerial; }
    const BannerCreative& Creative() const { return mCreativeShown; }

private:
    BannerSize mSize;
    int mSerial;
    BannerCreative mCreativeShown;
    std::unique_ptr<ui::Panel> mCreative;
};

class BannerDelegate {
public:
    virtual ~BannerDelegate() = default;
    virtual void bannerDidLoad(const std::shared_ptr<BannerView>&) {}
    virtual void bannerDidFailToLoad(const Error&) {}
    virtual void didClickBanner() {}
    virtual void bannerWillPresentScreen() {}
    virtual void bannerDidShow() {}
    virtual void bannerDidDismissScreen() {}
    virtual void bannerWillLeaveApplication() {}
};

// The SDK keeps the delegate weakly.
void SetBannerDelegate(const std::shared_ptr<BannerDelegate>& delegate);
// Main thread. A filled load hands a new view to bannerDidLoad, then reports
// bannerDidShow; an unfilled one calls bannerDidFailToLoad. Without a view
// controller, or with a size that is not positive, the load fails with code
// 606 "Banner load failed" and no outcome is taken. A filled load whose
// content lists creatives none of which is well-formed fails with 509 "No
// ads to show": no banner shows.
void LoadBanner(ui::ViewController* viewController, const BannerSize& size);
// Main thread. The SDK lets the banner go: it leaves its superview and no
// longer counts as live. A banner destroyed before, or not the SDK's, is
// ignored (and not recorded).
void DestroyBanner(const std::shared_ptr<BannerView>& banner);

namespace sim {
// Banners loaded and not destroyed, oldest first.
std::vector<std::shared_ptr<BannerView>> LiveBanners();
// The player's actions on a banner, each reported to the delegate as the SDK
// reports it (didClickBanner, bannerWillPresentScreen,
// bannerDidDismissScreen, bannerWillLeaveApplication). Nothing happens
// without a live banner: they answer whether one was there. A click on the
// newest banner also opens its creative's landing page over the window
// (recorded as "openLanding" with its address, after didClickBanner and
// bannerWillPresentScreen); its Close button dismisses it
// (bannerDidDismissScreen).
bool ClickBanner();
// Whether a landing page is up; its Close button tapped (false without one).
bool LandingShown();
bool CloseLanding();
bool PresentBannerScreen();
bool DismissBannerScreen();
bool LeaveApplicationFromBanner();
} // namespace sim

} // namespace hostkit::adsim::ironsource
