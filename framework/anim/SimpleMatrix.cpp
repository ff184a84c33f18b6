/*
 * Builds up 2D affine transforms in place, each step changing the translation along with the axes,
 * and exports them as 3x3 matrices.
 */
#include "framework/anim/SimpleMatrix.h"

#include <cmath>

namespace Vilo {


void SimpleMatrix::RotateRad(float r) {
    float cs = std::cos(r), sn = std::sin(r);
    // Keeps the new p aside because q still needs the old one.
    auto turn = [cs, sn](float& p, float& q) {
        float np = p * cs - q * sn;
        q = p * sn + q * cs;
        p = np;
    };
    turn(a, b);
    turn(c, d);
    turn(tx, ty);
}

// Translation scales too: tx 10 scaled by 2 becomes 20.
void SimpleMatrix::Scale(float sx, float sy) {
    a *= sx;
    c *= sx;
    tx *= sx;
    b *= sy;
    d *= sy;
    ty *= sy;
}

// The result is complete before it is assigned, so m may be this matrix.
void SimpleMatrix::Concat(const SimpleMatrix& m) {
    *this = SimpleMatrix(m.a * a + m.c * b, m.b * a + m.d * b, m.a * c + m.c * d, m.b * c + m.d * d,
                         m.a * tx + m.c * ty + m.tx, m.b * tx + m.d * ty + m.ty);
}

ViloMatrix3 SimpleMatrix::ToMatrix3() const {
    ViloMatrix3 m;
    m.m[0][0] = a;
    m.m[1][0] = b;
    m.m[0][1] = c;
    m.m[1][1] = d;
    m.m[0][2] = tx;
    m.m[1][2] = ty;
    m.m[2][0] = 0;
    m.m[2][1] = 0;
    m.m[2][2] = 1;
    return m;
}

} // namespace Vilo
