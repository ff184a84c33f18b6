#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// Host settings: one JSON document read on first use from $QV3_HOST_SETTINGS
// (default <content>/host/settings.json). Keys are dotted paths into nested
// objects ("clock.epoch"). Tests start from an empty document and override.
namespace hostkit::settings {

// The value at the key, or nothing when a step of the path is missing.
std::optional<nlohmann::json> Find(std::string_view dottedKey);

// The value at the key when it has the type of the fallback, else the fallback.
template <class T>
T Get(std::string_view dottedKey, T fallback) {
    std::optional<nlohmann::json> v = Find(dottedKey);
    if (!v)
        return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        return v->is_boolean() ? v->get<bool>() : fallback;
    } else if constexpr (std::is_integral_v<T>) {
        return v->is_number_integer() ? v->get<T>() : fallback;
    } else if constexpr (std::is_floating_point_v<T>) {
        return v->is_number() ? v->get<T>() : fallback;
    } else {
        static_assert(std::is_same_v<T, std::string>, "bool, integer, floating or string");
        return v->is_string() ? v->get<std::string>() : fallback;
    }
}

inline std::string Get(std::string_view dottedKey, const char* fallback) {
    return Get<std::string>(dottedKey, fallback);
}

// Replaces the value at the key, creating the objects along the path.
void Override(std::string_view dottedKey, nlohmann::json value);

namespace testing {
// An empty document; the settings file is not read again until Reload.
void Clear();
// Forgets the document, so the next access reads the file again.
void Reload();
} // namespace testing

} // namespace hostkit::settings
