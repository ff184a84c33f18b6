#include "framework/foundation/ViloMatrix.h"

namespace Vilo {

namespace {

template <int N>
void LoadIdentityOf(float (&m)[N][N]) {
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

template <int N>
void MultiplyInto(float (&out)[N][N], const float (&a)[N][N], const float (&b)[N][N]) {
    for (int r = 0; r < N; ++r) {
        for (int c = 0; c < N; ++c) {
            float sum = 0;
            for (int k = 0; k < N; ++k) sum += a[r][k] * b[k][c];
            out[r][c] = sum;
        }
    }
}

} // namespace

void ViloMatrix3::LoadIdentity() { LoadIdentityOf(m); }

ViloVector2 ViloMatrix3::operator*(const ViloVector2& v) const {
    return ViloVector2(m[0][0] * v.x + m[0][1] * v.y + m[0][2], m[1][0] * v.x + m[1][1] * v.y + m[1][2]);
}

ViloVector3 ViloMatrix3::operator*(const ViloVector3& v) const {
    return ViloVector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                       m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                       m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

ViloMatrix3 ViloMatrix3::operator*(const ViloMatrix3& other) const {
    ViloMatrix3 result;
    Multiply(&result, this, &other);
    return result;
}

void ViloMatrix3::Multiply(ViloMatrix3* result, const ViloMatrix3* a, const ViloMatrix3* b) {
    MultiplyInto(result->m, a->m, b->m);
}

void ViloMatrix4::LoadIdentity() { LoadIdentityOf(m); }

ViloMatrix4 ViloMatrix4::operator*(const ViloMatrix4& other) const {
    ViloMatrix4 result;
    MultiplyInto(result.m, m, other.m);
    return result;
}

} // namespace Vilo
