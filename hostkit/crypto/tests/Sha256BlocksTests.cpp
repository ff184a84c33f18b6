#include "hostkit/crypto/Sha256Blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "hostkit/crypto/Crypto.h"

namespace hostkit::crypto {
namespace {

using State = std::array<uint32_t, 8>;

constexpr State kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The digest of a message padded by hand to whole blocks.
std::string DigestOf(std::vector<uint8_t> message, void (*blocks)(uint32_t*, const uint8_t*, size_t)) {
    const uint64_t bits = message.size() * 8;
    message.push_back(0x80);
    while (message.size() % 64 != 56) message.push_back(0);
    for (int i = 7; i >= 0; --i) message.push_back(uint8_t(bits >> (8 * i)));
    State state = kInitial;
    blocks(state.data(), message.data(), message.size() / 64);
    std::vector<uint8_t> digest;
    for (uint32_t word : state)
        for (int shift = 24; shift >= 0; shift -= 8) digest.push_back(uint8_t(word >> shift));
    return Hex(digest);
}

// Both compressions, the one the processor picks and the plain one, against
// the platform digest: one block, two blocks, many blocks of random bytes.
TEST(Sha256BlocksTest, BothCompressionsGiveThePlatformDigest) {
    std::mt19937 random(20261218);
    for (size_t length : {size_t(0), size_t(3), size_t(55), size_t(56), size_t(119), size_t(4096 + 17)}) {
        std::vector<uint8_t> message(length);
        for (uint8_t& b : message) b = uint8_t(random());
        const std::string expected = Hex(Sha256(message));
        EXPECT_EQ(DigestOf(message, &Sha256Blocks), expected) << length;
        EXPECT_EQ(DigestOf(message, &Sha256BlocksPortable), expected) << length;
    }
    EXPECT_EQ(DigestOf({'a', 'b', 'c'}, &Sha256Blocks),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256BlocksTest, NoBlocksLeaveTheStateAlone) {
    State state = kInitial;
    Sha256Blocks(state.data(), nullptr, 0);
    EXPECT_EQ(state, kInitial);
}

} // namespace
} // namespace hostkit::crypto
