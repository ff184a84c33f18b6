#pragma once

#include <string>

#include "hostkit/ui/Ui.h"

namespace Vilo {

// The root view controller of the application delegate's window, for
// components that present their own screens; null before the window has one.
hostkit::ui::ViewController* GetRootViewController();

// The current locale's country code ("US"), empty when the locale has none.
std::string getCountryCode();

} // namespace Vilo
