#include "platforms/common/ulqcentralservices/src/crypto/hmac-sha256.h"

#include <cstdio>
#include <cstring>

#include "hostkit/crypto/Crypto.h"
#include "hostkit/log/Log.h"
#include "platforms/common/ulqcentralservices/src/crypto/sha256.h"

namespace ulqcentralservices {
namespace {

bool apiCheck(bool holds, const char* condition, int line) {
    if (holds) return true;
    char text[256];
    std::snprintf(text, sizeof text, "API check '%s' failed at %s (%s:%d)", condition, "hmac_sha256", __FILE__, line);
    hostkit::log::Write(hostkit::log::Stream::Err, text);
    return false;
}

} // namespace

void hmac_sha256(uint8_t out[32], const uint8_t* data, size_t dataLength, const uint8_t* key, size_t keyLength) {
    if (!apiCheck(out != nullptr, "out", __LINE__) || !apiCheck(data != nullptr, "data", __LINE__) ||
        !apiCheck(key != nullptr, "key", __LINE__) || !apiCheck(keyLength <= 64, "key_len <= 64", __LINE__))
        return;
    uint8_t pad[64] = {};
    std::memcpy(pad, key, keyLength);
    for (uint8_t& b : pad) b ^= 0x36;
    sha256_t ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, pad, 64);
    sha256_update(&ctx, data, dataLength);
    uint8_t inner[32];
    sha256_final(&ctx, inner);
    for (uint8_t& b : pad) b ^= 0x36 ^ 0x5c;
    sha256_update(&ctx, pad, 64);
    sha256_update(&ctx, inner, 32);
    sha256_final(&ctx, out);
}

std::string cryptoVerify(const uint8_t* key, size_t keyLength, const uint8_t* message, size_t messageLength) {
    static const uint8_t kNothing = 0;
    uint8_t digest[32];
    hmac_sha256(digest, message ? message : &kNothing, messageLength, key, keyLength);
    if (!key || keyLength > 64) return {}; // refused, and reported
    return hostkit::crypto::Hex(digest);
}

} // namespace ulqcentralservices
