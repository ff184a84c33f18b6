#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// JSON text as the services SDK writes and reads it. Every payload, request
// body and stored file goes through these two functions, so peers and
// signatures see one text form.
namespace ulqcentralservices {

using Json = nlohmann::json;

// Writes the compact text form: object members in byte order of their names,
// ": " after a name, ", " between items, no other white space; integers as
// integers; doubles in the shortest text that reads back exactly (whole ones
// without a fraction); non-finite numbers as null; invalid UTF-8 in texts as
// U+FFFD. Never throws.
std::string dumpJSON(const Json& value);
void dumpJSON(const Json& value, std::string& out);

// Parses JSON text. Nesting deeper than kMaxJSONDepth is refused. On failure
// the value is left null and error holds the parser's message. Never throws.
inline constexpr int kMaxJSONDepth = 256;
bool parseJSONText(std::string_view text, Json& value, std::string& error);

} // namespace ulqcentralservices
