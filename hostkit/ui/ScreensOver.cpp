#include "hostkit/ui/ScreensOver.h"

#include "hostkit/ui/Render.h"
#include "hostkit/ui/Ui.h"

#include <utility>

namespace hostkit::ui {

namespace {

struct CoverState {
    std::function<void(bool)> hook;
    bool covered = false;
};

CoverState& Cover() {
    static auto* state = new CoverState; // main thread, for the process
    return *state;
}

// The top-most child of the layer above `floor` (all of them without one)
// that is shown and takes touches.
View* TopOf(const View& layer, const View* floor) {
    const std::vector<View*>& children = layer.Children();
    for (auto it = children.rbegin(); it != children.rend() && *it != floor; ++it)
        if (!(*it)->hidden && (*it)->userInteraction)
            return *it;
    return nullptr;
}

} // namespace

View* TopScreen() {
    if (View* panel = TopOf(SystemLayer(), nullptr))
        return panel;
    return TopOf(Window::Key(), Window::Key().RootView());
}

void OnCoveredChanged(std::function<void(bool covered)> hook) {
    Cover().hook = std::move(hook);
    Cover().covered = TopScreen() != nullptr;
}

namespace detail {
void ScreensChanged() {
    CoverState& state = Cover();
    const bool covered = TopScreen() != nullptr;
    if (covered == state.covered)
        return;
    state.covered = covered;
    if (state.hook)
        state.hook(covered);
}
} // namespace detail

} // namespace hostkit::ui
