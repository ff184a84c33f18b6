#pragma once

#include <functional>

#include "hostkit/ui/Controls.h"

// View animations on the clock. The changes take effect at once on the
// views' own values (a view holds its end values, as the platform's model
// values do); what the screen shows of a shown view, its presentation, goes
// from the values it showed to the new ones over the duration, easing in and
// out: its frame, alpha and translation. done runs on the main run loop when
// the duration has passed. Recorded as ("ui", "animate", seconds). Main
// thread only.
namespace hostkit::ui {

// A negative or non-finite duration counts as 0.
void Animate(double seconds, const std::function<void()>& changes, std::function<void(bool finished)> done = {});

// What the screen shows of a view: where its animation has got to on the
// clock, else its own values. A value set again without an animation shows
// at once.
struct Presentation {
    Rect frame;
    float alpha = 1;
    Translation transform;
    bool operator==(const Presentation&) const = default;
};
Presentation PresentationOf(const View& view);

// Whether some view's presentation moves now.
bool Animating();

namespace detail {
// The view is going: its animation with it.
void ForgetAnimation(const View* view);
} // namespace detail

namespace testing {
// Ends every animation where it would end.
void ForgetAnimations();
} // namespace testing

} // namespace hostkit::ui
