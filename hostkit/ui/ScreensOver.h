#pragma once

#include <functional>

// The platform's screens over the application's own view: the system
// layer's panels (alerts, sheets), then the key window's views above its
// root view controller's (a presented controller such as Game Center's
// screens, the photo picker or a web card; a panel such as a full-screen ad
// or a banner's landing page), those shown and taking touches. A toast or a
// notice that lets touches through is none. Main thread only.
namespace hostkit::ui {

class View;

// The screen on top, or null when the application's view is uncovered.
View* TopScreen();

// Runs hook whenever the application's view goes from uncovered to covered
// by a screen, or back, with whether a screen is over it now. One hook, the
// last one set; an empty one for none.
void OnCoveredChanged(std::function<void(bool covered)> hook);

namespace detail {
// A view went onto or left the key window or the system layer.
void ScreensChanged();
} // namespace detail

} // namespace hostkit::ui
