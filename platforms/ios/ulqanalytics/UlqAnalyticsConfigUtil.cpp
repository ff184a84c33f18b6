/*
 * Reads typed values from a JSON tree by dotted path. The typed getters go through present, which
 * walks the tree with getObject and folds JSON null into absence; only then does a getter choose
 * between its default and converting the value. Nothing is kept between calls.
 */
#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"

namespace ulqanalytics {

bool isJsonNumber(const Json& value) { return value.is_boolean() || value.is_number(); }

// 0.4 and -1 are true, 0 and 0.0 are false. An unsigned value too big for long long wraps to a
// negative number, never to 0, so it still reads as true.
bool jsonNumberAsBool(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number_float())
        return value.get<double>() != 0.0;
    if (value.is_number())
        return value.get<long long>() != 0;
    return false;
}

// A value found is a pointer into the caller's tree, usable only while that tree lives unchanged.
// A key that itself holds a dot cannot be reached.
const Json* UlqAnalyticsConfigUtil::getObject(const Json* dict, std::string_view path, const Json* defaultValue) {
    if (!dict || dict->is_null())
        return defaultValue;
    const Json* current = dict;
    size_t start = 0;
    while (true) {
        if (!current || current->is_null() || !current->is_object())
            return defaultValue;
        // For "a.b" the first round finds the dot at 1, looks up "a" and moves start to 2; the
        // second finds no dot and takes "b" as the last key.
        const size_t dot = path.find('.', start);
        const std::string key(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        auto found = current->find(key);
        current = found == current->end() ? nullptr : &*found;
        if (dot == std::string_view::npos)
            return current;
        start = dot + 1;
    }
}

namespace {
// The value at the path, or null when it is absent or JSON null.
const Json* present(const Json* dict, std::string_view path) {
    const Json* found = UlqAnalyticsConfigUtil::getObject(dict, path);
    return found && !found->is_null() ? found : nullptr;
}
} // namespace

bool UlqAnalyticsConfigUtil::getBoolean(const Json* dict, std::string_view path, bool defaultValue) {
    const Json* v = present(dict, path);
    return v ? jsonNumberAsBool(*v) : defaultValue;
}

long long UlqAnalyticsConfigUtil::getLongLong(const Json* dict, std::string_view path, long long defaultValue) {
    const Json* v = present(dict, path);
    if (!v)
        return defaultValue;
    if (v->is_boolean())
        return v->get<bool>() ? 1 : 0;
    // The range is tested before the cast, because casting an out-of-range double is undefined.
    // 2.9 gives 2 and -2.9 gives -2; NaN fails both comparisons and gives 0.
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Out of range reads saturate, as a platform number's conversion does.
        if (d >= 9.2233720368547758e18)
            return INT64_MAX;
        if (d <= -9.2233720368547758e18)
            return INT64_MIN;
        return d != d ? 0 : static_cast<long long>(d);
    }
    // The parser stores non-negative integers as unsigned, so 18446744073709551615 arrives here
    // and is capped at INT64_MAX.
    if (v->is_number_unsigned())
        return static_cast<long long>(std::min<uint64_t>(v->get<uint64_t>(), INT64_MAX));
    if (v->is_number())
        return v->get<long long>();
    return 0;
}

double UlqAnalyticsConfigUtil::getDouble(const Json* dict, std::string_view path, double defaultValue) {
    const Json* v = present(dict, path);
    if (!v)
        return defaultValue;
    if (v->is_boolean())
        return v->get<bool>() ? 1.0 : 0.0;
    return v->is_number() ? v->get<double>() : 0.0;
}

std::optional<std::string> UlqAnalyticsConfigUtil::getString(const Json* dict, std::string_view path,
                                                             std::optional<std::string> defaultValue) {
    const Json* v = present(dict, path);
    if (!v)
        return defaultValue;
    // A number here gives nothing even when the caller named a default, so a caller that needs a
    // text adds value_or.
    return v->is_string() ? std::optional<std::string>(v->get<std::string>()) : std::nullopt;
}

std::optional<Json> UlqAnalyticsConfigUtil::getDictionary(const Json* dict, std::string_view path,
                                                          std::optional<Json> defaultValue) {
    const Json* v = present(dict, path);
    if (!v)
        return defaultValue;
    return v->is_object() ? std::optional<Json>(*v) : std::nullopt;
}

std::optional<Json> UlqAnalyticsConfigUtil::getArray(const Json* dict, std::string_view path,
                                                     std::optional<Json> defaultValue) {
    const Json* v = present(dict, path);
    if (!v)
        return defaultValue;
    return v->is_array() ? std::optional<Json>(*v) : std::nullopt;
}

std::optional<UlqDecimal> UlqAnalyticsConfigUtil::getDecimalNumber(const Json* dict, std::string_view path,
                                                                   std::optional<UlqDecimal> defaultValue) {
    const Json* v = present(dict, path);
    if (!v)
        return defaultValue;
    // A boolean is not a number to the JSON library; without this step true would give nothing
    // instead of 1.
    if (v->is_boolean())
        return UlqDecimal::fromDouble(v->get<bool>() ? 1.0 : 0.0);
    if (!v->is_number())
        return std::nullopt;
    return UlqDecimal::fromDouble(v->get<double>());
}

} // namespace ulqanalytics
