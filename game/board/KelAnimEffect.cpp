/*
 * Plays a private copy of a vector animation as an effect. Update rebuilds the placement from
 * scale, angle and position, steps the animation and marks the effect dead once the animation is
 * no longer active; Draw sets the opacity and paints it. Draw needs the transform from Update, so
 * it runs Update itself if none has happened yet.
 */
#include "game/board/KelAnimEffect.h"

#include <algorithm>

#include "framework/anim/KelAnim.h"
#include "framework/app/ResourceManager.h"
#include "framework/foundation/Transform.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"

namespace Vilo {

// A null animation is accepted: playing and drawing then do nothing, and the first Update marks
// the effect dead.
KelAnimEffect::KelAnimEffect(KelAnim* anim)
    : Effect(TYPE_ANIMATION), mKelAnim(anim != nullptr ? anim->Duplicate() : nullptr) {
    mDAlpha = 0;
}

KelAnimEffect::~KelAnimEffect() { delete mKelAnim; }

void KelAnimEffect::Play() {
    if (mKelAnim != nullptr) mKelAnim->Play(0, true);
}

void KelAnimEffect::Play(const std::string& label) {
    if (mKelAnim != nullptr) mKelAnim->Play(label, true);
}

void KelAnimEffect::Update() {
    mUpdatedOnce = true;
    Effect::Update();
    if (mKelAnim == nullptr) {
        mDead = true;
        return;
    }
    // The animation is drawn at whole scales only.
    const float s = static_cast<float>(static_cast<int>(mScale));
    // Width and height serve only to centre the animation; its drawn size comes from the
    // transform. A width of 100 at scale 1 gives 128, halved to 64 at art size 768 when no mode
    // scale applies.
    int w = static_cast<int>(static_cast<float>(mKelAnim->mAnimRect.width) * 1.28f * s);
    int h = static_cast<int>(static_cast<float>(mKelAnim->mAnimRect.height) * 1.28f * s);
    const int artSize = gApp != nullptr && gApp->mResourceManager != nullptr ? gApp->mResourceManager->mArtRes : 0;
    if (const float modeScale = ScreenModeAnimScale(artSize); modeScale > 0) {
        w = static_cast<int>(static_cast<float>(w) * modeScale);
        h = static_cast<int>(static_cast<float>(h) * modeScale);
    } else if (artSize == 768 || artSize == 480) {
        w /= 2;
        h /= 2;
    }
    Transform transform;
    transform.Scale(s, s);
    if (mAngle != 0) {
        // Shifting by half the size before and after the rotation turns the animation about its
        // centre instead of its corner.
        transform.Translate(static_cast<float>(-w) / 2, static_cast<float>(-h) / 2);
        transform.RotateRad(mAngle);
        transform.Translate(static_cast<float>(w) / 2, static_cast<float>(h) / 2);
    }
    // Once the reference count drops to 0, the effect stays at the last position taken from the
    // piece.
    if (mPieceRel != nullptr && mRefCount > 0) {
        mHadPiece = true;
        mX = mPieceRel->CX();
        mY = mPieceRel->CY();
    }
    const float unit = gApp != nullptr ? static_cast<float>(gApp->mArtRes) / 1200.0f : 1.0f;
    // Positions are in units of a 1200-high layout: at art resolution 768, mX = 100 becomes 64.
    transform.Translate(mX * unit - static_cast<float>(w) / 2, mY * unit - static_cast<float>(h) / 2);
    mKelAnim->mTransform = transform.GetMatrix();
    mKelAnim->mTransDirty = true;
    if (mHalfSpeed) {
        // The toggle lets through every second update. Half speed takes precedence over
        // mDoubleStep.
        const bool step = mHalfSpeedToggle;
        mHalfSpeedToggle = !mHalfSpeedToggle;
        if (step) mKelAnim->Update();
    } else {
        mKelAnim->Update();
        if (mDoubleStep) mKelAnim->Update();
    }
    if (!mKelAnim->IsActive()) mDead = true;
}

void KelAnimEffect::Draw(Graphics* g) {
    if (!mUpdatedOnce) Update();
    if (mKelAnim == nullptr) return;
    const float layerAlpha = mFXManager != nullptr ? mFXManager->mAlpha : 1.0f;
    const float boardAlpha = gApp != nullptr && gApp->mBoard != nullptr ? gApp->mBoard->GetAlpha() : 1.0f;
    // Layer and board opacity multiply: 0.5 and 0.5 give 63. The clamp keeps out-of-range factors
    // within a colour byte.
    mKelAnim->mColor = Color(255, 255, 255, std::clamp(static_cast<int>(layerAlpha * 255 * boardAlpha), 0, 255));
    mKelAnim->Draw(g);
}

} // namespace Vilo
