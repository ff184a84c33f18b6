/*
 * Asks the system for a rating, choosing the request by system version. The newer request needs a
 * window, found by climbing from the root view; the older one needs none.
 */
#include "game/services/RateMyApp.h"

#include "game/services/RootViewController.h"
#include "hostkit/device/Device.h"
#include "hostkit/log/Log.h"
#include "hostkit/ui/Ui.h"
#include "hostkit/url/Url.h"

namespace Vilo {

namespace {

// The window a view is shown in, or null.
const hostkit::ui::Window* WindowOf(const hostkit::ui::View* view) {
    // A window is itself a view, so the climb tests the starting view first and then each
    // superview until one is a window.
    for (; view != nullptr; view = view->Superview())
        if (const auto* window = dynamic_cast<const hostkit::ui::Window*>(view)) return window;
    return nullptr;
}

} // namespace

void RateMyApp::Show() {
    if (!hostkit::device::SystemVersionAtLeast(14)) {
        hostkit::url::RequestReview();
        return;
    }
    hostkit::ui::ViewController* root = GetRootViewController();
    const hostkit::ui::Window* window = root != nullptr ? WindowOf(root->view()) : nullptr;
    if (window == nullptr) {
        hostkit::log::Write(hostkit::log::Stream::System, "RateMyApp: no window scene to show the review prompt in");
        return;
    }
    hostkit::url::RequestReviewInScene(*window);
}

} // namespace Vilo
