/*
 * Shows simulated full-screen ads and reports, when each closes, whether its countdown had run
 * out. PresentAdScreen queues the building of a view on the main queue, and the view then ticks
 * itself once a second through delayed blocks. The list of shown ads owns the views, so the
 * delayed blocks hold plain pointers and look them up in the list before use. A tap by the player,
 * by a test or by the expired countdown goes through the same close button and ends in Close.
 */
#include "hostkit/adsim/AdScreen.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/ui/Panel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace hostkit::adsim {
namespace {

// One ad on screen, owned by its entry in ShownAds. Close removes that entry and so destroys the
// view.
class AdScreenView {
public:
    AdScreenView(AdCreative creative, int seconds, std::function<void(bool)> onClosed);
    void Close();
    int SecondsLeft() const { return mLeft; }
    ui::Button& CloseButton() { return *mClose; }

private:
    void Tick();
    std::string CountdownText() const;

    AdCreative mCreative;
    // Whole seconds left, never below 0; 0 means the ad counts as watched.
    int mLeft;
    std::function<void(bool)> mOnClosed;
    ui::Panel mPanel;
    // mCountdown and mClose point at controls that mPanel created; the view does not delete them.
    ui::Label* mCountdown = nullptr;
    ui::Button* mClose = nullptr;
};

// The ads on screen, oldest first (main thread).
std::vector<std::unique_ptr<AdScreenView>>& ShownAds() {
    // The vector is allocated once and never freed, so it outlives static destruction. A reset
    // clears it directly, which drops the views without calling their onClosed.
    static auto* shown = [] {
        auto* ads = new std::vector<std::unique_ptr<AdScreenView>>;
        testing::AddResetHook([ads] { ads->clear(); });
        return ads;
    }();
    return *shown;
}

// Unless the player answers ("sim.ads.answer" at "player"), the screen
// closes itself when its countdown runs out.
bool ScriptCloses() { return settings::Get("sim.ads.answer", std::string("script")) != "player"; }

// Compares addresses only and never dereferences screen, because the view may already be destroyed
// when a delayed block asks.
bool Alive(const AdScreenView* screen) {
    return std::any_of(ShownAds().begin(), ShownAds().end(), [screen](const auto& s) { return s.get() == screen; });
}

AdScreenView::AdScreenView(AdCreative creative, int seconds, std::function<void(bool)> onClosed)
    : mCreative(std::move(creative)), mLeft(std::max(0, seconds)), mOnClosed(std::move(onClosed)),
      mPanel(ui::Screen::Main().Bounds(), ui::Color::Grey(0.06)) {
    const ui::Rect b = mPanel.Root().frame;
    mPanel.Root().name = "AdScreen";
    // The creative: a coloured card in the middle naming what is shown.
    const float cw = b.w * 0.7f, ch = b.h * 0.6f;
    ui::Control& card = mPanel.AddBox({(b.w - cw) / 2, (b.h - ch) / 2, cw, ch}, ui::Color::Rgb(0.16, 0.34, 0.62));
    card.name = "AdCreative";
    card.cornerRadius = 18;
    mPanel.AddLabel({20, ch * 0.22f, cw - 40, 40}, mCreative.network, ui::look::Bold(34), ui::TextAlignment::Center,
                    ui::look::kOnTint, &card);
    mPanel.AddLabel({20, ch * 0.22f + 52, cw - 40, 30}, mCreative.format, ui::look::Regular(ui::look::kTitleSize),
                    ui::TextAlignment::Center, ui::look::kOnTint, &card);
    mPanel.AddLabel({20, ch * 0.22f + 92, cw - 40, 24}, "Placement: " + mCreative.placement,
                    ui::look::Regular(ui::look::kBodySize), ui::TextAlignment::Center, ui::Color::Grey(0.85), &card);
    mCountdown = &mPanel.AddLabel({20, ch - 48, cw - 40, 28}, CountdownText(), ui::look::Bold(ui::look::kBodySize),
                                  ui::TextAlignment::Center, ui::look::kOnTint, &card);
    mCountdown->name = "AdCountdown";
    mClose = &mPanel.AddButton({b.w - 64, 20, 44, 44}, "\u2715", [this] { Close(); });
    mClose->name = "AdClose";
    mClose->keyEquivalent = 27;
    mClose->backgroundColor = ui::Color::Grey(0.3);
    mClose->cornerRadius = 22;
    mClose->borderWidth = 2;
    mClose->borderColor = ui::Color::Grey(1.0);
    mPanel.Show();
    // With 0 seconds no timer starts; PresentAdScreen arranges the automatic close for that case.
    if (mLeft > 0) dispatch::Main().After(1000, [this] { if (Alive(this)) Tick(); });
}

// A rewarded video with 3 seconds left reads "Reward in 3 s" and at 0 "Reward earned"; an offer
// wall shows the same text whatever mLeft is.
std::string AdScreenView::CountdownText() const {
    if (mCreative.format == "Offer wall") return "Complete an offer to earn its reward";
    const bool rewarded = mCreative.format == "Rewarded video";
    if (mLeft > 0)
        return (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(mLeft) + " s";
    return rewarded ? "Reward earned" : "Ad finished";
}

// Each tick schedules the next, so a 2 second ad shows 1 after the first tick, reaches 0 on the
// second and is then tapped closed, unless the player answers.
void AdScreenView::Tick() {
    mLeft = std::max(0, mLeft - 1);
    mCountdown->text = CountdownText();
    if (mLeft > 0)
        dispatch::Main().After(1000, [this] { if (Alive(this)) Tick(); });
    else if (ScriptCloses())
        mClose->Tap();
}

void AdScreenView::Close() {
    // Read before anything is torn down. An ad of 0 seconds is watched from the start.
    const bool watched = mLeft == 0;
    // Moved out and called last, once the view has left the list: a callback that asks
    // AdScreenShown no longer counts this ad, and one that presents another ad does not disturb
    // the erase.
    std::function<void(bool)> onClosed = std::move(mOnClosed);
    auto& shown = ShownAds();
    const auto it = std::find_if(shown.begin(), shown.end(), [this](const auto& s) { return s.get() == this; });
    std::unique_ptr<AdScreenView> self = std::move(*it); // this lives until the end of the call
    shown.erase(it);
    if (onClosed) onClosed(watched);
}

} // namespace

void PresentAdScreen(const AdNetwork& network, AdCreative creative, std::function<void(bool watched)> onClosed) {
    const double seconds = network.Setting<double>("adSeconds", 0.0);
    // Rounds up and caps at an hour: 2.3 gives 3 and 5000 gives 3600. Negative, infinite and NaN
    // settings give 0, which also keeps the cast to int in range.
    const int whole = std::isfinite(seconds) && seconds > 0 ? static_cast<int>(std::ceil(std::min(seconds, 3600.0))) : 0;
    // The network's setting was read above, so the queued block holds no reference to the network.
    dispatch::Main().Async([creative = std::move(creative), whole, onClosed = std::move(onClosed)]() mutable {
        ShownAds().push_back(std::make_unique<AdScreenView>(std::move(creative), whole, std::move(onClosed)));
        AdScreenView* screen = ShownAds().back().get();
        // The tap waits for a later turn of the main queue instead of closing the ad inside the
        // block that opened it; by then a reset may have removed the view, hence the lookup.
        if (whole == 0 && ScriptCloses())
            dispatch::Main().Async([screen] { if (Alive(screen)) screen->CloseButton().Tap(); });
    });
}

namespace sim {

bool AdScreenShown() { return !ShownAds().empty(); }

// Speaks for the newest ad, and gives 0 both when its countdown is over and when no ad is up.
int AdSecondsLeft() { return ShownAds().empty() ? 0 : ShownAds().back()->SecondsLeft(); }

bool CloseAdScreen() {
    if (ShownAds().empty()) return false;
    ShownAds().back()->CloseButton().Tap();
    return true;
}

} // namespace sim

} // namespace hostkit::adsim
