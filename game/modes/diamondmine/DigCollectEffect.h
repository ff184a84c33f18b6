#pragma once

#include <memory>
#include <string>

#include "framework/foundation/BSpline.h"
#include "framework/foundation/CurvedVal.h"
#include "game/board/Effect.h"
#include "game/board/ParticleEffect.h"
#include "game/modes/diamondmine/DigGoal.h"

namespace Vilo {

class Graphics;
class PIEffect;

// One dug item in flight: a gold nugget part, a diamond fragment or an
// artifact that flies from its tile into the chest (main mode), or a coin
// that flies to the chest's place (dig quest). Its value counts once at 85 %
// of the path; it lands (painted into the chest picture) when its arrival
// curve ends. An artifact first holds a showcase near the top left.
// Positions are screen pixels; the goal owns it and updates it once a tick.
class GoldCollectEffect {
public:
    GoldCollectEffect(DigGoal* goal, DigGoal::TileData& tile);
    ~GoldCollectEffect();
    GoldCollectEffect(const GoldCollectEffect&) = delete;
    GoldCollectEffect& operator=(const GoldCollectEffect&) = delete;

    // Called once by the creator after it has set the item's parameters.
    void Init();
    void Update();
    // Pass 0 the trail; pass 1 the glow, streamer, item and text.
    void Draw(Graphics* g, int pass);
    void DrawStreamer(Graphics* g);
    // Turns the drawing angle towards the direction of flight, at most 0.03 radians.
    double TurnStep();

    bool mInFront = false;
    float mChestEntry = 1.0f;
    BSpline mSpline;
    CurvedVal mPathCurve;
    CurvedVal mArrivalCurve;
    CurvedVal mScaleCurve;
    CurvedVal mTextCurve;
    CurvedVal mGlowCurve;
    CurvedVal mEmissionCurve;
    std::unique_ptr<PIEffect> mTrail;
    int mTrailColor = 0xFFFFFF;
    int mTrailColor2 = 0xFFFFFF;
    int mUpdateCount = 0;
    DigGoal* mGoal; // not owned
    bool mDone = false;
    double mX = 0, mY = 0;
    int mImageId = -1;
    int mFinalImageId = -1;
    int mGlowImageId = -1;
    bool mShowcase = false;
    int mStartX = 0, mStartY = 0;
    int mEndX = 0, mEndY = 0;
    int mPrevX = 0, mPrevY = 0;
    double mAngle = 0;
    double mFadeEnd = 1.0;
    float mStartDelay = 0;
    bool mCounted = false;
    bool mQuestCoin = false;
    int mDelayTicks = 0;
    int mStartTick = 0;
    int mValue = 0;
    int mKind = 0;
    int mTextPoints = 0;
    std::wstring mDisplayName;
    double mChestScale = 1.0;
    bool mBaseEffect = true;
    bool mTextFadingIn = false;
    float mTextAlpha = 0;
    int mTextHold = 0;

private:
    void ResetSpline();
    void AddSplinePoint(float x, float y);

    int mSplinePoints = 0;
    bool mFlightOver = false;
    bool mLanded = false;
};

// The "+points" popup over a dug treasure tile (board units).
class PointsEffect : public Effect {
public:
    PointsEffect(int points, int pieceId, bool goldText);
    ~PointsEffect() override = default;
    void Draw(Graphics* g) override;

    bool mGoldText;
    CurvedVal mRiseCurve;
    int mPoints;
    int mPieceId;
};

static_assert(FitsEffectBlock<PointsEffect>(Effect::kBlockSize));

// The sparkle of a treasure tile: follows its piece and winds down once the
// piece is gone.
class BlingParticleEffect : public ParticleEffect {
public:
    BlingParticleEffect(PIEffect* effect, Board* board, int pieceId);
    void Update() override;

    Board* mOwnerBoard; // not owned
    int mPieceId;
};

static_assert(FitsEffectBlock<BlingParticleEffect>(Effect::kBlockSize));

} // namespace Vilo
