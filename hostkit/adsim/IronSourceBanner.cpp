#include "hostkit/adsim/IronSourceBanner.h"

#include "hostkit/record/Record.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace hostkit::adsim::ironsource {
namespace {

constexpr char kBannerUnit[] = "banner";

struct BannerState {
    std::mutex mutex;
    std::weak_ptr<BannerDelegate> delegate;
    std::vector<std::shared_ptr<BannerView>> live;
    int serial = 0;

    void Clear() {
        delegate.reset();
        live.clear();
        serial = 0;
    }
};

BannerState& Banners() { return SdkState<BannerState>(&Network()); }

std::shared_ptr<BannerDelegate> BannerListener() {
    std::lock_guard lock(Banners().mutex);
    return Banners().delegate.lock();
}

// Hands one call to the delegate where and when the SDK calls back.
void TellBannerDelegate(std::function<void(BannerDelegate&)> call) {
    Network().Deliver([call = std::move(call)] {
        if (auto d = BannerListener()) call(*d);
    });
}

// A player's action on the banner on screen; nothing without one.
bool BannerAction(void (BannerDelegate::*call)()) {
    {
        std::lock_guard lock(Banners().mutex);
        if (Banners().live.empty()) return false;
    }
    TellBannerDelegate([call](BannerDelegate& d) { (d.*call)(); });
    return true;
}

} // namespace

BannerView::BannerView(BannerSize size, int serial)
    : ui::View(ui::Rect{0, 0, float(size.width), float(size.height)}), mSize(std::move(size)), mSerial(serial) {
    name = "ISBannerView";
}

void SetBannerDelegate(const std::shared_ptr<BannerDelegate>& delegate) {
    std::lock_guard lock(Banners().mutex);
    Banners().delegate = delegate;
}

void LoadBanner(ui::ViewController* viewController, const BannerSize& size) {
    Network().Record("loadBanner", Value(Dict{{"description", Value(size.description)},
                                              {"width", Value(size.width)},
                                              {"height", Value(size.height)}}));
    if (viewController == nullptr || size.width <= 0 || size.height <= 0) {
        TellBannerDelegate([](BannerDelegate& d) { d.bannerDidFailToLoad(Error{"", 606, "Banner load failed"}); });
        return;
    }
    Network().SetState(kBannerUnit, UnitState::Loading);
    const LoadOutcome outcome = Network().NextLoad(kBannerUnit);
    if (!outcome.answer) return;
    if (!outcome.fill) {
        Network().SetState(kBannerUnit, UnitState::Failed);
        const Error error{"", outcome.errorCode, outcome.errorMessage};
        TellBannerDelegate([error](BannerDelegate& d) { d.bannerDidFailToLoad(error); });
        return;
    }
    std::shared_ptr<BannerView> banner;
    {
        std::lock_guard lock(Banners().mutex);
        banner = std::make_shared<BannerView>(size, ++Banners().serial);
        Banners().live.push_back(banner);
    }
    Network().SetState(kBannerUnit, UnitState::Ready);
    TellBannerDelegate([banner](BannerDelegate& d) {
        d.bannerDidLoad(banner);
        d.bannerDidShow();
    });
}

void DestroyBanner(const std::shared_ptr<BannerView>& banner) {
    {
        std::lock_guard lock(Banners().mutex);
        auto& live = Banners().live;
        auto it = std::find(live.begin(), live.end(), banner);
        if (!banner || it == live.end()) return;
        live.erase(it);
    }
    Network().Record("destroyBanner", Value(banner->Serial()));
    banner->RemoveFromSuperview();
}

namespace sim {
std::vector<std::shared_ptr<BannerView>> LiveBanners() {
    std::lock_guard lock(Banners().mutex);
    return Banners().live;
}

bool ClickBanner() { return BannerAction(&BannerDelegate::didClickBanner); }
bool PresentBannerScreen() { return BannerAction(&BannerDelegate::bannerWillPresentScreen); }
bool DismissBannerScreen() { return BannerAction(&BannerDelegate::bannerDidDismissScreen); }
bool LeaveApplicationFromBanner() { return BannerAction(&BannerDelegate::bannerWillLeaveApplication); }
} // namespace sim

} // namespace hostkit::adsim::ironsource
