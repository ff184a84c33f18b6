#pragma once

#include <vector>

#include "framework/foundation/Point.h"

namespace Vilo {

// A piecewise cubic Bezier path through timed points; segment i runs from
// point i to point i + 1 with control points 2i and 2i + 1.
class Bezier {
public:
    using Point = TPoint<float>;

    Bezier();
    Bezier(const Bezier& other);
    Bezier& operator=(const Bezier& other);
    ~Bezier();

    // Copies count points, 2 * (count - 1) control points and count
    // ascending times and measures the segments. False, changing nothing,
    // when the path is not empty, count < 2 or an array is missing.
    bool Init(const Point* points, const Point* controls, const float* times, int count);
    void Clean();
    bool IsInitialized() const { return mCount > 0; }

    // The position at time t; the end points outside the time range.
    Point Evaluate(float t) const;
    // The derivative at time t with respect to the segment's own parameter.
    // Outside the time range: (0, 0), or the end point when holdEnds is set.
    Point Velocity(float t, bool holdEnds) const;
    // The arc length of the part of a segment between two of its parameters.
    float SegmentArcLength(int segment, float from, float to) const;
    // The arc length of one cubic Bezier piece.
    float SubdivideLength(const Point& p0, const Point& p1, const Point& p2, const Point& p3) const;

    float GetTotalLength() const { return mTotalLength; }
    // The arc length of a segment; 0 for a segment the path does not have.
    float GetSegmentLength(int segment) const {
        return segment >= 0 && segment < mCount - 1 ? mSegLengths[static_cast<size_t>(segment)] : 0;
    }

private:
    // The segment holding t (times[i] <= t < times[i + 1]) and its local
    // parameter; false at or outside the ends of the time range.
    bool FindSegment(float t, int* segment, float* s) const;
    float SubdivideLength(const Point& p0, const Point& p1, const Point& p2, const Point& p3, int depth) const;

    std::vector<float> mTimes;
    std::vector<float> mSegLengths;
    float mTotalLength;
    int mCount;
    std::vector<Point> mControls;
    std::vector<Point> mPoints;
};

// The squared distance of two points, or the distance when root is set.
float Distance(const TPoint<float>& a, const TPoint<float>& b, bool root);

} // namespace Vilo
