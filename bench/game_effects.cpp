// One frame of board effects: about 2,000 live effects of mixed types (smoke,
// sparks, shards, steam trails, sprites) in two layers, each layer stepped
// once and drawn, against the same sprites drawn by a plain loop of
// DrawImageMatrix calls with matrices and colours computed beforehand, in the
// same run, onto the same 1024 x 768 memory image through the software
// rasteriser. Items per second are effects per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "framework/foundation/ViloMatrix.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWTri.h"
#include "game/app/Res.h"
#include "game/board/Effect.h"

namespace {

using namespace Vilo;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kEffects = 2000;
constexpr int kTypes[] = {Effect::TYPE_SPRITE, Effect::TYPE_SMOKE, Effect::TYPE_SPARK, Effect::TYPE_SHARD,
                          Effect::TYPE_STEAM_TRAIL};

// The images the effect types draw: 16 x 16 sprites, eight cels for shards.
struct Images {
    std::vector<std::unique_ptr<MemoryImage>> owned;
    Image* Make(int cols) {
        auto image = std::make_unique<MemoryImage>();
        image->Create(16 * cols, 16);
        for (int i = 0; i < 16 * cols * 16; ++i) image->GetBits()[i] = 0x80FFC080u;
        image->mCelCols = cols;
        owned.push_back(std::move(image));
        return owned.back().get();
    }
    Images() {
        SWTri_AddAllDrawTriFuncs();
        IMAGE_SMOKE = Make(1);
        IMAGE_FX_STEAM = Make(1);
        IMAGE_GEM_FRUIT_SPARK = Make(1);
        IMAGE_SM_SHARDS = Make(8);
    }
    ~Images() { IMAGE_SMOKE = IMAGE_FX_STEAM = IMAGE_GEM_FRUIT_SPARK = IMAGE_SM_SHARDS = nullptr; }
};

// A still effect of the type at a scattered place, alive for good.
void Fill(EffectsManager& layer, int first, int count, Image* sprite) {
    for (int i = first; i < first + count; ++i) {
        Effect* effect = layer.AllocEffect(kTypes[i % 5]);
        effect->mX = static_cast<float>((i * 37) % (kWidth - 32) + 16);
        effect->mY = static_cast<float>((i * 91 / 7) % (kHeight - 32) + 16);
        effect->mDX = effect->mDY = effect->mGravity = 0;
        effect->mDAlpha = effect->mDScale = 0;
        effect->mValue[1] = 0; // a steam trail's fade step
        effect->mAlpha = 0.8f;
        effect->mScale = 0.45f;
        if (effect->mType == Effect::TYPE_SPRITE) effect->mImage = sprite;
        layer.AddEffect(effect);
    }
}

void BM_EffectLayers(benchmark::State& state) {
    Images images;
    Image* sprite = images.Make(1);
    MemoryImage screen;
    screen.Create(kWidth, kHeight);
    Graphics g(&screen);
    EffectsManager lower(nullptr, false), upper(nullptr, true);
    Fill(lower, 0, kEffects / 2, sprite);
    Fill(upper, kEffects / 2, kEffects / 2, sprite);
    for (auto _ : state) {
        lower.Update();
        upper.Update();
        lower.Draw(&g);
        upper.Draw(&g);
        benchmark::DoNotOptimize(screen.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * kEffects);
}
BENCHMARK(BM_EffectLayers)->Unit(benchmark::kMillisecond);

// The reference: the same sprites, matrices and colours computed once.
void BM_PlainMatrixLoop(benchmark::State& state) {
    Images images;
    Image* sprite = images.Make(1);
    MemoryImage screen;
    screen.Create(kWidth, kHeight);
    Graphics g(&screen);
    struct Draw {
        Image* image;
        ViloMatrix3 matrix;
        TRect<int> source;
        float x, y;
        Color color;
        int mode;
    };
    std::vector<Draw> draws;
    for (int i = 0; i < kEffects; ++i) {
        const int type = kTypes[i % 5];
        Image* image = type == Effect::TYPE_SPRITE ? sprite
                       : type == Effect::TYPE_SMOKE ? IMAGE_SMOKE
                       : type == Effect::TYPE_SPARK ? IMAGE_GEM_FRUIT_SPARK
                       : type == Effect::TYPE_SHARD ? IMAGE_SM_SHARDS
                                                    : IMAGE_FX_STEAM;
        const float angle = static_cast<float>(i) * 0.1f;
        ViloMatrix3 matrix;
        matrix.LoadIdentity();
        matrix.m[0][0] = std::cos(angle) * 0.45f;
        matrix.m[0][1] = std::sin(angle) * 0.45f;
        matrix.m[1][0] = -std::sin(angle) * 0.45f;
        matrix.m[1][1] = std::cos(angle) * 0.45f;
        draws.push_back({image, matrix, image->GetCelRect(0), static_cast<float>((i * 37) % (kWidth - 32) + 16),
                         static_cast<float>((i * 91 / 7) % (kHeight - 32) + 16), Color(255, 255, 255, 204),
                         type == Effect::TYPE_SPARK ? DRAW_MODE_ADDITIVE : DRAW_MODE_NORMAL});
    }
    for (auto _ : state) {
        for (const Draw& draw : draws) {
            g.SetColorizeImages(true);
            g.SetColor(draw.color);
            g.SetDrawMode(draw.mode);
            g.DrawImageMatrix(draw.image, draw.matrix, draw.source, draw.x, draw.y);
        }
        benchmark::DoNotOptimize(screen.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * kEffects);
}
BENCHMARK(BM_PlainMatrixLoop)->Unit(benchmark::kMillisecond);

} // namespace
