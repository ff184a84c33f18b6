#include "platforms/common/ulqcentralservices/src/crypto/sha256.h"

#include <algorithm>
#include <cstring>

#include "hostkit/crypto/Sha256Blocks.h"

namespace ulqcentralservices {
void sha256_init(sha256_t* ctx) {
    static const uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(ctx->state, kInitial, sizeof kInitial);
    ctx->length = 0;
    ctx->used = 0;
}

void sha256_update(sha256_t* ctx, const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    ctx->length += length;
    if (ctx->used) {
        const size_t take = std::min(length, 64 - ctx->used);
        std::memcpy(ctx->block + ctx->used, bytes, take);
        ctx->used += take;
        bytes += take;
        length -= take;
        if (ctx->used < 64) return;
        hostkit::crypto::Sha256Blocks(ctx->state, ctx->block, 1);
        ctx->used = 0;
    }
    const size_t whole = length / 64;
    hostkit::crypto::Sha256Blocks(ctx->state, bytes, whole);
    bytes += 64 * whole;
    length -= 64 * whole;
    if (length) std::memcpy(ctx->block, bytes, length);
    ctx->used = length;
}

void sha256_final(sha256_t* ctx, uint8_t out[32]) {
    const uint64_t bits = ctx->length * 8;
    ctx->block[ctx->used++] = 0x80;
    if (ctx->used > 56) {
        std::memset(ctx->block + ctx->used, 0, 64 - ctx->used);
        hostkit::crypto::Sha256Blocks(ctx->state, ctx->block, 1);
        ctx->used = 0;
    }
    std::memset(ctx->block + ctx->used, 0, 56 - ctx->used);
    for (int i = 0; i < 8; ++i) ctx->block[56 + i] = uint8_t(bits >> (56 - 8 * i));
    hostkit::crypto::Sha256Blocks(ctx->state, ctx->block, 1);
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) out[4 * i + k] = uint8_t(ctx->state[i] >> (24 - 8 * k));
    sha256_init(ctx);
}

} // namespace ulqcentralservices
