#pragma once

#include "framework/foundation/ViloVector.h"

namespace Vilo {

// 3x3 float matrix, row by row (m[r][c]), used with column vectors: the 2D
// point (x, y) is the column (x, y, 1) and the translation is m[0][2], m[1][2].
// The default constructor leaves the elements unset.
class ViloMatrix3 {
public:
    float m[3][3];

    void LoadIdentity();

    // (m00 x + m01 y + m02, m10 x + m11 y + m12); the third row is not used.
    ViloVector2 operator*(const ViloVector2& v) const;
    ViloVector3 operator*(const ViloVector3& v) const;
    ViloMatrix3 operator*(const ViloMatrix3& other) const;

    // result = a x b. The result is written while the operands are read, so
    // it must be neither a nor b.
    static void Multiply(ViloMatrix3* result, const ViloMatrix3* a, const ViloMatrix3* b);
};

// 4x4 float matrix, row by row (m[r][c]), used with row vectors: a point is
// the row (x, y, z, 1) multiplied from the left and the translation is the
// fourth row. In memory this is the column-major order OpenGL takes.
// The default constructor leaves the elements unset.
class ViloMatrix4 {
public:
    float m[4][4];

    void LoadIdentity();
    ViloMatrix4 operator*(const ViloMatrix4& other) const;
};

} // namespace Vilo
