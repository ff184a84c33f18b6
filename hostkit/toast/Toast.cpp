/*
 * Shows short messages in panels and removes them by timers on the main queue. Show() may only
 * post the work: the panel is made, counted and listed in a main queue task, which also sets one
 * timer for the fade and one for the removal. The list owns the panels, and the timers refer to
 * them by bare pointer, so a panel has to stay listed until its removal timer has run.
 */
#include "hostkit/toast/Toast.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>
#include <memory>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/ui/Animate.h"
#include "hostkit/ui/Measure.h"
#include "hostkit/ui/Panel.h"

namespace hostkit::toast {
namespace {

// Atomic, so that the count can be read off the main queue, which the list below cannot.
std::atomic<int> gVisible{0};

// The toasts on screen, oldest first (main queue).
std::list<std::unique_ptr<ui::Panel>>& Shown() {
    // Made once and never destroyed, so no panel is torn down by static destruction at exit.
    static auto* shown = new std::list<std::unique_ptr<ui::Panel>>;
    return *shown;
}

// The body text's font, made smaller (not below the small size) until the
// text's longest line fits the width unbroken.
ui::Font WholeLinesFont(const std::string& text, float width) {
    ui::Font font = ui::look::Regular(ui::look::kBodySize);
    const double widest = ui::MeasureText(text, font, ui::LineBreakMode::Clip, 0).width;
    if (widest > width && widest > 0)
        font.pointSize = std::max(ui::look::kSmallSize * 0.75, std::floor(font.pointSize * width / widest * 2) / 2);
    return font;
}

// A grey rounded box with the text in white, centred on the screen's width
// at centreY (or from top down); it takes no touches, so the game under it keeps them.
std::unique_ptr<ui::Panel> MakeToast(const std::string& text, const Style& style) {
    const ui::Rect screen = ui::Screen::Main().Bounds();
    const float w = screen.w * style.widthFraction;
    // The text keeps clear of the rounded corners: on a screen 400 wide the default style gives a
    // box of 300 and room for 260.
    const float room = w - 2 * style.cornerRadius;
    const ui::Font font = style.wholeLines ? WholeLinesFont(text, room) : ui::look::Regular(ui::look::kBodySize);
    // With whole lines, the style's height is a minimum and the box grows to the text's height
    // plus one corner radius.
    const float h = style.wholeLines
                        ? std::max(style.height, float(ui::MeasureText(text, font, ui::LineBreakMode::Clip, 0).height) +
                                                     style.cornerRadius)
                        : style.height;
    // centreY names the middle of the box, so half the height is taken off: on a screen 800 high,
    // 0.85 and a height of 50 put the top at 655.
    const ui::Rect frame{(screen.w - w) / 2, style.top ? *style.top : screen.h * style.centreY - h / 2, w, h};
    auto panel = std::make_unique<ui::Panel>(frame, ui::Color::Grey(style.backgroundWhite));
    panel->Root().name = "Toast";
    panel->Root().userInteraction = false;
    panel->Root().cornerRadius = style.cornerRadius;
    ui::Label& label =
        panel->AddLabel({style.cornerRadius, 0, room, h}, text, font, ui::TextAlignment::Center, ui::Color::Grey(1.0));
    if (style.wholeLines) label.lineBreakMode = ui::LineBreakMode::Clip;
    panel->Show();
    return panel;
}

} // namespace

void Show(const std::string& text, const Style& style) {
    if (text.empty()) return;
    // Text and style are copied into the task, as the caller's may be gone when it runs. Visible()
    // counts the toast only from then on.
    dispatch::Main().Async([text, style] {
        record::Add("ui", "Toast",
                    Dict{{"text", text},
                         {"widthFraction", double(style.widthFraction)},
                         {"height", double(style.height)},
                         {"centreY", double(style.centreY)},
                         {"cornerRadius", double(style.cornerRadius)},
                         {"background", double(style.backgroundWhite)}});
        ++gVisible;
        Shown().push_back(MakeToast(text, style));
        ui::Panel* panel = Shown().back().get();
        // Both timers are set from the same moment: by default the fade starts at 3000 ms and the
        // removal comes at 5000 ms. Animate takes seconds, hence the division.
        dispatch::Main().After(style.holdMs, [panel, fade = style.fadeMs / 1000.0] {
            ui::Animate(fade, [panel] { panel->Root().alpha = 0; });
        });
        dispatch::Main().After(style.holdMs + style.fadeMs, [text, panel] {
            --gVisible;
            // The pointer is only compared here, so two toasts with the same text are still told
            // apart.
            Shown().remove_if([panel](const std::unique_ptr<ui::Panel>& p) { return p.get() == panel; });
            record::Add("ui", "ToastRemoved", Dict{{"text", text}});
        });
    });
}

int Visible() { return gVisible; }

namespace testing {

// Pending timers must be dropped along with this: a fade left over would use a destroyed panel,
// and a removal would take the count below zero.
void Reset() {
    Shown().clear();
    gVisible = 0;
}

} // namespace testing

} // namespace hostkit::toast
