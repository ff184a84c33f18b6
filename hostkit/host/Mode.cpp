/*
 * Decides from the environment and one setting whether the host runs without a window; a display
 * variable that is set but empty counts as missing.
 */
#include "hostkit/host/Mode.h"

#include "hostkit/settings/Settings.h"

#include <cstdlib>
#include <string>

namespace hostkit::host {

bool Headless() {
    const char* env = std::getenv("QV3_HEADLESS");
    if (env && std::string(env) == "1")
        return true;
    if (settings::Get("host.mode", "") == "headless")
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(x11 && *x11) && !(wayland && *wayland);
}

} // namespace hostkit::host
