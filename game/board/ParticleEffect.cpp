/*
 * Plays a private copy of a particle animation, either at a fixed place or following a piece.
 * Update steps the animation and decides when the effect is dead; Draw sets its transform and
 * alpha and paints it. When a followed piece goes away, emission is stopped so the remaining
 * particles can run out.
 */
#include "game/board/ParticleEffect.h"

#include <algorithm>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Transform.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

// Whether the piece the effect follows still counts it (it may be gone).
bool HasLivePiece(const Effect& effect) { return effect.mPieceRel != nullptr && effect.mRefCount > 0; }

} // namespace

// The copy belongs to this object and is deleted with it. A null source is allowed: the first
// Update then marks the effect dead.
ParticleEffect::ParticleEffect(PIEffect* effect)
    : Effect(TYPE_PARTICLE_EFFECT), mPIEffect(effect != nullptr ? effect->Duplicate() : nullptr) {
    mDAlpha = 0;
}

ParticleEffect::~ParticleEffect() { delete mPIEffect; }

void ParticleEffect::Stop() {
    if (mPIEffect == nullptr) return;
    mPIEffect->mEmitAfterTimeline = false;
    const float last = static_cast<float>(mPIEffect->mLastFrame - 1);
    // Jumps forward to the end of the timeline but never back, so repeated calls are harmless.
    if (mPIEffect->mFramePos < last) mPIEffect->mFramePos = last;
}

void ParticleEffect::SetEmitAfterTimeline(bool emit) {
    if (mPIEffect != nullptr) mPIEffect->mEmitAfterTimeline = emit;
}

PILayer* ParticleEffect::GetLayer(int index) { return mPIEffect != nullptr ? mPIEffect->GetLayer(index) : nullptr; }

PILayer* ParticleEffect::GetLayer(const std::string& name) {
    return mPIEffect != nullptr ? mPIEffect->GetLayer(name) : nullptr;
}

bool ParticleEffect::SetEmitterTint(int layer, int emitter, const Color& color) {
    PILayer* found = GetLayer(layer);
    PIEmitterInstance* instance = found != nullptr ? found->GetEmitter(emitter) : nullptr;
    if (instance == nullptr) return false;
    instance->mTintColor = color;
    return true;
}

void ParticleEffect::SetPIEffectTransform() {
    if (mPIEffect == nullptr) return;
    Transform transform;
    // Scaling and turning come before the move, so they act around the effect's own origin.
    transform.Scale(mScale, mScale);
    transform.RotateRad(mAngle);
    if (HasLivePiece(*this)) {
        // The position is stored, so the effect stays at the piece's last place once the piece is
        // gone.
        mX = mPieceRel->CX();
        mY = mPieceRel->CY();
    }
    transform.Translate(mX, mY);
    const float unit = boardapp::UnitScale();
    if (mWholeTransform) {
        // Scaling after the move turns the position into pixels too. The other branch keeps the
        // emitters in board units and puts the pixel scale into the draw matrix.
        transform.Scale(unit, unit);
        mPIEffect->mEffectTransform = transform.GetMatrix();
    } else {
        ViloMatrix3 draw = IdentityMatrix3();
        for (int column = 0; column < 3; ++column) {
            draw.m[0][column] *= unit;
            draw.m[1][column] *= unit;
        }
        mPIEffect->mEffectTransform = draw;
        mPIEffect->mEmitterTransform = transform.GetMatrix();
    }
}

void ParticleEffect::Update() {
    Effect::Update();
    // The flag is remembered, so an effect that never had a piece is not stopped for lacking one.
    if (HasLivePiece(*this)) mHadPiece = true;
    else if (mHadPiece) Stop();
    SetPIEffectTransform();
    if (mPIEffect == nullptr) {
        mDead = true;
        return;
    }
    // A pending reset takes the place of this update's step, and Draw shows nothing until it is
    // done.
    if (mResetPending) {
        mPIEffect->ResetAnim();
        mResetPending = false;
    } else {
        mPIEffect->Update();
    }
    if (!mPIEffect->IsActive()) mDead = true;
}

void ParticleEffect::Draw(Graphics* g) {
    if (mPIEffect == nullptr || mResetPending || (mHadPiece && !HasLivePiece(*this))) return;
    // Repeated here because the piece may have moved since the last Update.
    SetPIEffectTransform();
    const float layerAlpha = mFXManager != nullptr ? mFXManager->mAlpha : 1.0f;
    const float boardAlpha = gApp != nullptr && gApp->mBoard != nullptr ? gApp->mBoard->GetAlpha() : 1.0f;
    const int alpha = std::clamp(static_cast<int>(layerAlpha * 255 * mAlpha * boardAlpha), 0, 255);
    mPIEffect->mColor = Color(255, 255, 255, alpha);
    mPIEffect->Draw(g);
}

} // namespace Vilo
