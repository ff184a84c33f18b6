#include <array>
#include <string>
#include <vector>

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
