#pragma once

#include <string>

namespace Json {
class Value;
} // namespace Json

// Reading the marketing server's JSON without exceptions: jsoncpp throws on
// malformed or too deeply nested text and on conversions it refuses, so every
// read checks the type first.
namespace Tandrel::ServicePlatform::ServerJson {

// Parses the whole text; false when it is no JSON.
bool Parse(const std::string& text, Json::Value& root);
// The member of an object; none when value is no object or lacks it.
const Json::Value* Member(const Json::Value& value, const char* name);
// A string member's text, "true" or "false" for a boolean member, else empty.
std::string Text(const Json::Value* value);
std::string MemberText(const Json::Value& value, const char* name);

} // namespace Tandrel::ServicePlatform::ServerJson
