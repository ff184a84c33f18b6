/*
 * Checks the SHA-256, HMAC-SHA-256 and MD5 helpers against published vectors and, on random input,
 * against hostkit's own crypto. hmac_sha256 writes raw bytes into the caller's buffer and
 * cryptoVerify returns hex text, so both are compared in hex. Refused arguments are seen through
 * the captured log, an untouched buffer and an empty result.
 */
#include <gtest/gtest.h>

#include <random>

#include "hostkit/crypto/Crypto.h"
#include "hostkit/log/Log.h"
#include "platforms/common/ulqcentralservices/src/crypto/hmac-sha256.h"
#include "platforms/common/ulqcentralservices/src/crypto/sha256.h"
#include "platforms/common/ulqcentralservices/tests/FakePlatform.h"

namespace ulqcentralservices {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(DigestTest, HmacMatchesRfc4231) {
    // The key of the fourth vector is the 25 bytes 0x01 to 0x19.
    Bytes key4;
    for (uint8_t b = 1; b <= 25; ++b) key4.push_back(b);
    struct Case {
        Bytes key, data;
        const char* mac;
    };
    const Case cases[] = {
        {Bytes(20, 0x0b), FromText("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {FromText("Jefe"), FromText("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {Bytes(20, 0xaa), Bytes(50, 0xdd), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {key4, Bytes(50, 0xcd), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
    };
    for (const Case& c : cases) {
        uint8_t out[32];
        // Mind the differing order: hmac_sha256 takes the data before the key, cryptoVerify the
        // key before the data.
        hmac_sha256(out, c.data.data(), c.data.size(), c.key.data(), c.key.size());
        EXPECT_EQ(hostkit::crypto::Hex(out), c.mac);
        EXPECT_EQ(cryptoVerify(c.key.data(), c.key.size(), c.data.data(), c.data.size()), c.mac);
    }
}

TEST(DigestTest, LongKeysAreRefusedWithTheApiCheckLine) {
    hostkit::log::Capture(true);
    // One byte over the limit of 64.
    const Bytes key(65, 1), data = FromText("body");
    uint8_t out[32];
    // A known fill makes a write to the buffer visible.
    std::fill(std::begin(out), std::end(out), 0x5a);
    hmac_sha256(out, data.data(), data.size(), key.data(), key.size());
    EXPECT_EQ(std::count(std::begin(out), std::end(out), 0x5a), 32); // nothing written
    EXPECT_EQ(cryptoVerify(key.data(), key.size(), data.data(), data.size()), "");
    // Null data is refused even with length 0. This is the third logged line; the second comes
    // from cryptoVerify above.
    hmac_sha256(out, nullptr, 0, key.data(), 1);
    auto lines = hostkit::log::Take();
    hostkit::log::Capture(false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].stream, hostkit::log::Stream::Err);
    // rfind with position 0 tests for a prefix, so the part of the line after the bracket is left
    // open.
    EXPECT_EQ(lines[0].text.rfind("API check 'key_len <= 64' failed at hmac_sha256 (", 0), 0u) << lines[0].text;
    EXPECT_EQ(lines[2].text.rfind("API check 'data' failed at hmac_sha256 (", 0), 0u);
    // A 64-byte key is the longest accepted.
    const Bytes key64(64, 7);
    EXPECT_EQ(cryptoVerify(key64.data(), 64, data.data(), data.size()),
              hostkit::crypto::Hex(hostkit::crypto::HmacSha256(key64, data)));
}

TEST(DigestTest, MatchesOpenSslOnRandomInput) {
    // A fixed seed gives the same input on each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    // The lengths sit around the padding edge. SHA-256 appends one marker byte and an 8-byte
    // length: 55 + 9 fills a 64-byte block exactly, while 56 spills into a second.
    for (size_t length : {size_t(0), size_t(1), size_t(55), size_t(56), size_t(63), size_t(64), size_t(65),
                          size_t(1000), size_t(100000)}) {
        Bytes data(length);
        for (auto& b : data) b = uint8_t(random());
        // In uneven pieces, to cross the block edges.
        sha256_t ctx;
        sha256_init(&ctx);
        for (size_t at = 0; at < length;) {
            // A piece may be 0 bytes long, so empty updates are covered too; the loop goes on
            // until the pieces add up to length.
            const size_t piece = std::min<size_t>(length - at, random() % 150);
            sha256_update(&ctx, data.data() + at, piece);
            at += piece;
        }
        uint8_t digest[32];
        sha256_final(&ctx, digest);
        EXPECT_EQ(hostkit::crypto::Hex(digest), hostkit::crypto::Hex(hostkit::crypto::Sha256(data))) << length;
        sha256_final(&ctx, digest); // the context started afresh: the empty digest
        EXPECT_EQ(hostkit::crypto::Hex(digest), hostkit::crypto::Hex(hostkit::crypto::Sha256(Bytes{})));

        // Key lengths run from 0 to 64, the accepted range.
        Bytes key(random() % 65);
        for (auto& b : key) b = uint8_t(random());
        EXPECT_EQ(cryptoVerify(key.data(), key.size(), data.data(), data.size()),
                  hostkit::crypto::Hex(hostkit::crypto::HmacSha256(key, data)))
            << length << " key " << key.size();
    }
}

TEST(DigestTest, Md5TextThroughThePlatform) {
    testing::FakePlatform platform;
    EXPECT_EQ(md5String(platform, ""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5String(platform, "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Bytes(platform, FromText("abc")), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
} // namespace ulqcentralservices
