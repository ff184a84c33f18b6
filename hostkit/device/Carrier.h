#pragma once

#include <optional>
#include <string>

// The cellular provider of the device, from the setting "device.carrier"
// {"mcc", "mnc", "name", "radioTech"}; each member may be missing. Without the
// setting the device has no provider (the default: an iPad without cellular).
namespace hostkit::device {

struct CarrierInfo {
    std::optional<std::string> mcc; // mobile country code
    std::optional<std::string> mnc; // mobile network code
    std::optional<std::string> name;
    std::optional<std::string> radioTech;
};

std::optional<CarrierInfo> Carrier();

} // namespace hostkit::device
