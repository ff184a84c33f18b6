#pragma once

#include "hostkit/settings/Settings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

// The settings document's JSON values themselves, for the few readers that
// take a whole object or array and for tests that override settings.
namespace hostkit::settings {

// The value at the key, or nothing when a step of the path is missing.
std::optional<nlohmann::json> Find(std::string_view dottedKey);

// Replaces the value at the key, creating the objects along the path.
void Override(std::string_view dottedKey, nlohmann::json value);

// The JSON value as a number of type T when T holds it: a whole number in
// T's range for an integer type, a number within T's range for a floating
// one. Nothing otherwise; the conversion never leaves T's range.
template <class T>
std::optional<T> NumberAs(const nlohmann::json& value) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::is_integral_v<T>) {
        if (value.is_number_unsigned()) {
            const uint64_t n = value.get<uint64_t>();
            return n <= static_cast<uint64_t>(std::numeric_limits<T>::max()) ? std::optional<T>(static_cast<T>(n))
                                                                             : std::nullopt;
        }
        if (!value.is_number_integer()) return std::nullopt;
        const int64_t n = value.get<int64_t>();
        const bool fits = n >= static_cast<int64_t>(std::numeric_limits<T>::lowest()) &&
                          (n < 0 || static_cast<uint64_t>(n) <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
        return fits ? std::optional<T>(static_cast<T>(n)) : std::nullopt;
    } else {
        if (!value.is_number()) return std::nullopt;
        const double n = value.get<double>();
        const double most = static_cast<double>(std::numeric_limits<T>::max());
        return n >= -most && n <= most ? std::optional<T>(static_cast<T>(n)) : std::nullopt;
    }
}

// The JSON value as a number of type T within [low, high], or nothing.
template <class T>
std::optional<T> NumberIn(const nlohmann::json& value, T low, T high) {
    const std::optional<T> n = NumberAs<T>(value);
    return n && *n >= low && *n <= high ? n : std::nullopt;
}

// Warns that the value at the key is not used and its default is; once
// for each key until the settings are changed or read again.
void WarnUnused(std::string_view dottedKey, const nlohmann::json& value);

} // namespace hostkit::settings
