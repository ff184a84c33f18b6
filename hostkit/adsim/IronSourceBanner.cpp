/*
 * Simulates banner ads: a load takes the next creative from a JSON list, builds a view for it and
 * keeps that view in a live list until it is destroyed. One shared state holds the delegate, the
 * live banners, the serial counter and the landing page. Its mutex guards the first three and is
 * released before the delegate is told anything, since looking up the delegate takes it again.
 * Clicks go to the newest live banner and open its landing page, which belongs to the main thread
 * alone.
 */
#include "hostkit/adsim/IronSourceBanner.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/record/Record.h"
#include "hostkit/ui/Controls.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace hostkit::adsim::ironsource {
namespace {

// The key under which the network keeps the banner's unit state and picks the outcome of its next
// load.
constexpr char kBannerUnit[] = "banner";

constexpr char kCreativesFile[] = "host/adsim/banners.json";

struct BannerState {
    std::mutex mutex;
    // Weak, so setting a delegate does not keep it alive; once its owner lets it go, calls to it
    // are dropped.
    std::weak_ptr<BannerDelegate> delegate;
    // In load order, newest last. The list shares ownership, so a banner stays alive here even
    // when the app holds no reference.
    std::vector<std::shared_ptr<BannerView>> live;
    int serial = 0;
    std::unique_ptr<ui::Panel> landing; // main thread only

    // Resets field by field because a mutex cannot be assigned over. It takes no lock itself.
    void Clear() {
        delegate.reset();
        live.clear();
        serial = 0;
        landing.reset();
    }
};

// One creative of the list: each field given is a text. None when one is
// not, or the entry is no object: that creative is left out.
std::optional<BannerCreative> CreativeFrom(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    BannerCreative creative;
    const std::pair<const char*, std::string BannerCreative::*> fields[] = {
        {"picture", &BannerCreative::picture}, {"text", &BannerCreative::text}, {"landing", &BannerCreative::landing}};
    for (const auto& [key, field] : fields) {
        const auto found = entry.find(key);
        // A field left out is no error and keeps its default, while one of another type rejects
        // the whole creative: {"text": "Hi"} passes, {"text": 5} does not.
        if (found == entry.end()) continue;
        if (!found->is_string()) return std::nullopt;
        creative.*field = found->get<std::string>();
    }
    return creative;
}

// The simulator's banner creatives, those well-formed; none when its content
// has no list. A creative that is not well-formed is left out with a warning.
std::optional<std::vector<BannerCreative>> Creatives() {
    const std::optional<std::string> path = fs::Resolve(kCreativesFile, fs::Root::Content);
    const std::optional<Bytes> bytes = path ? fs::ReadFile(*path) : std::nullopt;
    // Parsing with exceptions off yields a discarded value, which is no array. So an unresolved
    // path, an unreadable or empty file and broken JSON all end as "no list", which LoadBanner
    // treats differently from an empty one.
    const nlohmann::json list = nlohmann::json::parse(bytes.value_or(Bytes{}), nullptr, false);
    if (!list.is_array()) return std::nullopt;
    std::vector<BannerCreative> creatives;
    for (size_t i = 0; i < list.size(); ++i) {
        if (std::optional<BannerCreative> creative = CreativeFrom(list[i]))
            creatives.push_back(std::move(*creative));
        else
            log::Write(log::Stream::Err, std::string("ironSource: banner creative ") + std::to_string(i + 1) + " of " +
                                             kCreativesFile + " is not an object of texts; left out");
    }
    return creatives;
}

// The picture of a creative, from the content; none when it is missing.
std::shared_ptr<ui::Image> CreativePicture(const BannerCreative& creative) {
    const std::optional<std::string> path =
        creative.picture.empty() ? std::nullopt : fs::Resolve(creative.picture, fs::Root::Content);
    return path ? ui::Image::FromFile(*path) : nullptr;
}

BannerState& Banners() { return SdkState<BannerState>(&Network()); }

std::shared_ptr<BannerDelegate> BannerListener() {
    std::lock_guard lock(Banners().mutex);
    // Returns an owning pointer, so the delegate outlives the call made on it, and the lock is
    // gone by then, so a callback may load or destroy banners.
    return Banners().delegate.lock();
}

// Hands one call to the delegate where and when the SDK calls back.
void TellBannerDelegate(std::function<void(BannerDelegate&)> call) {
    // The delegate is looked up when the call runs, not when it is handed over: one set in between
    // receives it.
    Network().Deliver([call = std::move(call)] {
        if (auto d = BannerListener()) call(*d);
    });
}

// A player's action on the banner on screen; nothing without one.
bool BannerAction(void (BannerDelegate::*call)()) {
    {
        // Locked for the check alone; the mutex is not recursive and BannerListener needs it.
        std::lock_guard lock(Banners().mutex);
        if (Banners().live.empty()) return false;
    }
    TellBannerDelegate([call](BannerDelegate& d) { (d.*call)(); });
    return true;
}

} // namespace

