/*
 * Converts hostkit values to jsoncpp values and back, and uses both directions to carry
 * notifications. Outbound, convert dispatches on the value's kind and recurses through arrays and
 * dictionaries; inbound, the JsonConverter specialisations dispatch on the JSON type. A round trip
 * does not restore everything: bytes return as base64 text and errors as dictionaries. Kinds
 * without a JSON form become JSON null and leave a console line. Posting turns a JSON object into
 * a user-info dictionary, and the listener turns that dictionary into JSON again for its callback.
 */
#include "sdk/publisher/Cpp/TarvelCppBridge/BridgeConversions.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"

#include "hostkit/log/Log.h"

#include <cstdio>

namespace Qo::Tarvel {

namespace {

// The format must take exactly one string. snprintf cuts the line to 255 characters plus the
// terminator.
void Console(const char* format, const std::string& what) {
    char line[256];
    std::snprintf(line, sizeof line, format, what.c_str());
    hostkit::log::Write(hostkit::log::Stream::System, line);
}

// Names just the kinds that convert gives up on; the others never reach this call.
const char* KindName(hostkit::Value::Kind kind) {
    switch (kind) {
    case hostkit::Value::Kind::Date: return "NSDate";
    case hostkit::Value::Kind::Object: return "NSObject";
    default: return "unknown";
    }
}

// Shifts bind tighter than |, so the lead byte is the length marker plus the top bits, and each
// later byte carries six more. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one forms a single code point, and ++i consumes the
        // low half. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace

Json::Value convert(const hostkit::Value& object) {
    using Kind = hostkit::Value::Kind;
    // The accessors return pointers; the cases that dereference one rely on the kind just matched.
    switch (object.kind()) {
    case Kind::Null: return Json::Value();
    case Kind::Bool: return Json::Value(*object.Bool());
    case Kind::Number: return convert(object.Num());
    case Kind::Text: return Json::Value(*object.Text());
    case Kind::WText: return Json::Value(Utf8(*object.WText()));
    case Kind::Bytes: return Json::Value(base64StringFromData(convert(*object.Data())));
    case Kind::Array: return convert(object.List());
    case Kind::Dict: return convert(object.Map());
    case Kind::Error: return convertJson(object.Err());
    case Kind::Date:
    case Kind::Object: break;
    }
    Console("Conversion from %s to Json::Value not supported.", KindName(object.kind()));
    return Json::Value();
}

// A null dictionary gives an empty object, not JSON null, so callers can index the result without
// a check; the array overload likewise gives an empty array.
Json::Value convert(const hostkit::Dict* dictionary) {
    Json::Value out(Json::objectValue);
    if (dictionary)
        for (const auto& [key, value] : *dictionary)
            out[key] = convert(value);
    return out;
}

Json::Value convert(const hostkit::Array* array) {
    Json::Value out(Json::arrayValue);
    if (array)
        for (const hostkit::Value& element : *array)
            out.append(convert(element));
    return out;
}

Json::Value convert(const hostkit::Number* number) {
    if (!number)
        return Json::Value();
    const int64_t i = number->i;
    // The type code decides which field is read and how far it is narrowed: integer codes use i,
    // 'd' and 'f' use d. With i = 300, 'C' gives 44; with i = 200, 'c' gives -56. An unlisted code
    // ends in a console line and JSON null.
    switch (number->typeCode) {
    case 'i': return Json::Value(static_cast<Json::Int>(i));
    case 'd': return Json::Value(number->d);
    case 'I': return Json::Value(static_cast<Json::UInt>(i));
    case 'q': return Json::Value(static_cast<Json::Int64>(i));
    // Passing through float drops the digits a float cannot hold: 0.1 becomes about 0.10000000149.
    case 'f': return Json::Value(static_cast<double>(static_cast<float>(number->d)));
    case 'B': return Json::Value(i != 0);
    case 'c': return Json::Value(static_cast<int>(static_cast<signed char>(i)));
    case 's': return Json::Value(static_cast<int>(static_cast<short>(i)));
    case 'C': return Json::Value(static_cast<int>(static_cast<unsigned char>(i)));
    case 'S': return Json::Value(static_cast<int>(static_cast<unsigned short>(i)));
    case 'Q': return Json::Value(static_cast<Json::UInt64>(i));
    }
    Console("Invalid number type: %s", std::string(1, number->typeCode));
    return Json::Value();
}

// Recurses along the cause chain, so each cause nests inside the error it led to. Domain and code
// are present for every error; cause and reason appear just when userInfo has them with the
// expected kind.
Json::Value convertJson(const hostkit::Error* error) {
    if (!error)
        return Json::Value();
    Json::Value out(Json::objectValue);
    out["domain"] = error->domain;
    out["code"] = static_cast<Json::Int64>(error->code);
    auto cause = error->userInfo.find(TARVEL_DICTIONARY_KEY_CAUSE_ERROR);
    if (cause != error->userInfo.end() && cause->second.Err())
        out["cause"] = convertJson(cause->second.Err());
    auto reason = error->userInfo.find(TARVEL_DICTIONARY_KEY_REASON_STRING);
    if (reason != error->userInfo.end() && reason->second.Text())
        out["reason"] = *reason->second.Text();
    return out;
}

Json::Value convertJson(const TarvelError* error) {
    if (!error)
        return Json::Value();
    // Keeps the value in a local because Err() points into it; the pointer must not outlive this
    // variable.
    const hostkit::Value value = error->toValue();
    return convertJson(value.Err());
}

// Copies nothing: the view points into data and dangles once those bytes are freed or reallocated.
TarvelCppData convert(const hostkit::Bytes& data) { return TarvelCppData{data.data(), data.size()}; }

std::string base64StringFromData(const TarvelCppData& data) {
    if (!data.bytes || data.length == 0)
        return {};
    return hostkit::EncodeBase64(hostkit::Bytes(data.bytes, data.bytes + data.length));
}

hostkit::Value JsonConverter<hostkit::Value>::convertJson(const Json::Value& value) {
    switch (value.type()) {
    case Json::nullValue: return hostkit::Value();
    case Json::stringValue: return hostkit::Value(value.asString());
    case Json::arrayValue: return hostkit::Value(*JsonConverter<hostkit::Array>::convertJson(value));
    case Json::objectValue: return hostkit::Value(*JsonConverter<hostkit::Dict>::convertJson(value));
    // Leaves integers, reals and booleans, for which the number converter returns a value, so the
    // dereference holds. The array and object cases rest on the type matched above in the same
    // way.
    default: return hostkit::Value(*JsonConverter<hostkit::Number>::convertJson(value));
    }
}

std::optional<hostkit::Number> JsonConverter<hostkit::Number>::convertJson(const Json::Value& value) {
    switch (value.type()) {
    case Json::nullValue: return std::nullopt;
    // Signed integers come back 64 bits wide: a number that went out with code 'i' returns with
    // code 'q'.
    case Json::intValue: return *hostkit::Value::Int(value.asInt64(), 'q').Num();
    case Json::uintValue: return *hostkit::Value::UInt(value.asUInt64()).Num();
    case Json::realValue: return *hostkit::Value::Float(value.asDouble(), 'd').Num();
    case Json::booleanValue: return *hostkit::Value::Int(value.asBool(), 'B').Num();
    default: break;
    }
    // Strings, arrays and objects end here; the line shows jsoncpp's type number, such as 4 for a
    // string.
    Console("Invalid number type: %s", std::to_string(static_cast<int>(value.type())));
    return std::nullopt;
}

// No value means the JSON was not an array, which keeps that case apart from an empty one. Null
// elements are kept, so indexes still match.
std::optional<hostkit::Array> JsonConverter<hostkit::Array>::convertJson(const Json::Value& value) {
    if (!value.isArray())
        return std::nullopt;
    hostkit::Array out;
    out.reserve(value.size());
    for (const Json::Value& element : value)
        out.push_back(JsonConverter<hostkit::Value>::convertJson(element));
    return out;
}

std::optional<hostkit::Dict> JsonConverter<hostkit::Dict>::convertJson(const Json::Value& value) {
    if (!value.isObject())
        return std::nullopt;
    hostkit::Dict out;
    for (auto it = value.begin(); it != value.end(); ++it)
        out.emplace(it.name(), JsonConverter<hostkit::Value>::convertJson(*it));
    return out;
}

namespace Base {

// Data that is not a JSON object is posted as a null user info; its content does not reach the
// listeners.
void NotificationCenter::notifyListeners(const std::string& name, const Json::Value& data) {
    std::optional<hostkit::Dict> userInfo = JsonConverter<hostkit::Dict>::convertJson(data);
    hostkit::notify::Center::Default().Post(name, nullptr, userInfo ? hostkit::Value(std::move(*userInfo)) : hostkit::Value());
}

void TarvelBridgeNotificationListener::initWithCallback(Callback callback,
                                                        std::shared_ptr<NotificationListenerBridge> listener) {
    m_callback = callback;
    m_listener = std::move(listener);
}

// Notifications that arrive before initWithCallback sets a callback are ignored. When the user
// info holds no dictionary, the callback gets an empty JSON object.
void TarvelBridgeNotificationListener::onNotificationReceived(const hostkit::notify::Note& notification) {
    if (m_callback.empty())
        return;
    const Json::Value data = convert(notification.userInfo.Map());
    const NotificationListener listener(m_listener);
    m_callback(notification.name, data, listener);
}

} // namespace Base
} // namespace Qo::Tarvel
