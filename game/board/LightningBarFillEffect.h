#pragma once

#include "game/board/Effect.h"

namespace Vilo {

// The bolt that runs into the Lightning board's time bar when its game ends
// (type 1): 8 points from the board to the bar's end, rebuilt every third
// board update, alive for 84 updates and fading over the last eighth.
class LightningBarFillEffect : public Effect {
public:
    static constexpr std::size_t kBlockSize = 1256;

    LightningBarFillEffect();

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    void Update() override;
    void Draw(Graphics* g) override;

    float mProgress = 0;
    float mPoints[8][4] = {}; // each point's two edge points: x1, y1, x2, y2 (board units)
    bool mBuilt = false;

    static SimpleMemPool msPool;
};
static_assert(FitsEffectBlock<LightningBarFillEffect>(LightningBarFillEffect::kBlockSize));

} // namespace Vilo
