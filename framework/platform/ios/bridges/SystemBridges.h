#pragma once

#include <string>

namespace Vilo {

// The platform's answers that the game's reports read.
// OS version, hardware model and the locale's country code.
std::string SysGetOSVersionString();
std::string SysGetHardwareInfoString();
std::string GetCurrentCountryCode();
// A string stored in the platform's standard preferences; empty when absent.
std::string ReadStringFromDefaults(const char* key);
void SaveStringToDefaults(const char* key, const char* value);
// The time of a time stamp in UTC, "yyyy-MM-dd hh:mm:ss" with 12-hour hours.
std::string GetDateTImeBasedOnTimestamp(double seconds);

// How the application was started (1 ordinary launch, 4 back from the
// background ...) and the last-played time, seconds since 1970.
extern int gAppStartMode;
extern double gAppLastTimestamp;

} // namespace Vilo
