#include "hostkit/device/Device.h"

#include <sys/utsname.h>

#include "hostkit/settings/Settings.h"

namespace hostkit::device {

std::string Machine() { return settings::Get("device.machine", "iPad7,5"); }

std::string SystemVersion() { return settings::Get("device.systemVersion", "12.4"); }

std::string OSVersionString() {
    return settings::Get<std::string>("device.osVersionString", "Version " + SystemVersion());
}

int Idiom() { return settings::Get("screen.idiom", 1); }

std::string KernelRelease() {
    utsname name{};
    return uname(&name) == 0 ? std::string(name.release) : std::string();
}

} // namespace hostkit::device
