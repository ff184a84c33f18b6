#include "sdk/publisher/iOS/Base/TarvelDeviceInfo.h"

#include "hostkit/device/Device.h"
#include "hostkit/locale/Locale.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/settings/SettingsJson.h"

#include <thread>
#include <nlohmann/json.hpp>

namespace TarvelDeviceInfo {

std::string systemName() {
    return hostkit::settings::Get("device.systemName", "iPadOS");
}

std::string systemVersion() {
    return hostkit::settings::Get("device.systemVersion", "16.4");
}

double foundationVersion() {
    return hostkit::settings::Get("device.foundationVersion", 1953.1);
}

unsigned cpuCoreCount() {
    return static_cast<unsigned>(hostkit::settings::Get<int64_t>("device.cores", std::thread::hardware_concurrency()));
}

unsigned cpuFrequency() {
    return static_cast<unsigned>(hostkit::settings::Get<int64_t>("device.cpuFrequency", 0));
}

std::string hardwareModel() {
    return hostkit::settings::Get("device.hwModel", "J207AP");
}

std::string machine() {
    return hostkit::settings::Get("device.machine", "iPad7,5");
}

uint64_t physicalMemory() {
    return static_cast<uint64_t>(hostkit::settings::Get<int64_t>("device.memory", 2147483648LL));
}

std::string modelName() {
    return hostkit::settings::Get("device.model", "iPad");
}

std::string architecture() {
    return hostkit::settings::Get("device.arch", "arm64");
}

std::optional<std::string> identifierForVendor() { return hostkit::device::IdentifierForVendor(); }

// The platform hands out the identifier only once the player allowed tracking.
std::optional<std::string> advertisingIdentifier() {
    std::string idfa = hostkit::settings::Get("privacy.idfa", "");
    if (idfa.empty() || !advertisingTrackingEnabled())
        return std::nullopt;
    return idfa;
}

// Only once the player allowed tracking, as the platform's tracking status says.
bool advertisingTrackingEnabled() { return hostkit::privacy::TrackingAuthorizationStatus() == 3; }

int screenWidthPoints() {
    std::optional<nlohmann::json> points = hostkit::settings::Find("screen.points");
    return points && points->is_array() && points->size() == 2 && (*points)[0].is_number() ? (*points)[0].get<int>()
                                                                                          : 1024;
}

int screenHeightPoints() {
    std::optional<nlohmann::json> points = hostkit::settings::Find("screen.points");
    return points && points->is_array() && points->size() == 2 && (*points)[1].is_number() ? (*points)[1].get<int>()
                                                                                          : 768;
}

std::vector<std::string> preferredLanguages() {
    return hostkit::locale::PreferredLanguages();
}

std::string localeIdentifier() {
    return hostkit::locale::LocaleId();
}

std::string countryCode() {
    return hostkit::locale::CountryCode();
}

} // namespace TarvelDeviceInfo
