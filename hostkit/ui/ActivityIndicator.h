#pragma once

#include "hostkit/ui/Controls.h"

// The spinning busy indicator. Its size comes with its style; while it hides
// when stopped (the default), it shows exactly while it animates. Main
// thread only.
namespace hostkit::ui {

class ActivityIndicator : public Control {
public:
    // Styles as the platform numbers them.
    enum class Style { WhiteLarge = 0, White = 1, Gray = 2 };
    static constexpr float kLargeSide = 37;
    static constexpr float kSide = 20;

    explicit ActivityIndicator(Style style = Style::White);
    Style GetStyle() const { return mStyle; }

    void StartAnimating();
    void StopAnimating();
    bool IsAnimating() const { return mAnimating; }
    void SetHidesWhenStopped(bool hides);
    bool HidesWhenStopped() const { return mHidesWhenStopped; }

private:
    Style mStyle;
    bool mAnimating = false;
    bool mHidesWhenStopped = true;
};

} // namespace hostkit::ui
