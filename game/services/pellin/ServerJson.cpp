/*
 * Parses server text into a JSON tree and reads members from it, turning a wrong type or a missing
 * member into null or empty text instead of an exception.
 */
#include "game/services/pellin/ServerJson.h"

#include <exception>
#include <memory>

#include <json/reader.h>
#include <json/value.h>

namespace Tandrel::ServicePlatform::ServerJson {

bool Parse(const std::string& text, Json::Value& root) {
    // Built on the first call and reused by later ones.
    static const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, nullptr);
    } catch (const std::exception&) {
        return false; // nesting past the reader's stack limit
    }
}

const Json::Value* Member(const Json::Value& value, const char* name) {
    // find throws on a value that is neither object nor null, so the type is tested first.
    if (!value.isObject()) return nullptr;
    return value.find(name, name + std::char_traits<char>::length(name));
}

std::string Text(const Json::Value* value) {
    if (value == nullptr) return {};
    if (value->isString()) return value->asString();
    if (value->isBool()) return value->asBool() ? "true" : "false";
    // Numbers, null, lists and objects end here: a member holding 3 reads as "".
    return {};
}

std::string MemberText(const Json::Value& value, const char* name) { return Text(Member(value, name)); }

} // namespace Tandrel::ServicePlatform::ServerJson
