#include "framework/foundation/Transform.h"

namespace Vilo {

Transform::Transform() : ViloTransform2D(false) { Reset(); }

void Transform::Reset() {
    mMatrixStale = true;
    mIsComplex = false;
    mHasRotation = false;
    mHasScale = false;
    mPreTransX = mPreTransY = 0;
    mPostTransX = mPostTransY = 0;
    mScaleFactorX = mScaleFactorY = 1;
    mAngle = 0;
}

void Transform::Translate(float tx, float ty) {
    if (mIsComplex) {
        ViloTransform2D::Translate(tx, ty);
        return;
    }
    mMatrixStale = true;
    if (mHasRotation || mHasScale) {
        mPostTransX += tx;
        mPostTransY += ty;
    } else {
        mPreTransX += tx;
        mPreTransY += ty;
    }
}

void Transform::RotateRad(float angle) {
    if (mHasScale) MakeComplex();
    if (mIsComplex) {
        ViloTransform2D::RotateRad(angle);
        return;
    }
    // The post-translation stays outermost: Tpost x R(old + a) x Tpre.
    mMatrixStale = true;
    mHasRotation = true;
    mAngle += angle;
}

void Transform::RotateDeg(float degrees) { RotateRad(DegreesToRadians(degrees)); }

void Transform::Scale(float sx, float sy) {
    bool staysSimple = !mIsComplex && !mHasRotation && mPreTransX == 0 && mPreTransY == 0 &&
                       (sx >= 0 || mScaleFactorX * sx == -1) && sy >= 0 &&
                       ((mPostTransX == 0 && mPostTransY == 0) || sx == sy);
    if (!staysSimple) {
        MakeComplex();
        ViloTransform2D::Scale(sx, sy);
        return;
    }
    mMatrixStale = true;
    mHasScale = true;
    mScaleFactorX *= sx;
    mPostTransX *= sx;
    mScaleFactorY *= sy;
    mPostTransY *= sy;
}

void Transform::MakeComplex() {
    if (mIsComplex) return;
    mIsComplex = true;
    CalcMatrix();
}

void Transform::CalcMatrix() const {
    if (!mMatrixStale) return;
    mMatrixStale = false;
    // The matrix is a cache of the simple fields; a Transform is never
    // defined const, so rebuilding it through a const call is safe.
    auto& matrix = const_cast<Transform&>(*this);
    matrix.LoadIdentity();
    matrix.m[0][2] = mPreTransX;
    matrix.m[1][2] = mPreTransY;
    if (mHasScale) {
        matrix.m[0][0] = mScaleFactorX;
        matrix.m[1][1] = mScaleFactorY;
    } else if (mHasRotation) {
        matrix.ViloTransform2D::RotateRad(mAngle);
    }
    if (mPostTransX != 0 || mPostTransY != 0) matrix.ViloTransform2D::Translate(mPostTransX, mPostTransY);
}

const ViloTransform2D& Transform::GetMatrix() const {
    CalcMatrix();
    return *this;
}

} // namespace Vilo
