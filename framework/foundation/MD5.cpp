/*
 * Computes an MD5 digest over data that may arrive in pieces. MD5Init must come first; MD5Update
 * counts the bits and passes the bytes to FeedDigestBlocks with a callback that compresses a block
 * into the state. MD5Final sends the padding and the length through MD5Update as well, then writes
 * out the state. TransformBytes and MD5Transform share Compress and differ only in how they fetch
 * a word.
 */
#include "framework/foundation/MD5.h"

#include <cstring>

#include "framework/foundation/DigestBlocks.h"
#include "framework/foundation/Endian.h"

namespace Vilo {

namespace {

// n must be 1 to 31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline unsigned int RotateLeft(unsigned int x, int n) { return (x << n) | (x >> (32 - n)); }

// The round functions of RFC 1321 (F in its equivalent select form; G as
// the sum of its two disjoint halves, which the processor adds in parallel).
inline unsigned int F(unsigned int x, unsigned int y, unsigned int z) { return z ^ (x & (y ^ z)); }
// No bit can be set in both terms, so the addition has no carries and equals a bitwise OR.
inline unsigned int G(unsigned int x, unsigned int y, unsigned int z) { return (x & z) + (y & ~z); }
inline unsigned int H(unsigned int x, unsigned int y, unsigned int z) { return x ^ y ^ z; }
inline unsigned int I(unsigned int x, unsigned int y, unsigned int z) { return y ^ (x | ~z); }

// One operation: a = b + ((a + f(b, c, d) + x + t) <<< s). The word and the
// constant are added first: they do not wait for the previous step.
template <unsigned int (*Round)(unsigned int, unsigned int, unsigned int)>
inline void Step(unsigned int& a, unsigned int b, unsigned int c, unsigned int d, unsigned int x, int s,
                 unsigned int t) {
    // The sums wrap modulo 2^32, as MD5 requires, which is why the operands are unsigned.
    a = b + RotateLeft((a + (x + t)) + Round(b, c, d), s);
}

// The 64 steps over the block's 16 words, word i being x(i).
template <class Words>
inline void Compress(unsigned int state[4], Words x) {
    // The rounds work on copies because the old state is still needed for the additions at the
    // end.
    unsigned int a = state[0], b = state[1], c = state[2], d = state[3];

    // The first argument is the register a step overwrites. Its role passes from a to d, c and b,
    // so no values need moving, but each step reads the result of the one before and the order is
    // fixed. This round takes the words in order, 0 to 15.
    Step<F>(a, b, c, d, x(0), 7, 0xd76aa478u);
    Step<F>(d, a, b, c, x(1), 12, 0xe8c7b756u);
    Step<F>(c, d, a, b, x(2), 17, 0x242070dbu);
    Step<F>(b, c, d, a, x(3), 22, 0xc1bdceeeu);
    Step<F>(a, b, c, d, x(4), 7, 0xf57c0fafu);
    Step<F>(d, a, b, c, x(5), 12, 0x4787c62au);
    Step<F>(c, d, a, b, x(6), 17, 0xa8304613u);
    Step<F>(b, c, d, a, x(7), 22, 0xfd469501u);
    Step<F>(a, b, c, d, x(8), 7, 0x698098d8u);
    Step<F>(d, a, b, c, x(9), 12, 0x8b44f7afu);
    Step<F>(c, d, a, b, x(10), 17, 0xffff5bb1u);
    Step<F>(b, c, d, a, x(11), 22, 0x895cd7beu);
    Step<F>(a, b, c, d, x(12), 7, 0x6b901122u);
    Step<F>(d, a, b, c, x(13), 12, 0xfd987193u);
    Step<F>(c, d, a, b, x(14), 17, 0xa679438eu);
    Step<F>(b, c, d, a, x(15), 22, 0x49b40821u);

    // The word index now advances by 5 modulo 16, starting at 1: 1, 6, 11, 0, 5 and so on.
    Step<G>(a, b, c, d, x(1), 5, 0xf61e2562u);
    Step<G>(d, a, b, c, x(6), 9, 0xc040b340u);
    Step<G>(c, d, a, b, x(11), 14, 0x265e5a51u);
    Step<G>(b, c, d, a, x(0), 20, 0xe9b6c7aau);
    Step<G>(a, b, c, d, x(5), 5, 0xd62f105du);
    Step<G>(d, a, b, c, x(10), 9, 0x02441453u);
    Step<G>(c, d, a, b, x(15), 14, 0xd8a1e681u);
    Step<G>(b, c, d, a, x(4), 20, 0xe7d3fbc8u);
    Step<G>(a, b, c, d, x(9), 5, 0x21e1cde6u);
    Step<G>(d, a, b, c, x(14), 9, 0xc33707d6u);
    Step<G>(c, d, a, b, x(3), 14, 0xf4d50d87u);
    Step<G>(b, c, d, a, x(8), 20, 0x455a14edu);
    Step<G>(a, b, c, d, x(13), 5, 0xa9e3e905u);
    Step<G>(d, a, b, c, x(2), 9, 0xfcefa3f8u);
    Step<G>(c, d, a, b, x(7), 14, 0x676f02d9u);
    Step<G>(b, c, d, a, x(12), 20, 0x8d2a4c8au);

    // Here the index starts at 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
    Step<H>(a, b, c, d, x(5), 4, 0xfffa3942u);
    Step<H>(d, a, b, c, x(8), 11, 0x8771f681u);
    Step<H>(c, d, a, b, x(11), 16, 0x6d9d6122u);
    Step<H>(b, c, d, a, x(14), 23, 0xfde5380cu);
    Step<H>(a, b, c, d, x(1), 4, 0xa4beea44u);
    Step<H>(d, a, b, c, x(4), 11, 0x4bdecfa9u);
    Step<H>(c, d, a, b, x(7), 16, 0xf6bb4b60u);
    Step<H>(b, c, d, a, x(10), 23, 0xbebfbc70u);
    Step<H>(a, b, c, d, x(13), 4, 0x289b7ec6u);
    Step<H>(d, a, b, c, x(0), 11, 0xeaa127fau);
    Step<H>(c, d, a, b, x(3), 16, 0xd4ef3085u);
    Step<H>(b, c, d, a, x(6), 23, 0x04881d05u);
    Step<H>(a, b, c, d, x(9), 4, 0xd9d4d039u);
    Step<H>(d, a, b, c, x(12), 11, 0xe6db99e5u);
    Step<H>(c, d, a, b, x(15), 16, 0x1fa27cf8u);
    Step<H>(b, c, d, a, x(2), 23, 0xc4ac5665u);

    // The last round starts at 0 and advances by 7 modulo 16: 0, 7, 14, 5, 12.
    Step<I>(a, b, c, d, x(0), 6, 0xf4292244u);
    Step<I>(d, a, b, c, x(7), 10, 0x432aff97u);
    Step<I>(c, d, a, b, x(14), 15, 0xab9423a7u);
    Step<I>(b, c, d, a, x(5), 21, 0xfc93a039u);
    Step<I>(a, b, c, d, x(12), 6, 0x655b59c3u);
    Step<I>(d, a, b, c, x(3), 10, 0x8f0ccc92u);
    Step<I>(c, d, a, b, x(10), 15, 0xffeff47du);
    Step<I>(b, c, d, a, x(1), 21, 0x85845dd1u);
    Step<I>(a, b, c, d, x(8), 6, 0x6fa87e4fu);
    Step<I>(d, a, b, c, x(15), 10, 0xfe2ce6e0u);
    Step<I>(c, d, a, b, x(6), 15, 0xa3014314u);
    Step<I>(b, c, d, a, x(13), 21, 0x4e0811a1u);
    Step<I>(a, b, c, d, x(4), 6, 0xf7537e82u);
    Step<I>(d, a, b, c, x(11), 10, 0xbd3af235u);
    Step<I>(c, d, a, b, x(2), 15, 0x2ad7d2bbu);
    Step<I>(b, c, d, a, x(9), 21, 0xeb86d391u);

    // Adding to the earlier state chains this block to the ones before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// A block straight from the bytes: each step loads its little-endian word
// where it adds it (the host is little-endian, Endian.h), with no copy of
// the block first.
void TransformBytes(unsigned int state[4], const unsigned char* bytes) {
    Compress(state, [bytes](int i) {
        unsigned int word;
        // The bytes may have any alignment, so the word is copied rather than read through an
        // integer pointer.
        std::memcpy(&word, bytes + 4 * i, 4);
        return word;
    });
}

} // namespace

void MD5Init(MD5Context* context) {
    context->state[0] = 0x67452301u;
    context->state[1] = 0xEFCDAB89u;
    context->state[2] = 0x98BADCFEu;
    context->state[3] = 0x10325476u;
    context->count[0] = context->count[1] = 0;
}

void MD5Update(MD5Context* context, const unsigned char* data, unsigned len) {
    // The bytes already waiting in the buffer, taken before the count changes. A count of 560 bits
    // is 70 bytes, which leaves 6 in the buffer.
    unsigned int used = (context->count[0] >> 3) & 0x3F;
    unsigned int lowBits = context->count[0] + (len << 3);
    // An unsigned sum smaller than one of its terms has wrapped, so a carry goes to the high word.
    if (lowBits < context->count[0]) ++context->count[1];
    context->count[0] = lowBits;
    // These are the top three bits of len, which len << 3 loses. For 0x20000000 bytes, or 2^32
    // bits, the low word gains 0 and the high word 1.
    context->count[1] += len >> 29;

    FeedDigestBlocks(context->buffer, used, data, len,
                     [context](const unsigned char* block) { TransformBytes(context->state, block); });
}

void MD5Final(unsigned char digest[16], MD5Context* context) {
    unsigned char lengthBytes[8];
    // The length is saved before padding because MD5Update counts the padding too. The shifts lay
    // it out low byte first.
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(context->count[i / 4] >> (8 * (i % 4)));
    // Pad with 0x80 and zeros to 56 bytes mod 64, then the bit length.
    static const unsigned char kPadding[64] = {0x80};
    unsigned int used = (context->count[0] >> 3) & 0x3F;
    // The result is 1 to 64, so there is room for the 0x80 byte and kPadding is long enough. With
    // 55 bytes used one byte is added; with 56 the length no longer fits, and 64 bytes carry the
    // padding into another block.
    unsigned int padLen = used < 56 ? 56 - used : 120 - used;
    MD5Update(context, kPadding, padLen);
    // These 8 bytes complete a 64-byte block, so the state is final when the digest is read from
    // it.
    MD5Update(context, lengthBytes, 8);
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<unsigned char>(context->state[i / 4] >> (8 * (i % 4)));
    std::memset(context, 0, sizeof(*context));
}

// Updates state in place from words already in host order; counting and padding are left to the
// caller.
void MD5Transform(unsigned int state[4], const unsigned int x[16]) {
    Compress(state, [x](int i) { return x[i]; });
}

} // namespace Vilo
