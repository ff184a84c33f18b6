#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ulqcentralservices {

// HMAC (RFC 2104) over SHA-256 with a 64-byte block; the key is used as it
// is, so keys longer than 64 bytes are refused. A refused call writes an
// "API check" line to the error stream and leaves out untouched.
void hmac_sha256(uint8_t out[32], const uint8_t* data, size_t dataLength, const uint8_t* key, size_t keyLength);

// The HMAC-SHA256 of the message under the key as 64 lower-case hexadecimal
// digits; the empty text (which matches no digest) when the key is refused.
std::string cryptoVerify(const uint8_t* key, size_t keyLength, const uint8_t* message, size_t messageLength);

} // namespace ulqcentralservices
