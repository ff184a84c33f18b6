#pragma once

#include <cstdint>

namespace Vilo {

// The running state of one SHA-256 digest (FIPS 180-4).
struct SHA256Context {
    uint32_t state[8];        // the hash value H0..H7
    uint64_t bitCount;        // bits hashed so far
    unsigned char buffer[64]; // the block being filled
};

void SHA256Init(SHA256Context* context);
void SHA256Update(SHA256Context* context, const unsigned char* data, unsigned length);
// Pads, writes the 32-byte digest and leaves the context to be initialised again.
void SHA256Final(SHA256Context* context, unsigned char digest[32]);

} // namespace Vilo
