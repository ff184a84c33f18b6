/*
 * Supplies the affine arithmetic for placing objects, along with label lookup and name storage for
 * a loaded definition. The transforms are plain values: composing or blending returns a new one
 * and leaves both operands unchanged.
 */
#include "framework/anim/KelAnimDef.h"

#include "framework/anim/SimpleMatrix.h"

#include "framework/foundation/Common.h"
#include "framework/foundation/ViloMatrix.h"

namespace Vilo {

// The matrix's bottom row is not read; it stays 0, 0, 1.
KATransform::KATransform(const ViloMatrix3& matrix)
    : m00(matrix.m[0][0]), m01(matrix.m[0][1]), m02(matrix.m[0][2]), m10(matrix.m[1][0]), m11(matrix.m[1][1]),
      m12(matrix.m[1][2]) {}

KATransform KATransform::Translation(float x, float y) {
    KATransform t;
    t.m02 = x;
    t.m12 = y;
    return t;
}

KATransform KATransform::TransformSrc(const KATransform& b) const {
    KATransform r;
    r.m00 = m00 * b.m00 + m01 * b.m10;
    r.m01 = m00 * b.m01 + m01 * b.m11;
    r.m10 = m10 * b.m00 + m11 * b.m10;
    r.m11 = m10 * b.m01 + m11 * b.m11;
    r.m02 = m00 * b.m02 + m01 * b.m12 + m02;
    r.m12 = m10 * b.m02 + m11 * b.m12 + m12;
    return r;
}

KATransform KATransform::InterpolateTo(const KATransform& other, float t) const {
    // Blending is linear per coefficient, not by angle: halfway between no rotation and a half
    // turn, m00 and m11 are both 0 and the object collapses to a point.
    auto mix = [t](float a, float b) { return a * (1 - t) + b * t; };
    KATransform r;
    r.m00 = mix(m00, other.m00);
    r.m01 = mix(m01, other.m01);
    r.m02 = mix(m02, other.m02);
    r.m10 = mix(m10, other.m10);
    r.m11 = mix(m11, other.m11);
    r.m12 = mix(m12, other.m12);
    return r;
}

void KATransform::Apply(float x, float y, float* outX, float* outY) const {
    *outX = m00 * x + m01 * y + m02;
    *outY = m10 * x + m11 * y + m12;
}

// SimpleMatrix is given the coefficients column by column, not row by row.
ViloMatrix3 KATransform::ToMatrix() const { return SimpleMatrix(m00, m10, m01, m11, m02, m12).ToMatrix3(); }

int KASpriteDef::GetLabelFrame(const std::string& label) const {
    // Finds only keys stored in upper case.
    auto it = mLabels.find(StringToUpper(label));
    return it == mLabels.end() ? -1 : it->second;
}

const char* KelAnimDef::StoreName(const std::string& name) {
    // A list never moves its elements, so pointers returned earlier stay valid as names are added;
    // a growing vector would break them.
    mNameStore.push_back(name);
    return mNameStore.back().c_str();
}

} // namespace Vilo
