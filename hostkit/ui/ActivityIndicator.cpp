/*
 * Keeps the control's hidden flag in step with whether it animates, at a size fixed by its style.
 */
#include "hostkit/ui/ActivityIndicator.h"

namespace hostkit::ui {

ActivityIndicator::ActivityIndicator(Style style) : mStyle(style) {
    const float side = style == Style::WhiteLarge ? kLargeSide : kSide;
    frame = {0, 0, side, side};
    hidden = true;
}

void ActivityIndicator::StartAnimating() {
    mAnimating = true;
    hidden = false;
}

void ActivityIndicator::StopAnimating() {
    mAnimating = false;
    if (mHidesWhenStopped)
        hidden = true;
}

// Turning this on hides an idle indicator at once; turning it off leaves a hidden one hidden until
// StartAnimating.
void ActivityIndicator::SetHidesWhenStopped(bool hides) {
    mHidesWhenStopped = hides;
    if (hides && !mAnimating)
        hidden = true;
}

} // namespace hostkit::ui
