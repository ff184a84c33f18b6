#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/Effect.h"
#include "game/board/tests/BoardTestKit.h"
#include "framework/swrender/SWTri.h"

namespace {

using namespace Vilo;
using gametest::Argb;

// A self-drawing effect that counts its updates and draws.
class CountingEffect : public Effect {
public:
    CountingEffect() : Effect(TYPE_SELF_DRAWN) { mDAlpha = 0; }
    void Update() override {
        Effect::Update();
        ++updates;
    }
    void Draw(Graphics*) override { ++draws; }
    int updates = 0;
    int draws = 0;
};
static_assert(FitsEffectBlock<CountingEffect>(Effect::kBlockSize));

class EffectsTest : public gametest::BoardTest {
protected:
    EffectsManager& Layer() { return *board->mPostFXManager; }
    Effect* Add(int type, EffectsManager& layer) {
        Effect* effect = layer.AllocEffect(type);
        layer.AddEffect(effect);
        return effect;
    }
    void Steps(EffectsManager& layer, int count) {
        for (int i = 0; i < count; ++i) layer.Update();
    }
    static std::size_t Count(const EffectsManager& layer, int type) { return layer.mEffectLists[type].size(); }
};

TEST_F(EffectsTest, SteamExplosionAddsItsFourGroups) {
    Layer().AddSteamExplosion(600, 600, Color(255, 0, 0));
    EXPECT_EQ(Count(Layer(), Effect::TYPE_STEAM_TRAIL), 30u);
    EXPECT_EQ(Count(Layer(), Effect::TYPE_DRIP), 30u);
    EXPECT_EQ(Count(Layer(), Effect::TYPE_STEAM_PUFF), 6u);
    EXPECT_EQ(Count(Layer(), Effect::TYPE_SHARD), 50u);
    EXPECT_EQ(Layer().GetEffects().size(), 116u);
    for (Effect* shard : Layer().mEffectLists[Effect::TYPE_SHARD]) EXPECT_EQ(shard->mColor, Color(255, 0, 0));
    // The burst plays out and is collected, puffs leaving their trails behind.
    Steps(Layer(), 1000);
    EXPECT_TRUE(Layer().IsEmpty());
}

TEST_F(EffectsTest, ADeadEffectStaysInItsListUndrawnUntilItsCollectionStep) {
    Steps(Layer(), 5); // n = 5
    Effect* ember = Add(Effect::TYPE_EMBER, Layer());
    ember->mDAlpha = 0;
    auto* counting = new CountingEffect;
    Layer().AddEffect(counting);
    Steps(Layer(), 1); // n = 6
    ember->mDead = counting->mDead = true;
    MemoryImage screen;
    screen.Create(64, 64);
    Graphics g(&screen);
    for (int n = 7; n < 29; ++n) {
        Layer().Update();
        Layer().Draw(&g);
        if (n == 25) {
            EXPECT_EQ(Count(Layer(), Effect::TYPE_SELF_DRAWN), 0u); // list 1 collected at n mod 24 = 1
            counting = nullptr;
        }
        if (counting != nullptr) {
            EXPECT_EQ(counting->draws, 0);
        }
        EXPECT_EQ(Count(Layer(), Effect::TYPE_EMBER), n < 29 ? 1u : 0u) << n;
    }
    EXPECT_FALSE(Layer().IsEmpty());
    Layer().Update(); // n = 29: 29 mod 24 = 5
    EXPECT_TRUE(Layer().IsEmpty());
}

TEST_F(EffectsTest, DeadEffectsAreStillUpdatedUntilCollected) {
    auto* counting = new CountingEffect;
    Layer().AddEffect(counting);
    counting->mDead = true;
    Steps(Layer(), 1); // n = 1: list 1 collected before it is walked
    EXPECT_EQ(Count(Layer(), Effect::TYPE_SELF_DRAWN), 0u);
    counting = new CountingEffect;
    Layer().AddEffect(counting);
    counting->mDead = true;
    Steps(Layer(), 3);
    EXPECT_EQ(counting->updates, 3);
}

TEST_F(EffectsTest, EverythingFreezesWhileThePiecesAreFullyHidden) {
    Effect* shard = Add(Effect::TYPE_SHARD, Layer());
    shard->mDX = 2;
    shard->mDead = false;
    board->mPauseFade = 1.0f;
    const float x = shard->mX, alpha = shard->mAlpha;
    const int frame = shard->mFrame;
    Steps(Layer(), 30);
    EXPECT_EQ(shard->mX, x);
    EXPECT_EQ(shard->mAlpha, alpha);
    EXPECT_EQ(shard->mFrame, frame);
    EXPECT_EQ(Layer().mUpdateCnt, 0);
    board->mPauseFade = 0.5f;
    Steps(Layer(), 1);
    EXPECT_NE(shard->mX, x);
}

// The type rules, each case one effect stepped n times.
TEST_F(EffectsTest, TypeRules) {
    EffectsManager layer(nullptr, false);
    {   // A shard's frame advances on even steps only; it dies by its alpha.
        Effect* shard = Add(Effect::TYPE_SHARD, layer);
        shard->mFrame = 0;
        shard->mDAlpha = -0.3f;
        Steps(layer, 3);
        EXPECT_EQ(shard->mFrame, 1);
        EXPECT_FALSE(shard->mDead);
        Steps(layer, 1);
        EXPECT_EQ(shard->mFrame, 2);
        EXPECT_TRUE(shard->mDead);
    }
    {   // A sparkle of interval 5 advances on multiples of 5 and dies at frame 14.
        EffectsManager sparkles(nullptr, false);
        Effect* sparkle = Add(Effect::TYPE_SPARKLE, sparkles);
        sparkle->mUpdateDiv = 5;
        sparkle->mDAlpha = 0;
        Steps(sparkles, 69);
        EXPECT_EQ(sparkle->mFrame, 13);
        EXPECT_FALSE(sparkle->mDead);
        Steps(sparkles, 1);
        EXPECT_TRUE(sparkle->mDead);
    }
    {   // A steam puff below scale 0.1 loses its alpha and dies in that step.
        EffectsManager puffs(nullptr, false);
        Effect* puff = Add(Effect::TYPE_STEAM_PUFF, puffs);
        puff->mScale = 0.15f;
        puff->mDScale = -0.1f;
        Steps(puffs, 1);
        EXPECT_EQ(puff->mAlpha, 0.0f);
        EXPECT_TRUE(puff->mDead);
    }
    {   // Hue cycling on every step with interval 0, every second step with interval 2.
        EffectsManager sprites(nullptr, false);
        Effect* every = Add(Effect::TYPE_SPRITE, sprites);
        Effect* second = Add(Effect::TYPE_SPRITE, sprites);
        for (Effect* sprite : {every, second}) {
            sprite->mIsCyclingHue = true;
            sprite->mDAlpha = 0;
            sprite->mDAngle = 0.1f;
        }
        every->mUpdateDiv = 0;
        second->mUpdateDiv = 2;
        Steps(sprites, 4);
        EXPECT_EQ(every->mHue, 32);
        EXPECT_EQ(second->mHue, 16);
        EXPECT_FLOAT_EQ(second->mAngle, 0.2f);
    }
    {   // Alpha past its maximum: dies without the bounce flag, turns back with it.
        EffectsManager fades(nullptr, false);
        Effect* dies = Add(Effect::TYPE_SPRITE, fades);
        Effect* bounces = Add(Effect::TYPE_SPRITE, fades);
        for (Effect* effect : {dies, bounces}) {
            effect->mAlpha = 0.95f;
            effect->mDAlpha = 0.1f;
        }
        bounces->mFlags = Effect::FLAG_ALPHA_BOUNCE;
        Steps(fades, 1);
        EXPECT_TRUE(dies->mDead);
        EXPECT_FALSE(bounces->mDead);
        EXPECT_EQ(bounces->mAlpha, 1.0f);
        EXPECT_FLOAT_EQ(bounces->mDAlpha, -0.1f);
    }
    {   // A type changed after AddEffect keeps the effect in its list.
        EffectsManager retyped(nullptr, false);
        Effect* ember = Add(Effect::TYPE_EMBER, retyped);
        ember->mType = Effect::TYPE_EMBER_NORMAL;
        EXPECT_EQ(Count(retyped, Effect::TYPE_EMBER), 1u);
        EXPECT_EQ(Count(retyped, Effect::TYPE_EMBER_NORMAL), 0u);
    }
}

TEST_F(EffectsTest, TwentyThousandLiveEffectsAllocateAndFree) {
    EffectsManager layer(nullptr, false);
    for (int i = 0; i < 20000; ++i) Add(Effect::TYPE_INVISIBLE, layer)->mDAlpha = 0;
    EXPECT_EQ(Count(layer, Effect::TYPE_INVISIBLE), 20000u);
    EXPECT_EQ(Effect::msPool.GetInUse(), Effect::kPoolCount); // the rest came from the heap
    layer.Clear();
    EXPECT_EQ(Effect::msPool.GetInUse(), 0u);
}

TEST_F(EffectsTest, TypesOutsideTheListsAreRefused) {
    EffectsManager layer(nullptr, false);
    for (int type : {-1, 24, 1000}) {
        Effect* effect = layer.AllocEffect(0);
        effect->mType = type;
        layer.AddEffect(effect); // freed, never indexed
    }
    EXPECT_TRUE(layer.IsEmpty());
    EXPECT_EQ(Effect::msPool.GetInUse(), 0u);
}

// An effect held by another (a trail, sparkles) outlives its layer's
// collection and clearing until its holder lets go, in either order.
TEST_F(EffectsTest, HeldEffectsAreFreedByWhicheverSideLetsGoLast) {
    auto lower = std::make_unique<EffectsManager>(nullptr, false);
    Effect* held = Add(Effect::TYPE_SPRITE, *lower);
    held->AddRef();
    held->mDead = true;
    Steps(*lower, 48); // two collections of list 0
    EXPECT_EQ(Count(*lower, Effect::TYPE_SPRITE), 1u);
    held->Release();
    Steps(*lower, 24);
    EXPECT_TRUE(lower->IsEmpty());

    held = Add(Effect::TYPE_SPRITE, *lower);
    held->AddRef();
    lower.reset(); // the layer goes first: the effect waits for its holder
    EXPECT_EQ(Effect::msPool.GetInUse(), 1u);
    EXPECT_TRUE(held->mDead);
    held->Release();
    EXPECT_EQ(Effect::msPool.GetInUse(), 0u);
}

class EffectPixelsTest : public EffectsTest {
protected:
    EffectPixelsTest() {
        SWTri_AddAllDrawTriFuncs(); // the memory image's rasteriser draws the transformed sprites
        BindImage(IMAGE_GEM_FRUIT_SPARK, widgettest::SolidImage(8, 8, Argb(255, 255, 255, 255)));
        screen.Create(128, 128);
    }
    // The green level at the spark's centre after drawing the layer on grey.
    int DrawSpark(EffectsManager& layer) {
        std::fill(screen.GetBits(), screen.GetBits() + 128 * 128, Argb(40, 40, 40));
        Effect* spark = Add(Effect::TYPE_SPARK, layer);
        spark->mX = spark->mY = 64 * 1200.0f / static_cast<float>(app->mArtRes);
        spark->mScale = 2;
        Graphics g(&screen);
        layer.Draw(&g);
        layer.Clear();
        return static_cast<int>(screen.GetBits()[64 * 128 + 64] >> 8 & 0xFF);
    }
    MemoryImage screen;
};

TEST_F(EffectPixelsTest, SparksBrightenAndLayerAndBoardAlphaScaleThem) {
    EffectsManager plain(nullptr, false);
    EXPECT_GE(DrawSpark(plain), 250); // additive white over grey
    plain.mAlpha = 0;
    EXPECT_EQ(DrawSpark(plain), 40);

    // A board alpha of 0.5 draws as a layer alpha of 0.5 does.
    plain.mAlpha = 0.5f;
    const int halfLayer = DrawSpark(plain);
    board->mBoardAlpha.SetConstant(0.5f);
    const int halfBoard = DrawSpark(Layer());
    EXPECT_EQ(halfBoard, halfLayer);
    EXPECT_GT(halfBoard, 80);
    EXPECT_LT(halfBoard, 200);
    EXPECT_EQ(Layer().mAlpha, 1.0f); // the stored layer alpha is left alone
}

} // namespace
