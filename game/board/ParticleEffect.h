#pragma once

#include <string>

#include "game/board/Effect.h"

namespace Vilo {

class PIEffect;
class PILayer;

// A particle effect in an effects layer (type 22): a duplicate of the given
// particle effect, placed at the effect's position or at its bound piece.
class ParticleEffect : public Effect {
public:
    explicit ParticleEffect(PIEffect* effect);
    ~ParticleEffect() override;

    void Update() override;
    void Draw(Graphics* g) override;

    // Ends emission so that the particles already out finish.
    void Stop();
    void SetEmitAfterTimeline(bool emit);
    // The colour of one emitter of one layer; false when either is missing.
    bool SetEmitterTint(int layer, int emitter, const Color& color);
    PILayer* GetLayer(int index);
    PILayer* GetLayer(const std::string& name);
    // Places the particle effect by the effect's position, scale and angle.
    void SetPIEffectTransform();

    PIEffect* mPIEffect; // owned
    bool mResetPending = true;
    bool mWholeTransform = false;
};
static_assert(FitsEffectBlock<ParticleEffect>(Effect::kBlockSize));

} // namespace Vilo
