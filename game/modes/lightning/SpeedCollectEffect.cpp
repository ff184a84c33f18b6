/*
 * Carries two borrowed effects along a spline and hands a number of seconds to the board at most
 * once. The constructor only stores the route, pace and amount; Init has to follow, since it
 * starts the curves, builds the path and takes a reference on the trail and on the gem's marker.
 * From then on Update reads the position from mProgress and the transparency from mFade, which run
 * at the same step so that movement and fade end together. The board gets its TimeCollected call
 * near the end of the fade, then the effect marks itself dead, and the destructor ends and
 * releases what it held.
 */
#include "game/modes/lightning/SpeedCollectEffect.h"

#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/ParticleEffect.h"
#include "game/board/Piece.h"
#include "game/modes/lightning/SpeedBoard.h"

namespace Vilo {

namespace {

// The trail runs this far up and left of the flying seconds, in board units.
constexpr float kTrailOffsetX = 30, kTrailOffsetY = 20;

// The gem's marker, taken along: its two parameter pairs and its two curves.
constexpr float kMarkerParams[4] = {300, 6, 50, -0.0005f};
constexpr int kMarkerCurveA = 181, kMarkerCurveB = 182;

// The first live marker (type 21) of the layer that is bound to the piece.
Effect* FindMarker(EffectsManager* layer, Piece* piece) {
    // A null piece yields no marker, so Init never reaches its UnbindEffect call with one.
    if (layer == nullptr || piece == nullptr) return nullptr;
    for (Effect* effect : layer->mEffectLists[Effect::TYPE_TIME_BONUS])
        if (effect->mPieceRel == piece && !effect->mDead) return effect;
    return nullptr;
}

} // namespace

SimpleMemPool SpeedCollectEffect::msPool(sizeof(SpeedCollectEffect), SpeedCollectEffect::kPoolCount);

void* SpeedCollectEffect::operator new(std::size_t size) { return msPool.GetMemory(static_cast<unsigned>(size)); }

void SpeedCollectEffect::operator delete(void* p) { msPool.ReturnMemory(static_cast<unsigned char*>(p)); }

SpeedCollectEffect::SpeedCollectEffect(SpeedBoard* board, int startX, int startY, int destX, int destY, int seconds,
                                       float speed)
    : Effect(TYPE_SELF_DRAWN), mSpeedBoard(board), mStartX(startX), mStartY(startY), mDestX(destX), mDestY(destY),
      mSpeed(speed), mSeconds(seconds) {
    mX = static_cast<float>(startX);
    mY = static_cast<float>(startY);
    mScaleCurve.SetConstant(1);
}

SpeedCollectEffect::~SpeedCollectEffect() {
    // Either pointer is null when Init found no resource, layer or marker. The references taken
    // there keep the others valid up to this point, so Release must come last.
    for (Effect* held : {static_cast<Effect*>(mTrail), mGemEffect}) {
        if (held == nullptr) continue;
        held->mDead = true;
        held->Release();
    }
}

void SpeedCollectEffect::Init(Piece* piece) {
    boardapp::StartTableCurve(mProgress, 358);
    mProgress.mInMin = 0;
    mProgress.mInVal = 0;
    // Only the input range is scaled, not the step. PieceTallied passes screen height / 1200, so a
    // height of 600 halves the range and the flight takes half as many updates.
    mProgress.mInMax *= mSpeed;
    boardapp::StartTableCurve(mFade, 360);
    // Same step and same end as the flight, already scaled by mSpeed; copying before the scaling
    // would let the fade outlast the movement.
    mFade.mInIncrement = mProgress.mInIncrement;
    mFade.mInMax = mProgress.mInMax;
    mScaleCurve.SetConstant(1);
    // Starting from an empty spline keeps the path at three points, which the factor 2 in Update
    // relies on.
    mPath = BSpline();
    mPath.AddPoint(static_cast<float>(mStartX), static_cast<float>(mStartY));
    mPath.AddPoint(static_cast<float>(SPEEDBOARD_COLLECT_EFFECT_INTERMEDIATE_X),
                   static_cast<float>(SPEEDBOARD_COLLECT_EFFECT_INTERMEDIATE_Y));
    mPath.AddPoint(static_cast<float>(mDestX), static_cast<float>(mDestY));
    mPath.CalculateSpline(false);
    if (PIEFFECT_QUEST_DIG_COLLECT_GOLD != nullptr && mSpeedBoard->mSpeedFXManager != nullptr) {
        mTrail = new ParticleEffect(PIEFFECT_QUEST_DIG_COLLECT_GOLD);
        mTrail->SetEmitAfterTimeline(true);
        // This object's own reference, separate from whatever the layer holds, because Update
        // keeps writing through the pointer.
        mTrail->AddRef();
        mTrail->mX = mX - kTrailOffsetX;
        mTrail->mY = mY - kTrailOffsetY;
        mSpeedBoard->mSpeedFXManager->AddEffect(mTrail);
    }
    mGemEffect = FindMarker(mSpeedBoard->mPostFXManager.get(), piece);
    if (mGemEffect != nullptr) {
        // The marker leaves the gem (which fades out) and flies with the seconds,
        // over the pieces.
        mGemEffect->AddRef();
        piece->UnbindEffect(mGemEffect);
        for (int i = 0; i < 4; ++i) mGemEffect->mValue[i] = kMarkerParams[i];
        mGemEffect->mOverlay = true;
        boardapp::StartTableCurve(mGemEffect->mCurvedValA, kMarkerCurveA);
        boardapp::StartTableCurve(mGemEffect->mCurvedValB, kMarkerCurveB);
        mGemEffect->mX = mX;
        mGemEffect->mY = mY;
    }
}

void SpeedCollectEffect::Update() {
    if (mDead) return;
    Effect::Update();
    ++mUpdateCount;
    // The curves advance further down, so the position uses the progress reached by the previous
    // update.
    const float u = mProgress.GetOutVal() * 2; // three points: parameter 0 to 2
    mX = mPath.GetXPoint(u);
    mY = mPath.GetYPoint(u);
    if (mTrail != nullptr) {
        mTrail->mX = mX - kTrailOffsetX;
        mTrail->mY = mY - kTrailOffsetY;
    }
    if (mGemEffect != nullptr) {
        mGemEffect->mX = mX;
        mGemEffect->mY = mY;
    }
    boardapp::AdvanceCurve(mScaleCurve);
    boardapp::AdvanceCurve(mProgress);
    const bool running = boardapp::IsCurveRunning(mFade);
    if (running) {
        const int length = mFade.GetLengthInUpdates();
        // The input value ten updates before the end: with a length of 60 it is mInMin plus 50
        // steps. A fade shorter than ten updates puts it below mInMin; the check after the fade
        // then still delivers the seconds.
        const float at = mFade.mInMin + static_cast<float>(length - 10) * mFade.mInIncrement;
        boardapp::AdvanceCurve(mFade);
        if (!mCollected && mFade.CheckInThreshold(at)) {
            mCollected = true;
            mSpeedBoard->TimeCollected(mSeconds);
        }
    }
    // Curve type 0 means that no fade curve was set, so the held effects stay fully opaque.
    const float alpha = mFade.mCurveType != 0 ? mFade.GetOutVal() : 1.0f;
    for (Effect* held : {static_cast<Effect*>(mTrail), mGemEffect})
        if (held != nullptr) held->mAlpha = alpha;
    if (!boardapp::IsCurveRunning(mFade)) {
        // Landed (or no flight curve at all): the seconds always reach the bar.
        if (!mCollected) {
            mCollected = true;
            mSpeedBoard->TimeCollected(mSeconds);
        }
        mDead = true;
    }
}

} // namespace Vilo
