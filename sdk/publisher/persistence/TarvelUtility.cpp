#include "sdk/publisher/persistence/TarvelUtility.h"

#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelJson.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelDateFormat.h"
#include "sdk/publisher/iOS/Base/TarvelKeychainWrapper.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/crypto/Crypto.h"
#include "hostkit/fs/Fs.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cctype>
#include <memory>
#include <sstream>

namespace {

// Every code point of a valid UTF-8 text passes the test; false for an
// empty or malformed text.
template <class Test>
bool AllCodePoints(const std::string& text, Test test) {
    if (text.empty())
        return false;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0 || !test(U_GET_GC_MASK(c)))
            return false;
    }
    return true;
}

hostkit::Value FromJson(const Qo::Tarvel::Json::Value& json) {
    using Qo::Tarvel::Json::ValueType;
    switch (json.type()) {
    case ValueType::intValue: return hostkit::Value(static_cast<int64_t>(json.asInt64()));
    case ValueType::uintValue:
        return json.isInt64() ? hostkit::Value(static_cast<int64_t>(json.asInt64()))
                              : hostkit::Value(static_cast<double>(json.asUInt64()));
    case ValueType::realValue: return hostkit::Value(json.asDouble());
    case ValueType::stringValue: return hostkit::Value(json.asString());
    case ValueType::booleanValue: return hostkit::Value(json.asBool());
    case ValueType::arrayValue: {
        hostkit::Array list;
        for (const auto& element : json)
            list.push_back(FromJson(element));
        return hostkit::Value(std::move(list));
    }
    case ValueType::objectValue: {
        hostkit::Dict dict;
        for (const std::string& name : json.getMemberNames())
            dict[name] = FromJson(json[name]);
        return hostkit::Value(std::move(dict));
    }
    default: return hostkit::Value();
    }
}

Qo::Tarvel::Json::Value ToJson(const hostkit::Value& value) {
    namespace Json = Qo::Tarvel::Json;
    if (const std::string* t = value.Text())
        return Json::Value(*t);
    if (const bool* b = value.Bool())
        return Json::Value(*b);
    if (const hostkit::Number* n = value.Num())
        return n->IsFloat() ? Json::Value(n->d) : Json::Value(static_cast<Json::Int64>(n->i));
    if (const hostkit::Array* list = value.List()) {
        Json::Value array(Json::arrayValue);
        for (const hostkit::Value& element : *list)
            array.append(ToJson(element));
        return array;
    }
    if (const hostkit::Dict* dict = value.Map()) {
        Json::Value object(Json::objectValue);
        for (const auto& [key, element] : *dict)
            object[key] = ToJson(element);
        return object;
    }
    return Json::Value(Json::nullValue);
}

} // namespace

bool TarvelUtility::validString(const hostkit::Value* value) {
    return value && value->Text() && !value->Text()->empty();
}

bool TarvelUtility::validNSString(const hostkit::Value* value) {
    return value && value->Text();
}

std::string TarvelUtility::safeNSString(const hostkit::Value* value) {
    return validNSString(value) ? *value->Text() : std::string();
}

bool TarvelUtility::isOnlyDecimalCharacters(const std::string& text) {
    return AllCodePoints(text, [](uint32_t mask) { return (mask & U_GC_ND_MASK) != 0; });
}

bool TarvelUtility::isOnlyAlphanumericCharacters(const std::string& text) {
    return AllCodePoints(text, [](uint32_t mask) { return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0; });
}

bool TarvelUtility::isOnlyLetterCharacters(const std::string& text) {
    return AllCodePoints(text, [](uint32_t mask) { return (mask & (U_GC_L_MASK | U_GC_M_MASK)) != 0; });
}

std::string TarvelUtility::convertDataToHexStr(const Bytes& bytes) {
    return hostkit::crypto::Hex(bytes);
}

std::optional<hostkit::Value> TarvelUtility::convertJSONStringToObject(const std::string& text) {
    namespace Json = Qo::Tarvel::Json;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return std::nullopt;
    } catch (const Json::Exception&) {
        return std::nullopt; // nesting past the reader's limit
    }
    return FromJson(root);
}

std::optional<std::string> TarvelUtility::convertObjectToJSONString(const hostkit::Value& value) {
    if (!value.Map() && !value.List() && !value.Text())
        return std::nullopt;
    Qo::Tarvel::Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Qo::Tarvel::Json::writeString(builder, ToJson(value));
}

std::string TarvelUtility::getUTCDateStringFormat(const std::optional<double>& seconds) {
    return seconds ? TarvelFormatDate("yyyyMMdd_HHmmss", *seconds, true) : std::string();
}

std::string TarvelUtility::MD5HashString(const std::string&) {
    return {};
}

std::string TarvelUtility::SHA256HashString(const std::string& text) {
    return hostkit::crypto::Hex(SHA256Hash(text));
}

std::array<uint8_t, 32> TarvelUtility::SHA256Hash(const std::string& text) {
    return hostkit::crypto::Sha256(text);
}

TarvelUtility::Bytes TarvelUtility::base64DataFromString(const std::string& text) {
    // The alphabet's characters up to the first "=", the rest skipped.
    std::string clean;
    bool padded = false;
    for (char c : text) {
        if (c == '=') {
            padded = true;
            break;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/')
            clean += c;
    }
    // A partial group counts only when "=" ends it with two or three
    // characters; otherwise it is dropped.
    const size_t partial = clean.size() % 4;
    if (padded && partial >= 2)
        clean.append(4 - partial, '=');
    else
        clean.resize(clean.size() - partial);
    return hostkit::DecodeBase64(clean).value_or(Bytes{});
}

std::optional<TarvelUtility::Bytes> TarvelUtility::ipspLoadDataWithKey(const std::string& name, bool fromCacheDir) {
    if (name.empty())
        return std::nullopt;
    TarvelLog& log = TarvelLog::getComponent();
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        log.write(TARVEL_LOG_ERROR, "Refused IPSP data name: \"%s\".", name.c_str());
        return std::nullopt;
    }
    const std::string path = (fromCacheDir ? hostkit::fs::CachesDir() : hostkit::fs::DocumentsDir()) + "/" + name;
    std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(path);
    if (bytes)
        log.write(TARVEL_LOG_DEBUG, "Loaded IPSP data: \"%s\", size: %d, from path: %s.", name.c_str(),
                  static_cast<int>(bytes->size()), path.c_str());
    else
        log.write(TARVEL_LOG_DEBUG, "No IPSP data loaded: \"%s\", from path: %s.", name.c_str(), path.c_str());
    return bytes;
}

bool TarvelKeychainUtility::write(const std::string& text, const std::string& identifier,
                                  const std::string& accessGroup) {
    return TarvelKeychainWrapper::writeData(TarvelKeychainWrapper::Bytes(text.begin(), text.end()), identifier,
                                            accessGroup);
}

std::optional<std::string> TarvelKeychainUtility::readWithIdentifier(const std::string& identifier,
                                                                    const std::string& accessGroup) {
    std::optional<TarvelKeychainWrapper::Bytes> bytes =
        TarvelKeychainWrapper::readDataWithIdentifier(identifier, accessGroup);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool TarvelKeychainUtility::cleanWithIdentifier(const std::string& identifier, const std::string& accessGroup) {
    return TarvelKeychainWrapper::cleanWithIdentifier(identifier, accessGroup);
}

bool TarvelKeychainUtility::existsWithIdentifier(const std::string& identifier, const std::string& accessGroup) {
    return TarvelKeychainWrapper::existsWithIdentifier(identifier, accessGroup);
}

void QaBase::reviveApp() {
    TarvelBaseCore::revive();
}
