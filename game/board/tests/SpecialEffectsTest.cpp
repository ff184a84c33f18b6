#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "framework/anim/KelAnim.h"
#include "game/board/CardGemEffect.h"
#include "game/board/KelAnimEffect.h"
#include "game/board/ParticleEffect.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardTestKit.h"

namespace {

using namespace Vilo;

class SpecialEffectsTest : public gametest::BoardTest {
protected:
    void Steps(EffectsManager& layer, int count) {
        for (int i = 0; i < count; ++i) layer.Update();
    }
    // A card gem with two sparkles; without a loaded sparkle effect the
    // sparkles die at their first update, long before the card gem.
    CardGemEffect* CardGem(EffectsManager& layer) {
        piece = std::make_unique<Piece>(board.get());
        piece->mColor = 2;
        auto* card = new CardGemEffect(piece.get(), 300, 200);
        layer.AddEffect(card);
        card->AddGem(piece.get());
        card->AddGem(piece.get());
        return card;
    }
    std::unique_ptr<Piece> piece;
};

TEST_F(SpecialEffectsTest, ACardGemsSparklesWaitForItWhenTheyDieFirst) {
    EffectsManager layer(nullptr, false);
    CardGemEffect* card = CardGem(layer);
    ASSERT_EQ(layer.mEffectLists[Effect::TYPE_PARTICLE_EFFECT].size(), 2u);
    Steps(layer, 60); // the sparkles died and their list was collected twice
    EXPECT_TRUE(card->mGems[0].mSparkle->mDead);
    EXPECT_EQ(layer.mEffectLists[Effect::TYPE_PARTICLE_EFFECT].size(), 2u);
    EXPECT_FALSE(card->mDead);
    Steps(layer, 300); // entry 174 ends: the card gem goes, then its sparkles
    EXPECT_TRUE(layer.IsEmpty());
    EXPECT_EQ(Effect::msPool.GetInUse(), 0u);
}

TEST_F(SpecialEffectsTest, ClearingOrDestroyingTheLayerFreesHeldAndHoldersInEitherOrder) {
    for (bool sparklesFirst : {true, false}) {
        auto layer = std::make_unique<EffectsManager>(nullptr, false);
        CardGemEffect* card = CardGem(*layer);
        if (sparklesFirst) {
            // Move the card gem behind its sparkles in the clearing order.
            auto& selfDrawn = layer->mEffectLists[Effect::TYPE_SELF_DRAWN];
            selfDrawn.erase(std::find(selfDrawn.begin(), selfDrawn.end(), card));
            layer->mEffectLists[Effect::TYPE_ANIMATION].push_back(card);
            layer->Clear();
        } else {
            layer.reset();
        }
        EXPECT_EQ(Effect::msPool.GetInUse(), 0u) << sparklesFirst;
    }
}

TEST_F(SpecialEffectsTest, ParticleEffectsWithoutAnEffectDieAndTintNothing) {
    EffectsManager layer(nullptr, false);
    auto* particles = new ParticleEffect(nullptr);
    layer.AddEffect(particles);
    EXPECT_EQ(particles->mType, Effect::TYPE_PARTICLE_EFFECT);
    EXPECT_FALSE(particles->SetEmitterTint(0, 0, Color(255, 0, 0)));
    Steps(layer, 1);
    EXPECT_TRUE(particles->mDead);
}

TEST_F(SpecialEffectsTest, AnimationsAreDrawnAtWholeScales) {
    KelAnim anim(0, nullptr);
    for (auto [scale, drawn] : {std::pair(1.9f, 1.0f), std::pair(0.5f, 0.0f), std::pair(2.2f, 2.0f)}) {
        KelAnimEffect effect(&anim);
        effect.mScale = scale;
        effect.Update();
        EXPECT_EQ(effect.mKelAnim->mTransform.m[0][0], drawn) << scale;
    }
}

} // namespace
