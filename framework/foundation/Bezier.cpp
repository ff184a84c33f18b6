/*
 * Evaluates and measures a path of cubic Bezier segments joined at points, each point with its own
 * time. Init copies the points, the two controls per segment and the times, then measures every
 * segment. Position and velocity first map a time to a segment and a local parameter from 0 to 1,
 * then use that segment's polynomial. Lengths come from splitting a segment until it is nearly
 * straight.
 */
#include "framework/foundation/Bezier.h"

#include <cmath>

namespace Vilo {

namespace {

using Point = Bezier::Point;

// Pieces that do not converge (non-finite coordinates, or coordinates so
// large that float rounding keeps the chord and polygon apart) stop
// subdividing here: 2^12 pieces, a quarter of a pixel on a segment a
// thousand pixels long, measure to well within a pixel.
constexpr int kMaxSubdivideDepth = 12;

Point Lerp(const Point& a, const Point& b, float u) { return a * (1 - u) + b * u; }

// Splits the cubic (p0, c0, c1, p1) at u by de Casteljau's construction.
void Split(const Point (&cubic)[4], float u, Point (&left)[4], Point (&right)[4]) {
    Point q1 = Lerp(cubic[0], cubic[1], u);
    Point r = Lerp(cubic[1], cubic[2], u);
    Point s = Lerp(cubic[2], cubic[3], u);
    Point q2 = Lerp(q1, r, u);
    Point r2 = Lerp(r, s, u);
    Point q3 = Lerp(q2, r2, u);
    left[0] = cubic[0], left[1] = q1, left[2] = q2, left[3] = q3;
    right[0] = q3, right[1] = r2, right[2] = s, right[3] = cubic[3];
}

} // namespace

// Without root the square is returned and the square root saved: for a step of 3 and 4, 25 instead
// of 5.
float Distance(const TPoint<float>& a, const TPoint<float>& b, bool root) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float squared = dx * dx + dy * dy;
    return root ? std::sqrt(squared) : squared;
}

Bezier::Bezier() : mTotalLength(0), mCount(0) {}

Bezier::Bezier(const Bezier& other) : Bezier() { *this = other; }

Bezier& Bezier::operator=(const Bezier& other) {
    // Cleaning first would empty the source when an object is assigned to itself.
    if (this == &other) return *this;
    Clean();
    mCount = other.mCount;
    mTotalLength = other.mTotalLength;
    if (mCount > 0) {
        mTimes = other.mTimes;
        mSegLengths = other.mSegLengths;
        mControls = other.mControls;
        mPoints = other.mPoints;
    }
    return *this;
}

Bezier::~Bezier() = default;

// Refuses an object that already holds a path, so Clean has to come before a second Init. The
// controls array must hold 2 * (count - 1) points, two for each segment in order. The times are
// taken as given; segment lookup relies on them increasing.
bool Bezier::Init(const Point* points, const Point* controls, const float* times, int count) {
    if (mCount != 0 || count < 2 || !points || !controls || !times) return false;
    size_t n = static_cast<size_t>(count);
    mPoints.assign(points, points + n);
    mControls.assign(controls, controls + 2 * (n - 1));
    mTimes.assign(times, times + n);
    // Set before the loop, since SegmentArcLength checks the segment against mCount and reads the
    // copied points and controls.
    mCount = count;
    mSegLengths.resize(n - 1);
    mTotalLength = 0;
    for (int i = 0; i < count - 1; ++i) {
        mSegLengths[static_cast<size_t>(i)] = SegmentArcLength(i, 0, 1);
        mTotalLength += mSegLengths[static_cast<size_t>(i)];
    }
    return true;
}

void Bezier::Clean() {
    mTimes.clear();
    mSegLengths.clear();
    mControls.clear();
    mPoints.clear();
    mCount = 0;
    mTotalLength = 0;
}

// Finds the segment strictly between the first and last times; the ends themselves give false and
// are left to the caller. With times 0, 2, 6 and t = 3 it gives segment 1 and s = (3 - 2) / (6 -
// 2) = 0.25.
bool Bezier::FindSegment(float t, int* segment, float* s) const {
    // The negated comparisons also turn away NaN, which would otherwise never satisfy the search
    // loop and run it past the last time.
    if (mCount < 2 || !(t > mTimes.front()) || !(t < mTimes.back())) return false;
    int i = 0;
    while (!(t < mTimes[static_cast<size_t>(i) + 1])) ++i;
    float t0 = mTimes[static_cast<size_t>(i)];
    *segment = i;
    *s = (t - t0) / (mTimes[static_cast<size_t>(i) + 1] - t0);
    return true;
}

