/*
 * Checks the small value types for points, rectangles, insets, ratios and vectors, plus the number
 * helpers, against results worked out by hand. The cases stress the edges: touching rectangles,
 * coordinates near the limits of int, zero vectors and signed ratios.
 */
#include "framework/foundation/Insets.h"
#include "framework/foundation/NumericHelpers.h"
#include "framework/foundation/Ratio.h"
#include "framework/foundation/Rect.h"
#include "framework/foundation/ViloVector.h"

#include <gtest/gtest.h>

#include <limits>

#include <climits>

using Vilo::Ratio;
using Vilo::TPoint;
using Vilo::TRect;
using Vilo::ViloVector2;

namespace {

template <typename T>
void ExpectRect(const TRect<T>& r, T x, T y, T w, T h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

} // namespace

TEST(PointTest, ArithmeticAndMagnitude) {
    TPoint<int> a(3, 4);
    EXPECT_EQ((a + TPoint<int>(1, 1)).x, 4);
    EXPECT_EQ((a - TPoint<int>(1, 5)).y, -1);
    EXPECT_EQ(a.Magnitude(), 5);
    EXPECT_EQ(TPoint<int>(1, 1).Magnitude(), 1);  // 1.414 truncated

    TPoint<float> f(1.5f, -2.0f);
    TPoint<float> p = f * TPoint<float>(2, 3);
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, -6.0f);
    // The factor may be a double although the point holds floats.
    EXPECT_FLOAT_EQ((f * 2.0).x, 3.0f);
    EXPECT_FLOAT_EQ((f / 2.0f).y, -1.0f);
    f += TPoint<float>(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(f.x, 2.0f);
    EXPECT_FLOAT_EQ(f.y, 0.0f);
    EXPECT_FLOAT_EQ(TPoint<float>(1, 1).Magnitude(), 1.4142135f);
}

TEST(RectTest, IntersectionKeepsTouchingEdges) {
    TRect<int> a(0, 0, 10, 10);
    // The right edge of a meets the left edge of the other at x = 10, which gives an empty but
    // placed rectangle. Rectangles apart from each other give all zeros.
    ExpectRect(a.Intersection(TRect<int>(10, 0, 5, 5)), 10, 0, 0, 5);
    ExpectRect(a.Intersection(TRect<int>(20, 20, 5, 5)), 0, 0, 0, 0);
    // The other spans x -5 to 3 and y 3 to 103; cut to 0 to 10, that leaves width 3 and height 7.
    ExpectRect(a.Intersection(TRect<int>(-5, 3, 8, 100)), 0, 3, 3, 7);
    ExpectRect(TRect<float>(0, 0, 1, 1).Intersection(TRect<float>(0.5f, 0.25f, 2, 2)), 0.5f, 0.25f, 0.5f, 0.75f);
    // Edges past the int range neither wrap nor lose the overlap.
    const int big = std::numeric_limits<int>::max();
    // The first right edge would be big + 9, beyond int. Cut at big, the width is big - (big - 1)
    // = 1.
    ExpectRect(TRect<int>(big - 1, big - 2, 10, 10).Intersection(TRect<int>(0, 0, big, big)), big - 1, big - 2, 1, 2);
    ExpectRect(TRect<int>(-big, -big, big, big).Intersection(TRect<int>(-1, -1, big, big)), -1, -1, 1, 1);
    ExpectRect(TRect<int>(-big, 0, big, 1).Intersection(TRect<int>(-big, 0, big, 1)), -big, 0, big, 1);
    ExpectRect(TRect<int>(-5, 0, big, 1).Intersection(TRect<int>(-big, 0, big, 1)), -5, 0, 5, 1);
}

TEST(RectTest, IntersectsAndContainsExcludeFarEdges) {
    TRect<int> a(0, 0, 10, 10);
    // The same pair has a placed result from Intersection, yet does not count as intersecting: far
    // edges are outside.
    EXPECT_FALSE(a.Intersects(TRect<int>(10, 0, 5, 5)));
    EXPECT_TRUE(a.Intersects(TRect<int>(9, 9, 5, 5)));
    EXPECT_FALSE(a.Contains(10, 5));
    EXPECT_TRUE(a.Contains(0, 0));
    EXPECT_TRUE(a.Contains(TPoint<int>(9, 9)));
    EXPECT_FALSE(a.Contains(TPoint<int>(-1, 0)));
}

TEST(RectTest, InflateAndScale) {
    TRect<int> a(0, 0, 10, 10);
    // Inflate changes the rectangle itself and also returns it. Each side moves by 2, so the size
    // shrinks by 4, and the next call starts from that result.
    TRect<int> returned = a.Inflate(-2, -2);
    ExpectRect(a, 2, 2, 6, 6);
    EXPECT_TRUE(returned == a);
    ExpectRect(a.Inflate(1, 3), 1, -1, 8, 12);

    TRect<float> f(1, 2, 3, 4);
    // Scaling multiplies the position as well as the size.
    ExpectRect(f.Scale(2.0, 0.5), 2.0f, 1.0f, 6.0f, 2.0f);
}

TEST(InsetsTest, Construction) {
    Vilo::Insets none;
    EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0);
    Vilo::Insets i(1, 2, 3, 4);
    EXPECT_EQ(i.left, 1);
    EXPECT_EQ(i.top, 2);
    EXPECT_EQ(i.right, 3);
    EXPECT_EQ(i.bottom, 4);
}

