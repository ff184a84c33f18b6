#pragma once

#include <string>

namespace Vilo {

// Questions about the device: network reachability, coarse model and system
// version numbers, and an identifier.
class ViloDevice {
public:
    // The one instance, made on first use.
    static ViloDevice& sharedInstance();
    // Whether the network looks reachable now: the reachability flags of the
    // zero address, and a connection to a public page could be started.
    static bool connectedToNetwork();
    // The model number of the hardware machine name (14 for one not known),
    // computed once.
    static int getDeviceModel();
    // The number of the current system version (11 for one not known).
    static int getSystemVersion();
    // The vendor identifier, or a new random UUID when there is none.
    static std::string getDeviceUDID();

    // The table lookups behind getDeviceModel and getSystemVersion.
    static int DeviceModelOf(const std::string& machine);
    static int SystemVersionOf(const std::string& version);

private:
    ViloDevice() = default;
};

// The vendor identifier as UTF-8, kept once found; "" when the device has none.
std::string GetIdentifierForVendor();
// The process's operating-system version text.
std::string NSProcessInfoOperatingSystemVersionString();

} // namespace Vilo