namespace {

// The polynomial form P0 + s (C + s (B + s A)) of segment i.
struct Polynomial {
    // Multiplied out from the Bernstein form, so position and derivative come from the same three
    // vectors.
    Point a, b, c, p0;

    Polynomial(const Point& p0, const Point& c0, const Point& c1, const Point& p1)
        : a(p1 - c1 * 3.0f + c0 * 3.0f - p0), b(c1 * 3.0f - c0 * 6.0f + p0 * 3.0f), c(c0 * 3.0f - p0 * 3.0f),
          p0(p0) {}
};

} // namespace

Point Bezier::Evaluate(float t) const {
    if (mCount < 2) return Point();
    // Times at or beyond the ends hold the end points, which also covers the two times FindSegment
    // rejects.
    if (t <= mTimes.front()) return mPoints.front();
    if (t >= mTimes.back()) return mPoints.back();
    int i;
    float s;
    if (!FindSegment(t, &i, &s)) return Point();  // t is NaN
    size_t k = static_cast<size_t>(i);
    Polynomial poly(mPoints[k], mControls[2 * k], mControls[2 * k + 1], mPoints[k + 1]);
    return poly.p0 + (poly.c + (poly.b + poly.a * s) * s) * s;
}

Point Bezier::Velocity(float t, bool holdEnds) const {
    if (mCount < 2) return Point();
    int i;
    float s;
    if (!FindSegment(t, &i, &s)) {
        if (!holdEnds) return Point();
        return t <= mTimes.front() ? mPoints.front() : mPoints.back();
    }
    size_t k = static_cast<size_t>(i);
    Polynomial poly(mPoints[k], mControls[2 * k], mControls[2 * k + 1], mPoints[k + 1]);
    // The derivative C + 2Bs + 3As² is per unit of s, which runs from 0 to 1 over a segment
    // however long that segment lasts.
    return poly.c + (poly.b * 2.0f + poly.a * (3.0f * s)) * s;
}

float Bezier::SegmentArcLength(int segment, float from, float to) const {
    // An empty or reversed range measures 0, and so does one with a NaN bound.
    if (segment < 0 || segment >= mCount - 1 || !(from < to)) return 0;
    from = std::max(from, 0.0f);
    to = std::min(to, 1.0f);
    size_t k = static_cast<size_t>(segment);
    const Point cubic[4] = {mPoints[k], mControls[2 * k], mControls[2 * k + 1], mPoints[k + 1]};
    Point head[4], tail[4];
    Split(cubic, to, head, tail);
    if (from > 0) {
        // The piece from 0 to `to` is split again at `from`, taken as a
        // parameter of that piece, so exactly [from, to] is measured.
        Point before[4], part[4];
        // The head already ends at `to`, so the parameter has to be rescaled: for 0.25 to 0.5 it
        // is split at 0.5, and the second half is the wanted piece.
        Split(head, from / to, before, part);
        return SubdivideLength(part[0], part[1], part[2], part[3]);
    }
    return SubdivideLength(head[0], head[1], head[2], head[3]);
}

float Bezier::SubdivideLength(const Point& p0, const Point& p1, const Point& p2, const Point& p3) const {
    return SubdivideLength(p0, p1, p2, p3, 0);
}

// The curve is at least as long as its chord and at most as long as its control polygon, so once
// the two nearly agree their mean is a close estimate.
float Bezier::SubdivideLength(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                              int depth) const {
    float chord = Distance(p3, p0, true);
    float polygon = Distance(p1, p0, true) + Distance(p2, p1, true) + Distance(p3, p2, true);
    float gap = chord - polygon;
    // Compares the square, so the sign of the gap doesn't matter; the limit is a gap of about
    // 0.03. A NaN gap fails this test, which leaves the depth to end the recursion.
    if (gap * gap < 0.001f || depth >= kMaxSubdivideDepth) return (chord + polygon) / 2;
    const Point cubic[4] = {p0, p1, p2, p3};
    Point left[4], right[4];
    // Halving keeps the exact shape, so the lengths of the two halves add up to that of the whole.
    Split(cubic, 0.5f, left, right);
    return SubdivideLength(left[0], left[1], left[2], left[3], depth + 1) +
           SubdivideLength(right[0], right[1], right[2], right[3], depth + 1);
}

} // namespace Vilo
