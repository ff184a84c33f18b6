#pragma once

#include <cstddef>
#include <cstdint>

// The SHA-256 compression function (FIPS 180-4) for digests that keep their
// own running state: folds whole 64-byte blocks into the hash value H0..H7.
// Uses the processor's SHA instructions where it has them.
namespace hostkit::crypto {

void Sha256Blocks(uint32_t state[8], const uint8_t* blocks, size_t count);

// The same compression in plain C++, whatever the processor; what
// Sha256Blocks falls back on.
void Sha256BlocksPortable(uint32_t state[8], const uint8_t* blocks, size_t count);

} // namespace hostkit::crypto
