#include "TarvelTestSupport.h"

#include "sdk/publisher/iOS/Base/TarvelEncryptor.h"

#include "hostkit/settings/SettingsJson.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <nlohmann/json.hpp>

namespace {

using Bytes = TarvelEncryptor::Bytes;

constexpr char kVendor[] = "0A1B2C3D-0000-4000-8000-00000000ABCD";
constexpr char kBundle[] = "com.tandrel.qv3";
constexpr char kSalt[] = "12-34-56-78-90-12";

// The key and the cipher straight from OpenSSL, as a reference.
Bytes Pbkdf2(const std::string& password, const Bytes& salt) {
    Bytes key(32);
    EXPECT_EQ(PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                                     static_cast<int>(salt.size()), 997, 32, key.data()),
              1);
    return key;
}

Bytes Evp(bool encrypt, const Bytes& key, const Bytes& iv, const Bytes& input) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(input.size() + 32);
    int n = 0, m = 0;
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
    EVP_CipherUpdate(ctx, out.data(), &n, input.data(), static_cast<int>(input.size()));
    const int ok = EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_EQ(ok, 1);
    out.resize(static_cast<size_t>(n + m));
    return out;
}

class TarvelEncryptorTest : public SdkTest {
protected:
    TarvelEncryptorTest() {
        hostkit::settings::Override("device.idfv", kVendor);
        hostkit::settings::Override("sdk.publisher.legacySalt", kSalt);
        WriteInfo(std::string(R"({"CFBundleIdentifier":")") + kBundle + "\"}");
    }
    Bytes CurrentKey() {
        Bytes salt(SHA256_DIGEST_LENGTH);
        SHA256(reinterpret_cast<const unsigned char*>(kBundle), sizeof kBundle - 1, salt.data());
        return Pbkdf2(kVendor, salt);
    }
    Bytes LegacyKey() { return Pbkdf2(kBundle, Bytes(kSalt, kSalt + sizeof kSalt - 1)); }
    TarvelEncryptor encryptor;
};

TEST_F(TarvelEncryptorTest, BlocksMatchOpenSsl) {
    for (size_t size : {0u, 16u, 1000u}) {
        SCOPED_TRACE(size);
        Bytes plain(size, 0x5A);
        std::optional<Bytes> block = encryptor.encrypt(plain);
        ASSERT_TRUE(block);
        const size_t expected = 4 + 16 + (size / 16 + 1) * 16;
        EXPECT_EQ(block->size(), expected); // 36 for nothing, 52 for one whole block
        EXPECT_EQ(std::string(block->begin(), block->begin() + 4), "TEV2");
        const Bytes iv(block->begin() + 4, block->begin() + 20);
        EXPECT_EQ(Evp(false, CurrentKey(), iv, Bytes(block->begin() + 20, block->end())), plain);
        EXPECT_EQ(encryptor.decrypt(*block), plain);
        std::optional<Bytes> again = encryptor.encrypt(plain);
        EXPECT_NE(again, block); // a fresh vector every time
        EXPECT_EQ(encryptor.decrypt(*again), plain);
    }
    EXPECT_EQ(encryptor.getCurrentKey(), CurrentKey());
    EXPECT_EQ(encryptor.getLegacyKey(), LegacyKey());
}

TEST_F(TarvelEncryptorTest, LegacyBlocksAndBadInput) {
    const Bytes plain{'l', 'e', 'g', 'a', 'c', 'y'};
    const Bytes iv(16, 7);
    Bytes legacy = iv;
    Bytes cipher = Evp(true, LegacyKey(), iv, plain);
    legacy.insert(legacy.end(), cipher.begin(), cipher.end());
    EXPECT_EQ(encryptor.decrypt(legacy), plain);

    Bytes headed{'T', 'E', 'V', '2'};
    headed.insert(headed.end(), legacy.begin(), legacy.end()); // legacy cipher under the header
    EXPECT_FALSE(encryptor.decrypt(headed));

    std::optional<Bytes> encrypted = encryptor.encrypt(plain);
    ASSERT_TRUE(encrypted);
    const Bytes& block = *encrypted;
    for (size_t n : {0u, 3u, 4u, 20u, 35u}) // shorter than header, vector and one block
        EXPECT_FALSE(encryptor.decrypt(Bytes(block.begin(), block.begin() + static_cast<long>(n)))) << n;
    Bytes cut(block.begin(), block.end() - 1);
    EXPECT_FALSE(encryptor.decrypt(cut));

    hostkit::settings::Override("device.idfv", "another-vendor");
    // Another device's key: the padding check refuses it (or, rarely, yields
    // other bytes), never the plain text.
    EXPECT_NE(encryptor.decrypt(block), std::optional<Bytes>(plain));
    // Keys are kept by what they were derived from: back on this device's
    // vendor identifier, the block reads again.
    hostkit::settings::Override("device.idfv", kVendor);
    EXPECT_EQ(encryptor.decrypt(block), plain);
    EXPECT_EQ(encryptor.getCurrentKey(), CurrentKey());
}

} // namespace
