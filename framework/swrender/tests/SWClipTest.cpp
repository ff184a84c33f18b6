/*
 * Checks the fixed-point floor and the clipper on small triangles whose crossings can be worked
 * out by hand. A clip pass reads a list of vertex pointers ended by null and writes another:
 * vertices that stay are passed on by pointer, and crossings become new records in the vertex
 * reservoir. The tests of single passes empty the reservoir first, while clipShape, which applies
 * all four edges, starts it afresh itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "framework/swrender/SWClip.h"
#include "framework/swrender/SWFixed.h"

namespace Vilo::SWRaster {
namespace {

using SWHelper::XYZStruct;

// Negative values tell a floor from a cut towards zero: -1 must go down to -0x10000, not up to 0.
// INT_MIN is already a whole number in 16.16 and must come back without overflow.
TEST(FixedFloor, IsTheTrueFloorForEverySign) {
    const struct {
        int32_t in, out;
    } cases[] = {
        {0x18000, 0x10000},   {0x10000, 0x10000},   {0xFFFF, 0},        {0, 0}, {-1, -0x10000}, {-0x8000, -0x10000},
        {-0x10000, -0x10000}, {-0x18000, -0x20000}, {INT_MIN, INT_MIN},
    };
    for (auto c : cases) EXPECT_EQ(c.out, FixedFloor(c.in)) << c.in;
}

// u and v are the position divided by 8, which floats hold exactly here, so a crossing's u can be
// checked from its x.
XYZStruct Point(float x, float y, uint32_t argb = 0) { return XYZStruct{x, y, x / 8, y / 8, int32_t(argb)}; }

TEST(ClipPass, VerticesOnTheEdgeStayAndCrossingsGetNewVertices) {
    EmptyVertexReservoir();
    // A is outside x = 0, B inside and C on the edge. A to B crosses halfway at (0, 0), so the
    // crossing comes first, then B, C and the crossing of C to A: four vertices, two of them at
    // the same point.
    XYZStruct a = Point(-2, 0), b = Point(2, 0), c = Point(0, 4);
    XYZStruct* in[] = {&a, &b, &c, nullptr};
    XYZStruct* out[64];
    ASSERT_EQ(4u, leClip(in, out, 0.0f));
    EXPECT_EQ(nullptr, out[4]);
    EXPECT_EQ(&VertexReservoir()[0], out[0]);
    EXPECT_FLOAT_EQ(0.0f, out[0]->x);
    EXPECT_FLOAT_EQ(0.0f, out[0]->y);
    EXPECT_FLOAT_EQ(0.0f, out[0]->u);
    EXPECT_EQ(&b, out[1]);
    EXPECT_EQ(&c, out[2]);
    // The side from C to A starts on the edge: its crossing is a copy of C.
    EXPECT_EQ(&VertexReservoir()[1], out[3]);
    EXPECT_FLOAT_EQ(c.x, out[3]->x);
    EXPECT_FLOAT_EQ(c.y, out[3]->y);
    EXPECT_EQ(2u, VertexReservoirUsed());
}

TEST(ClipPass, InsideTrianglePassesUnchangedAndOutsideOneVanishes) {
    EmptyVertexReservoir();
    XYZStruct a = Point(1, 1), b = Point(5, 1), c = Point(1, 5);
    XYZStruct* in[] = {&a, &b, &c, nullptr};
    XYZStruct* out[64];
    for (auto pass : {leClip, reClip, teClip, beClip}) {
        float edge = (pass == leClip || pass == teClip) ? 0.0f : 10.0f;
        ASSERT_EQ(3u, pass(in, out, edge));
        EXPECT_EQ(&a, out[0]);
        EXPECT_EQ(&b, out[1]);
        EXPECT_EQ(&c, out[2]);
    }
    EXPECT_EQ(0u, VertexReservoirUsed());
    // A stale pointer is put in first, so the null found there must have been written by the pass
    // that kept nothing.
    out[0] = &a;
    EXPECT_EQ(0u, leClip(in, out, 6.0f));
    EXPECT_EQ(nullptr, out[0]);
}

TEST(ClipPass, EachPassCutsAtItsOwnEdge) {
    using Pass = unsigned (*)(XYZStruct**, XYZStruct**, float);
    const struct {
        const char* name;
        Pass pass;
        float edge;
        XYZStruct outside;
        bool vertical; // the edge is a column (x = edge)
    } cases[] = {
        {"left", leClip, 0.0f, Point(-0.5f, 2), true},
        {"right", reClip, 100.0f, Point(100.5f, 2), true},
        {"top", teClip, 0.0f, Point(2, -0.5f), false},
        {"bottom", beClip, 100.0f, Point(2, 100.5f), false},
    };
    for (auto c : cases) {
        EmptyVertexReservoir();
        // Two corners on or inside the edge stay; the third is cut off.
        XYZStruct onEdge = c.vertical ? Point(c.edge, 50) : Point(50, c.edge);
        XYZStruct inside = Point(50, 50);
        XYZStruct outside = c.outside;
        XYZStruct* in[] = {&onEdge, &inside, &outside, nullptr};
        XYZStruct* out[64];
        ASSERT_EQ(4u, c.pass(in, out, c.edge)) << c.name;
        EXPECT_EQ(&onEdge, out[0]) << c.name;
        EXPECT_EQ(&inside, out[1]) << c.name;
        // The third corner is replaced by two crossings, one on the side that leads to it and one
        // on the side that leaves it. The second falls on onEdge itself, yet still takes a new
        // record.
        for (int i : {2, 3}) EXPECT_NEAR(c.edge, c.vertical ? out[i]->x : out[i]->y, 1e-4) << c.name << i;
        EXPECT_EQ(2u, VertexReservoirUsed()) << c.name;
    }
}

TEST(ClipIntersection, ColourChannelsAreInterpolatedAndTruncated) {
    // At edge 3, three quarters of the way from the outside point at x = 0 to the inside one at 4,
    // alpha is 255 * 3 / 4 = 191 (0xBF) and blue 50 * 3 / 4 = 37 (0x25), both truncated.
    struct Case {
        float edge;
        uint32_t inside, outside, expected;
    } cases[] = {
        {2.0f, 0xFFFFFFFF, 0x00000000, 0x7F7F7F7F},
        {2.0f, 0x00000000, 0xFFFFFFFF, 0x7F7F7F7F},
        {3.0f, 0xFFC86432, 0x00000000, 0xBF964B25},
    };
    for (const Case& c : cases) {
        XYZStruct inside = Point(4, 0, c.inside), outside = Point(0, 0, c.outside), result{};
        lClip(result, inside, outside, c.edge);
        // The colour field is compared as 64 bits, so the expected value goes through int32_t to
        // gain the same sign extension when its alpha is 128 or more.
        EXPECT_EQ(int64_t(int32_t(c.expected)), result.color) << std::hex << c.expected;
        EXPECT_FLOAT_EQ(c.edge, result.x);
        EXPECT_FLOAT_EQ(c.edge / 8, result.u);
    }
}

TEST(ClipShape, CornerBeyondTwoEdgesGivesFiveVertices) {
    // Right and bottom edge at 10 cut off A. What is left is B, C, about (10, 9.14), the corner
    // (10, 10) and about (9.14, 10).
    XYZStruct a = Point(12, 12), b = Point(2, 5), c = Point(5, 2);
    XYZStruct* triangle[] = {&a, &b, &c};
    XYZStruct* out[64];
    ASSERT_EQ(5u, clipShape(out, triangle, 0, 10, 0, 10));
    for (int i = 0; i < 5; ++i) {
        EXPECT_LE(out[i]->x, 10.0001f);
        EXPECT_LE(out[i]->y, 10.0001f);
    }
    EXPECT_EQ(nullptr, out[5]);
    // Each triangle's clip starts again at the reservoir's first record.
    XYZStruct d = Point(-4, 1), e = Point(4, 1), f = Point(4, 4);
    XYZStruct* second[] = {&d, &e, &f};
    // Reusing the first record overwrites the crossings of the triangle before, so its vertices
    // have to be used before the next clipShape call.
    ASSERT_EQ(4u, clipShape(out, second, 0, 10, 0, 10));
    EXPECT_EQ(&VertexReservoir()[0], out[0]);
    EXPECT_EQ(0u, clipShape(out, second, 5, 10, 0, 10));
}

} // namespace
} // namespace Vilo::SWRaster
