// The speed bonus: chains of quick matches, their bonus points and Blazing Speed.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Transform.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Points.h"

namespace Vilo {

namespace {

// Table curves of the speed-bonus display.
constexpr int kCaptionInCurve = 49;
constexpr int kCaptionOutCurve = 50;
constexpr int kChainLinkCurves[2] = {51, 52};
constexpr int kChainEndCurve = 53;

} // namespace

// Takes the gap in ticks before the newest match. The chain is read before this match is counted,
// so the bonus level first grows on the tenth link. In a timed game it also stops growing in the
// last 4 ticks of GetTicksLeft().
void Board::AdvanceSpeedChain(int gap) {
    const int chain = mSpeedChain;
    const int left = GetTicksLeft();
    if (chain > 8 && mBlazingSpeedPct == 0 && (GetTimeLimit() == 0 || left > 4)) {
        const double target = gap < 100 ? 1.5 : std::min(1.5, 1 + (gap - 100) / 80.0);
        // The target can lie above 1 while the level is capped at 1, so the steps don't shrink to
        // nothing just short of full. One match adds at most 0.1.
        if (target > mSpeedBonusLevel)
            mSpeedBonusLevel = std::min(1.0, mSpeedBonusLevel + std::min(GetSpeedBonusRamp() * (target - mSpeedBonusLevel), 0.1));
        if (mSpeedBonusLevel >= 1 && mBlazingSpeedPct == 0) {
            mSpeedBonusLevel = 1;
            boardapp::StartTableCurve(mSpeedBonusCaption, kCaptionInCurve);
            DoSpeedText();
        }
    }
    // A new chain needs two short gaps in a row: 140 then 150 starts one, 140 then 170 does not. A
    // running chain accepts any gap, as UpdateSpeedBonus ends it on time. The 64-bit sum can't
    // overflow.
    if (chain >= 1 || (mLastMatchGap >= 0 && int64_t{mLastMatchGap} + gap <= 300)) {
        if (chain == 0) boardapp::StartTableCurve(mSpeedBonusCaption, kCaptionInCurve);
        ++mSpeedChain;
        mSpeedChainMax = std::max(mSpeedChainMax, mSpeedChain);
        for (int i = 0; i < 2; ++i) boardapp::StartTableCurve(mSpeedChainCurves[i], kChainLinkCurves[i]);
        // The chain grows even without a popup to pay on; the flag keeps one popup from being paid
        // twice.
        if (Points* popup = mPointsManager->FirstWithoutBonus()) {
            popup->mBonusGiven = true;
            const int bonus = 20 * std::min(mSpeedChain, 9) + 20; // 40 up to 200
            AddPoints(static_cast<int>(popup->mX), static_cast<int>(popup->mY), bonus, popup->mColor, popup->mId, false,
                      true, popup->mExtra, false, 2);
            // Summed as a double and capped before the cast, so a huge total stays at kMaxInt.
            mSpeedBonusPoints = static_cast<int>(std::min<double>(
                kMaxInt, mSpeedBonusPoints + std::trunc(GetModePointMultiplier() * bonus * mPointMultiplier)));
        }
    }
}

void Board::UpdateSpeedBonus() {
    // Moving the last match up to now keeps both time limits below from running out during these
    // interruptions.
    if (boardapp::IsDialogOpen(18) || mHyperspace != nullptr || !mLightningStorms.empty())
        mLastMatchIdleTicks = mIdleTicks;
    // The first two matches of a level get longer limits, as mMatchCount returns to 0 with each
    // new level.
    const double f = mMatchCount == 0 ? 2 : mMatchCount == 1 ? 1.5 : 1;
    const int since = mIdleTicks - mLastMatchIdleTicks;
    // The wait before decay shrinks from nearly 180 ticks at a low level to 100 at level 1, before
    // the factor f.
    if (since >= f * (180 - 80 * mSpeedBonusLevel) && mSpeedBonusLevel > 0 && mBlazingSpeedPct == 0) {
        mSpeedBonusLevel *= 0.993;
        // Multiplying alone would leave a tiny remainder for a long time, so it snaps to 0.
        if (mSpeedBonusLevel <= 0.005) mSpeedBonusLevel = 0;
    }
    mSpeedModeFactor.SetConstant(static_cast<float>((1 + 0.65 * mSpeedBonusLevel) * GetSpeedModeFactorScale()));
    // On a 1200-high screen the target runs from 66 at level 0 to -66 at level 1.
    const double meterTarget = (0.5 - mSpeedBonusLevel) * boardapp::ScreenHeight() * 132 / 1200;
    mSpeedBonusDisp += static_cast<float>((meterTarget - mSpeedBonusDisp) / 10);
    for (CurvedVal* curve : {&mSpeedBonusCaption, &mSpeedChainCurves[0], &mSpeedChainCurves[1]})
        boardapp::AdvanceCurve(*curve);
    // Longer chains tolerate longer waits: with f at 1, 127.5 ticks for one link and 237.5 from
    // nine links on.
    if (mSpeedChain > 0 && since >= f * (100 + 13.75 * std::min(mSpeedChain + 1, 10))) EndSpeedBonus();
}

void Board::EndSpeedBonus() {
    mLastMatchIdleTicks = -1000;
    // Too large for the two-gap test in AdvanceSpeedChain, so an ended chain can't restart on one
    // quick match.
    mLastMatchGap = 1000;
    mLastSpeedChain = mSpeedChain;
    mSpeedChain = 0;
    mSpeedBonusLevel = 0;
    boardapp::StartTableCurve(mSpeedBonusCaption, kCaptionOutCurve);
    boardapp::StartTableCurve(mSpeedChainCurves[0], kChainEndCurve);
}

std::unique_ptr<PIEffect> Board::NewSpeedTextEffect(int index) {
    if (PIEFFECT_SPEEDBOARD_FLAME == nullptr) return nullptr;
    std::unique_ptr<PIEffect> flame(PIEFFECT_SPEEDBOARD_FLAME->Duplicate());
    const int places[2][2] = {{SPEEDBOARD_BLAZING_SPEED_EFFECT_1_X, SPEEDBOARD_BLAZING_SPEED_EFFECT_1_Y},
                              {SPEEDBOARD_BLAZING_SPEED_EFFECT_2_X, SPEEDBOARD_BLAZING_SPEED_EFFECT_2_Y}};
    Transform transform;
    transform.Translate(static_cast<float>(places[index][0]), static_cast<float>(places[index][1]));
    const float unit = static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
    transform.Scale(unit, unit);
    flame->mEffectTransform = transform.GetMatrix();
    flame->ResetAnim();
    return flame;
}

void Board::UpdateSpeedTextEffects() {
    for (auto& flame : mSpeedTextEffects) {
        if (flame == nullptr) continue;
        flame->Update();
        if (!flame->IsActive()) flame.reset();
    }
}

void Board::DoSpeedText() {
    boardapp::PlaySound(SOUND_FLAMEBONUS);
    DoComplement(6);
    // Two flames burn at the board's side while Blazing Speed lasts, each
    // dropped once it has burnt out (UpdateSpeedTextEffects).
    for (int i = 0; i < 2; ++i) mSpeedTextEffects[i] = NewSpeedTextEffect(i);
    // UpdateGame drains this by 0.00125 a step while no lightning storm runs, about 800 steps,
    // then clears the bonus level. Until then AdvanceSpeedChain leaves the level alone.
    mBlazingSpeedPct = 1;
    AddToStat(23, 1);
}

} // namespace Vilo
