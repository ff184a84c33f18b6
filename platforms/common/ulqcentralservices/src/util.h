#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/json.h"

// Functions the whole services SDK core shares: configuration by dotted key,
// JSON text with comments, merging remote over local configuration, URL
// encoding and parsing, small text helpers and the two bus helpers.
namespace ulqcentralservices {

namespace config {
// Each reads the value at a dotted key ("a.b.c"). A missing last step gives
// the default; a step through a value that is not an object, or a value of
// another type, writes a message into *error (when given) and gives the empty
// result. A non-empty *error makes every getter given it answer empty, so a
// group of reads is checked once at the end. Numbers are clamped to the
// result's range.
bool getBool(const Json& config, const std::string& key, bool def, std::string* error = nullptr);
long long getLongLong(const Json& config, const std::string& key, long long def, std::string* error = nullptr);
double getDouble(const Json& config, const std::string& key, double def, std::string* error = nullptr);
std::string getString(const Json& config, const std::string& key, const std::string& def,
                      std::string* error = nullptr);
std::vector<std::string> getStringArray(const Json& config, const std::string& key,
                                        const std::vector<std::string>& def, std::string* error = nullptr);
std::vector<Json> getObjectArray(const Json& config, const std::string& key, const std::vector<Json>& def,
                                 std::string* error = nullptr);
} // namespace config

// The text without white space and comments outside string literals.
std::string minifyJSONString(const std::string& text);
// Deep-merges the tag document over the configuration and writes the merged
// JSON text; a text that does not parse to an object counts as an empty one.
// True when the tag document had members.
bool tryMergeTags(const std::string& config, const std::string& tag, std::string& result);
bool tryMergeTags(const Json& config, const std::string& tag, Json& result);
// Objects in both merge member by member; anything else in the source
// replaces the target's member whole.
void mergeJSONObjects(Json::object_t& target, const Json::object_t& source);

// Form encoding: unreserved bytes stay, a space becomes "+", others "%XX".
std::string urlEncode(const std::string& text);
// "%" and two hexadecimal digits become that byte; everything else stays.
std::string urlDecode(const std::string& text);
// Writes the parts present in the URI; the others keep their contents.
void parseURI(const std::string& uri, std::string* scheme, std::string* authority, std::string* path,
              std::string* query, std::string* fragment);
// Appends the (key, value) pairs of a query, undecoded.
void parseQuery(const std::string& query, std::vector<std::pair<std::string, std::string>>& out);

bool isEmpty(const char* text);
std::string cppstr(const char* text);
// Null for an empty text: the bus's form of an absent field.
const char* cstr(const std::string& text);
std::string stringLowerCase(std::string text);
bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);
// What atoi reads, clamped to the 32-bit range instead of overflowing.
int32_t leadingInteger(const std::string& text);
void addIfNotEmpty(Json::object_t& members, const std::string& key, const std::string& value);

// Publishes with no sender; the data is the value's JSON text when it is an
// object, no data otherwise.
void publish(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& channel,
             const std::string& action, const Json& value);
// Parses the event's data; on failure reports "badEvent" with the parser's
// message on the error channel and answers false.
bool parseJSON(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id, size_t evtSize,
               const ulqeventbus_Event* evt, Json& out);

std::string getSDKVersion();

} // namespace ulqcentralservices
