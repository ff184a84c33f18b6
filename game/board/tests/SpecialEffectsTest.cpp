#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"

#include "framework/anim/KelAnim.h"
#include "game/board/ButterflyEffect.h"
#include "game/board/CardGemEffect.h"
#include "game/board/KelAnimEffect.h"
#include "game/board/LightningBarFillEffect.h"
#include "game/board/ParticleEffect.h"
#include "game/board/TimeBonusEffect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/modes/butterflies/ButterflyBoard.h"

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

TEST_F(SpecialEffectsTest, ButterfliesCountThemselvesFlyOffAndLetGoOfTheirTrails) {
    auto butterflies = std::make_unique<ButterflyBoard>();
    auto piece = std::make_unique<Piece>(butterflies.get());
    piece->mColor = 4;
    EffectsManager& upper = *butterflies->mPostFXManager;
    auto* special = new ButterflyEffect(piece.get(), butterflies.get(), true);
    auto* freed = new ButterflyEffect(piece.get(), butterflies.get(), false);
    piece.reset(); // the butterflies keep no hold on their piece
    upper.AddEffect(special);
    upper.AddEffect(freed);
    EXPECT_EQ(butterflies->mButterflyCount, 1); // the special one is not counted
    EXPECT_EQ(upper.mEffectLists[Effect::TYPE_PARTICLE_EFFECT].size(), 2u);
    freed->mX = 1950;
    Steps(upper, 1); // off the board: its release burst, and it dies
    EXPECT_TRUE(freed->mDead);
    EXPECT_EQ(upper.mEffectLists[Effect::TYPE_PARTICLE_EFFECT].size(), 3u);
    Steps(upper, 24); // collected: the count falls
    EXPECT_EQ(butterflies->mButterflyCount, 0);
    butterflies.reset(); // the layers go with the board, the held trail last or first
    EXPECT_EQ(Effect::msPool.GetInUse(), 0u);
}

TEST_F(SpecialEffectsTest, TheBarFillBoltComesFromItsOwnPoolAndLives84Updates) {
    EffectsManager layer(board.get(), true);
    auto* bolt = new LightningBarFillEffect;
    layer.AddEffect(bolt);
    EXPECT_EQ(LightningBarFillEffect::msPool.GetInUse(), 1u);
    EXPECT_EQ(Effect::msPool.GetInUse(), 0u);
    Steps(layer, 1);
    EXPECT_FLOAT_EQ(bolt->mPoints[0][0], static_cast<float>(SPEEDBOARD_TIME_LIGHTNING_START_X));
    Steps(layer, 82);
    EXPECT_FALSE(bolt->mDead);
    Steps(layer, 1);
    EXPECT_TRUE(bolt->mDead);
    layer.Clear();
    EXPECT_EQ(LightningBarFillEffect::msPool.GetInUse(), 0u);
}

} // namespace
namespace {

class TimeBonusTest : public SpecialEffectsTest {
protected:
    TimeBonusTest() {
        // Digit cels side by side: cel 0 red, cel 1 green, cel 2 blue.
        auto digits = gametest::CelImage(30, 10, 3, 1, gametest::Argb(255, 0, 0));
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 30; ++x)
                digits->GetBits()[y * 30 + x] = x < 20 ? gametest::Argb(0, 255, 0) : gametest::Argb(0, 0, 255);
        BindImage(IMAGE_LIGHTNING_GEMNUMS_GREEN, std::move(digits));
    }
    // The digit cel a marker of the bonus shows, by its colour.
    uint32_t ShownDigit(int bonus) {
        piece = std::make_unique<Piece>(board.get());
        piece->mColor = 2;
        piece->mCounter = bonus;
        piece->mFlags = Piece::TIME_GEM;
        EffectsManager layer(nullptr, false);
        auto* marker = new TimeBonusEffect(piece.get());
        layer.AddEffect(marker);
        layer.Update();
        MemoryImage screen;
        screen.Create(app->mWidth, app->mHeight);
        Graphics g(&screen);
        marker->Draw2(&g);
        const int x = static_cast<int>(piece->GetScreenX() * static_cast<float>(app->mArtRes) / 1200) -
                      SPEEDBOARD_GEMNUMS_OFFSET;
        const int y = static_cast<int>(piece->GetScreenY() * static_cast<float>(app->mArtRes) / 1200) -
                      SPEEDBOARD_GEMNUMS_OFFSET;
        const uint32_t pixel = screen.GetBits()[(y + 2) * app->mWidth + x + 2];
        layer.Clear();
        // The blend may round a full channel down by one: the strong channels.
        uint32_t strong = 0;
        for (int shift : {16, 8, 0}) strong |= (pixel >> shift & 0xFF) > 200 ? 0xFFu << shift : 0u;
        return strong;
    }
};

TEST_F(TimeBonusTest, TheBonusPicksItsDigitCel) {
    EXPECT_EQ(ShownDigit(5), 0xFF0000u);
    EXPECT_EQ(ShownDigit(10), 0x00FF00u);
}

TEST_F(TimeBonusTest, MarkersComeFromTheirPoolKeepTheirArcsAndEndWithTheirGem) {
    piece = std::make_unique<Piece>(board.get());
    piece->mCounter = 1; // intensity 0: one arc is kept, ending at random
    piece->mFlags = Piece::TIME_GEM;
    EffectsManager layer(nullptr, false);
    auto* marker = new TimeBonusEffect(piece.get());
    EXPECT_EQ(TimeBonusEffect::msPool.GetInUse(), 1u);
    layer.AddEffect(marker);
    int withArc = 0;
    for (int step = 0; step < 50; ++step) {
        layer.Update();
        EXPECT_LE(marker->mBolts.size(), 1u); // no chance arcs at intensity 0
        withArc += marker->mBolts.size() == 1u;
    }
    EXPECT_GT(withArc, 25); // a lost arc comes back at the next update
    piece->mFlags = 0; // the gem is gone: the marker ends once its arcs have
    for (int step = 0; step < 2000 && !marker->mDead; ++step) layer.Update();
    EXPECT_TRUE(marker->mDead);
    layer.Clear();
    EXPECT_EQ(TimeBonusEffect::msPool.GetInUse(), 0u);
}

} // namespace
