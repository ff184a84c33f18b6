/*
 * Checks the incremental SHA-256 functions against published digests and against the platform's
 * own implementation. The calls go in a fixed order: Init, any number of Updates, then Final,
 * which writes 32 bytes. A helper cuts the message into pieces of a chosen size, since the digest
 * must not depend on how the input was divided.
 */
#include "framework/foundation/SHA256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hostkit/crypto/Crypto.h"

using namespace Vilo;

namespace {

// The last piece is shortened to what is left. Empty text skips the loop, so its digest comes from
// Init and Final alone. The piece size must be above 0 or the loop would not advance.
std::string Sha256InPieces(const std::string& text, size_t piece) {
    SHA256Context context;
    SHA256Init(&context);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size(); at += piece)
        SHA256Update(&context, bytes + at, static_cast<unsigned>(std::min(piece, text.size() - at)));
    unsigned char digest[32];
    SHA256Final(&context, digest);
    return hostkit::crypto::Hex(std::span<const uint8_t>(digest, 32));
}

} // namespace

// The FIPS 180-4 example messages and the long-message vectors.
TEST(SHA256Test, StandardVectors) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The million-byte text goes in as 244 pieces of 4096 bytes and one of 576. The failure
    // message shows at most 20 characters of the text.
    for (const Case& c : cases) EXPECT_EQ(Sha256InPieces(c.text, 4096), c.digest) << c.text.substr(0, 20);
}

// Lengths around the 56- and 64-byte padding boundaries, fed whole and in
// awkward pieces, agree with the platform's digest.
TEST(SHA256Test, PieceSizesAndBlockBoundariesAgreeWithThePlatform) {
    // Padding adds at least 9 bytes, a marker and an 8-byte length. So 55 bytes just fill one
    // 64-byte block and 56 need a second; 119 and 120 repeat this one block later.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += static_cast<char>('!' + (i * 7) % 90);
        const std::string expected = hostkit::crypto::Hex(hostkit::crypto::Sha256(text));
        // 63 and 65 make the pieces drift across block boundaries, and 2000 exceeds the longest
        // text, which therefore goes in with one call.
        for (size_t piece : {1u, 3u, 63u, 64u, 65u, 2000u})
            EXPECT_EQ(Sha256InPieces(text, piece), expected) << length << "/" << piece;
    }
}

TEST(SHA256Test, EmptyDataFromANullPointer) {
    SHA256Context context;
    SHA256Init(&context);
    SHA256Update(&context, nullptr, 0);
    unsigned char digest[32];
    SHA256Final(&context, digest);
    EXPECT_EQ(hostkit::crypto::Hex(std::span<const uint8_t>(digest, 32)),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}
