/*
 * Draws gems in towards a card position while each drifts at random and trails a sparkle.
 * Positions are kept as offsets from the target and multiplied by the value of mCurvedValB, so a
 * value of 0 puts every gem exactly on the card. The same curve drives the size and flash in Draw
 * and decides when the effect dies. The constructor adds no gems: AddGem must be called once the
 * effect has its manager.
 */
#include "game/board/CardGemEffect.h"

#include <algorithm>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/ParticleEffect.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

// The sparkle's tint by gem colour; index 0 is no colour (a wild card).
const Color kSparkleTints[8] = {
    Color(255, 255, 255), Color(255, 128, 128), Color(255, 255, 255), Color(128, 255, 128),
    Color(255, 255, 128), Color(255, 128, 255), Color(255, 192, 128), Color(128, 192, 255),
};

// Shifts the colour by one to leave index 0 for none: -1 gives 0, 0 gives 1 and 6 gives 7. Larger
// values also fall back to 0.
const Color& SparkleTint(int color) { return kSparkleTints[color >= 0 && color < 7 ? color + 1 : 0]; }

} // namespace

CardGemEffect::CardGemEffect(Piece* piece, int targetX, int targetY)
    : Effect(TYPE_SELF_DRAWN), mTargetX(targetX), mTargetY(targetY), mGemColor(piece->mColor) {
    mX = piece->CX() - static_cast<float>(targetX);
    mY = piece->CY() - static_cast<float>(targetY);
    mDAlpha = 0;
    boardapp::StartTableCurve(mCurvedValB, 174);
}

CardGemEffect::~CardGemEffect() {
    // The sparkles live in the layer; this effect only lets go of them.
    for (Gem& gem : mGems) {
        gem.mSparkle->Stop();
        gem.mSparkle->Release();
    }
}

// Does nothing without a manager, as the sparkle needs a layer to live in. The piece supplies only
// the sparkle's tint; the gem starts from the effect's own offset, with no drift.
void CardGemEffect::AddGem(Piece* piece) {
    if (mFXManager == nullptr) return;
    auto* sparkle = new ParticleEffect(PIEFFECT_CARD_GEM_SPARKLE);
    sparkle->SetEmitAfterTimeline(true);
    sparkle->SetEmitterTint(0, 0, SparkleTint(piece->mColor));
    sparkle->AddRef();
    mFXManager->AddEffect(sparkle);
    mGems.push_back(Gem{0, 0, 0, 0, sparkle});
}

void CardGemEffect::Update() {
    Effect::Update();
    const float c = mCurvedValB.GetOutVal();
    for (Gem& gem : mGems) {
        // The random value changes the speed, not the place, so the drift builds up smoothly
        // instead of jittering.
        gem.mDX += GetEffectsRandFloat();
        gem.mDY += GetEffectsRandFloat();
        gem.mX += gem.mDX;
        gem.mY += gem.mDY;
        // With target 400, offset 300, no drift and a curve value of 0.5, the sparkle is at 550.
        gem.mSparkle->mX = static_cast<float>(mTargetX) + (mX + gem.mX) * c;
        gem.mSparkle->mY = static_cast<float>(mTargetY) + (mY + gem.mY) * c;
    }
    if (mCurvedValB.HasBeenTriggered()) {
        // Sparkles were set to go on emitting past their timeline; that is ended here as the gems
        // arrive.
        for (Gem& gem : mGems) gem.mSparkle->SetEmitAfterTimeline(false);
        mDead = true;
    }
}

void CardGemEffect::Draw(Graphics* g) {
    CurvedVal scaleCurve, flashCurve;
    boardapp::StartTableCurve(scaleCurve, 186);
    boardapp::StartTableCurve(flashCurve, 187);
    // Both local curves take their input from mCurvedValB, so they need no advancing and keep no
    // state between frames.
    scaleCurve.mDriver = flashCurve.mDriver = &mCurvedValB;
    const float scale = scaleCurve.GetOutVal(), flash = flashCurve.GetOutVal();
    const float c = mCurvedValB.GetOutVal();
    const float art = gApp != nullptr ? static_cast<float>(gApp->mArtRes) : 1200.0f;
    Transform transform;
    transform.Scale(scale, scale);
    Image* gemImage = mGemColor >= 0 && mGemColor < 7 ? GetImageById(IMAGE_RAZE_RED_ID + mGemColor) : IMAGE_CARDS_WILD;
    if (gemImage == nullptr) return;
    // Coloured gems all use the first cel of the blue sheet, so their sheets must share its cel
    // layout.
    const TRect<int> source =
        mGemColor >= 0 && IMAGE_RAZE_BLUE != nullptr ? IMAGE_RAZE_BLUE->GetCelRect(0) : gemImage->GetCelRect(0);
    for (const Gem& gem : mGems) {
        // The target is cut to a whole pixel by the integer division, while the offset keeps its
        // fraction for smooth motion. Target 401 at art height 768 becomes 256.
        const float x = static_cast<float>(static_cast<int>(static_cast<float>(mTargetX) * art) / 1200) +
                        (mX + gem.mX) * art / 1200 * c;
        const float y = static_cast<float>(static_cast<int>(static_cast<float>(mTargetY) * art) / 1200) +
                        (mY + gem.mY) * art / 1200 * c;
        // A wild card is drawn once in the effect's own colour and skips the flash.
        if (mGemColor < 0) {
            g->SetDrawMode(DRAW_MODE_NORMAL);
            g->SetColorizeImages(true);
            g->SetColor(mColor);
            g->DrawImageTransformF(gemImage, transform, source, x, y);
            continue;
        }
        g->SetColorizeImages(false);
        g->SetDrawMode(DRAW_MODE_NORMAL);
        g->DrawImageTransformF(gemImage, transform, source, x, y);
        // The gem is drawn again additively in grey to brighten it: a flash of 0.5 gives 127 per
        // channel, and 0 adds nothing.
        const int grey = std::clamp(static_cast<int>(flash * 255), 0, 255);
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColorizeImages(true);
        g->SetColor(Color(grey, grey, grey, 255));
        g->DrawImageTransformF(gemImage, transform, source, x, y);
    }
    g->SetColorizeImages(false);
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColor(Color(255, 255, 255, 255));
}

} // namespace Vilo
