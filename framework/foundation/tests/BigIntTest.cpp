#include "framework/foundation/BigInt.h"
#include "framework/foundation/Endian.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using Vilo::BigInt;

namespace {

// A random non-negative value of up to the given number of hex digits.
BigInt RandomValue(std::mt19937& rng, int maxDigits) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    int digits = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxDigits));
    for (int i = 0; i < digits; ++i) hex += kDigits[rng() % 16];
    return BigInt(hex);
}

} // namespace

TEST(BigIntTest, Construction) {
    EXPECT_EQ(BigInt(std::string("1F")), BigInt(31));
    EXPECT_EQ(BigInt(std::string("1g")), BigInt(16));
    EXPECT_EQ(BigInt(std::string("00ff")), BigInt(255));
    BigInt empty{std::string()};
    EXPECT_EQ(empty.NumWords(), 0);
    EXPECT_EQ(empty, BigInt());
    EXPECT_EQ(BigInt(65536).NumWords(), 2);
    EXPECT_EQ(BigInt(65536).NumBits(), 17);
    EXPECT_EQ(BigInt(0).NumWords(), 0);
    EXPECT_EQ(BigInt(0).NumBits(), 0);

    BigInt most(INT_MIN);
    EXPECT_TRUE(most.IsNegative());
    EXPECT_EQ(most.NumBits(), 32);
    EXPECT_EQ(most.GetWord(1), 0x8000);
    EXPECT_EQ(most.GetWord(5), 0);
    EXPECT_EQ(most.HighWord(), 0x8000);
}

TEST(BigIntTest, ComparisonAndSign) {
    EXPECT_TRUE(BigInt(5) > BigInt(-5));
    EXPECT_FALSE(BigInt(5) == BigInt(-5));
    EXPECT_TRUE(BigInt(-7) < BigInt(-5));
    EXPECT_TRUE(BigInt(-5) < BigInt(0));
    EXPECT_TRUE(BigInt(65536) > BigInt(65535));
    EXPECT_TRUE(BigInt(3) >= BigInt(3));
    EXPECT_FALSE(BigInt(3) > BigInt(3));
    EXPECT_TRUE((-BigInt(4)).IsNegative());
    EXPECT_TRUE((-BigInt(0)).IsNegative());  // the flag flips on zero too
}

TEST(BigIntTest, AdditionAndSubtractionFollowSigns) {
    BigInt max32(std::string("ffffffff"));
    EXPECT_EQ(max32.NumWords(), 2);
    EXPECT_EQ((max32 + BigInt(1)).NumWords(), 3);
    EXPECT_EQ(max32 + BigInt(1), BigInt(std::string("100000000")));

    struct Case {
        int a, b;
    };
    const Case cases[] = {{7, 5}, {5, 7}, {-7, 5}, {7, -5}, {-7, -5}, {0, 9}, {9, 0}, {-9, 9}, {65535, 1}, {65536, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(BigInt(c.a) + BigInt(c.b), BigInt(c.a + c.b)) << c.a << " + " << c.b;
        EXPECT_EQ(BigInt(c.a) - BigInt(c.b), BigInt(c.a - c.b)) << c.a << " - " << c.b;
    }
    BigInt sum(40);
    sum += BigInt(2);
    EXPECT_EQ(sum, BigInt(42));
}

TEST(BigIntTest, ProductShiftsAndOr) {
    EXPECT_EQ(BigInt(-300) * BigInt(200), BigInt(-60000));
    EXPECT_EQ(BigInt(std::string("ffffffff")) * BigInt(std::string("ffffffff")),
              BigInt(std::string("fffffffe00000001")));
    EXPECT_EQ(BigInt(1) << 100, BigInt(std::string("10000000000000000000000000")));
    EXPECT_EQ(BigInt(std::string("10000000000000000000000000")) >> 99, BigInt(2));
    EXPECT_EQ(BigInt(std::string("abcdef")) >> 4, BigInt(0xabcde));
    EXPECT_EQ(BigInt(-5) >> 40, BigInt(0));  // shifted out entirely: zero, not negative
    EXPECT_FALSE((BigInt(-5) >> 40).IsNegative());
    BigInt shifted(3);
    shifted <<= 17;
    EXPECT_EQ(shifted, BigInt(3 << 17));
    shifted >>= 16;
    EXPECT_EQ(shifted, BigInt(6));
    EXPECT_EQ(BigInt(0x0F00) | BigInt(std::string("f000f")), BigInt(0xF0F0F));
    BigInt orred(1);
    orred |= BigInt(-2);
    EXPECT_EQ(orred, BigInt(3));
}

TEST(BigIntTest, DivisionMatchesItsDefinition) {
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        BigInt a = RandomValue(rng, 60);
        BigInt d = RandomValue(rng, 30);
        if (d == BigInt(0)) continue;
        BigInt q, r;
        a.Divide(d, q, r);
        ASSERT_EQ(q * d + r, a);
        ASSERT_TRUE(r < d);
        ASSERT_EQ(a % d, r);
    }
    EXPECT_EQ(BigInt(7) % BigInt(0), BigInt(7));
    EXPECT_EQ(BigInt(3) % BigInt(10), BigInt(3));
    BigInt self(100);
    self.Divide(BigInt(7), self, self);  // outputs may alias the dividend
    EXPECT_EQ(self, BigInt(2));
}

