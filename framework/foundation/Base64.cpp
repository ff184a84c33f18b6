/*
 * Converts bytes to Base64 text and back, in the standard or the URL-safe alphabet. Choosing a
 * mode sets the encoding table, the matching decoding table and the padding character together,
 * and both directions then work from those. Groups of three bytes become four characters through a
 * 24-bit value, with the short group at the end handled apart.
 */
#include "framework/foundation/Base64.h"

#include <algorithm>

namespace Vilo {

namespace {

// The decoding table of an alphabet, built at compile time so that it is
// ready before any thread uses it.
constexpr Base64::DecodeTable MakeDecodeTable(const char* alphabet) {
    Base64::DecodeTable table{};
    for (auto& entry : table) {
        // Digits run from 0 to 63, so the marker can't be mistaken for one.
        entry = Base64::kInvalidEncodedChar;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
    }
    return table;
}

} // namespace

constinit const Base64::DecodeTable Base64::sStandardDecodeTable = MakeDecodeTable(Base64::sStandardEncodeTable);
constinit const Base64::DecodeTable Base64::sUrlDecodeTable = MakeDecodeTable(Base64::sUrlEncodeTable);

// Selects a mode at once so that the table pointers are set before any encoding or decoding.
Base64::Base64() {
    SetMode(Standard);
}

void Base64::SetMode(Mode newMode) {
    mode = newMode;
    if (mode == Url) {
        SelectTable(sUrlEncodeTable, &sUrlDecodeTable);
        paddingChar = sUrlPaddingChar;
    } else {
        SelectTable(sStandardEncodeTable, &sStandardDecodeTable);
        paddingChar = sStandardPaddingChar;
    }
}

void Base64::SelectTable(const char* encode, const DecodeTable* decode) {
    encodeTable = encode;
    decodeTable = decode;
}

unsigned long Base64::SizeForEncodeBuffer(unsigned long n) {
    // Rounds up to whole groups: 4 bytes give 8. Without padding the text can be shorter, 6
    // characters for those 4 bytes, so there it is an upper bound.
    return (n + 2) / 3 * 4;
}

long Base64::Encode(unsigned char* out, const unsigned char* in, unsigned long n) const {
    unsigned char* o = out;
    unsigned long i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned group = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        *o++ = encodeTable[group >> 18];
        *o++ = encodeTable[(group >> 12) & 0x3F];
        *o++ = encodeTable[(group >> 6) & 0x3F];
        *o++ = encodeTable[group & 0x3F];
    }
    const unsigned long rest = n - i;
    if (rest > 0) {
        // The absent bytes count as zero bits. in[i + 1] is read only when it exists.
        const unsigned group = unsigned(in[i]) << 16 | (rest == 2 ? unsigned(in[i + 1]) << 8 : 0);
        *o++ = encodeTable[group >> 18];
        *o++ = encodeTable[(group >> 12) & 0x3F];
        if (rest == 2) {
            *o++ = encodeTable[(group >> 6) & 0x3F];
        }
        // A padding character of 0 means none is written, and the text ends after two or three
        // characters.
        if (paddingChar != 0) {
            for (unsigned long pad = rest; pad < 3; ++pad) {
                *o++ = paddingChar;
            }
        }
    }
    return static_cast<long>(o - out);
}

long Base64::Decode(unsigned char* out, const unsigned char* in, unsigned long n) const {
    unsigned char* o = out;
    unsigned group = 0;
    int chars = 0;
    for (unsigned long i = 0; i < n; ++i) {
        const unsigned char bits = (*decodeTable)[in[i]];
        // Skipped characters don't count towards a group, so a line break may fall in the middle
        // of one.
        if (bits == kInvalidEncodedChar) {
            continue;
        }
        group = group << 6 | bits;
        if (++chars == 4) {
            *o++ = static_cast<unsigned char>(group >> 16);
            *o++ = static_cast<unsigned char>(group >> 8);
            *o++ = static_cast<unsigned char>(group);
            group = 0;
            chars = 0;
        }
    }
    // Two leftover characters give one byte, three give two.
    if (chars >= 2) {
        // Moves the leftover bits up to where a full group would hold them. "TQ" gives 19 and 16,
        // so 1232, shifted by 12 bits; its top byte is 77, the letter M. A single leftover
        // character holds only six bits and is dropped.
        group <<= 6 * (4 - chars);
        *o++ = static_cast<unsigned char>(group >> 16);
        if (chars == 3) {
            *o++ = static_cast<unsigned char>(group >> 8);
        }
    }
    return static_cast<long>(o - out);
}

long Base64::Decode(Buffer* out, const unsigned char* in, unsigned long n) {
    // Keep the output within what a buffer holds.
    n = std::min<unsigned long>(n, Buffer::kMaxBytes / 4 * 3);
    // The cap on n makes this size at most kMaxBytes; input past the cap is not decoded.
    out->Resize(static_cast<unsigned>(SizeForEncodeBuffer(n)));
    return Decode(out->GetDataPtr(), in, n);
}

} // namespace Vilo
