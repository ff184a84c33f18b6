#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Digests, message authentication, AES in CBC mode and secure random bytes:
// thin wrappers over OpenSSL's libcrypto, standing in for the platform's
// crypto services. Every call is thread-safe.
namespace hostkit::crypto {

using Bytes = std::vector<uint8_t>;
using Md5Digest = std::array<uint8_t, 16>;
using Sha256Digest = std::array<uint8_t, 32>;

Md5Digest Md5(std::span<const uint8_t> data);
Md5Digest Md5(std::string_view text);
Sha256Digest Sha256(std::span<const uint8_t> data);
Sha256Digest Sha256(std::string_view text);
// HMAC with SHA-256; keys of any length (longer than 64 bytes are hashed first).
Sha256Digest HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> data);
Sha256Digest HmacSha256(std::string_view key, std::string_view data);

// PBKDF2 with HMAC-SHA1: length bytes derived from the password and salt.
// Nothing when the derivation fails (a round count of 0, a length of 0).
std::optional<Bytes> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, unsigned rounds,
                                    size_t length);

// AES in CBC mode; the key is 16, 24 or 32 bytes (AES-128, -192, -256), the
// vector 16 bytes. With padding, PKCS#7 is added on encryption and checked and
// removed on decryption; without it the input must be whole blocks. Nothing on
// a wrong key or vector size, a partial block without padding, or bad padding.
enum class Padding { None, Pkcs7 };
std::optional<Bytes> AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> plain, Padding padding = Padding::Pkcs7);
std::optional<Bytes> AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> cipher, Padding padding = Padding::Pkcs7);

// Fills the buffer from the system's secure random source (getrandom). False
// when the source fails; fault point "crypto.random".
bool RandomBytes(std::span<uint8_t> out);

// Lower-case hexadecimal text of bytes.
std::string Hex(std::span<const uint8_t> bytes);
// The bytes of hexadecimal text (digits of either case, two a byte); nothing
// for text of odd length or with any other character.
std::optional<Bytes> FromHex(std::string_view text);
// A new random (version 4) UUID in upper case, "8-4-4-4-12" hex digits;
// nothing when no random bytes can be had.
std::optional<std::string> NewUuid();

} // namespace hostkit::crypto
