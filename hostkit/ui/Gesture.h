#pragma once

#include "hostkit/ui/Ui.h"

#include <functional>

// One-tap recognisers attached to views. Main thread only.
namespace hostkit::ui {

namespace sim {
// A finger taps the view: its recognisers run when the view is in the key
// window and it and every view above it are shown (not hidden, alpha above
// 0.01) and take touches. Recorded as ("ui", "tap", view name). Answers
// whether a recogniser ran.
bool Tap(View& view);
} // namespace sim

// Whether a recogniser is attached to the view.
bool HasTapRecognizer(const View& view);

// Runs its action when the view it is attached to is tapped. It detaches
// when destroyed, so its owner destroys it before the view.
class TapGestureRecognizer {
public:
    TapGestureRecognizer(View& view, std::function<void()> action);
    ~TapGestureRecognizer();
    TapGestureRecognizer(const TapGestureRecognizer&) = delete;
    TapGestureRecognizer& operator=(const TapGestureRecognizer&) = delete;

    View* AttachedView() const { return mView; }

private:
    friend bool sim::Tap(View& view);
    View* mView;
    std::function<void()> mAction;
};

} // namespace hostkit::ui
