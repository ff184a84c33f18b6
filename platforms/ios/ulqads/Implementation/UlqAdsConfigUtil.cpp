/*
 * Walks dotted paths through nested JSON objects and converts what it finds to the requested type.
 * The typed getters build on getObject and treat a missing or null value as the default, but a
 * value of the wrong type as none, or as false for booleans. The lower-case variants change only
 * the path, so they expect a dictionary whose keys are already in lower case. The integer readers
 * work on a single value or key and do not split paths.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"

#include <cmath>

#include "platforms/common/ulqcentralservices/src/base64.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

namespace ulqads {

namespace {

// The value reached, or none / null (both read as "take the default").
std::optional<Json> lookup(const Json& dictionary, const std::string& path) {
    return UlqAdsConfigUtil::getObject(dictionary, path, std::nullopt);
}

bool absent(const std::optional<Json>& value) { return !value || value->is_null(); }

// The default covers only missing and null values. A number where a string is wanted gives none
// even if a default was passed, so callers that need a value still add their own fallback. The
// read step runs only after accept, which lets getNumber dereference its result.
template <class T, class Accept, class Read>
std::optional<T> typed(const Json& dictionary, const std::string& path, const std::optional<T>& def, Accept accept,
                       Read read) {
    const std::optional<Json> value = lookup(dictionary, path);
    if (absent(value)) return def;
    if (!accept(*value)) return std::nullopt;
    return read(*value);
}

} // namespace

std::optional<Json> UlqAdsConfigUtil::getObject(const Json& dictionary, const std::string& path,
                                                const std::optional<Json>& def) {
    if (dictionary.is_null()) return def;
    const Json* current = &dictionary;
    size_t start = 0;
    while (true) {
        // For {"a":{"b":5}}, "a.b" gives 5 and "a.c" gives none, while "x.y" gives the default,
        // because the missing "x" is met here with a step still to go. A key that itself contains
        // a dot cannot be reached.
        if (!current || !current->is_object()) return def;
        const size_t dot = path.find('.', start);
        const std::string component = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const auto found = current->find(component);
        current = found == current->end() ? nullptr : &*found;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (!current) return std::nullopt;
    return *current;
}

std::optional<double> UlqAdsConfigUtil::numberValue(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    // Integers beyond 2^53 lose precision as a double: 9007199254740993 becomes 9007199254740992.
    // Stamps and counters are better read through int64Value.
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

int64_t UlqAdsConfigUtil::int64Value(const Json& value, int64_t def) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // Tested before the signed case because is_number_integer is true for unsigned values as well.
    // Values above INT64_MAX wrap, so 18446744073709551615 becomes -1.
    if (value.is_number_unsigned()) return static_cast<int64_t>(value.get<uint64_t>());
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Casting NaN or an infinity to an integer is undefined, so these give the default and are
        // not clamped.
        if (!std::isfinite(d)) return def;
        // The literal rounds to 2^63 as a double, one more than INT64_MAX, so equality must be
        // clamped too. Within the limits the cast drops the fraction: 2.9 becomes 2 and -2.9
        // becomes -2.
        if (d >= 9223372036854775807.0) return INT64_MAX;
        if (d <= -9223372036854775808.0) return INT64_MIN;
        return static_cast<int64_t>(d);
    }
    return def;
}

int64_t UlqAdsConfigUtil::int64At(const Json& object, const std::string& key, int64_t def) {
    if (!object.is_object()) return def;
    const auto found = object.find(key);
    return found == object.end() ? def : int64Value(*found, def);
}

bool UlqAdsConfigUtil::getBoolean(const Json& dictionary, const std::string& path, bool def) {
    const std::optional<Json> value = lookup(dictionary, path);
    if (absent(value)) return def;
    const std::optional<double> number = numberValue(*value);
    // A value that is neither a number nor a truth value, such as the text "true", gives false
    // even when the default is true.
    return number && *number != 0.0 && !std::isnan(*number);
}

std::optional<std::string> UlqAdsConfigUtil::getString(const Json& dictionary, const std::string& path,
                                                       const std::optional<std::string>& def) {
    return typed<std::string>(
        dictionary, path, def, [](const Json& v) { return v.is_string(); },
        [](const Json& v) { return v.get<std::string>(); });
}

std::optional<double> UlqAdsConfigUtil::getNumber(const Json& dictionary, const std::string& path,
                                                  const std::optional<double>& def) {
    return typed<double>(
        dictionary, path, def, [](const Json& v) { return numberValue(v).has_value(); },
        [](const Json& v) { return *numberValue(v); });
}

std::optional<Json> UlqAdsConfigUtil::getDictionary(const Json& dictionary, const std::string& path,
                                                    const std::optional<Json>& def) {
    return typed<Json>(
        dictionary, path, def, [](const Json& v) { return v.is_object(); }, [](const Json& v) { return v; });
}

std::optional<Json> UlqAdsConfigUtil::getArray(const Json& dictionary, const std::string& path,
                                               const std::optional<Json>& def) {
    return typed<Json>(
        dictionary, path, def, [](const Json& v) { return v.is_array(); }, [](const Json& v) { return v; });
}

bool UlqAdsConfigUtil::getBooleanLowerCase(const Json& dictionary, const std::string& path, bool def) {
    // The whole path is lowered, nested steps included, whereas changeAllKeysToLowerCase lowers
    // top-level keys only. "Ads.Enabled" is therefore found after that conversion only if the
    // inner key was "enabled" from the start.
    return getBoolean(dictionary, UlqAds_lowerCase(path), def);
}

std::optional<double> UlqAdsConfigUtil::getNumberLowerCase(const Json& dictionary, const std::string& path,
                                                           const std::optional<double>& def) {
    return getNumber(dictionary, UlqAds_lowerCase(path), def);
}

Json UlqAdsConfigUtil::changeAllKeysToLowerCase(const Json& dictionary) {
    Json lowered = Json::object();
    if (!dictionary.is_object()) return lowered;
    // Keys that differ only in case fall together, and the one visited last keeps its value.
    for (const auto& [key, value] : dictionary.items()) lowered[UlqAds_lowerCase(key)] = value;
    return lowered;
}

std::optional<std::string> UlqAdsRazeDataUtil::base64Encode(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return ulqcentralservices::Base64::Encode(*text);
}

std::optional<std::string> UlqAdsRazeDataUtil::base64EncodeMap(const Json& dictionary) {
    // Only null counts as none; an empty object is still turned into text and encoded.
    if (dictionary.is_null()) return std::nullopt;
    return base64Encode(UlqAds_stringFromJsonDictionary(dictionary));
}

} // namespace ulqads
