#include "hostkit/ui/Gesture.h"

#include "hostkit/record/Record.h"

#include <algorithm>
#include <vector>

namespace hostkit::ui {

namespace {

std::vector<TapGestureRecognizer*>& TapRecognizers() {
    static std::vector<TapGestureRecognizer*> recognizers;
    return recognizers;
}

// Whether a touch reaches the view: it hangs in the key window and nothing
// on the way up hides it or refuses touches.
bool TouchReaches(const View& view) {
    const View* v = &view;
    for (; v != nullptr; v = v->Superview()) {
        if (v->hidden || v->alpha <= 0.01f || !v->userInteraction)
            return false;
        if (v == &Window::Key())
            return true;
    }
    return false;
}

} // namespace

bool HasTapRecognizer(const View& view) {
    const auto& list = TapRecognizers();
    return std::any_of(list.begin(), list.end(), [&view](const TapGestureRecognizer* r) { return r->AttachedView() == &view; });
}

TapGestureRecognizer::TapGestureRecognizer(View& view, std::function<void()> action)
    : mView(&view), mAction(std::move(action)) {
    TapRecognizers().push_back(this);
}

TapGestureRecognizer::~TapGestureRecognizer() {
    auto& list = TapRecognizers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

namespace sim {
bool Tap(View& view) {
    record::Add("ui", "tap", Value(view.name));
    if (!TouchReaches(view))
        return false;
    std::vector<TapGestureRecognizer*> hit;
    for (TapGestureRecognizer* r : TapRecognizers())
        if (r->mView == &view)
            hit.push_back(r);
    // An action may destroy recognisers: each runs only while still attached.
    bool ran = false;
    for (TapGestureRecognizer* r : hit) {
        const auto& list = TapRecognizers();
        if (std::find(list.begin(), list.end(), r) == list.end() || !r->mAction)
            continue;
        const std::function<void()> action = r->mAction;
        action();
        ran = true;
    }
    return ran;
}
} // namespace sim

} // namespace hostkit::ui
