/*
 * Folds whole 64-byte blocks into an eight-word SHA-256 state, through the processor's SHA
 * instructions or in plain C++. Sha256Blocks tests the processor once and then sends each call
 * down one of the two paths, which read the same round constants and must leave the same state.
 * Padding the message and setting the first state are left to the caller, who passes the state
 * from call to call.
 */
#include "hostkit/crypto/Sha256Blocks.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
// Guards both the vector code and the choice in Sha256Blocks, so builds for other processors hold
// the plain path alone.
#define HOSTKIT_SHA256_X86 1
#endif

namespace hostkit::crypto {
namespace {

// The vector path reads four constants at a time with _mm_load_si128, which needs a 16-byte
// aligned address and may fault without the alignas.
alignas(16) constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
inline uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Compilers turn this into one load and a byte swap.
inline uint32_t LoadBigEndian(const uint8_t* p) {
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as an int
    // would reach the sign bit. Bytes 61 62 63 80 give 0x61626380.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// One round. The eight working variables are passed in their roles for this
// round; only d and h change, so eight calls with the roles shifted by one
// each time replace the variable shuffle of the textbook loop.
inline void Round(uint32_t a, uint32_t b, uint32_t c, uint32_t& d, uint32_t e, uint32_t f, uint32_t g, uint32_t& h,
                  uint32_t roundWord) {
    // The last term before roundWord takes the bit of f where e has a 1 and the bit of g where e
    // has a 0. The old h is used up here, before it is overwritten below.
    const uint32_t t1 = h + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) + (g ^ (e & (f ^ g))) +
                        roundWord;
    d += t1;
    // The last term is the majority of a, b and c: bits 1, 0, 1 give 1 and bits 0, 0, 1 give 0.
    h = t1 + (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) + ((a & b) | (c & (a | b)));
}

void CompressPortable(uint32_t state[8], const uint8_t* block) {
    uint32_t w[64];
    for (int t = 0; t < 16; ++t) w[t] = LoadBigEndian(block + 4 * t);
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
        // Unsigned sums wrap modulo 2^32, as the algorithm requires. The first derived word,
        // w[16], comes from w[0], w[1], w[9] and w[14].
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    // After eight calls each variable is back in the role it started with, so the same eight lines
    // serve every pass.
    for (int t = 0; t < 64; t += 8) {
        Round(a, b, c, d, e, f, g, h, kRound[t] + w[t]);
        Round(h, a, b, c, d, e, f, g, kRound[t + 1] + w[t + 1]);
        Round(g, h, a, b, c, d, e, f, kRound[t + 2] + w[t + 2]);
        Round(f, g, h, a, b, c, d, e, kRound[t + 3] + w[t + 3]);
        Round(e, f, g, h, a, b, c, d, kRound[t + 4] + w[t + 4]);
        Round(d, e, f, g, h, a, b, c, kRound[t + 5] + w[t + 5]);
        Round(c, d, e, f, g, h, a, b, kRound[t + 6] + w[t + 6]);
        Round(b, c, d, e, f, g, h, a, kRound[t + 7] + w[t + 7]);
    }
    // The block's result is added to the state it started from, not stored over it; the next block
    // continues from the sum.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

#ifdef HOSTKIT_SHA256_X86

bool HasShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // SSSE3 supplies the byte shuffle and alignr, SSE4.1 the blend, and BlocksWithShaInstructions
    // uses them beside the SHA instructions. The call for leaf 7 reuses the same variables, so the
    // leaf 1 bits are tested first.
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSSE3) || !(c & bit_SSE4_1))
        return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
}

// The SHA extensions keep the state as two vectors, ABEF and CDGH; each
// sha256rnds2 does two rounds, and sha256msg1/msg2 extend the schedule four
// words at a time: W[4i..4i+3] from the four vectors before it.
__attribute__((target("sha,sse4.1,ssse3"))) void BlocksWithShaInstructions(uint32_t state[8], const uint8_t* blocks,
                                                                            size_t count) {
    // Reverses the bytes within each 32-bit lane: the lowest lane takes bytes 3, 2, 1, 0.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    // Read from the high lane down, the two shuffles give CDAB and EFGH; alignr then joins AB to
    // EF, and the blend joins CD to GH.
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);
    for (; count > 0; --count, blocks += 64) {
        const __m128i abefBefore = abef, cdghBefore = cdgh;
        __m128i m[4];
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) {
            // m is a ring of the last four schedule vectors. From i = 4 on, word still holds the
            // oldest one until it is replaced: at i = 4 it is W[0..3], and back3, back2 and back1
            // start at W[4], W[8] and W[12].
            __m128i& word = m[i & 3];
            if (i < 4) {
                word = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byteSwap);
            } else {
                const __m128i& back1 = m[(i + 3) & 3];
                const __m128i& back2 = m[(i + 2) & 3];
                const __m128i& back3 = m[(i + 1) & 3];
                // The alignr supplies the w[t - 7] terms: for W[16..19] it cuts W[9..12] out of
                // back2 and back1. msg2 must come last, as it needs the finished sum of the other
                // terms.
                word = _mm_sha256msg2_epu32(
                    _mm_add_epi32(_mm_sha256msg1_epu32(word, back3), _mm_alignr_epi8(back1, back2, 4)), back1);
            }
            const __m128i roundWords =
                _mm_add_epi32(word, _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * i)));
            // Two rounds turn the old ABEF into the new CDGH, so the variables swap meaning after
            // this call and swap back after the next. The instruction reads only the two low round
            // words, hence the 0x0E shuffle that brings the high pair down.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, roundWords);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(roundWords, 0x0E));
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Undoes the packing done at the start, so that state again holds a to h in memory order.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

#endif

} // namespace

void Sha256BlocksPortable(uint32_t state[8], const uint8_t* blocks, size_t count) {
    // With a count of 0 blocks is not read, so it may then be null.
    for (; count > 0; --count, blocks += 64) CompressPortable(state, blocks);
}

void Sha256Blocks(uint32_t state[8], const uint8_t* blocks, size_t count) {
#ifdef HOSTKIT_SHA256_X86
    // Set on the first call; C++ makes this initialisation happen once even when several threads
    // arrive together.
    static const bool withShaInstructions = HasShaInstructions();
    if (withShaInstructions) {
        BlocksWithShaInstructions(state, blocks, count);
        return;
    }
#endif
    Sha256BlocksPortable(state, blocks, count);
}

} // namespace hostkit::crypto
