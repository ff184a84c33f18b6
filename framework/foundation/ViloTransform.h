#pragma once

#include "framework/foundation/ViloMatrix.h"

namespace Vilo {

// A 2D affine transform on a 3x3 matrix. Every operation applies its step
// after what the transform already does: p maps to Step(Old(p)).
class ViloTransform2D : public ViloMatrix3 {
public:
    ViloTransform2D() { LoadIdentity(); }
    // Identity when loadIdentity is true; the elements are left unset otherwise.
    explicit ViloTransform2D(bool loadIdentity) {
        if (loadIdentity) LoadIdentity();
    }
    ViloTransform2D(const ViloMatrix3& matrix) : ViloMatrix3(matrix) {}
    ViloTransform2D& operator=(const ViloMatrix3& matrix) {
        ViloMatrix3::operator=(matrix);
        return *this;
    }

    void Translate(float tx, float ty);
    // M := R x M with R = ((cos a, sin a, 0), (-sin a, cos a, 0), (0, 0, 1)):
    // with y pointing down, a positive angle turns counter-clockwise on screen.
    void RotateRad(float angle);
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);
};

// A 3D transform on a 4x4 matrix for row vectors. Every operation
// post-multiplies (M := M x Step), so again the new step applies last.
class ViloTransform3D : public ViloMatrix4 {
public:
    ViloTransform3D() { LoadIdentity(); }
    ViloTransform3D& operator=(const ViloMatrix4& matrix) {
        ViloMatrix4::operator=(matrix);
        return *this;
    }

    void Translate(float x, float y, float z);
    // Maps (1, 0) to (cos a, sin a): the opposite sense of ViloTransform2D.
    void RotateRadZ(float angle);
    void Scale(float x, float y, float z);

private:
    void PostMultiply(const ViloMatrix4& step);
};

// The degrees-to-radians conversion both 2D transforms use, in single precision.
inline float DegreesToRadians(float degrees) { return 3.1415927f * degrees / 180; }

} // namespace Vilo