TEST(BigIntTest, ModPow) {
    EXPECT_EQ(BigInt(4).ModPow(BigInt(13), BigInt(497)), BigInt(445));
    EXPECT_EQ(BigInt(4).ModPow(BigInt(0), BigInt(497)), BigInt(1));
    // Fermat: a^(p-1) = 1 mod p for the Mersenne prime 2^127 - 1.
    BigInt p(std::string("7fffffffffffffffffffffffffffffff"));
    std::mt19937 rng(5);
    for (int round = 0; round < 5; ++round) {
        BigInt a = RandomValue(rng, 30) + BigInt(2);
        EXPECT_EQ(a.ModPow(p - BigInt(1), p), BigInt(1));
    }
    // RSA round trip with n = 61 * 53, e = 17, d = 2753.
    BigInt n(3233);
    EXPECT_EQ(BigInt(65).ModPow(BigInt(17), n), BigInt(2790));
    EXPECT_EQ(BigInt(2790).ModPow(BigInt(2753), n), BigInt(65));
}

TEST(BigIntTest, WordAccessAndStorage) {
    BigInt v;
    v.SetWord(3, 0x1234);
    EXPECT_EQ(v.NumWords(), 4);
    EXPECT_EQ(v, BigInt(std::string("1234000000000000")));
    v.SetWord(3, 0);
    EXPECT_EQ(v.NumWords(), 4);  // SetWord does not trim
    v.Trim();
    EXPECT_EQ(v.NumWords(), 0);
    EXPECT_TRUE(BigInt(9).IsOdd());
    EXPECT_FALSE(BigInt().IsOdd());

    BigInt copy(std::string("123456789abcdef"));
    BigInt other = copy;
    other.SetWord(0, 0);
    EXPECT_EQ(copy, BigInt(std::string("123456789abcdef")));
    other = other;
    EXPECT_EQ(other, BigInt(std::string("123456789ab0000")));
    other.Resize(2);
    EXPECT_EQ(other.NumWords(), 2);
    other.SetZero();
    EXPECT_EQ(other, BigInt());
}

TEST(BigIntTest, EndianFunctionsAreIdentities) {
    EXPECT_EQ(Vilo::EndianInt(-123456), -123456);
    EXPECT_EQ(Vilo::EndianUINT16(0xABCD), 0xABCD);
    EXPECT_EQ(Vilo::EndianShort(-2), -2);
    EXPECT_EQ(Vilo::EndianFloat(1.5f), 1.5f);
    EXPECT_EQ(Vilo::EndianDouble(-2.25), -2.25);
}
