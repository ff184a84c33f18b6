#pragma once

#include "framework/foundation/Point.h"
#include "framework/foundation/ViloMatrix.h"

namespace Vilo {

// A 2x3 affine matrix mapping (x, y) to (a x + c y + tx, b x + d y + ty).
// Every operation appends its step: it applies after what the matrix does.
class SimpleMatrix {
public:
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    SimpleMatrix() = default;
    SimpleMatrix(float a, float b, float c, float d, float tx, float ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    void Identity() { *this = SimpleMatrix(); }
    // Maps (x, y) to (x cos r - y sin r, x sin r + y cos r) after the matrix.
    void RotateRad(float r);
    void Translate(float x, float y) {
        tx += x;
        ty += y;
    }
    void Scale(float sx, float sy);
    TPoint<float> TransformPoint(const TPoint<float>& p) const {
        return TPoint<float>(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
    }
    // This matrix, then m.
    void Concat(const SimpleMatrix& m);
    // The same transform as a 3x3 matrix for column vectors.
    ViloMatrix3 ToMatrix3() const;
};

} // namespace Vilo
