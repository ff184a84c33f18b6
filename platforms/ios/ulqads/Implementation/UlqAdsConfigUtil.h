#pragma once

#include "platforms/ios/ulqads/UlqAdsConstants.h"

#include <optional>
#include <string>

// Typed dotted-path lookups through which the ads module reads its
// configuration and every dictionary it receives, and the Base64 routines of
// reward custom data. A dictionary that is null counts as none; a result of
// nothing is "none". Truth values read as the numbers 0 and 1, and numbers as
// their truth; a text never counts as either.
namespace ulqads {

class UlqAdsConfigUtil {
public:
    // The value at the path: the default when the dictionary is none, or when
    // a step meets none, null or a non-dictionary; none when the last step is
    // missing.
    static std::optional<Json> getObject(const Json& dictionary, const std::string& path,
                                         const std::optional<Json>& def);
    static bool getBoolean(const Json& dictionary, const std::string& path, bool def);
    static std::optional<std::string> getString(const Json& dictionary, const std::string& path,
                                                const std::optional<std::string>& def);
    static std::optional<double> getNumber(const Json& dictionary, const std::string& path,
                                           const std::optional<double>& def);
    static std::optional<Json> getDictionary(const Json& dictionary, const std::string& path,
                                             const std::optional<Json>& def);
    static std::optional<Json> getArray(const Json& dictionary, const std::string& path,
                                        const std::optional<Json>& def);
    static bool getBooleanLowerCase(const Json& dictionary, const std::string& path, bool def);
    static std::optional<double> getNumberLowerCase(const Json& dictionary, const std::string& path,
                                                    const std::optional<double>& def);
    // A copy with every top-level key in lower case; nested keys are kept.
    static Json changeAllKeysToLowerCase(const Json& dictionary);

    // A number (or truth value as 0 or 1) as a number; none for other values.
    static std::optional<double> numberValue(const Json& value);
    // A number read as an integer of 64 bits (wider values are cut, fractions
    // dropped); the default for null, none or what is not a number.
    static int64_t int64Value(const Json& value, int64_t def = 0);
    // The entry of an object under a key as an integer; the default when the
    // object is no object or lacks a number there.
    static int64_t int64At(const Json& object, const std::string& key, int64_t def = 0);
};

class UlqAdsRazeDataUtil {
public:
    // Standard Base64 (RFC 4648, padded, no line breaks) of the text's bytes.
    static std::optional<std::string> base64Encode(const std::optional<std::string>& text);
    // base64Encode of the dictionary's compact JSON text; none for none.
    static std::optional<std::string> base64EncodeMap(const Json& dictionary);
};

} // namespace ulqads
