/*
 * Answers questions about the system, the locale, stored preferences and time stamps by asking the
 * host at each call, with no cached results; the two globals are only defined here and no function
 * below uses them.
 */
#include "framework/platform/ios/bridges/SystemBridges.h"

#include <sys/utsname.h>

#include <ctime>
#include <variant>

#include "framework/foundation/Common.h"
#include "hostkit/locale/Locale.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

int gAppStartMode = 1;
double gAppLastTimestamp = 0;

// The kernel's release string serves as the default for the setting, and is empty if uname fails.
std::string SysGetOSVersionString() {
    utsname name{};
    const std::string fallback = uname(&name) == 0 ? name.release : "";
    return hostkit::settings::Get("device.osVersion", fallback.c_str());
}

std::string SysGetHardwareInfoString() {
    utsname name{};
    const std::string fallback = uname(&name) == 0 ? name.machine : "Unknown";
    return hostkit::settings::Get("device.hardware", fallback.c_str());
}

std::string GetCurrentCountryCode() { return hostkit::locale::CountryCode(); }

std::string ReadStringFromDefaults(const char* key) {
    hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard");
    if (standard == nullptr) return std::string();
    const std::optional<hostkit::prefs::Value> value = standard->Get(key);
    // A value stored under the key with another type counts as absent and gives an empty string.
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text != nullptr ? *text : std::string();
}

void SaveStringToDefaults(const char* key, const char* value) {
    if (hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard"))
        standard->Set(key, hostkit::prefs::Value(std::string(value)));
}

std::string GetDateTImeBasedOnTimestamp(double seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    // Hour 0 becomes 12 and hour 15 becomes 3, so 03:00 and 15:00 produce the same text.
    const int hour = utc.tm_hour % 12 == 0 ? 12 : utc.tm_hour % 12;
    return StrFormat("%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, hour,
                     utc.tm_min, utc.tm_sec);
}

} // namespace Vilo
