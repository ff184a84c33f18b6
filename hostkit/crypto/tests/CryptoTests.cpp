/*
 * Checks the digests, hex text, HMAC, key derivation, AES-CBC and random bytes of the crypto
 * library. Known answers are compared as lower-case hex, and Hex and FromHex also carry data for
 * other tests, so a fault in them can show up as failures elsewhere. Refused input is expected to
 * give an empty optional, which is why results are asserted or known to be present before they are
 * dereferenced.
 */
#include "hostkit/crypto/Crypto.h"

#include <gtest/gtest.h>

#include "hostkit/fault/Fault.h"
#include "hostkit/testing/Testing.h"

namespace hostkit::crypto {
namespace {

TEST(CryptoTest, DigestsMatchPublishedVectors) {
    EXPECT_EQ(Hex(Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hex(Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A million bytes are exactly 15625 blocks of 64, so the padding falls into a block of its
    // own.
    std::string million(1000000, 'a');
    EXPECT_EQ(Hex(Sha256(million)), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(CryptoTest, HexTextRoundTripsAndRefusesWhatIsNotHex) {
    EXPECT_EQ(FromHex("00ff7Fa0"), (Bytes{0x00, 0xff, 0x7f, 0xa0}));
    // Upper-case digits are accepted but written back in lower case: the round trip keeps the
    // bytes, not the spelling.
    EXPECT_EQ(Hex(*FromHex("00ff7Fa0")), "00ff7fa0");
    // Empty text is valid hex for no bytes, which differs from the empty optional of a refusal.
    EXPECT_EQ(FromHex(""), Bytes{});
    // Three of these have an odd length; "0g" and "0x00" have an even one and must be refused for
    // the letter.
    for (const char* bad : {"0", "abc", "0g", " 00", "0x00"})
        EXPECT_FALSE(FromHex(bad)) << bad;
}

TEST(CryptoTest, HmacSha256MatchesRfc4231) {
    struct Case {
        Bytes key;
        std::string data;
        const char* mac;
    };
    const Case cases[] = {
        {Bytes(20, 0x0b), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {Bytes{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // A key longer than the block is hashed first.
        {Bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) {
        // The span only views the string's bytes, so the case must outlive it.
        auto data = std::span(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size());
        EXPECT_EQ(Hex(HmacSha256(c.key, data)), c.mac) << c.data;
    }
    // The overload taking text must agree with the one taking bytes for the same key and data.
    EXPECT_EQ(Hex(HmacSha256("Jefe", "what do ya want for nothing?")), cases[1].mac);
    // An empty key is a valid key.
    EXPECT_EQ(Hex(HmacSha256("", "")), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(CryptoTest, Pbkdf2MatchesRfc6070) {
    const Bytes salt{'s', 'a', 'l', 't'};
    // 20 bytes are one whole SHA-1 output, so these vectors cover a single derived block.
    EXPECT_EQ(Hex(*Pbkdf2HmacSha1("password", salt, 1, 20)), "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6");
    EXPECT_EQ(Hex(*Pbkdf2HmacSha1("password", salt, 4096, 20)), "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633");
    // Zero iterations or a zero length is refused, not answered with an empty key.
    EXPECT_FALSE(Pbkdf2HmacSha1("password", salt, 0, 20));
    EXPECT_FALSE(Pbkdf2HmacSha1("password", salt, 1, 0));
}

TEST(CryptoTest, AesCbcMatchesNistVectorsWithoutPadding) {
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f").value();
    // Two blocks of 16 bytes, so the second cipher block also tests the chaining from the first.
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51").value();
    struct Case {
        const char* key;
        const char* cipher;
    };
    // Keys of 16, 24 and 32 bytes, one for each AES key size.
    const Case cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
    };
    for (const Case& c : cases) {
        const Bytes key = FromHex(c.key).value();
        auto cipher = AesCbcEncrypt(key, iv, plain, Padding::None);
        ASSERT_TRUE(cipher) << c.key;
        EXPECT_EQ(Hex(*cipher), c.cipher);
        auto back = AesCbcDecrypt(key, iv, *cipher, Padding::None);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, plain);
    }
}

TEST(CryptoTest, AesCbcPaddingAndRefusals) {
    // Parentheses matter: this is 32 bytes of value 7, where braces would list the bytes 32 and 7.
    const Bytes key(32, 7), iv(16, 9);
    // PKCS#7 always adds: a whole block gains a block of 16.
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
        Bytes plain(length, uint8_t(length));
        auto cipher = AesCbcEncrypt(key, iv, plain);
        ASSERT_TRUE(cipher);
        // Length 15 gives 16, length 16 gives 32 and length 100 gives (6 + 1) * 16 = 112.
        EXPECT_EQ(cipher->size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(AesCbcDecrypt(key, iv, *cipher), plain) << length;
    }
    const Bytes block(16, 1);
    // Each refusal below spoils one argument and keeps the others valid, so it can only come from
    // the rule named.
    EXPECT_FALSE(AesCbcEncrypt(Bytes(20, 0), iv, block)) << "key size";
    EXPECT_FALSE(AesCbcEncrypt(key, Bytes(8, 0), block)) << "vector size";
    EXPECT_FALSE(AesCbcEncrypt(key, iv, Bytes(15, 0), Padding::None)) << "partial block";
    EXPECT_FALSE(AesCbcDecrypt(key, iv, Bytes(15, 0))) << "truncated cipher text";
    // A wrong key leaves bad padding (checked over many keys: almost all fail).
    auto cipher = *AesCbcEncrypt(key, iv, block);
    int accepted = 0;
    // Random-looking plain text ends in the valid padding byte 01 about once in 256 times, so some
    // 0.25 of 64 wrong keys would pass by chance. The limit of 8 leaves ample room, and the fixed
    // inputs give the same count on each run.
    for (int k = 0; k < 64; ++k) accepted += AesCbcDecrypt(Bytes(32, uint8_t(100 + k)), iv, cipher).has_value();
    EXPECT_LT(accepted, 8);
}

TEST(CryptoTest, RandomBytesFillAndFailOnFault) {
    hostkit::testing::Reset();
    Bytes a(64, 0), b(64, 0);
    ASSERT_TRUE(RandomBytes(a));
    ASSERT_TRUE(RandomBytes(b));
    // Two correct draws of 64 bytes could be equal only with a chance of 2^-512.
    EXPECT_NE(a, b);
    EXPECT_NE(a, Bytes(64, 0));
    fault::Arm("crypto.random");
    EXPECT_FALSE(RandomBytes(a));
    // Disarmed here so that the fault does not reach later tests.
    fault::DisarmAll();
}

} // namespace
} // namespace hostkit::crypto
