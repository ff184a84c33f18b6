#include "platforms/common/ulqcentralservices/src/json.h"

#include <charconv>
#include <cmath>

namespace ulqcentralservices {
namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when the bytes there do
// not form one (overlong forms, surrogates and values above U+10FFFF too).
size_t validSequence(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return uint8_t(text[k]); };
    const uint8_t lead = byte(i);
    size_t length;
    uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

void writeString(std::string_view text, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t c = uint8_t(text[i]);
        switch (c) {
        case '"': out += "\\\""; ++i; continue;
        case '\\': out += "\\\\"; ++i; continue;
        case '\b': out += "\\b"; ++i; continue;
        case '\f': out += "\\f"; ++i; continue;
        case '\n': out += "\\n"; ++i; continue;
        case '\r': out += "\\r"; ++i; continue;
        case '\t': out += "\\t"; ++i; continue;
        default: break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
            continue;
        }
        const size_t length = validSequence(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else if (length == 3 && c == 0xE2 && uint8_t(text[i + 1]) == 0x80 &&
                   (uint8_t(text[i + 2]) == 0xA8 || uint8_t(text[i + 2]) == 0xA9)) {
            // Line and paragraph separators end lines in JavaScript.
            out += uint8_t(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 3;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    out += '"';
}

template <typename Number>
void writeNumber(Number number, std::string& out) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

void writeValue(const Json& value, std::string& out) {
    switch (value.type()) {
    case Json::value_t::boolean: out += value.get_ref<const Json::boolean_t&>() ? "true" : "false"; return;
    case Json::value_t::number_integer: writeNumber(value.get_ref<const Json::number_integer_t&>(), out); return;
    case Json::value_t::number_unsigned: writeNumber(value.get_ref<const Json::number_unsigned_t&>(), out); return;
    case Json::value_t::number_float: {
        const double number = value.get_ref<const Json::number_float_t&>();
        if (std::isfinite(number)) writeNumber(number, out);
        else out += "null";
        return;
    }
    case Json::value_t::string: writeString(value.get_ref<const Json::string_t&>(), out); return;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& item : value.get_ref<const Json::array_t&>()) {
            if (!first) out += ", ";
            first = false;
            writeValue(item, out);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [name, item] : value.get_ref<const Json::object_t&>()) {
            if (!first) out += ", ";
            first = false;
            writeString(name, out);
            out += ": ";
            writeValue(item, out);
        }
        out += '}';
        return;
    }
    default: out += "null"; return; // null, discarded, binary
    }
}

// True when brackets outside string literals nest deeper than the limit.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJSONDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

void dumpJSON(const Json& value, std::string& out) { writeValue(value, out); }

std::string dumpJSON(const Json& value) {
    std::string out;
    writeValue(value, out);
    return out;
}

bool parseJSONText(std::string_view text, Json& value, std::string& error) {
    value = nullptr;
    if (nestsTooDeep(text)) {
        error = "too deep nesting: more than 256 levels";
        return false;
    }
    try {
        value = Json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& failure) {
        value = nullptr;
        error = failure.what();
        return false;
    }
}

} // namespace ulqcentralservices
