#pragma once

#include <string>

#include "game/board/Effect.h"

namespace Vilo {

class KelAnim;

// A vector animation in an effects layer (type 23): a duplicate of the given
// animation, placed at the effect's position or at its bound piece.
class KelAnimEffect : public Effect {
public:
    explicit KelAnimEffect(KelAnim* anim);
    ~KelAnimEffect() override;

    void Update() override;
    void Draw(Graphics* g) override;
    virtual void Play();
    virtual void Play(const std::string& label);

    KelAnim* mKelAnim; // owned
    bool mDoubleStep = true;
    bool mUpdatedOnce = false;
};
static_assert(FitsEffectBlock<KelAnimEffect>(Effect::kBlockSize));

} // namespace Vilo
