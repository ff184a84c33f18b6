#include "game/modes/icestorm/InfernoEffects.h"

#include "framework/anim/PIEffect.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"

namespace Vilo::inferno {

void SetEmission(PIEffect* effect, float emission) {
    if (effect == nullptr) return;
    for (PILayer& layer : effect->mLayerVector)
        for (PIEmitterInstance& emitter : layer.mEmitterInstanceVector) emitter.mNumberScale = emission;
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
    transform.m[0][0] = transform.m[1][1] = static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
    return transform;
}

float SnowShare() { return gApp != nullptr && gApp->Is3DAccelerated() ? 1.0f : 0.5f; }

} // namespace Vilo::inferno