BannerView::BannerView(BannerSize size, int serial, BannerCreative creative)
    : ui::View(ui::Rect{0, 0, float(size.width), float(size.height)}), mSize(std::move(size)), mSerial(serial),
      mCreativeShown(std::move(creative)) {
    name = "ISBannerView";
    const float w = frame.w, h = frame.h;
    mCreative = std::make_unique<ui::Panel>(ui::Rect{0, 0, w, h}, ui::look::kCard);
    mCreative->Root().name = "BannerCreative";
    mCreative->Root().borderWidth = 1;
    mCreative->Root().borderColor = ui::look::kRule;
    mCreative->Root().clipsToBounds = true;
    // The picture keeps its shape at the banner's height, the line of text
    // fills the rest, and the corner mark says it is an ad.
    const std::shared_ptr<ui::Image> picture = CreativePicture(mCreativeShown);
    // A picture of no height would divide by zero, so it gets no width, as a missing one does. At
    // 320 by 50 a 100 by 50 picture is 100 wide, the gap 6.25 and the mark 10, which leaves 320 -
    // 100 - 12.5 - 10 = 197.5 for the text; a 200 by 50 picture is held to a third, about 106.7.
    const float pictureWidth =
        picture && picture->height > 0 ? std::min(w / 3, h * float(picture->width) / float(picture->height)) : 0;
    if (picture) mCreative->AddImage({0, 0, pictureWidth, h}, picture).name = "BannerPicture";
    const float gap = std::max(4.0f, h / 8);
    const float mark = std::max(9.0f, h / 5);
    mCreative->AddLabel({pictureWidth + gap, 0, w - pictureWidth - 2 * gap - mark, h}, mCreativeShown.text,
                        ui::look::Bold(std::min(15.0, h * 0.3)), ui::TextAlignment::Left, ui::look::kText)
        .name = "BannerText";
    mCreative->AddLabel({w - mark - 2, 1, mark, mark}, "Ad", ui::look::Regular(mark * 0.7), ui::TextAlignment::Center,
                        ui::look::kSubtle);
    // Added last and as large as the banner, so it lies over the picture and the texts and takes a
    // tap anywhere.
    ui::Button& tap = mCreative->AddButton({0, 0, w, h}, "", [] { sim::ClickBanner(); });
    tap.backgroundColor = ui::Color::Clear();
    tap.cornerRadius = 0;
    tap.name = "BannerTap";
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
    // Refused before the unit's state is touched or a load outcome is used up.
    if (viewController == nullptr || size.width <= 0 || size.height <= 0) {
        TellBannerDelegate([](BannerDelegate& d) { d.bannerDidFailToLoad(Error{"", 606, "Banner load failed"}); });
        return;
    }
    Network().SetState(kBannerUnit, UnitState::Loading);
    const LoadOutcome outcome = Network().NextLoad(kBannerUnit);
    // A load set to give no answer stays in Loading and the delegate hears nothing.
    if (!outcome.answer) return;
    if (!outcome.fill) {
        Network().SetState(kBannerUnit, UnitState::Failed);
        const Error error{"", outcome.errorCode, outcome.errorMessage};
        TellBannerDelegate([error](BannerDelegate& d) { d.bannerDidFailToLoad(error); });
        return;
    }
    // Without a list in the content the banner shows the network's name; a
    // list with no well-formed creative has nothing to show.
    const std::optional<std::vector<BannerCreative>> creatives = Creatives();
    if (creatives && creatives->empty()) {
        Network().SetState(kBannerUnit, UnitState::Failed);
        TellBannerDelegate([](BannerDelegate& d) { d.bannerDidFailToLoad(Error{"", 509, "No ads to show"}); });
        return;
    }
    std::shared_ptr<BannerView> banner;
    {
        std::lock_guard lock(Banners().mutex);
        // Counted only for loads that fill, starting at 1, so failures do not skip creatives. With
        // three creatives, serials 1, 2, 3, 4 show entries 0, 1, 2, 0; the empty list was turned
        // away above, so the remainder is never taken by zero.
        const int serial = ++Banners().serial;
        // Built while the mutex is held, so the view's constructor must not call anything that
        // locks it.
        banner = std::make_shared<BannerView>(size, serial,
                                              creatives ? (*creatives)[size_t(serial - 1) % creatives->size()]
                                                        : BannerCreative{"", "ironSource", ""});
        Banners().live.push_back(banner);
    }
    Network().SetState(kBannerUnit, UnitState::Ready);
    // The call owns a reference to the banner, so it is still valid if destroyed before delivery.
    // Both callbacks go in one delivery, which keeps loaded before shown.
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
        // A null, unknown or already destroyed banner is ignored, without a record.
        if (!banner || it == live.end()) return;
        live.erase(it);
    }
    Network().Record("destroyBanner", Value(banner->Serial()));
    banner->RemoveFromSuperview();
}

