#pragma once

#include "hostkit/value/Value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The SDK's shared utilities: string tests, hexadecimal, JSON, UTC stamps,
// digests, Base64 decoding and cached data files.
class TarvelUtility {
public:
    using Bytes = std::vector<uint8_t>;

    // A text of one character or more.
    static bool validString(const hostkit::Value* value);
    static bool validString(const std::string& text) { return !text.empty(); }
    // Any text, also the empty one.
    static bool validNSString(const hostkit::Value* value);
    // The text, or "" for anything else.
    static std::string safeNSString(const hostkit::Value* value);

    // validString and only Unicode decimal digits (Nd) / letters, marks and
    // numbers (L, M, N) / letters and marks (L, M).
    static bool isOnlyDecimalCharacters(const std::string& text);
    static bool isOnlyAlphanumericCharacters(const std::string& text);
    static bool isOnlyLetterCharacters(const std::string& text);

    static std::string convertDataToHexStr(const Bytes& bytes);
    // Nothing for malformed JSON (or nesting past the reader's limit).
    static std::optional<hostkit::Value> convertJSONStringToObject(const std::string& text);
    // The JSON text of a dictionary, array or text; nothing otherwise.
    static std::optional<std::string> convertObjectToJSONString(const hostkit::Value& value);
    // "yyyyMMdd_HHmmss" in UTC; "" without a date.
    static std::string getUTCDateStringFormat(const std::optional<double>& seconds);

    // Always "": no digest is computed.
    static std::string MD5HashString(const std::string& text);
    // SHA-256 of the text's UTF-8 bytes.
    static std::string SHA256HashString(const std::string& text);
    static std::array<uint8_t, 32> SHA256Hash(const std::string& text);

    // Standard Base64; other characters are skipped, "=" ends the input, an
    // unpadded partial group at the end is dropped.
    static Bytes base64DataFromString(const std::string& text);

    // A file of the application's documents (or caches) folder by name; names
    // holding "/", "\" or ".." are refused.
    static std::optional<Bytes> ipspLoadDataWithKey(const std::string& name, bool fromCacheDir);
};

// A text in the keychain, through the keychain wrapper.
class TarvelKeychainUtility {
public:
    static bool write(const std::string& text, const std::string& identifier, const std::string& accessGroup);
    static std::optional<std::string> readWithIdentifier(const std::string& identifier, const std::string& accessGroup);
    static bool cleanWithIdentifier(const std::string& identifier, const std::string& accessGroup);
    static bool existsWithIdentifier(const std::string& identifier, const std::string& accessGroup);
};

// A hook for test tools: lets the SDK core be created again after it was
// destroyed.
class QaBase {
public:
    static void reviveApp();
};
