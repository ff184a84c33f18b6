#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The device facts the application environment reports, read from the host
// settings ("device.*", "privacy.*", "screen.points") with an iPad-class
// default for each, and from the host's locale service.
namespace TarvelDeviceInfo {

std::string systemName();
std::string systemVersion();
double foundationVersion();
unsigned cpuCoreCount();
unsigned cpuFrequency();
std::string hardwareModel();   // "hw.model"
std::string machine();         // "hw.machine"
uint64_t physicalMemory();
std::string modelName();
std::string architecture();
std::optional<std::string> identifierForVendor();
std::optional<std::string> advertisingIdentifier();
bool advertisingTrackingEnabled();
int screenWidthPoints();
int screenHeightPoints();
std::vector<std::string> preferredLanguages();
std::string localeIdentifier();
std::string countryCode();

} // namespace TarvelDeviceInfo
