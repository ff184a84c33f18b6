#pragma once

#include <string>
#include <string_view>

// Host settings: one JSON document read on first use from $QV3_HOST_SETTINGS
// (default <content>/host/settings.json). Keys are dotted paths into nested
// objects ("clock.epoch"). Tests start from an empty document and override
// (SettingsJson.h reads and replaces whole JSON values).
namespace hostkit::settings {

// The value at the key when it has the type of the fallback, else the
// fallback. T is bool, an integer type, float, double or std::string (made
// for each in Settings.cpp, so that readers need not parse the JSON library).
// A number outside T's range is warned about and gives the fallback.
template <class T>
T Get(std::string_view dottedKey, T fallback);

// The number at the key when it lies within [low, high], else the fallback;
// a value there that is not such a number is warned about. T is an integer
// type, float or double.
template <class T>
T GetInRange(std::string_view dottedKey, T fallback, T low, T high);

inline std::string Get(std::string_view dottedKey, const char* fallback) {
    return Get<std::string>(dottedKey, fallback);
}

namespace testing {
// An empty document; the settings file is not read again until Reload.
void Clear();
// Forgets the document, so the next access reads the file again.
void Reload();
} // namespace testing

} // namespace hostkit::settings
