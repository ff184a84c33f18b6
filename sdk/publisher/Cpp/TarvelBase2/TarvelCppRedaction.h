#pragma once

#include <json/json.h>

#include <string>

// What the SDK's request logs never print: the values of credential headers
// and of the JSON member "clientSecret", which print as "<redacted>".
namespace Qo::Tarvel::Base {

inline const std::string REDACTED_TEXT = "<redacted>";

// Authorization, Cookie and Set-Cookie, compared without case.
bool isSecretHeader(const std::string& name);
// The header's value as a log may print it.
std::string loggableHeaderValue(const std::string& name, const std::string& value);
// Replaces the value of every "clientSecret" member, at any depth.
void redactJson(Json::Value& value);

} // namespace Qo::Tarvel::Base