namespace sim {
std::vector<std::shared_ptr<BannerView>> LiveBanners() {
    // Hands out a copy, so the caller can walk it while banners come and go.
    std::lock_guard lock(Banners().mutex);
    return Banners().live;
}

bool ClickBanner() {
    std::shared_ptr<BannerView> clicked;
    {
        std::lock_guard lock(Banners().mutex);
        // Holds its own reference, so the creative stays readable below even if the banner is
        // destroyed meanwhile.
        if (!Banners().live.empty()) clicked = Banners().live.back();
    }
    if (!BannerAction(&BannerDelegate::didClickBanner)) return false;
    // The click has been reported by now, so the answer is true even when no second landing page
    // opens over the one shown.
    if (clicked == nullptr || LandingShown()) return true;
    Banners().landing.reset(); // one closed before
    // The advertiser's page as the SDK's in-app browser shows it: only its
    // address is recorded, nothing is fetched.
    const BannerCreative& creative = clicked->Creative();
    Network().Record("openLanding", Value(creative.landing));
    TellBannerDelegate([](BannerDelegate& d) { d.bannerWillPresentScreen(); });
    const ui::Rect b = ui::Screen::Main().Bounds();
    auto landing = std::make_unique<ui::Panel>(b, ui::look::kSheet);
    landing->Root().name = "BannerLanding";
    landing->AddTitleBar(creative.landing, "Close", ui::Panel::Side::Left, [] { CloseLanding(); });
    const float top = ui::Panel::kBarHeight + 24;
    const float pictureHeight = std::max(0.0f, b.h - top - 140);
    // The height only bounds the width; the picture is drawn at 4 to 3. With a width of 390 and
    // 740 left below the top, the height allows 600 * 4 / 3 = 800, the margins 342, so it is 342
    // by 256.5.
    const float pictureWidth = std::min(b.w - 48, pictureHeight * 4 / 3);
    if (std::shared_ptr<ui::Image> picture = CreativePicture(creative))
        landing->AddImage({(b.w - pictureWidth) / 2, top, pictureWidth, pictureWidth * 3 / 4}, picture).name =
            "LandingPicture";
    landing->AddLabel({24, top + pictureWidth * 3 / 4 + 20, b.w - 48, 34}, creative.text,
                      ui::look::Bold(ui::look::kTitleSize), ui::TextAlignment::Center, ui::look::kText);
    landing->Show();
    // Kept in the state because CloseLanding and LandingShown find the page there; a local panel
    // would be freed on return.
    Banners().landing = std::move(landing);
    return true;
}

bool LandingShown() { return Banners().landing != nullptr && Banners().landing->Shown(); }

bool CloseLanding() {
    // Nothing is told when no page is open, so closing twice reports one dismissal.
    if (!LandingShown()) return false;
    // Hidden, not freed: the tap that closes it runs in it.
    Banners().landing->Hide();
    TellBannerDelegate([](BannerDelegate& d) { d.bannerDidDismissScreen(); });
    return true;
}
// These three only tell the delegate: no landing page opens or closes. The result says whether a
// banner was live, not whether a delegate heard it.
bool PresentBannerScreen() { return BannerAction(&BannerDelegate::bannerWillPresentScreen); }
bool DismissBannerScreen() { return BannerAction(&BannerDelegate::bannerDidDismissScreen); }
bool LeaveApplicationFromBanner() { return BannerAction(&BannerDelegate::bannerWillLeaveApplication); }
} // namespace sim

} // namespace hostkit::adsim::ironsource
