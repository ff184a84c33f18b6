#include "framework/foundation/Bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Vilo::Bezier;
using Point = Vilo::TPoint<float>;

namespace {

void ExpectPoint(const Point& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
}

Bezier StraightPath() {
    const Point points[] = {{0, 0}, {10, 0}};
    const Point controls[] = {{0, 0}, {10, 0}};
    const float times[] = {0, 1};
    Bezier path;
    EXPECT_TRUE(path.Init(points, controls, times, 2));
    return path;
}

} // namespace

TEST(BezierTest, StraightSegment) {
    Bezier path = StraightPath();
    ExpectPoint(path.Evaluate(0.5f), 5, 0);
    ExpectPoint(path.Evaluate(-1), 0, 0);
    ExpectPoint(path.Evaluate(2), 10, 0);
    EXPECT_NEAR(path.GetSegmentLength(0), 10, 1e-3f);
    EXPECT_NEAR(path.GetTotalLength(), 10, 1e-3f);
    ExpectPoint(path.Velocity(2, false), 0, 0);
    ExpectPoint(path.Velocity(2, true), 10, 0);
    ExpectPoint(path.Velocity(-1, true), 0, 0);
    // d/ds of 10 (3 s^2 - 2 s^3) at s = 0.5 is 15.
    ExpectPoint(path.Velocity(0.5f, false), 15, 0);
    EXPECT_NEAR(path.SegmentArcLength(0, 0, 0.5f), 5, 1e-3f);
    EXPECT_NEAR(path.SegmentArcLength(0, 0.5f, 1), 5, 1e-3f);
    EXPECT_EQ(path.SegmentArcLength(0, 0.7f, 0.2f), 0);
}

TEST(BezierTest, CurvedSegmentsAndTimes) {
    // A quarter circle approximation from (1, 0) to (0, 1), then a straight
    // piece taking twice as long.
    const float k = 0.5522847f;
    const Point points[] = {{1, 0}, {0, 1}, {0, 3}};
    const Point controls[] = {{1, k}, {k, 1}, {0, 1}, {0, 3}};
    const float times[] = {0, 1, 3};
    Bezier path;
    ASSERT_TRUE(path.Init(points, controls, times, 3));
    EXPECT_NEAR(path.GetSegmentLength(0), 3.14159f / 2, 2e-3f);
    EXPECT_NEAR(path.GetTotalLength(), 3.14159f / 2 + 2, 2e-3f);
    ExpectPoint(path.Evaluate(0.5f), 0.7071068f, 0.7071068f);
    ExpectPoint(path.Evaluate(1), 0, 1);  // the joint belongs to the second segment
    ExpectPoint(path.Evaluate(2), 0, 2);  // halfway through the straight piece
    ExpectPoint(path.Velocity(2, false), 0, 3);
}

TEST(BezierTest, InitRulesAndCopies) {
    const Point points[] = {{0, 0}, {1, 1}};
    const Point controls[] = {{0, 0}, {1, 1}};
    const float times[] = {0, 1};
    Bezier path;
    EXPECT_FALSE(path.Init(points, controls, times, 1));
    EXPECT_FALSE(path.Init(nullptr, controls, times, 2));
    EXPECT_FALSE(path.IsInitialized());
    ASSERT_TRUE(path.Init(points, controls, times, 2));
    EXPECT_FALSE(path.Init(points, controls, times, 2));

    Bezier copy(path);
    path.Clean();
    EXPECT_FALSE(path.IsInitialized());
    ExpectPoint(path.Evaluate(0.5f), 0, 0);
    EXPECT_TRUE(copy.IsInitialized());
    ExpectPoint(copy.Evaluate(0.5f), 0.5f, 0.5f);

    copy = path;  // an empty path empties the target
    EXPECT_FALSE(copy.IsInitialized());
    copy.Clean();
    EXPECT_TRUE(copy.Init(points, controls, times, 2));
    copy = copy;
    EXPECT_TRUE(copy.IsInitialized());
}

TEST(BezierTest, NonFiniteCoordinatesEndMeasuring) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Point points[] = {{0, 0}, {inf, 1}};
    const Point controls[] = {{nan, 0}, {1, 1}};
    const float times[] = {0, 1};
    Bezier path;
    EXPECT_TRUE(path.Init(points, controls, times, 2));  // returns, however long the measure
    EXPECT_TRUE(std::isnan(path.GetTotalLength()) || std::isinf(path.GetTotalLength()));
    EXPECT_EQ(Vilo::Distance(Point(0, 0), Point(3, 4), false), 25);
    EXPECT_EQ(Vilo::Distance(Point(0, 0), Point(3, 4), true), 5);
}

// Far from the origin the pieces of a curve never meet the length test
// (float rounding keeps chord and polygon apart): the depth limit still
// measures it as at the origin.
TEST(BezierTest, CurveFarFromTheOriginMeasuresAsAtTheOrigin) {
    auto length = [](float offset) {
        const Point points[] = {{offset, offset}, {offset + 1000, offset + 1000}};
        const Point controls[] = {{offset + 552, offset}, {offset + 1000, offset + 448}};
        const float times[] = {0, 1};
        Bezier path;
        EXPECT_TRUE(path.Init(points, controls, times, 2));
        return path.GetTotalLength();
    };
    const float atOrigin = length(0);
    EXPECT_NEAR(atOrigin, 1571, 2) << "a quarter circle of radius 1000";
    EXPECT_NEAR(length(1e6f), atOrigin, 1);
}
