#pragma once

#include "game/board/Effect.h"

namespace Vilo {

class ButterflyBoard;
class ParticleEffect;
class Piece;

// A freed butterfly flying off the board along its path curves (type 1),
// easing in, flapping, with a particle trail in the board's upper layer that
// it holds until it lets go.
class ButterflyEffect : public Effect {
public:
    ButterflyEffect(Piece* piece, ButterflyBoard* board, bool special);
    ~ButterflyEffect() override;

    void Update() override;
    void Draw(Graphics* g) override;

    CurvedVal mPathX;
    CurvedVal mPathY;
    ParticleEffect* mTrail = nullptr; // held, not owned
    int mGemColor;
    float mFlapPhase = 0;
    float mApproach = 0;
    ButterflyBoard* mBoard;
    bool mSpecial;
};
static_assert(FitsEffectBlock<ButterflyEffect>(Effect::kBlockSize));

} // namespace Vilo
