#pragma once

#include <cstddef>
#include <cstdint>

// SHA-256 (FIPS 180-4), incremental.
namespace ulqcentralservices {

struct sha256_t {
    uint32_t state[8];
    uint64_t length;   // bytes hashed so far
    uint8_t block[64]; // bytes not yet compressed
    size_t used;
};

void sha256_init(sha256_t* ctx);
void sha256_update(sha256_t* ctx, const void* data, size_t length);
// Writes the 32-byte digest and starts the context afresh.
void sha256_final(sha256_t* ctx, uint8_t out[32]);

} // namespace ulqcentralservices
