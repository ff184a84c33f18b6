#include "hostkit/crypto/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <memory>

#include "hostkit/fault/Fault.h"

namespace hostkit::crypto {
namespace {

std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

const EVP_CIPHER* CbcCipher(size_t keyBytes) {
    switch (keyBytes) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::optional<Bytes> AesCbc(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                            std::span<const uint8_t> input, Padding padding) {
    const EVP_CIPHER* cipher = CbcCipher(key.size());
    if (!cipher || iv.size() != 16) return std::nullopt;
    // OpenSSL takes int lengths.
    if (input.size() > size_t(INT32_MAX) - 32) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(context.get(), padding == Padding::Pkcs7 ? 1 : 0);
    Bytes out(input.size() + 16);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, input.data(), int(input.size())) != 1)
        return std::nullopt;
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) return std::nullopt;
    out.resize(size_t(written) + size_t(last));
    return out;
}

} // namespace

Md5Digest Md5(std::span<const uint8_t> data) {
    Md5Digest digest{};
    unsigned length = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

Md5Digest Md5(std::string_view text) { return Md5(AsBytes(text)); }

Sha256Digest Sha256(std::span<const uint8_t> data) {
    Sha256Digest digest{};
    unsigned length = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

Sha256Digest Sha256(std::string_view text) { return Sha256(AsBytes(text)); }

Sha256Digest HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> data) {
    Sha256Digest digest{};
    unsigned length = 0;
    // HMAC accepts a null key pointer only with length 0; give it a valid one.
    static const uint8_t kEmpty = 0;
    HMAC(EVP_sha256(), key.empty() ? &kEmpty : key.data(), int(key.size()), data.data(), data.size(), digest.data(),
         &length);
    return digest;
}

Sha256Digest HmacSha256(std::string_view key, std::string_view data) {
    return HmacSha256(AsBytes(key), AsBytes(data));
}

std::optional<Bytes> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, unsigned rounds,
                                    size_t length) {
    if (rounds == 0 || length == 0 || rounds > unsigned(INT32_MAX) || length > size_t(INT32_MAX) ||
        password.size() > size_t(INT32_MAX) || salt.size() > size_t(INT32_MAX))
        return std::nullopt;
    Bytes out(length);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), int(password.size()), salt.data(), int(salt.size()), int(rounds),
                               int(length), out.data()) != 1)
        return std::nullopt;
    return out;
}

std::optional<Bytes> AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> plain, Padding padding) {
    return AesCbc(true, key, iv, plain, padding);
}

std::optional<Bytes> AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> cipher, Padding padding) {
    return AesCbc(false, key, iv, cipher, padding);
}

bool RandomBytes(std::span<uint8_t> out) {
    if (fault::Hit("crypto.random")) return false;
    size_t filled = 0;
    while (filled < out.size()) {
        ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += size_t(got);
    }
    return true;
}

std::string Hex(std::span<const uint8_t> bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

std::optional<Bytes> FromHex(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    if (text.size() % 2 != 0)
        return std::nullopt;
    Bytes bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::optional<std::string> NewUuid() {
    std::array<uint8_t, 16> bytes;
    if (!RandomBytes(bytes)) return std::nullopt;
    bytes[6] = (bytes[6] & 0x0F) | 0x40; // version 4
    bytes[8] = (bytes[8] & 0x3F) | 0x80; // RFC 4122 variant
    std::string hex = Hex(bytes);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

} // namespace hostkit::crypto
