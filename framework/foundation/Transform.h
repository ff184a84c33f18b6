#pragma once

#include "framework/foundation/ViloTransform.h"

namespace Vilo {

// The 2D transform images are drawn through. It keeps a translation, a
// rotation or a scale as plain fields for as long as it can, so the drawing
// context can pick a plain, rotated, mirrored or stretched blit; it turns into
// a full matrix (the base class) only when a combination asks for one.
//
// Simple form: Tpost x R(mAngle) x Tpre with a rotation, Tpost x S(scale) with
// a scale, Tpre otherwise. Never both a rotation and a scale; the
// pre-translation is (0, 0) while a scale is held.
class Transform : public ViloTransform2D {
public:
    mutable bool mMatrixStale;
    bool mIsComplex;
    bool mHasRotation;
    bool mHasScale;
    float mPreTransX;
    float mPreTransY;
    float mPostTransX;
    float mPostTransY;
    float mScaleFactorX;
    float mScaleFactorY;
    float mAngle;

    Transform();

    void Reset();
    void Translate(float tx, float ty);
    void RotateRad(float angle);
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);
    // Moves the simple form into the matrix; later steps go to the matrix.
    void MakeComplex();
    // Rebuilds the matrix from the simple fields when it is stale.
    void CalcMatrix() const;
    const ViloTransform2D& GetMatrix() const;
};

} // namespace Vilo
