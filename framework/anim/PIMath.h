#pragma once

#include <climits>
#include <cmath>

#include "framework/anim/PIEffectDef.h"
#include "framework/foundation/MTRand.h"
#include "framework/foundation/Point.h"

// Arithmetic helpers shared by the particle system's update, drawing and
// state code. Values computed from effect and state files can be anything a
// float holds, so every conversion to int here is defined for all of them.
namespace Vilo::PIMath {

// v truncated towards zero and held in the int range; NaN gives 0.
inline int SaturateInt(double v) {
    if (!(v == v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

// The age step of a life of n update steps: 2^31 / n held in the int range;
// a life of no steps (or no number) gives the largest step.
inline int AgeStepFor(double n) {
    double step = 2147483648.0 / n;
    return step == step ? SaturateInt(step) : INT_MAX;
}

// Entry of the life value table for an age (0 at birth, 32 at the end).
inline int LifeEntryIndex(int age) { return age > 0 ? age / 67108863 : 0; }

// A draw of rand in [-1, 1): (Next() mod 20,000,000) / 10^7 - 1.
inline float RandFloat(MTRand& rand) { return float(double(rand.Next() % 20000000) / 1e7 - 1.0); }

// The texture of a particle type, or null for an index the effect lacks.
inline PITexture* TextureOf(const PIEffectDef* def, const PIParticleDef* type) {
    if (def == nullptr || type == nullptr || type->mTextureIdx < 0 ||
        size_t(type->mTextureIdx) >= def->mTextureVector.size())
        return nullptr;
    return def->mTextureVector[size_t(type->mTextureIdx)].get();
}

// The cel count of a particle type's texture; 0 without one.
inline int CelCount(const PIEffectDef* def, const PIParticleDef* type) {
    PITexture* texture = TextureOf(def, type);
    return texture != nullptr ? texture->mNumCels : 0;
}

// frame modulo cels, never negative; cels of 0 or less leave frame as it is.
inline int CelModulo(int frame, int cels) {
    if (cels <= 0) return frame;
    int r = frame % cels;
    return r < 0 ? r + cels : r;
}

// A value a free emitter's type supplies inside its own group and the placed
// emitter supplies elsewhere: curve e of the emitter type or curve d of the
// placed emitter, at t.
inline float PickValue(bool fromEmitterType, PIEmitter* emitter, int e, PIEmitterInstanceDef* def, int d, float t) {
    return fromEmitterType ? emitter->mValues[e].GetValueAt(t) : def->mValues[d].GetValueAt(t);
}

// (x, y) turned by degrees the way ViloTransform2D::RotateDeg turns it.
inline TPoint<float> RotateDeg(const TPoint<float>& p, float degrees) {
    float a = 3.1415927f * degrees / 180;
    float c = std::cos(a), s = std::sin(a);
    return TPoint<float>(p.x * c + p.y * s, -p.x * s + p.y * c);
}

} // namespace Vilo::PIMath
