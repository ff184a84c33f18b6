#include "platforms/common/ulqcentralservices/src/json_read.h"

#include <cmath>
#include <limits>

namespace ulqcentralservices::jsonread {

const Json& member(const Json& object, const std::string& key) {
    static const Json kNull;
    if (!object.is_object()) return kNull;
    const auto found = object.find(key);
    return found == object.end() ? kNull : *found;
}

std::string text(const Json& object, const std::string& key) {
    const Json& value = member(object, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

bool boolean(const Json& object, const std::string& key) {
    const Json& value = member(object, key);
    return value.is_boolean() && value.get<bool>();
}

double number(const Json& object, const std::string& key) {
    const Json& value = member(object, key);
    if (!value.is_number()) return 0;
    const double result = value.get<double>();
    return std::isfinite(result) ? result : 0;
}

int32_t int32(const Json& object, const std::string& key) {
    const Json& value = member(object, key);
    if (value.is_number_unsigned())
        return value.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                   ? std::numeric_limits<int32_t>::max()
                   : int32_t(value.get<uint64_t>());
    if (value.is_number_integer()) {
        const int64_t n = value.get<int64_t>();
        if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
        if (n < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
        return int32_t(n);
    }
    const double n = std::trunc(number(object, key));
    if (n >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (n <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(n);
}

std::map<std::string, std::string> textMembers(const Json& object, bool nonTextAsEmpty) {
    std::map<std::string, std::string> out;
    if (!object.is_object()) return out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->is_string()) out[it.key()] = it->get<std::string>();
        else if (nonTextAsEmpty) out[it.key()] = "";
    }
    return out;
}

} // namespace ulqcentralservices::jsonread
