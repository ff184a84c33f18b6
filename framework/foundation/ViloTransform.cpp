#include "framework/foundation/ViloTransform.h"

#include <cmath>

namespace Vilo {

namespace {

// The identity with its upper-left 2x2 block set to ((c, s), (-s, c)). For
// column vectors (3x3) it turns (1, 0) to (c, -s); for row vectors (4x4) to
// (c, s).
template <typename Matrix>
Matrix RotationZ(float angle) {
    Matrix rotation;
    rotation.LoadIdentity();
    float c = std::cos(angle);
    float s = std::sin(angle);
    rotation.m[0][0] = c;
    rotation.m[0][1] = s;
    rotation.m[1][0] = -s;
    rotation.m[1][1] = c;
    return rotation;
}

// The identity with three elements of one row or diagonal replaced.
ViloMatrix4 Step4(float x, float y, float z, bool translation) {
    ViloMatrix4 step;
    step.LoadIdentity();
    const float values[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (translation)
            step.m[3][i] = values[i];
        else
            step.m[i][i] = values[i];
    }
    return step;
}

} // namespace

void ViloTransform2D::Translate(float tx, float ty) {
    m[0][2] += tx;
    m[1][2] += ty;
}

void ViloTransform2D::RotateRad(float angle) {
    ViloMatrix3 rotation = RotationZ<ViloMatrix3>(angle);
    ViloMatrix3 old = *this;
    Multiply(this, &rotation, &old);
}

void ViloTransform2D::RotateDeg(float degrees) { RotateRad(DegreesToRadians(degrees)); }

void ViloTransform2D::Scale(float sx, float sy) {
    for (int c = 0; c < 3; ++c) {
        m[0][c] *= sx;
        m[1][c] *= sy;
    }
}

void ViloTransform3D::PostMultiply(const ViloMatrix4& step) { ViloMatrix4::operator=(*this * step); }

void ViloTransform3D::Translate(float x, float y, float z) { PostMultiply(Step4(x, y, z, true)); }

void ViloTransform3D::RotateRadZ(float angle) { PostMultiply(RotationZ<ViloMatrix4>(angle)); }

void ViloTransform3D::Scale(float x, float y, float z) { PostMultiply(Step4(x, y, z, false)); }

} // namespace Vilo
