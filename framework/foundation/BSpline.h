#pragma once

#include <cstddef>
#include <vector>

namespace Vilo {

// A spline through points given in order: each coordinate is a cubic (or
// linear) function of a parameter that advances by 1 from point to point,
// with zero slope at both ends in the cubic form.
class BSpline {
public:
    BSpline() = default;
    explicit BSpline(size_t reserve);

    void AddPoint(float x, float y);
    // Works out the coefficients of both coordinates from the points added.
    void CalculateSpline(bool linear);

    // The coordinate at parameter u, clamped to 0 .. (number of points - 1).
    float GetXPoint(float u) const { return GetCoordinate(u, mXs, mXCoeffs); }
    float GetYPoint(float u) const { return GetCoordinate(u, mYs, mYCoeffs); }

    // a t^3 + b t^2 + c t + d of the segment holding u; 0 without segments.
    float GetPoint(float u, const std::vector<float>& coeffs) const;
    void CalcArcLengths();
    void CalculateSplinePrv(const std::vector<float>& values, std::vector<float>& coeffs);
    void CalculateSplinePrvLinear(const std::vector<float>& values, std::vector<float>& coeffs);

    const std::vector<float>& GetArcLengths() const { return mArcLengths; }

private:
    // As GetPoint; a spline of one point gives that point's coordinate.
    float GetCoordinate(float u, const std::vector<float>& values, const std::vector<float>& coeffs) const;

    std::vector<float> mXs;
    std::vector<float> mYs;
    std::vector<float> mArcLengths;
    std::vector<float> mXCoeffs;
    std::vector<float> mYCoeffs;
};

} // namespace Vilo