TEST(RatioTest, ReducesWithoutNormalisingSigns) {
    struct Case {
        int n, d, wantN, wantD;
    };
    // The common divisor may carry a sign: 4 and -6 are both divided by -2, giving -2 and 3, while
    // 1 and -20 stay as they are. With two zeros there is nothing to divide by, and the pair is
    // kept.
    const Case cases[] = {
        {1024, 768, 4, 3}, {4, -6, -2, 3}, {-4, -6, 2, 3}, {1, -20, 1, -20},
        {0, 5, 0, 1},      {5, 0, 1, 0},   {0, 0, 0, 0},   {7, 7, 1, 1},
    };
    for (const Case& c : cases) {
        Ratio r(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.wantN) << c.n << "/" << c.d;
        EXPECT_EQ(r.mDenominator, c.wantD) << c.n << "/" << c.d;
    }
    Ratio unset;
    EXPECT_EQ(unset.mNumerator, 1);
    EXPECT_EQ(unset.mDenominator, 1);
}

TEST(RatioTest, ExtremeValuesDoNotTrap) {
    // INT_MIN divided by -1 does not fit an int and stops the program on some processors. The
    // numerator is left unchecked, as 2147483648 cannot be represented.
    Ratio r(INT_MIN, -1);
    EXPECT_EQ(r.mDenominator, 1);
    Ratio s(INT_MIN, INT_MIN);
    EXPECT_EQ(s.mNumerator, 1);
    EXPECT_EQ(s.mDenominator, 1);
}

TEST(ViloVector2Test, Operations) {
    ViloVector2 v(3, 4);
    EXPECT_FLOAT_EQ(v.Magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(v.Dot(ViloVector2(2, -1)), 2.0f);
    // Perp turns the vector by a quarter: (x, y) becomes (-y, x).
    ViloVector2 perp = v.Perp();
    EXPECT_FLOAT_EQ(perp.x, -4.0f);
    EXPECT_FLOAT_EQ(perp.y, 3.0f);
    ViloVector2 n = v.Normalize();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    // A zero vector has no direction and stays zero instead of being divided by its length.
    ViloVector2 zero = ViloVector2().Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    // This relies on v still being (3, 4), so Normalize must not have changed it: (3 + 1 - 2) * 2
    // / 4 = 1.
    ViloVector2 s = (v + ViloVector2(1, 1) - ViloVector2(2, 0)) * 2.0f / 4.0f;
    EXPECT_FLOAT_EQ(s.x, 1.0f);
    EXPECT_FLOAT_EQ(s.y, 2.5f);
}

TEST(NumericHelpersTest, MinMaxAndWtoi) {
    EXPECT_EQ(::min(3, -2), -2);
    EXPECT_EQ(::max(3, -2), 3);
    EXPECT_DOUBLE_EQ(::max(0.5, 1.5), 1.5);
    // Leading spaces and a sign are accepted, reading stops at the first character that is no
    // digit, and text without a number gives 0.
    EXPECT_EQ(_wtoi(L"  -42abc"), -42);
    EXPECT_EQ(_wtoi(L"+17"), 17);
    EXPECT_EQ(_wtoi(L"abc"), 0);
    EXPECT_EQ(_wtoi(L""), 0);
}
