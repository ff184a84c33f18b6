#include "game/services/RootViewController.h"

#include "hostkit/locale/Locale.h"

namespace Vilo {

// The application delegate's window is the host's one key window.
hostkit::ui::ViewController* GetRootViewController() { return hostkit::ui::Window::Key().RootViewController(); }

std::string getCountryCode() { return hostkit::locale::CountryCode(); }

} // namespace Vilo
