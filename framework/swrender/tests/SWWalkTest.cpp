#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/swrender/SWWalk.h"
#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

using Rows = std::vector<std::string>;

// The pixels an opaque white triangle covers on a w x h canvas.
Rows Coverage(int w, int h, SWVertex a, SWVertex b, SWVertex c) {
    Canvas<uint32_t> canvas(w, h);
    auto white = [](SWVertex v) { return With(v, 0xFFFFFFFF); };
    Draw(DrawTriangle_8888_TEX0_TALPHA0_MOD1_GLOB0_BLEND0, canvas, white(a), white(b), white(c));
    return canvas.Mask();
}

// The reciprocal of a distance is the integer quotient 2^48 / d, over the
// range the walk divides by: both signs, the ends, around powers of two and
// where the quotient is an integer or just below one.
TEST(TriangleWalk, ReciprocalsAreTheTruncatedQuotients) {
    std::vector<int64_t> distances = {1, 2, 3, 7, 0xFFFF, 0x10000, 0x10001, 0x7FFFFFFF, int64_t(1) << 31,
                                      int64_t(1) << 32, 0xFFFFFFFF};
    for (int bit = 0; bit <= 32; ++bit)
        for (int64_t off : {-1, 0, 1}) distances.push_back((int64_t(1) << bit) + off);
    for (int64_t q = 1; q < 5000; ++q) distances.push_back((int64_t(1) << 48) / q); // quotients near q
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) distances.push_back(int64_t(random() % (uint64_t(1) << 32)) + 1);
    for (int64_t d : distances) {
        if (d <= 0 || d > (int64_t(1) << 32)) continue;
        ASSERT_EQ(SWRaster::Reciprocal(d), (int64_t(1) << 48) / d) << d;
        ASSERT_EQ(SWRaster::Reciprocal(-d), (int64_t(1) << 48) / -d) << -d;
    }
}

TEST(TriangleWalk, CoversPixelsWhoseCornerLiesInsideUnderTheTopLeftRule) {
    const Rows kNone(5, ".......");
    struct Case {
        const char* name;
        SWVertex a, b, c;
        Rows expected;
    } cases[] = {
        {"right angle", At(0, 0), At(4, 0), At(0, 4), {"####...", "###....", "##.....", "#......", "......."}},
        {"same, ties in other order",
         At(4, 0),
         At(0, 0),
         At(0, 4),
         {"####...", "###....", "##.....", "#......", "......."}},
        {"complement", At(4, 0), At(4, 4), At(0, 4), {".......", "...#...", "..##...", ".###...", "......."}},
        {"rows from 1.0 to 4.0", At(0, 1), At(4, 1), At(0, 4), {".......", "####...", "###....", "##.....", "......."}},
        {"rows from 0.5 to 3.5",
         At(0, 0.5),
         At(5, 0.5),
         At(0, 3.5),
         {".......", "#####..", "###....", "#......", "......."}},
        {"half-pixel corners",
         At(0.5, 0.5),
         At(3.5, 0.5),
         At(0.5, 3.5),
         {".......", ".##....", ".#.....", ".......", "......."}},
        {"span 2.0 to 5.0", At(2, 0), At(5, 0), At(5, 5), {"..###..", "...##..", "....#..", "....#..", "......."}},
        {"span 2.5 to 5.5",
         At(2.5, 0),
         At(5.5, 0),
         At(2.5, 2),
         {"...###.", "...#...", ".......", ".......", "......."}},
        {"no row line between heights", At(0, 2.25), At(4, 2.5), At(1, 3), kNone},
        {"middle vertex on the long edge", At(0, 0), At(2, 2), At(4, 4), kNone},
        {"middle vertex repeats the top", At(1, 0), At(1, 0), At(3, 4), kNone},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Coverage(7, 5, c.a, c.b, c.c)) << c.name;
}

// Draws triangles of corners with a filler that adds 1 to blue per hit.
Canvas<uint32_t> Hits(const std::vector<SWVertex>& corners, const std::vector<std::array<int, 3>>& triangles) {
    static const Texture kTwos(1, 1, 0x02020202);
    Canvas<uint32_t> canvas(8, 8);
    for (auto t : triangles)
        Draw(DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, canvas, corners[t[0]], corners[t[1]],
             corners[t[2]], kTwos.Info());
    return canvas;
}

