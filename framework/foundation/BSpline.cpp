/*
 * Fits a curve through points by treating x and y as two independent functions of one parameter
 * that grows by 1 per point. Adding points only stores them; CalculateSpline then turns each
 * coordinate into four coefficients per segment, and the getters evaluate those. Points added
 * later have no effect on the curve until it is calculated again.
 */
#include "framework/foundation/BSpline.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/EquationSystem.h"

namespace Vilo {

BSpline::BSpline(size_t reserve) {
    if (reserve > 0) {
        mXs.reserve(reserve);
        mYs.reserve(reserve);
    }
}

void BSpline::AddPoint(float x, float y) {
    mXs.push_back(x);
    mYs.push_back(y);
}

void BSpline::CalculateSpline(bool linear) {
    CalcArcLengths();
    if (linear) {
        CalculateSplinePrvLinear(mXs, mXCoeffs);
        CalculateSplinePrvLinear(mYs, mYCoeffs);
    } else {
        CalculateSplinePrv(mXs, mXCoeffs);
        CalculateSplinePrv(mYs, mYCoeffs);
    }
    CalcArcLengths();
}

// Measures the straight distance between neighbouring points, not the length along the curve; n
// points give n - 1 entries.
void BSpline::CalcArcLengths() {
    mArcLengths.clear();
    for (size_t i = 1; i < mXs.size(); ++i) mArcLengths.push_back(std::hypot(mXs[i] - mXs[i - 1], mYs[i] - mYs[i - 1]));
}

// Solves for all segments at once. One starting equation, three per segment and one per inner
// joint make 4 * segments, as many as the unknowns: three points give 1 + 6 + 1 = 8. With fewer
// than two values the coefficients stay as they were.
void BSpline::CalculateSplinePrv(const std::vector<float>& values, std::vector<float>& coeffs) {
    if (values.size() < 2) return;
    int segments = static_cast<int>(values.size()) - 1;
    // Unknowns a_i, b_i, c_i, d_i of segment i at columns 4i .. 4i + 3.
    EquationSystem system(4 * segments);
    system.SetCoefficient(2, 1);  // c_0 = 0: the curve starts flat
    system.NextEquation();
    for (int i = 0; i < segments; ++i) {
        int a = 4 * i, b = a + 1, c = a + 2, d = a + 3;
        float from = values[static_cast<size_t>(i)];
        float to = values[static_cast<size_t>(i) + 1];
        system.SetCoefficient(d, 1);  // starts at its point
        system.SetConstantTerm(from);
        system.NextEquation();
        // At t = 1 the cubic is a + b + c + d, and d is already the starting value, so a + b + c
        // must cover the difference.
        system.SetCoefficient(a, 1);  // ends at the next point
        system.SetCoefficient(b, 1);
        system.SetCoefficient(c, 1);
        system.SetConstantTerm(to - from);
        system.NextEquation();
        system.SetCoefficient(a, 3);  // equal slopes at the joint; flat at the end
        system.SetCoefficient(b, 2);
        system.SetCoefficient(c, 1);
        // The next segment's slope at t = 0 is its c, four columns on. The last segment has no
        // successor, which leaves its end slope equal to zero.
        if (i < segments - 1) system.SetCoefficient(c + 4, -1);
        system.NextEquation();
        // The second derivative 6a + 2b at t = 1 must match the next segment's 2b at t = 0.
        if (i < segments - 1) {  // equal curvature at the joint
            system.SetCoefficient(a, 6);
            system.SetCoefficient(b, 2);
            system.SetCoefficient(b + 4, -2);
            system.NextEquation();
        }
    }
    system.Solve();
    coeffs = system.GetSolution();
}

void BSpline::CalculateSplinePrvLinear(const std::vector<float>& values, std::vector<float>& coeffs) {
    if (values.size() < 2) return;
    coeffs.clear();
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        // A line is a cubic without its upper terms, so GetPoint serves both forms: going from 2
        // to 5 stores 0, 0, 3, 2.
        coeffs.insert(coeffs.end(), {0.0f, 0.0f, values[i + 1] - values[i], values[i]});
    }
}

float BSpline::GetPoint(float u, const std::vector<float>& coeffs) const {
    // The segments are those of the coefficients, which may lag behind
    // points added since the last CalculateSpline.
    int segments = static_cast<int>(std::min(coeffs.size() / 4, mXs.size() > 0 ? mXs.size() - 1 : 0));
    if (segments == 0) return 0;
    float fi = std::floor(u);
    int i;
    if (!(fi >= 0)) {  // below the range, or NaN
        i = 0;
        u = 0;
    } else if (fi >= static_cast<float>(segments)) {
        // The end of the curve belongs to the last segment at t = 1, not to a segment past the
        // coefficients. With two segments, u = 2 or 7 gives i = 1 and t = 1.
        i = segments - 1;
        u = static_cast<float>(segments);
    } else {
        i = static_cast<int>(fi);
    }
    float t = u - static_cast<float>(i);
    const float* k = &coeffs[4 * static_cast<size_t>(i)];
    return ((k[0] * t + k[1]) * t + k[2]) * t + k[3];
}

float BSpline::GetCoordinate(float u, const std::vector<float>& values, const std::vector<float>& coeffs) const {
    // One point makes no segment, and GetPoint would answer 0.
    if (values.size() == 1) return values[0];
    return GetPoint(u, coeffs);
}

} // namespace Vilo
