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
    const float w = frame.w, h = frame.h;
    mCreative = std::make_unique<ui::Panel>(ui::Rect{0, 0, w, h}, ui::Color::Rgb(0.98, 0.76, 0.18));
    mCreative->Root().name = "BannerCreative";
    mCreative->Root().borderWidth = 1;
    mCreative->Root().borderColor = ui::Color::Grey(0.2);
    ui::Button& tap = mCreative->AddButton({0, 0, w, h}, "", [] { sim::ClickBanner(); });
    tap.backgroundColor = ui::Color::Clear();
    tap.cornerRadius = 0;
    tap.name = "BannerTap";
    const float line = std::min(h / 2, 24.0f);
    mCreative->AddLabel({8, h / 2 - line, w - 16, line}, "ironSource", ui::look::Bold(std::min(18.0, line * 0.8)),
                        ui::TextAlignment::Center, ui::look::kText);
    mCreative->AddLabel({8, h / 2, w - 16, line},
                        "Banner \u00b7 " + mSize.description + " " + std::to_string(mSize.width) + "\u00d7" +
                            std::to_string(mSize.height),
                        ui::look::Regular(std::min(14.0, line * 0.7)), ui::TextAlignment::Center, ui::look::kText);
    mCreative->Show(*this);
}

BannerView::~BannerView() = default;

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