TEST(TriangleWalk, NeighboursSharingAnEdgeCoverEachPixelOnce) {
    auto v = [](double x, double y) { return With(At(x, y), 0, 0.5, 0.5); };
    const std::vector<SWVertex> corners = {v(0.3, 0.2), v(7.7, 0.9), v(7.1, 7.6), v(0.6, 6.8), v(3.7, 3.3)};
    Canvas<uint32_t> fan = Hits(corners, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    Canvas<uint32_t> pair = Hits(corners, {{0, 1, 2}, {0, 2, 3}});
    int covered = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_LE(fan.At(x, y) & 0xFF, 1u) << x << "," << y;
            EXPECT_LE(pair.At(x, y) & 0xFF, 1u) << x << "," << y;
            covered += fan.At(x, y) & 0xFF;
        }
    EXPECT_EQ(fan.Mask(), pair.Mask());
    EXPECT_GT(covered, 40);
}

TEST(TriangleWalk, ValuesComeFromTheLongEdgeAndOneGradientPerRow) {
    // Red stored opaque by the RGB888 Gouraud filler shows the interpolated value.
    auto red = [](double x, double y, int r) { return With(At(x, y), 0xFF000000u | uint32_t(r) << 16); };
    Canvas<uint32_t> left(4, 4);
    Draw(DrawTriangle_0888_TEX0_TALPHA0_MOD1_GLOB0_BLEND0, left, red(0, 0, 0), red(4, 0, 64), red(0, 4, 0));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(uint32_t(16 * x), (left.At(x, 0) >> 16) & 0xFF) << x;
    Canvas<uint32_t> right(4, 4);
    Draw(DrawTriangle_0888_TEX0_TALPHA0_MOD1_GLOB0_BLEND0, right, red(0, 0, 0), red(0, 4, 0), red(4, 4, 64));
    EXPECT_EQ(0u, (right.At(0, 2) >> 16) & 0xFF);
    EXPECT_EQ(16u, (right.At(1, 2) >> 16) & 0xFF);
    EXPECT_EQ(0u, right.At(2, 2));
}

TEST(TriangleWalk, TextureCoordinatesAreSampledAtThePixelCorner) {
    // Texel k of one row has blue k, so an opaque copy shows u's column.
    Texture ramp(8, {0, 1, 2, 3, 4, 5, 6, 7});
    Canvas<uint32_t> canvas(4, 5);
    Draw(DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB0_BLEND0, canvas, With(At(4, 0), 0, 0), With(At(0, 2), 0, 4),
         With(At(4, 4), 0, 0), ramp.Info());
    auto blues = [&](int y) {
        std::vector<int> row;
        for (int x = 0; x < 4; ++x) row.push_back(canvas.At(x, y) ? int(canvas.At(x, y) & 0xFF) : -1);
        return row;
    };
    EXPECT_EQ((std::vector<int>{-1, -1, -1, -1}), blues(0));
    EXPECT_EQ((std::vector<int>{-1, -1, 2, 1}), blues(1));
    EXPECT_EQ((std::vector<int>{4, 3, 2, 1}), blues(2));
    EXPECT_EQ((std::vector<int>{-1, -1, 2, 1}), blues(3));
}

TEST(TriangleWalk, SliversStayInsideTheirVerticesColumns) {
    // Edges rising less than 1/16 pixel over thousands of pixels overflow the
    // edge arithmetic; the spans still keep to the vertices' columns.
    Canvas<uint32_t> canvas(4000, 4);
    const SWVertex slivers[][3] = {
        {At(0, 1.999), At(3999, 2.0001), At(10, 2.00005)},
        {At(3999, 1.9999), At(0, 2.00001), At(3990, 2.0)},
        {At(5, 0.99999), At(3000, 1.00002), At(3000, 0.99999)},
    };
    for (const auto& s : slivers) {
        Draw(DrawTriangle_8888_TEX0_TALPHA0_MOD1_GLOB0_BLEND0, canvas, With(s[0], 0xFFFFFFFF), With(s[1], 0xFFFFFFFF),
             With(s[2], 0xFFFFFFFF));
    }
    EXPECT_TRUE(canvas.BorderIntact());
    for (int x = 0; x < 4000; ++x) {
        EXPECT_EQ(0u, canvas.At(x, 0)) << x;
        EXPECT_EQ(0u, canvas.At(x, 3)) << x;
    }
}

