#include "platforms/common/ulqcentralservices/src/util.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ulqcentralservices {
namespace {

// The type numbers that messages show: 0 null, 1 number, 2 boolean, 3 text,
// 4 array, 5 object.
int typeNumber(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return 1;
    case Json::value_t::boolean: return 2;
    case Json::value_t::string: return 3;
    case Json::value_t::array: return 4;
    case Json::value_t::object: return 5;
    default: return 0;
    }
}

void writeError(std::string* error, const char* expected, const Json& found) {
    if (error) *error = std::string(expected) + std::to_string(typeNumber(found)) + ".";
}

// The value at a dotted key, or nullptr; a step through a non-object writes
// the error.
const Json* lookup(const Json& config, const std::string& key, std::string* error) {
    const Json* current = &config;
    if (key.empty()) return current;
    size_t start = 0;
    for (;;) {
        const size_t dot = key.find('.', start);
        const std::string segment = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!current->is_object()) {
            writeError(error, "Expected object, got ", *current);
            return nullptr;
        }
        const auto& members = current->get_ref<const Json::object_t&>();
        static const Json kNull;
        auto found = members.find(segment);
        if (dot == std::string::npos) return found == members.end() ? nullptr : &found->second;
        // A missing step reads as null, which the next step reports.
        current = found == members.end() ? &kNull : &found->second;
        start = dot + 1;
    }
}

// Shared steps of every getter: the empty result once the error text is set,
// the default for a missing value, the converted value when it fits.
template <typename Result, typename Accept, typename Convert>
Result get(const Json& config, const std::string& key, const Result& def, std::string* error, const char* message,
           Accept accept, Convert convert) {
    const Json* value = lookup(config, key, error);
    if (error && !error->empty()) return Result{};
    if (!value || value->is_null()) return def;
    if (accept(*value)) return convert(*value);
    writeError(error, message, *value);
    return Result{};
}

long long clampToLongLong(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        return number > uint64_t(std::numeric_limits<long long>::max()) ? std::numeric_limits<long long>::max()
                                                                         : (long long)number;
    }
    const double number = std::trunc(value.get<double>());
    if (std::isnan(number)) return 0;
    if (number >= 9223372036854775807.0) return std::numeric_limits<long long>::max();
    if (number <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
    return (long long)number;
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
int hexValue(char c) { return c <= '9' ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10); }

// Minified text parsed to an object's members; anything else gives none.
Json::object_t membersOf(const std::string& text) {
    Json value;
    std::string error;
    if (parseJSONText(minifyJSONString(text), value, error) && value.is_object())
        return std::move(value.get_ref<Json::object_t&>());
    return {};
}

} // namespace

namespace config {

bool getBool(const Json& config, const std::string& key, bool def, std::string* error) {
    return get<bool>(config, key, def, error, "Expected bool, got ", [](const Json& v) { return v.is_boolean(); },
                     [](const Json& v) { return v.get<bool>(); });
}

long long getLongLong(const Json& config, const std::string& key, long long def, std::string* error) {
    return get<long long>(config, key, def, error, "Expected number, got ",
                          [](const Json& v) { return v.is_number(); }, clampToLongLong);
}

double getDouble(const Json& config, const std::string& key, double def, std::string* error) {
    return get<double>(config, key, def, error, "Expected number, got ", [](const Json& v) { return v.is_number(); },
                       [](const Json& v) { return v.get<double>(); });
}

std::string getString(const Json& config, const std::string& key, const std::string& def, std::string* error) {
    return get<std::string>(config, key, def, error, "Expected string, got ",
                            [](const Json& v) { return v.is_string(); },
                            [](const Json& v) { return v.get_ref<const std::string&>(); });
}

std::vector<std::string> getStringArray(const Json& config, const std::string& key,
                                        const std::vector<std::string>& def, std::string* error) {
    return get<std::vector<std::string>>(config, key, def, error, "Expected object, got ",
                                         [](const Json& v) { return v.is_array(); },
                                         [](const Json& v) {
                                             std::vector<std::string> out;
                                             for (const Json& item : v)
                                                 if (item.is_string()) out.push_back(item.get<std::string>());
                                             return out;
                                         });
}

std::vector<Json> getObjectArray(const Json& config, const std::string& key, const std::vector<Json>& def,
                                 std::string* error) {
    return get<std::vector<Json>>(config, key, def, error, "Expected object, got ",
                                  [](const Json& v) { return v.is_array(); },
                                  [](const Json& v) {
                                      std::vector<Json> out;
                                      for (const Json& item : v)
                                          if (item.is_object()) out.push_back(item);
                                      return out;
                                  });
}

} // namespace config

