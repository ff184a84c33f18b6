/*
 * Flies a butterfly from its gem's place towards a moving point on two path curves, then ends it
 * with a burst of particles. Each update closes part of the gap to that point, moves the flap on
 * and carries the trail along; drawing only reads the result. The trail is referenced from
 * construction to destruction, and the board must outlive the effect because the destructor still
 * writes to it. Butterflies that are not special share a counter on the board, which thins each
 * trail as more of them fly.
 */
#include "game/board/ButterflyEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIEffectDef.h"
#include "framework/foundation/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/ParticleEffect.h"
#include "game/board/Piece.h"
#include "game/modes/butterflies/ButterflyBoard.h"

namespace Vilo {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A trail or burst of the butterfly's colour in the board's upper layer.
ParticleEffect* AddParticles(ButterflyBoard* board, PIEffect* effect, int emitters, int color, bool hold) {
    auto* particles = new ParticleEffect(effect);
    particles->SetEmitAfterTimeline(true);
    // A colour outside 0 to 6 gets a white tint rather than reading past the table.
    const Color tint = color >= 0 && color < 7 ? gGemColors[color] : Color(255, 255, 255);
    for (int emitter = 0; emitter < emitters; ++emitter) particles->SetEmitterTint(0, emitter, tint);
    particles->mDoubleSpeed = true;
    if (particles->mPIEffect != nullptr && particles->mPIEffect->mDef != nullptr)
        particles->mPIEffect->mDef->mCountScale = 0.5f;
    // The reference is taken before the manager receives the effect, so a held pointer stays valid
    // until the caller releases it. Without hold, the caller should use the pointer only straight
    // away.
    if (hold) particles->AddRef();
    board->mPostFXManager->AddEffect(particles);
    return particles;
}

} // namespace

ButterflyEffect::ButterflyEffect(Piece* piece, ButterflyBoard* board, bool special)
    : Effect(TYPE_SELF_DRAWN), mGemColor(piece->mColor), mBoard(board), mSpecial(special) {
    mX = piece->GetScreenX();
    mY = piece->GetScreenY();
    // No fade step of its own: Draw takes the opacity from mCurvedValA.
    mDAlpha = 0;
    // The destructor undoes this under the same flag, so mSpecial must not change during the
    // flight.
    if (!special) ++board->mButterflyCount;
    mTrail = AddParticles(board, PIEFFECT_BUTTERFLY, 2, mGemColor, true);
    boardapp::StartTableCurve(mPathX, 178);
    boardapp::StartTableCurve(mPathY, special ? 180 : 179);
    boardapp::StartTableCurve(mCurvedValA, 170);
}

ButterflyEffect::~ButterflyEffect() {
    if (!mSpecial) --mBoard->mButterflyCount;
    mTrail->Stop();
    mTrail->Release();
}

void ButterflyEffect::Update() {
    Effect::Update();
    const float pathX = mPathX.GetOutVal(), pathY = mPathY.GetOutVal();
    // The share of the gap closed starts at 0 and grows by 0.0002 an update, so the butterfly
    // leaves its gem gently. After about 500 updates it closes a tenth of the gap each time; at 1
    // it sits on the path.
    mX += (pathX - mX) * mApproach;
    mY += (pathY + static_cast<float>(BFLY_RELEASED_SHIFT_Y) - mY) * mApproach;
    const bool arrived = static_cast<int>(mX) == static_cast<int>(pathX) && static_cast<int>(mY) == static_cast<int>(pathY);
    // A full flap takes about 16 updates at 0.4 and about 126 at 0.05. Both steps are far below a
    // full turn, so one subtraction is enough to wrap the phase.
    mFlapPhase += arrived ? 0.05f : 0.4f;
    if (mFlapPhase > kTwoPi) mFlapPhase -= kTwoPi;
    mApproach = std::min(mApproach + 0.0002f, 1.0f);
    mTrail->mX = mX + 64;
    mTrail->mY = mY + 64;
    // Ends past x 1900 or when the opacity curve triggers, whichever comes first. The test of
    // mDead keeps a further update from adding a second burst.
    if ((mX > 1900 || mCurvedValA.HasBeenTriggered()) && !mDead) {
        ParticleEffect* burst = AddParticles(mBoard, PIEFFECT_BUTTERFLY_CREATE, 3, mGemColor, false);
        burst->mX = mTrail->mX;
        burst->mY = mTrail->mY;
        mDead = true;
    }
    for (CurvedVal* path : {&mPathX, &mPathY})
        if (path->mInIncrement != 0) path->IncInVal(path->mInIncrement);
    // Four counted butterflies give each trail 0.125 of its particles. The test for at least one
    // also avoids dividing by zero when only special ones are flying.
    if (mBoard->mButterflyCount >= 1 && mTrail->mPIEffect != nullptr && mTrail->mPIEffect->mDef != nullptr)
        mTrail->mPIEffect->mDef->mCountScale = 0.5f / static_cast<float>(mBoard->mButterflyCount);
}

void ButterflyEffect::Draw(Graphics* g) {
    const float unit = gApp != nullptr ? static_cast<float>(gApp->mArtRes) / 1200.0f : 1.0f;
    const int alpha = std::clamp(static_cast<int>(mCurvedValA.GetOutVal() * 255 * mBoard->GetAlpha()), 0, 255);
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    const int px = static_cast<int>(mX * unit), py = static_cast<int>(mY * unit);
    auto cel = [this](Image* image, int& col, int& row) {
        // Cels are numbered row by row: colour 5 on a sheet of 3 columns is column 2, row 1. A
        // negative colour uses the first cel, and the row is held inside the sheet.
        const int cols = std::max(image->mCelCols, 1);
        col = std::max(mGemColor, 0) % cols;
        row = std::max(mGemColor, 0) / cols;
        row = std::min(row, std::max(image->mCelRows - 1, 0));
    };
    int col = 0, row = 0;
    if (Image* shadow = IMAGE_BUTTERFLY_SHADOW) {
        cel(shadow, col, row);
        g->DrawImage(shadow, px, py, shadow->GetCelRect(col, row));
    }
    if (Image* wings = IMAGE_BUTTERFLY_WINGS) {
        cel(wings, col, row);
        const TRect<int> source = wings->GetCelRect(col, row);
        Transform transform;
        transform.Translate(static_cast<float>(static_cast<int>(unit * static_cast<float>(BUTTERFLY_DRAW_OFFSET_1))), 0);
        // The cosine moves the wing's width between half and full, leaving its height alone.
        transform.Scale(0.75f + 0.25f * std::cos(mFlapPhase), 1);
        const float wingY = (mY + static_cast<float>(BUTTERFLY_DRAW_OFFSET_3)) * unit;
        g->DrawImageTransformF(wings, transform, source, (mX + static_cast<float>(BUTTERFLY_DRAW_OFFSET_2)) * unit, wingY);
        // The mirror is added to the same transform, so the second wing keeps the first one's
        // flap.
        transform.Scale(-1, 1);
        g->DrawImageTransformF(wings, transform, source, (mX + static_cast<float>(BUTTERFLY_DRAW_OFFSET_4)) * unit, wingY);
    }
    if (Image* body = IMAGE_BUTTERFLY_BODY) {
        cel(body, col, row);
        g->DrawImage(body, px, py, body->GetCelRect(col, row));
    }
    g->SetColor(Color(255, 255, 255, 255));
    g->SetColorizeImages(false);
}

} // namespace Vilo
