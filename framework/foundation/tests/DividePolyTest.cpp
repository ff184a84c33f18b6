/*
 * Checks DividePoly by properties of its output: the number of triangles, their total area and,
 * for a quad, which diagonal was cut. Shapes are passed in both point orders, since either must
 * work. The last test covers the refusals and what each leaves in the count.
 */
#include "framework/foundation/DividePoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <vector>

using Vilo::DividePoly;
using Point = Vilo::TPoint<float>;
using Triangle = Point[3];

namespace {

// Half the cross product of two edges. The absolute value drops the orientation, so a wrongly
// placed triangle adds to a sum instead of cancelling out: (0,0), (2,0), (2,2) gives |2*2 - 2*0| /
// 2 = 2.
float Area(const Triangle& t) {
    return std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2;
}

bool Same(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

bool HasCorner(const Triangle& t, const Point& p) { return Same(t[0], p) || Same(t[1], p) || Same(t[2], p); }

} // namespace

TEST(DividePolyTest, ConvexQuadCutsAlongShorterDiagonal) {
    // A kite: diagonal (0,0)-(10,0) is longer than (5,-2)-(5,2).
    std::vector<Point> quad = {{0, 0}, {5, -2}, {10, 0}, {5, 2}};
    for (bool reversed : {false, true}) {
        std::vector<Point> pts = quad;
        if (reversed) std::reverse(pts.begin(), pts.end());
        Triangle tris[2];
        // Starts at an impossible value, so the check below proves that the call set it.
        int count = -1;
        ASSERT_TRUE(DividePoly(pts.data(), 4, tris, 2, &count));
        EXPECT_EQ(count, 2);
        // Both triangles hold the short diagonal's ends.
        for (const Triangle& t : tris) {
            EXPECT_TRUE(HasCorner(t, {5, -2}));
            EXPECT_TRUE(HasCorner(t, {5, 2}));
        }
        // Half the product of the diagonals: 10 * 4 / 2.
        EXPECT_FLOAT_EQ(Area(tris[0]) + Area(tris[1]), 20);
    }
}

TEST(DividePolyTest, ConcavePolygonKeepsArea) {
    // An L shape of area 3, both senses.
    std::vector<Point> shape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (bool reversed : {false, true}) {
        std::vector<Point> pts = shape;
        if (reversed) std::reverse(pts.begin(), pts.end());
        Triangle tris[4];
        int count = 0;
        ASSERT_TRUE(DividePoly(pts.data(), 6, tris, 4, &count));
        // Six points give 6 - 2 = 4 triangles, exactly the room provided.
        ASSERT_EQ(count, 4);
        float area = 0;
        for (const Triangle& t : tris) area += Area(t);
        EXPECT_FLOAT_EQ(area, 3);
    }
}

TEST(DividePolyTest, CollinearPointGivesZeroAreaTriangle) {
    // (1,0) lies in the middle of the bottom edge, and the three points on that edge are the only
    // ones here in a straight line. They form the one flat triangle, and the other two cover the
    // square of area 4.
    Point square[] = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
    Triangle tris[3];
    int count = 0;
    ASSERT_TRUE(DividePoly(square, 5, tris, 3, &count));
    EXPECT_EQ(count, 3);
    int flat = 0;
    float area = 0;
    for (const Triangle& t : tris) {
        flat += Area(t) == 0;
        area += Area(t);
    }
    EXPECT_EQ(flat, 1);
    EXPECT_FLOAT_EQ(area, 4);
}

TEST(DividePolyTest, Failures) {
    std::vector<Point> many(101);
    for (int i = 0; i < 101; ++i) many[i] = Point(std::cos(i * 0.0622f), std::sin(i * 0.0622f));
    // 101 points would need 99 triangles, so there is room enough here and the refusal is due to
    // the number of points.
    Triangle tris[100];
    int count = 7;
    EXPECT_FALSE(DividePoly(many.data(), 101, tris, 100, &count));
    EXPECT_EQ(count, 7);  // refused before anything is touched

    // Room for two of the four triangles of a hexagon.
    Point hexagon[6];
    for (int i = 0; i < 6; ++i) hexagon[i] = Point(std::cos(i * 1.0472f), std::sin(i * 1.0472f));
    EXPECT_FALSE(DividePoly(hexagon, 6, tris, 2, &count));
    // On running out of room the count tells how many triangles were written, although the call
    // returns false.
    EXPECT_EQ(count, 2);

    // Fewer than three points cannot be triangulated.
    EXPECT_FALSE(DividePoly(hexagon, 2, tris, 10, &count));
    // Here the count is set to 0, while the refusal of 101 points left the old 7 in place.
    EXPECT_EQ(count, 0);

    // A polygon crossing itself runs out of ears after one triangle.
    Point crossing[] = {{2, 1}, {3, 4}, {2, 0}, {2, 4}, {3, 3}, {0, 3}};
    EXPECT_FALSE(DividePoly(crossing, 6, tris, 10, &count));
    EXPECT_EQ(count, 1);
}
