#pragma once

#include <string>

#include "platforms/common/ulqcentralservices/src/json.h"
#include "platforms/common/ulqcentralservices/src/platform.h"
#include "platforms/common/ulqcentralservices/src/records.h"

// The disk cache of remote tags: one stored document per tag under "tags/",
// payload files under "payloads/" named by their MD5, and the application
// version the cache was written for. Names are relative to the private folder.
namespace ulqcentralservices {

inline constexpr char TAGS_DIR[] = "tags";
inline constexpr char PAYLOADS_DIR[] = "payloads";
inline constexpr char GETTAG_RESOURCES[] = "resources";
inline constexpr char GETTAG_SET[] = "set";
inline constexpr char GETTAG_PAYLOADS[] = "payloads";
inline constexpr char GETTAG_SET_HASH[] = "set_hash";
inline constexpr char GETTAG_PAYLOADS_HASH[] = "payloads_hash";

// Tag names come from outside (bus requests, event names, configuration):
// one that could leave the "tags" folder ("/", "\", a NUL byte, "." or "..")
// or is empty is refused.
bool isSafeTagName(const std::string& name);
// A payload hash names a file: only 32 lower-case hexadecimal digits do.
bool isPayloadHash(const std::string& hash);

// Reads and splits a stored document; true when the file existed, was not
// empty and parsed. out->payloads is not touched.
bool io_readTagDataOnly(GetTagOutput* out, Platform& platform, const std::string& name);
// Empty on success, else "not cached", "corrupted payloads" or "uncached
// payloads"; out changes only on success.
std::string io_readTagData(GetTagOutput* out, Platform& platform, const std::string& name, bool resolvePayloads);
// The full path of a payload's file; *valid (when given) tells whether the
// file exists with the right digest. Empty for a null descriptor, and for a
// descriptor whose hash is no file name (then *valid is false).
std::string io_cachedPayloadPath(Platform& platform, const Json& descriptor, bool* valid);
// The answer from the cache alone: the tag's set merged over the default,
// and the base tag's set over that when the base names the rest of name.
void io_getTagLocally(GetTagOutput* out, Platform& platform, const std::string& name,
                      const std::string& defaultValue, const std::string& baseName);
// Adds "X-If-Set-Not-Match" and "X-If-Payloads-Not-Match", empty when nothing
// is cached.
void io_readTagMd5(Platform& platform, const GetTagOutput* cached, Platform::Headers* out);

// How a successful reply is written back.
struct TagReplyRule {
    bool restorePayloads = true;     // keep the cached payloads text when only its hash came
    bool dropUpdateStatuses = false; // leave "attributeUpdateStatuses" out of the file
};
// Stores the reply data of a tag when its "resources" is an object; true when
// it did. cached is what was read before the request.
bool io_storeTagReply(Platform& platform, const std::string& name, const Json& data, const GetTagOutput& cached,
                      TagReplyRule rule);

// Copies a reply's tag into the output when its "resources" is an object:
// "resources", "set", "payloads" and "info" (the data without "resources" and
// the dropped members). True when it did.
bool readTagReply(const Json& data, GetTagOutput& out, bool dropUpdateStatuses);
// Takes the reply's "treatments" when it is an object.
void readTagTreatments(const Json& data, GetTagOutput& out);

} // namespace ulqcentralservices