// The rows of an upright rectangle cut along its rising diagonal, walked as a
// rectangle, give each row the runs (columns, values, steps) that walking its
// two triangles together gives: over sub-pixel corners, sizes from a sliver
// to thousands of pixels, and values of any size (their sums wrap around).
TEST(TriangleWalk, RectangleRowsGiveTheRunsOfItsTwoTriangles) {
    using Vertex = SWRaster::WalkVertex<2>;
    using Run = SWRaster::RowRun<2>;
    std::mt19937 random(7);
    auto below = [&](uint32_t n) { return int32_t(random() % n); };
    int rows = 0, pairs = 0;
    for (int round = 0; round < 3000; ++round) {
        const int32_t limit = round % 3 == 0 ? 4000 * kOne : round % 3 == 1 ? 12 * kOne : 2 * kOne;
        int32_t left = below(400 * kOne), top = below(400 * kOne), bottom = top + 1 + below(limit);
        if (round % 5 == 1) {
            // Left edge and bottom just past a pixel's corner: the diagonal,
            // stepped in truncated steps, ends up left of the left edge.
            left = (left & ~0xFFFF) + 1 + below(2);
            bottom = std::max((bottom & ~0xFFFF) + 1 + below(2), top + 1);
        }
        const int32_t right = left + 1 + below(limit);
        Vertex corner[4]; // top left, top right, bottom left, bottom right
        for (int k = 0; k < 4; ++k) {
            corner[k].x = k % 2 ? right : left;
            corner[k].y = k / 2 ? bottom : top;
            for (int32_t& value : corner[k].value)
                value = round % 4 == 0 ? int32_t(random()) : (k % 2 + k / 2) * 8 * kOne + below(kOne) - kOne / 2;
        }
        const Vertex first[3] = {corner[0], corner[1], corner[2]}, second[3] = {corner[1], corner[2], corner[3]};
        ASSERT_TRUE(SWRaster::RectangleRows<2>::Fits(first, second));
        SWRaster::RectangleRows<2> rectangle(first, second);
        SWRaster::TriangleRows<2> halves[2] = {{first[0], first[1], first[2]}, {second[0], second[1], second[2]}};
        for (const auto& half : halves) {
            ASSERT_EQ(half.Row(), rectangle.Row());
            ASSERT_EQ(half.EndRow(), rectangle.EndRow());
        }
        while (rectangle.Row() < rectangle.EndRow()) {
            Run expected[2], found[2];
            int count = 0;
            for (auto& half : halves) {
                half.Next(expected[count].start, expected[count].end, expected[count].values);
                expected[count].step = &half.Step();
                count += expected[count].start < expected[count].end;
            }
            ASSERT_EQ(count, rectangle.Next(found)) << round;
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(expected[i].start, found[i].start) << round;
                EXPECT_EQ(expected[i].end, found[i].end) << round;
                for (int k = 0; k < 2; ++k) {
                    EXPECT_EQ(expected[i].values[k], found[i].values[k]) << round << " value " << k;
                    EXPECT_EQ((*expected[i].step)[k], (*found[i].step)[k]) << round << " step " << k;
                }
            }
            ++rows;
            pairs += count == 2;
        }
    }
    EXPECT_GT(rows, 100000);
    EXPECT_GT(pairs, 50000);
    // Pairs of any other shape are walked as two triangles.
    const Vertex a{0, 0, {}}, b{4 * kOne, 0, {}}, c{0, 4 * kOne, {}}, d{4 * kOne, 4 * kOne, {}};
    const Vertex mirrored[6] = {b, a, d, a, d, c}, skewed[6] = {a, b, c, b, c, {5 * kOne, 4 * kOne, {}}};
    EXPECT_FALSE(SWRaster::RectangleRows<2>::Fits(mirrored, mirrored + 3));
    EXPECT_FALSE(SWRaster::RectangleRows<2>::Fits(skewed, skewed + 3));
}

TEST(TriangleWalk, FillersWithoutTextureOrVertexColourWriteNothing) {
    Texture unused(1, 1, 0xFFFFFFFF);
    for (int slot = 0; slot < 4; ++slot) {
        for (int index : {0, 1, 2, 3, 8, 9, 10, 11, 128, 131, 136, 139}) {
            FillTable();
            Canvas<uint32_t> canvas(8, 8, 0x55555555);
            Draw(gDrawTriFunc[index + slot * 32], canvas, With(At(0, 0), 0xFFFFFFFF), With(At(8, 0), 0xFFFFFFFF),
                 With(At(0, 8), 0xFFFFFFFF), unused.Info(), SWDiffuse{128, 255, 0, 0});
            EXPECT_EQ(Rows(8, "........"), canvas.Mask(0x55555555)) << index + slot * 32;
        }
    }
}

} // namespace
} // namespace Vilo::SWTest
