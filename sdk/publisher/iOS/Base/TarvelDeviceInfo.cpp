/*
 * Answers each question about the device by asking the host again on every call; nothing is cached
 * here. Most facts are a settings key with a literal fallback, while memory, vendor identifier,
 * tracking status, screen and locale come from other host services. The keys are read
 * independently, so overriding "device.machine" alone leaves "device.hwModel" and "device.model"
 * at their defaults.
 */
#include "sdk/publisher/iOS/Base/TarvelDeviceInfo.h"

#include "hostkit/device/Device.h"
#include "hostkit/locale/Locale.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/ui/Ui.h"

#include <algorithm>
#include <limits>
#include <thread>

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
    // The fallback is the real core count of the running machine. hardware_concurrency may return
    // 0 when the count is unknown, so it is raised to 1, the lowest value of the range.
    return static_cast<unsigned>(hostkit::settings::GetInRange<int64_t>(
        "device.cores", std::max(1u, std::thread::hardware_concurrency()), 1, 1024));
}

unsigned cpuFrequency() {
    // The upper bound is the largest unsigned value, the type the 64-bit result is cast to.
    // Without a setting the frequency is 0.
    return static_cast<unsigned>(
        hostkit::settings::GetInRange<int64_t>("device.cpuFrequency", 0, 0, std::numeric_limits<unsigned>::max()));
}

std::string hardwareModel() {
    return hostkit::settings::Get("device.hwModel", "J207AP");
}

std::string machine() {
    return hostkit::settings::Get("device.machine", "iPad7,5");
}

uint64_t physicalMemory() { return hostkit::device::MemoryBytes(); }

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
    // A missing setting reads as empty and gives no identifier, just as a refusal does, so callers
    // can't tell the two apart.
    if (idfa.empty() || !advertisingTrackingEnabled())
        return std::nullopt;
    return idfa;
}

// Only once the player allowed tracking, as the platform's tracking status says.
bool advertisingTrackingEnabled() { return hostkit::privacy::TrackingAuthorizationStatus() == 3; }

// The cast drops any fraction of a point: a width of 810.5 would give 810.
int screenWidthPoints() { return static_cast<int>(hostkit::ui::Screen::Main().Bounds().w); }

int screenHeightPoints() { return static_cast<int>(hostkit::ui::Screen::Main().Bounds().h); }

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
