#pragma once

#include <vector>

#include "game/board/Effect.h"

namespace Vilo {

class ParticleEffect;
class Piece;

// Raze flying from the board into a poker card (type 1), each with a sparkle
// in the same layer that the effect holds until it lets go.
class CardGemEffect : public Effect {
public:
    struct Gem {
        float mX = 0, mY = 0, mDX = 0, mDY = 0;
        ParticleEffect* mSparkle = nullptr; // held, not owned
    };

    CardGemEffect(Piece* piece, int targetX, int targetY);
    ~CardGemEffect() override;

    void AddGem(Piece* piece);
    void Update() override;
    void Draw(Graphics* g) override;

    int mTargetX;
    int mTargetY;
    int mGemColor;
    std::vector<Gem> mGems;
};
static_assert(FitsEffectBlock<CardGemEffect>(Effect::kBlockSize));

} // namespace Vilo
