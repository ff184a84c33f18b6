#pragma once

#include <functional>
#include <string>

namespace hostkit::ui {
class Window;
}

// Opening other apps and web pages. Every call is recorded (service "url");
// the answers come from the settings "url.installedSchemes" (the schemes
// that some app opens; default http, https and mailto) and "url.openResult"
// (default true). The desktop's opener (xdg-open) is started only when
// "url.launch" is set (the game's own host settings set it; tests never do)
// and the host runs windowed, and only for http, https and mailto
// addresses; every other address that opens shows a toast naming it.
namespace hostkit::url {

// Whether an installed app handles the address's scheme.
bool CanOpen(const std::string& url);
// Opens the address; done (when given) hears whether it opened, before Open returns.
void Open(const std::string& url, const std::function<void(bool)>& done = {});
// Opens the app's page of the system settings.
void OpenAppSettings();
// Asks the system to show its review prompt (a toast says so).
void RequestReview();
// The same for systems from version 14 on, which show it in the scene of the
// given window (the host's one window scene). Recorded with the window's name.
void RequestReviewInScene(const ui::Window& window);

} // namespace hostkit::url
