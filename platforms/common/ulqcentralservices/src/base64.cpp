/*
 * Encodes by packing up to three bytes into a 24-bit group and cutting it into four alphabet
 * indexes. Decoding collects six bits per character and emits a byte whenever eight are ready,
 * then checks its count against DecodedLength.
 */
#include "platforms/common/ulqcentralservices/src/base64.h"

#include <algorithm>

namespace ulqcentralservices {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t sextet(char c) {
    if (c >= 'A' && c <= 'Z') return uint32_t(c - 'A');
    if (c >= 'a' && c <= 'z') return uint32_t(c - 'a' + 26);
    if (c >= '0' && c <= '9') return uint32_t(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;
}

} // namespace

// "TQ==" gives 4 * 3 / 4 = 3, less 2, so 1. The guard keeps "====" from going below zero.
size_t Base64::DecodedLength(const std::string& text) {
    size_t fill = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++fill;
    const size_t whole = text.size() * 3 / 4;
    return whole > fill ? whole - fill : 0;
}

std::string Base64::Encode(const std::string& bytes) {
    std::string out;
    out.reserve(EncodedLength(bytes.size()));
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (n > 1) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (n > 2) group |= uint32_t(uint8_t(bytes[i + 2]));
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

bool Base64::Decode(const std::string& text, std::string& out) {
    out.clear();
    const size_t end = std::min(text.find('='), text.size());
    uint32_t group = 0;
    int bits = 0;
    for (size_t i = 0; i < end; ++i) {
        // Bits already written move out at the top of the unsigned group, and the mask below drops
        // the rest.
        group = (group << 6) | sextet(text[i]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((group >> bits) & 0xFF);
        }
    }
    // "TQ==TQ==" fails: decoding stops after 1 byte, but the length works out as 4.
    return out.size() == DecodedLength(text);
}

} // namespace ulqcentralservices
