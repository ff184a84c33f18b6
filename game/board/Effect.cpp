#include "game/board/Effect.h"

#include <algorithm>

#include "game/board/Piece.h"

namespace Vilo {

namespace {

// Whether a piece still lists the effect. A piece that unbinds a dead effect
// lowers the count but leaves its pointer set, and may be deleted before the
// effect is: only a counted pointer is known to be live.
bool IsHeldByPiece(const Effect& effect) { return effect.mPieceRel != nullptr && effect.mRefCount > 0; }

} // namespace

void Effect::Update() {
    mDY += mGravity;
    mX += mDX;
    mY += mDY;
    mZ += mDZ;
    mAngle += mDAngle;
    mScale = std::clamp(mScale + mDScale, mMinScale, mMaxScale);
    mAlpha += mDAlpha;
    // At its maximum the alpha turns back when it bounces; otherwise the
    // effect has run its course (an ember that faded in is done).
    if (mAlpha > mMaxAlpha) {
        mAlpha = mMaxAlpha;
        if (mFlags & FLAG_ALPHA_BOUNCE) mDAlpha = -mDAlpha;
        else mDead = true;
    }
    if (mAlpha <= 0 || mScale <= 0) mDead = true;
}

EffectsManager::~EffectsManager() { Clear(); }

Effect* EffectsManager::AllocEffect(int type) { return new Effect(type); }

void EffectsManager::AddEffect(Effect* effect) {
    effect->mFXManager = this;
    mEffects.emplace_back(effect);
}

void EffectsManager::Update() {
    for (std::size_t i = 0; i < mEffects.size(); ++i) mEffects[i]->Update();
    for (auto& effect : mEffects)
        if (effect->mDead) Delete(effect);
    std::erase(mEffects, nullptr);
}

void EffectsManager::Clear() {
    for (auto& effect : mEffects) Delete(effect);
    mEffects.clear();
}

void EffectsManager::FreePieceEffect(int pieceId) {
    for (auto& effect : mEffects)
        if (IsHeldByPiece(*effect) && effect->mPieceRel->mId == pieceId) Delete(effect);
    std::erase(mEffects, nullptr);
}

void EffectsManager::RemovePieceFromEffects(Piece* piece) {
    for (auto& effect : mEffects)
        if (effect->mPieceRel == piece) effect->mPieceRel = nullptr;
}

void EffectsManager::Delete(std::unique_ptr<Effect>& effect) {
    if (IsHeldByPiece(*effect)) effect->mPieceRel->UnbindEffect(effect.get());
    effect.reset();
}

} // namespace Vilo
