#pragma once

#include <cstddef>
#include <vector>

namespace Vilo {

// A piecewise cubic Hermite spline through points with given slopes. The
// pieces are built lazily on the first evaluation after a Rebuild.
class ViloMathHermite {
public:
    struct SPoint {
        float x;
        float y;
        float slope;

        SPoint(float x, float y, float slope) : x(x), y(y), slope(slope) {}
    };

    struct SPiece {
        float coeffs[4];
    };

    // The spline at x: the first piece whose end lies beyond x (inputs before
    // the first point extrapolate the first piece), else the last point's y.
    // 0 when fewer than two points exist.
    float Evaluate(float x);
    void Rebuild() { built = false; }
    // One piece per neighbouring pair of points; false with fewer than two.
    bool BuildCurve();
    // The Newton form over the doubled nodes x0, x0, x1, x1.
    void CreatePiece(const SPoint* p, SPiece* piece);
    float EvaluatePiece(float x, const SPoint* p, const SPiece* piece) const;

    std::vector<SPoint> points;
    std::vector<SPiece> pieces;
    bool built = false;
};

} // namespace Vilo
