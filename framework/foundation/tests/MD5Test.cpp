/*
 * Checks the MD5 routines against known digests and against each other. DigestInPieces runs the
 * whole sequence of init, updates and final, and Hex makes the 16 result bytes comparable as text.
 * The last test goes below that sequence and calls the block transform directly.
 */
#include "framework/foundation/MD5.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vilo;

namespace {

std::string Hex(const unsigned char digest[16]) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // The high half of the byte comes first, so 0xd4 gives "d4".
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 15];
    }
    return out;
}

// Digest of the text, fed in pieces of the given size.
std::string DigestInPieces(const std::string& text, size_t piece) {
    MD5Context context;
    MD5Init(&context);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // The last piece is cut to what is left: 10 bytes in pieces of 3 go in as 3, 3, 3 and 1. Empty
    // text makes no update call at all, and a piece size of 0 would never advance.
    for (size_t at = 0; at < text.size(); at += piece)
        MD5Update(&context, bytes + at, static_cast<unsigned>(std::min(piece, text.size() - at)));
    unsigned char digest[16];
    MD5Final(digest, &context);
    return Hex(digest);
}

} // namespace

TEST(MD5Test, Rfc1321Vectors) {
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // A piece size of 1000 exceeds each text here, so every non-empty one goes in with a single
    // update.
    for (const Case& c : cases) EXPECT_EQ(DigestInPieces(c.text, 1000), c.digest) << '"' << c.text << '"';
}

TEST(MD5Test, PieceSizesAndBlockBoundariesAgree) {
    // Lengths around the 56- and 64-byte padding boundaries, fed whole and
    // in awkward pieces, must give one digest.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string text;
        // The pattern repeats every 90 bytes, not every 64, so neighbouring blocks differ.
        for (size_t i = 0; i < length; ++i) text += static_cast<char>('!' + (i * 7) % 90);
        std::string whole = DigestInPieces(text, length + 1);
        for (size_t piece : {1u, 3u, 63u, 64u, 65u}) EXPECT_EQ(DigestInPieces(text, piece), whole) << length << "/" << piece;
    }
    // This makes 244 full pieces and a last one of 576 bytes.
    EXPECT_EQ(DigestInPieces(std::string(1000000, 'a'), 4096), "7707d6ae4e027c70eea2a935c2296f21");
}

// Empty data may come as a null pointer (an empty file's buffer).
TEST(MD5Test, EmptyDataFromANullPointer) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, nullptr, 0);
    unsigned char digest[16];
    MD5Final(digest, &context);
    EXPECT_EQ(Hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

// A block given as its 16 little-endian words compresses as its bytes do.
TEST(MD5Test, TransformOfWordsMatchesTheBytes) {
    unsigned char bytes[64];
    unsigned int words[16];
    for (int i = 0; i < 64; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    // The top byte is made unsigned before the shift, because as an int a value of 128 or more
    // would reach the sign bit.
    for (int i = 0; i < 16; ++i)
        words[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | unsigned(bytes[4 * i + 3]) << 24;
    MD5Context context;
    MD5Init(&context);
    // The starting state is copied before the update changes it. Exactly 64 bytes complete one
    // block, so the context's state can be compared without MD5Final.
    unsigned int state[4] = {context.state[0], context.state[1], context.state[2], context.state[3]};
    MD5Update(&context, bytes, 64);
    MD5Transform(state, words);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(state[i], context.state[i]) << i;
}
