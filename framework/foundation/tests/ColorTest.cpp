/*
 * Checks how a colour's four integer channels are set, packed into one alpha-red-green-blue
 * integer and read back. Channel values are kept as given, so out-of-range numbers survive
 * construction and show up again when a colour is packed. The two unpacking routes differ: the
 * one-argument packed constructor turns alpha 0 into 255, while FromInt keeps the 0.
 */
#include "framework/foundation/Color.h"

#include <gtest/gtest.h>

using Vilo::Color;

namespace {

void ExpectRgba(const Color& c, int r, int g, int b, int a) {
    EXPECT_EQ(c.GetRed(), r);
    EXPECT_EQ(c.GetGreen(), g);
    EXPECT_EQ(c.GetBlue(), b);
    EXPECT_EQ(c.GetAlpha(), a);
}

} // namespace

TEST(ColorTest, Constructors) {
    ExpectRgba(Color(), 0, 0, 0, 255);
    ExpectRgba(Color(1, 2, 3), 1, 2, 3, 255);
    ExpectRgba(Color(1, 2, 3, 4), 1, 2, 3, 4);
    ExpectRgba(Color(300, -5, 0, 999), 300, -5, 0, 999);
    const int rgb[] = {7, 8, 9};
    ExpectRgba(Color(rgb), 7, 8, 9, 255);
}

TEST(ColorTest, PackedConstructorTreatsAlphaZeroAsOpaque) {
    ExpectRgba(Color(0x00112233), 0x11, 0x22, 0x33, 255);
    ExpectRgba(Color(0x01000000), 0, 0, 0, 1);
    ExpectRgba(Color(static_cast<int>(0x80AABBCCu)), 0xAA, 0xBB, 0xCC, 128);
    // The separate alpha replaces the packed one, so 0 stays 0 here although the packed byte is
    // 0xFF.
    ExpectRgba(Color(static_cast<int>(0xFF112233u), 0), 0x11, 0x22, 0x33, 0);
}

TEST(ColorTest, PackingRoundTripsAndSpills) {
    ExpectRgba(Color::FromInt(0x00112233), 0x11, 0x22, 0x33, 0);
    EXPECT_EQ(Color::White.ToInt(), -1);
    EXPECT_EQ(Color(1, 2, 3, 0).ToInt(), 0x010203);
    // Channels are not masked when packed: 256 shifted left by 16 sets bit 24, the lowest alpha
    // bit.
    EXPECT_EQ(Color(256, 0, 0, 0).ToInt(), 0x1000000);
    EXPECT_EQ(Color(0, 0, 0, 128).ToInt(), static_cast<long>(static_cast<int>(0x80000000u)));
    for (const Color& c : {Color(0, 0, 0, 0), Color(255, 0, 128, 200), Color(1, 2, 3, 255), Color::Yellow})
        EXPECT_EQ(Color::FromInt(static_cast<unsigned long>(c.ToInt())), c);
}

TEST(ColorTest, FAlphaTruncatesWithoutClamping) {
    // 0.5 times 255 is 127.5, and truncation goes toward zero, which is also why -25.5 comes out
    // as -25 below.
    EXPECT_EQ(Color::FAlpha(0.5f).GetAlpha(), 127);
    EXPECT_EQ(Color::FAlpha(1.0f).GetAlpha(), 255);
    EXPECT_EQ(Color::FAlpha(2.0f).GetAlpha(), 510);
    EXPECT_EQ(Color::FAlpha(-0.1f).GetAlpha(), -25);
    EXPECT_EQ(Color::FAlpha(0.5f).GetRed(), 255);
}

TEST(ColorTest, NamedColoursAndEquality) {
    ExpectRgba(Color::Black, 0, 0, 0, 255);
    ExpectRgba(Color::Red, 255, 0, 0, 255);
    ExpectRgba(Color::Green, 0, 255, 0, 255);
    ExpectRgba(Color::Blue, 0, 0, 255, 255);
    ExpectRgba(Color::Yellow, 255, 255, 0, 255);
    EXPECT_TRUE(Color(1, 2, 3, 4) != Color(1, 2, 3, 5));
    EXPECT_FALSE(Color(1, 2, 3, 4) == Color(1, 2, 3, 5));
    EXPECT_TRUE(Color(1, 2, 3) == Color(1, 2, 3, 255));
}
