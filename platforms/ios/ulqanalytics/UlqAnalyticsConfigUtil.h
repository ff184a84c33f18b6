#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platforms/ios/ulqanalytics/UlqDecimal.h"

// Typed lookups of dotted paths ("csdk.ulqAnalytics.disabled.eventBus") in a
// parsed JSON configuration. A missing (or null) value gives the default; a
// present value of the wrong kind gives false, 0, 0.0 or nothing. Truth
// values are numbers: a JSON boolean or any number reads as one, a text never.
namespace ulqanalytics {

using Json = nlohmann::json;

class UlqAnalyticsConfigUtil {
public:
    // The value at the path; the default when a step is missing or null, or
    // when the path runs through a value that is not an object.
    static const Json* getObject(const Json* dict, std::string_view path, const Json* defaultValue = nullptr);
    static bool getBoolean(const Json* dict, std::string_view path, bool defaultValue);
    static long long getLongLong(const Json* dict, std::string_view path, long long defaultValue);
    static double getDouble(const Json* dict, std::string_view path, double defaultValue);
    static std::optional<std::string> getString(const Json* dict, std::string_view path,
                                                std::optional<std::string> defaultValue = std::nullopt);
    static std::optional<Json> getDictionary(const Json* dict, std::string_view path,
                                             std::optional<Json> defaultValue = std::nullopt);
    static std::optional<Json> getArray(const Json* dict, std::string_view path,
                                        std::optional<Json> defaultValue = std::nullopt);
    // A number as a decimal with at most ten fraction digits; nothing for a
    // value that is not a number.
    static std::optional<UlqDecimal> getDecimalNumber(const Json* dict, std::string_view path,
                                                      std::optional<UlqDecimal> defaultValue = std::nullopt);

    // The reference forms, for callers holding the dictionary itself.
    static bool getBoolean(const Json& dict, std::string_view path, bool defaultValue) {
        return getBoolean(&dict, path, defaultValue);
    }
    static long long getLongLong(const Json& dict, std::string_view path, long long defaultValue) {
        return getLongLong(&dict, path, defaultValue);
    }
    static double getDouble(const Json& dict, std::string_view path, double defaultValue) {
        return getDouble(&dict, path, defaultValue);
    }
    static std::optional<std::string> getString(const Json& dict, std::string_view path,
                                                std::optional<std::string> defaultValue = std::nullopt) {
        return getString(&dict, path, std::move(defaultValue));
    }
    static std::optional<Json> getDictionary(const Json& dict, std::string_view path) {
        return getDictionary(&dict, path);
    }
    static std::optional<Json> getArray(const Json& dict, std::string_view path) { return getArray(&dict, path); }
};

// Whether a JSON value reads as a truth value (a boolean or a number).
bool isJsonNumber(const Json& value);
// The truth value of a boolean or number.
bool jsonNumberAsBool(const Json& value);

} // namespace ulqanalytics
