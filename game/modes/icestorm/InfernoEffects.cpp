/*
 * Small helpers for particle effects, curve tables and drawing scale. The two setters walk every
 * emitter of every layer and accept a null effect. They change emitter data only; the effect moves
 * on when Advance is called.
 */
#include "game/modes/icestorm/InfernoEffects.h"

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIEffectDef.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"

namespace Vilo::inferno {

void SetEmission(PIEffect* effect, float emission) {
    if (effect == nullptr) return;
    for (PILayer& layer : effect->mLayerVector)
        for (PIEmitterInstance& emitter : layer.mEmitterInstanceVector) emitter.mNumberScale = emission;
}

void SetEmitterLine(PIEffect* effect, float halfWidth) {
    if (effect == nullptr) return;
    for (PILayer& layer : effect->mLayerVector)
        for (PIEmitterInstance& emitter : layer.mEmitterInstanceVector) {
            std::vector<PIValue2D>& points = emitter.mEmitterInstanceDef->mPoints;
            // Only a shorter list is resized; points after the second stay as they are.
            if (points.size() < 2) points.resize(2);
            for (size_t i = 0; i < 2; ++i) {
                points[i] = PIValue2D(); // no cached position of the old line
                points[i].mValuePoint2DVector = {PIValuePoint2D{0, TPoint<float>(i == 0 ? -halfWidth : halfWidth, 0)}};
            }
        }
}

void Advance(PIEffect* effect) {
    if (effect != nullptr) effect->Update();
}

float TableAt(int entry, float in) {
    CurvedVal curve;
    boardapp::StartTableCurve(curve, entry);
    return curve.GetOutVal(in);
}

ViloMatrix3 ScreenTransform() {
    ViloMatrix3 transform = IdentityMatrix3();
    // A screen 768 high gives 0.64; the last diagonal entry stays 1, so only x and y are scaled.
    transform.m[0][0] = transform.m[1][1] = static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
    return transform;
}

float SnowShare() { return gApp != nullptr && gApp->Is3DAccelerated() ? 1.0f : 0.5f; }

} // namespace Vilo::inferno
