#pragma once

#include <vector>

#include "framework/foundation/PooledAllocator.h"
#include "game/board/Effect.h"

namespace Vilo {

class Piece;

// One crackling arc around a time-bonus gem: from angle A to angle B along
// the gem's outline (normal) or straight across (wide), with jittering
// offsets at its inner points.
struct ElectroBolt {
    static constexpr int kPoints = 8;

    float mAngleA = 0, mAngleASpeed = 0;
    float mAngleB = 0, mAngleBSpeed = 0;
    bool mWide = false;
    float mOffsets[kPoints] = {};
    float mOffsetSpeeds[kPoints] = {};
    int mCount = 2;

    // Room for 64 records per block; more comes from the heap.
    static SimpleMemPool msPool;
};

// The electric arcs and the number on a Lightning board's time-bonus gem
// (type 21), drawn deferred: the arcs in Draw, the number in Draw2.
class TimeBonusEffect : public Effect {
public:
    static constexpr std::size_t kBlockSize = 2096;

    explicit TimeBonusEffect(Piece* piece);

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    void Update() override;
    void Draw(Graphics* g) override;
    void Draw2(Graphics* g) override;

    std::vector<ElectroBolt, PooledAllocator<ElectroBolt>> mBolts;
    int mGemColor;
    int mBonus;
    CurvedVal mRadiusBlend;
    CurvedVal mRadiusScale;
    int mOutlineFrame = 0;
    bool mUpdated = false;

    static SimpleMemPool msPool;

private:
    // The arc's new bolt, its step, and whether it goes.
    void AddBolt();
    bool StepBolt(ElectroBolt& bolt, float intensity);
    // The scale about the piece's centre while its scale curve is not 1; false when none was pushed.
    bool PushPieceScale(Graphics* g);
    float DrawAlpha();
};
static_assert(FitsEffectBlock<TimeBonusEffect>(TimeBonusEffect::kBlockSize));

} // namespace Vilo
