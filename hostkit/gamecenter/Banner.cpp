/*
 * Shows a small panel that slides down from above the screen, stays a while and slides back up,
 * each step started by the end of the one before it. Panel and serial sit in one state shared by
 * the whole process, so a new banner replaces the old one. The delayed steps carry the serial they
 * were started with and stop when it is no longer the current one.
 */
#include "hostkit/gamecenter/Banner.h"

#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Animate.h"
#include "hostkit/ui/Panel.h"

#include <algorithm>
#include <memory>

namespace hostkit::gamecenter {
namespace {

constexpr float kHeight = 64;
constexpr float kTop = 12;

struct BannerState {
    std::unique_ptr<ui::Panel> panel;
    int serial = 0; // a newer banner cancels the older one's slide-out
};

BannerState& Banner() {
    static auto* state = new BannerState; // main thread, for the process
    return *state;
}

} // namespace

void ShowWelcomeBanner(const std::string& alias) {
    BannerState& s = Banner();
    const ui::Rect screen = ui::Screen::Main().Bounds();
    // A margin of kTop on both sides, up to 420 wide: a 320 wide screen gives 296.
    const float w = std::min(screen.w - 2 * kTop, 420.0f);
    // Starts wholly above the top edge, at y = -64. The assignment also destroys an earlier
    // banner's panel.
    s.panel = std::make_unique<ui::Panel>(ui::Rect{(screen.w - w) / 2, -kHeight, w, kHeight}, ui::look::kCard);
    s.panel->Root().name = "GameCenterBanner";
    s.panel->Root().userInteraction = false;
    s.panel->Root().cornerRadius = 14;
    s.panel->Root().borderWidth = 1;
    s.panel->Root().borderColor = ui::look::kRule;
    ui::Control& icon = s.panel->AddBox({10, 10, kHeight - 20, kHeight - 20}, ui::look::kTint);
    icon.name = "GameCenterIcon";
    icon.cornerRadius = (kHeight - 20) / 2;
    s.panel->AddLabel({kHeight, 8, w - kHeight - 12, 24}, "Welcome back", ui::look::Bold(ui::look::kBodySize));
    s.panel->AddLabel({kHeight, 34, w - kHeight - 12, 20}, alias, ui::look::Regular(ui::look::kSmallSize),
                      ui::TextAlignment::Left, ui::look::kSubtle);
    s.panel->Show();
    const int serial = ++s.serial;
    ui::Control* root = &s.panel->Root();
    ui::Animate(kBannerSlideSeconds, [root] { root->frame.y = kTop; }, [serial](bool) {
        runloop::RunLoop::Main().PostAfter(kBannerHoldMs, [serial] {
            // Looks the panel up again after the hold, as it may have been replaced or taken away
            // meanwhile.
            if (Banner().serial != serial || !Banner().panel) return;
            ui::Control* shown = &Banner().panel->Root();
            ui::Animate(kBannerSlideSeconds, [shown] { shown->frame.y = -kHeight; }, [serial](bool) {
                // Checked once more, since a new banner may have come during the slide-out.
                if (Banner().serial == serial) Banner().panel.reset();
            });
        });
    });
}

bool WelcomeBannerShown() { return Banner().panel && Banner().panel->Shown(); }

namespace testing {

void ForgetBanner() {
    Banner().panel.reset();
    // Makes a hold timer still pending give up.
    ++Banner().serial;
}

} // namespace testing

} // namespace hostkit::gamecenter
