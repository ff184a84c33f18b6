/*
 * Covers a view with a dimming layer and routes touches by hand: Touch takes a point in the
 * covered view's space and taps the close button itself. LayoutSubviews has to run again when the
 * covered view changes size.
 */
#include "hostkit/ui/Overlay.h"

namespace hostkit::ui {

namespace {
bool Inside(const Rect& r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }
} // namespace

Overlay::Overlay(View& over, std::function<void()> onClose)
    : mClose(std::make_unique<RoundButton>(Rect{0, 0, kCloseSize, kCloseSize})) {
    name = "loadingOverlay";
    backgroundColor = Color::Grey(0.0, 0.6);
    userInteraction = true;
    mClose->name = "closeButton";
    mClose->cornerRadius = kCloseSize / 2;
    mClose->borderWidth = 2;
    mClose->borderColor = Color::Grey(1.0);
    mClose->SetTitle("\u2715", ControlState::Normal);
    mClose->SetTitleColor(Color::Grey(1.0), ControlState::Normal);
    mClose->AddAction([onClose = std::move(onClose)](Button&) {
        if (onClose) onClose();
    });
    AddSubview(mClose.get());
    over.AddSubview(this);
    // Runs after the overlay is added, as the size comes from the superview.
    LayoutSubviews();
}

// The button is destroyed before the Control base, so it leaves the child list first.
Overlay::~Overlay() { mClose->RemoveFromSuperview(); }

void Overlay::LayoutSubviews() {
    if (View* covered = Superview()) frame = Rect{0, 0, covered->frame.w, covered->frame.h};
    // Over a view 400 wide the button lands at x 400 - 20 - 30 = 350.
    mClose->frame = Rect{frame.w - kCloseInset - kCloseSize, kCloseInset, kCloseSize, kCloseSize};
    mClose->LayoutSubviews();
}

bool Overlay::Touch(float x, float y) {
    if (hidden || !Inside(frame, x, y)) return false;
    const Rect& close = mClose->frame;
    if (Inside(Rect{frame.x + close.x, frame.y + close.y, close.w, close.h}, x, y)) mClose->Tap();
    return true;
}

} // namespace hostkit::ui
