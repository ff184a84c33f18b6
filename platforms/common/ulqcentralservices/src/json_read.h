#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platforms/common/ulqcentralservices/src/json.h"

// Lenient reads of members of outside JSON (bus payloads, tag documents): a
// missing member, a member of another type, or a value that is no object
// reads as the empty result; numbers are clamped to the result's range.
// Nothing here throws.
namespace ulqcentralservices::jsonread {

const Json& member(const Json& object, const std::string& key);
std::string text(const Json& object, const std::string& key);
bool boolean(const Json& object, const std::string& key);
int32_t int32(const Json& object, const std::string& key);
double number(const Json& object, const std::string& key);
// The text members of an object; with nonTextAsEmpty, members of other types
// are kept as "" instead of left out.
std::map<std::string, std::string> textMembers(const Json& object, bool nonTextAsEmpty = false);

} // namespace ulqcentralservices::jsonread
