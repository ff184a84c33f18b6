#pragma once

#include <array>

#include "framework/foundation/Buffer.h"

namespace Vilo {

// Base64 text: the standard alphabet of RFC 4648 with '=' padding, or the
// URL-safe alphabet without padding. Decoding skips every character outside
// the alphabet (padding, white space and line breaks included).
class Base64 {
public:
    enum Mode { Standard = 0, Url = 1 };

    // The decoding tables' entry for a character outside the alphabet.
    static constexpr unsigned char kInvalidEncodedChar = 65;

    using DecodeTable = std::array<unsigned char, 256>;

    Base64();
    void SetMode(Mode mode);
    void SelectTable(const char* encodeTable, const DecodeTable* decodeTable);

    // Characters that encoding n bytes produces.
    static unsigned long SizeForEncodeBuffer(unsigned long n);
    // Writes the encoding of n bytes (no terminator); returns its length.
    long Encode(unsigned char* out, const unsigned char* in, unsigned long n) const;
    // Decodes n characters; returns the bytes written (at most 3 n / 4).
    long Decode(unsigned char* out, const unsigned char* in, unsigned long n) const;
    // Resizes out to SizeForEncodeBuffer(n) zero bytes, decodes into it and
    // returns the decoded length; out keeps its larger size.
    long Decode(Buffer* out, const unsigned char* in, unsigned long n);

    static constexpr char sStandardEncodeTable[65] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr char sUrlEncodeTable[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    static constexpr unsigned char sStandardPaddingChar = '=';
    static constexpr unsigned char sUrlPaddingChar = 0;
    static const DecodeTable sStandardDecodeTable;
    static const DecodeTable sUrlDecodeTable;

private:
    Mode mode;
    unsigned char paddingChar;
    const char* encodeTable;
    const DecodeTable* decodeTable;
};

} // namespace Vilo
