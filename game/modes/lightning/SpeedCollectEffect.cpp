#include "game/modes/lightning/SpeedCollectEffect.h"

#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/modes/lightning/SpeedBoard.h"

namespace Vilo {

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

SpeedCollectEffect::~SpeedCollectEffect() = default;

void SpeedCollectEffect::Init(Piece*) {
    boardapp::StartTableCurve(mProgress, 358);
    mProgress.mInMin = 0;
    mProgress.mInVal = 0;
    mProgress.mInMax *= mSpeed;
    boardapp::StartTableCurve(mFade, 360);
    mFade.mInIncrement = mProgress.mInIncrement;
    mFade.mInMax = mProgress.mInMax;
    mScaleCurve.SetConstant(1);
    mPath = BSpline();
    mPath.AddPoint(static_cast<float>(mStartX), static_cast<float>(mStartY));
    mPath.AddPoint(static_cast<float>(SPEEDBOARD_COLLECT_EFFECT_INTERMEDIATE_X),
                   static_cast<float>(SPEEDBOARD_COLLECT_EFFECT_INTERMEDIATE_Y));
    mPath.AddPoint(static_cast<float>(mDestX), static_cast<float>(mDestY));
    mPath.CalculateSpline(false);
}

void SpeedCollectEffect::Update() {
    if (mDead) return;
    Effect::Update();
    ++mUpdateCount;
    const float u = mProgress.GetOutVal() * 2; // three points: parameter 0 to 2
    mX = mPath.GetXPoint(u);
    mY = mPath.GetYPoint(u);
    boardapp::AdvanceCurve(mProgress);
    const bool running = boardapp::IsCurveRunning(mFade);
    if (running) {
        const int length = mFade.GetLengthInUpdates();
        const float at = mFade.mInMin + static_cast<float>(length - 10) * mFade.mInIncrement;
        boardapp::AdvanceCurve(mFade);
        if (!mCollected && mFade.CheckInThreshold(at)) {
            mCollected = true;
            mSpeedBoard->TimeCollected(mSeconds);
        }
    }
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
