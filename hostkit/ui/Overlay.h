#pragma once

#include "hostkit/ui/Controls.h"

#include <functional>
#include <memory>

// A loading overlay: it covers a view whole (and follows its size), dims it
// with black at 60 %, shows a large spinning activity indicator and a round
// close button 20 points in from its top right corner. It takes every touch
// over it, so the views below get none. Main thread only.
namespace hostkit::ui {

// The close button: a button with round corners and a border.
using RoundButton = Button;

class Overlay : public Control {
public:
    static constexpr float kCloseSize = 30;
    static constexpr float kCloseInset = 20;

    // Made over the view (added as its last child); onClose runs when the
    // close button is tapped.
    Overlay(View& over, std::function<void()> onClose);
    ~Overlay() override;

    // Follows the covered view's size and keeps the button in its corner.
    void LayoutSubviews() override;
    void StartAnimating() { mAnimating = true; }
    void StopAnimating() { mAnimating = false; }
    bool Animating() const { return mAnimating; }
    RoundButton& CloseButton() { return *mClose; }

    // A touch at a point of the covered view's space: true when the overlay
    // takes it (always, while it covers the point); a touch on the close
    // button taps it.
    bool Touch(float x, float y);

private:
    std::unique_ptr<RoundButton> mClose;
    bool mAnimating = false;
};

} // namespace hostkit::ui
