/*
 * Compares the generator draw by draw with the standard library's mt19937, masked to 31 bits. The
 * other tests bring two generators to the same state and compare their sequences, which covers
 * seeding, saved states and range reduction. Both must make the same number of draws to stay in
 * step.
 */
#include "framework/foundation/MTRand.h"

#include <gtest/gtest.h>

#include <random>

using Vilo::MTRand;

TEST(MTRandTest, MatchesReferenceMT19937CutTo31Bits) {
    MTRand rand;
    std::mt19937 reference(4357);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(rand.Next(), reference() & 0x7FFFFFFFu) << "draw " << i;

    MTRand seeded;
    seeded.SRand(0x1234567890ABCDEFul);  // only the low 32 bits count
    std::mt19937 ref2(0x90ABCDEFu);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(seeded.NextNoAssert(), ref2() & 0x7FFFFFFFu);
}

TEST(MTRandTest, SeedZeroMeans4357) {
    MTRand a, b;
    a.SRand(0);
    b.SRand(4357);
    // 700 draws go past the 624-word block, so the regenerated words are compared too.
    for (int i = 0; i < 700; ++i) ASSERT_EQ(a.Next(), b.Next());
}

TEST(MTRandTest, SerializedStateContinuesTheSequence) {
    MTRand source;
    for (int i = 0; i < 1000; ++i) source.Next();  // mid-block
    std::string state = source.Serialize();
    // Four index bytes and 624 words of four bytes make 2500.
    ASSERT_EQ(state.size(), 2500u);
    // Index 1000 - 624 = 376, little-endian at offset 0.
    EXPECT_EQ(static_cast<unsigned char>(state[0]), 376 & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(state[1]), 376 >> 8);

    MTRand restored;
    restored.SRand(state);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(restored.Next(), source.Next());

    MTRand fresh, copy;
    fresh.SRand(99);
    // Index 624 means that the block is used up, so the copy has to regenerate it before its first
    // draw.
    copy.SRand(fresh.Serialize());  // stored index 624
    EXPECT_EQ(static_cast<unsigned char>(fresh.Serialize()[0]), 624 & 0xFF);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(copy.Next(), fresh.Next());
}

TEST(MTRandTest, BadStateSeedsOrRegenerates) {
    MTRand reference;
    MTRand shortState;
    shortState.SRand(7);
    // One byte short of a full state, the string is refused and the default seed takes over from
    // seed 7.
    shortState.SRand(std::string(2499, 'x'));
    for (int i = 0; i < 10; ++i) ASSERT_EQ(shortState.Next(), reference.Next());

    // A damaged save with a negative index must not read before the state.
    std::string state = MTRand().Serialize();
    // Only the index changes; the words remain those of the default seed, so the sequence must
    // equal an untouched generator's.
    state[0] = state[1] = state[2] = state[3] = '\xFF';
    MTRand damaged, expected;
    damaged.SRand(state);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(damaged.Next(), expected.Next());
}

TEST(MTRandTest, RangesAndScaling) {
    MTRand a, b;
    for (int i = 0; i < 200; ++i) ASSERT_EQ(a.Next(10ul), b.Next() % 10);
    for (int i = 0; i < 50; ++i) {
        // A range of 1 can only give 0 but still uses up a draw, so b draws as well.
        b.Next();
        ASSERT_EQ(a.Next(1), 0u);
    }
    EXPECT_EQ(a.Next(0), b.Next());
    EXPECT_EQ(a.NextNoAssert(7u), b.Next() % 7);

    // Rand(-5) sign-extends the range, which leaves the output unreduced.
    Vilo::SRand(5);
    MTRand same;
    same.SRand(5);
    EXPECT_EQ(Vilo::Rand(-5), same.Next());
    EXPECT_EQ(Vilo::Rand(1000), same.Next() % 1000);
    EXPECT_EQ(Vilo::Rand(), same.Next());

    for (int i = 0; i < 1000; ++i) {
        float f = a.Next(1.0f);
        ASSERT_GE(f, 0.0f);
        // The divisor is 2147483647, the largest possible draw, so 1.0 itself can be reached.
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(a.Next(0.0f), 0.0f);
    MTRand c, d;
    EXPECT_FLOAT_EQ(c.Next(3.0f), static_cast<float>(d.Next() / 2147483647.0 * 3.0));
}

TEST(MTRandTest, DisallowGuardRestoresTheMark) {
    EXPECT_TRUE(MTRand::IsRandAllowed());
    {
        Vilo::MTAutoDisallowRand guard;
        EXPECT_FALSE(MTRand::IsRandAllowed());
    }
    EXPECT_TRUE(MTRand::IsRandAllowed());
}
