#include "framework/foundation/SHA256.h"

#include <cstring>

#include "framework/foundation/DigestBlocks.h"
#include "hostkit/crypto/Sha256Blocks.h"

namespace Vilo {

void SHA256Init(SHA256Context* context) {
    static constexpr uint32_t kInitial[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                             0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
    std::memcpy(context->state, kInitial, sizeof(kInitial));
    context->bitCount = 0;
}

void SHA256Update(SHA256Context* context, const unsigned char* data, unsigned length) {
    const unsigned used = static_cast<unsigned>((context->bitCount >> 3) & 63);
    context->bitCount += static_cast<uint64_t>(length) << 3;
    FeedDigestBlocks(context->buffer, used, data, length, [context](const unsigned char* block) {
        hostkit::crypto::Sha256Blocks(context->state, block, 1);
    });
}

void SHA256Final(SHA256Context* context, unsigned char digest[32]) {
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(context->bitCount >> (56 - 8 * i));
    // Pad with 0x80 and zeros to 56 bytes mod 64, then the bit length, big-endian.
    static const unsigned char kPadding[64] = {0x80};
    const unsigned used = static_cast<unsigned>((context->bitCount >> 3) & 63);
    SHA256Update(context, kPadding, used < 56 ? 56 - used : 120 - used);
    SHA256Update(context, lengthBytes, 8);
    for (int i = 0; i < 32; ++i) digest[i] = static_cast<unsigned char>(context->state[i / 4] >> (24 - 8 * (i % 4)));
    std::memset(context, 0, sizeof(*context));
}

} // namespace Vilo