std::string minifyJSONString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t pending = 0, i = 0;
    const size_t n = text.size();
    const auto flush = [&](size_t end) { out.append(text, pending, end - pending); };
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            ++i;
            while (i < n && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, n);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            flush(i);
            const size_t close = text.find("*/", i + 2);
            i = pending = close == std::string::npos ? n : close + 2;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            flush(i);
            const size_t end = text.find_first_of("\n\r", i + 2);
            i = pending = end == std::string::npos ? n : end;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            flush(i);
            while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
            pending = i;
        } else {
            ++i;
        }
    }
    flush(n);
    return out;
}

void mergeJSONObjects(Json::object_t& target, const Json::object_t& source) {
    for (const auto& [name, value] : source) {
        auto found = target.find(name);
        if (found != target.end() && found->second.is_object() && value.is_object())
            mergeJSONObjects(found->second.get_ref<Json::object_t&>(), value.get_ref<const Json::object_t&>());
        else
            target[name] = value;
    }
}

bool tryMergeTags(const Json& config, const std::string& tag, Json& result) {
    Json::object_t merged = config.is_object() ? config.get<Json::object_t>() : Json::object_t{};
    const Json::object_t members = membersOf(tag);
    mergeJSONObjects(merged, members);
    result = std::move(merged);
    return !members.empty();
}

bool tryMergeTags(const std::string& config, const std::string& tag, std::string& result) {
    Json merged = membersOf(config);
    const Json::object_t members = membersOf(tag);
    mergeJSONObjects(merged.get_ref<Json::object_t&>(), members);
    result.clear();
    dumpJSON(merged, result);
    return !members.empty();
}

std::string urlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string urlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void parseURI(const std::string& uri, std::string* scheme, std::string* authority, std::string* path,
              std::string* query, std::string* fragment) {
    size_t pos = 0;
    const size_t n = uri.size();
    const size_t first = uri.find_first_of(":/?#");
    if (first != std::string::npos && uri[first] == ':') {
        if (scheme) *scheme = uri.substr(0, first);
        pos = first + 1;
    }
    if (uri.compare(pos, 2, "//") == 0) {
        size_t end = uri.find_first_of("/?#", pos + 2);
        if (end == std::string::npos) end = n;
        if (authority) *authority = uri.substr(pos + 2, end - pos - 2);
        pos = end;
    }
    if (pos < n && uri[pos] != '?' && uri[pos] != '#') {
        size_t end = uri.find_first_of("?#", pos + 1);
        if (end == std::string::npos) end = n;
        if (path) *path = uri.substr(pos, end - pos);
        pos = end;
    }
    if (pos < n && uri[pos] == '?') {
        size_t end = uri.find('#', pos + 1);
        if (end == std::string::npos) end = n;
        if (query) *query = uri.substr(pos + 1, end - pos - 1);
        pos = end;
    }
    if (pos < n && uri[pos] == '#' && fragment) *fragment = uri.substr(pos + 1);
}

void parseQuery(const std::string& query, std::vector<std::pair<std::string, std::string>>& out) {
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        if (end > start) {
            const std::string segment = query.substr(start, end - start);
            const size_t equals = segment.find('=');
            if (equals == std::string::npos) out.emplace_back(segment, std::string());
            else out.emplace_back(segment.substr(0, equals), segment.substr(equals + 1));
        }
        start = end + 1;
    }
}

bool isEmpty(const char* text) { return !text || !*text; }
std::string cppstr(const char* text) { return text ? std::string(text) : std::string(); }
const char* cstr(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

std::string stringLowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int32_t leadingInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

void addIfNotEmpty(Json::object_t& members, const std::string& key, const std::string& value) {
    if (!value.empty()) members[key] = value;
}

void publish(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& channel,
             const std::string& action, const Json& value) {
    const std::string data = value.is_object() ? dumpJSON(value) : std::string();
    const ulqeventbus_Event evt{cstr(channel), cstr(action), nullptr, cstr(data)};
    ulqeventbus_publish(bus, token, sizeof evt, &evt);
}

bool parseJSON(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id, size_t evtSize,
               const ulqeventbus_Event* evt, Json& out) {
    const std::string data = evt && evtSize >= sizeof(ulqeventbus_Event) ? cppstr(evt->data) : std::string();
    std::string error;
    if (parseJSONText(data, out, error)) return true;
    ulqeventbus_publishError(bus, token, id, "badEvent", error.c_str(), evtSize, evt);
    return false;
}

std::string getSDKVersion() { return "7.0.2-e504bda"; }

} // namespace ulqcentralservices
