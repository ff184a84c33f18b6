// The speed bonus: chains of quick matches, their bonus points and Blazing Speed.
#include <algorithm>
#include <cmath>

#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Points.h"

namespace Vilo {

void Board::AdvanceSpeedChain(int gap) {
    const int chain = mSpeedChain;
    const int left = GetTicksLeft();
    if (chain > 8 && mBlazingSpeedPct == 0 && (GetTimeLimit() == 0 || left > 4)) {
        const double target = gap < 100 ? 1.5 : std::min(1.5, 1 + (gap - 100) / 80.0);
        if (target > mSpeedBonusLevel)
            mSpeedBonusLevel = std::min(1.0, mSpeedBonusLevel + std::min(GetSpeedBonusRamp() * (target - mSpeedBonusLevel), 0.1));
        if (mSpeedBonusLevel >= 1 && mBlazingSpeedPct == 0) {
            mSpeedBonusLevel = 1;
            DoSpeedText();
        }
    }
    if (chain >= 1 || (mLastMatchGap >= 0 && mLastMatchGap + gap <= 300)) {
        ++mSpeedChain;
        mSpeedChainMax = std::max(mSpeedChainMax, mSpeedChain);
        if (Points* popup = mPointsManager->FirstWithoutBonus()) {
            popup->mBonusGiven = true;
            const int bonus = std::min(20 * mSpeedChain + 20, 200);
            AddPoints(static_cast<int>(popup->mX), static_cast<int>(popup->mY), bonus, popup->mColor, popup->mId, false,
                      true, popup->mExtra, false, 2);
            mSpeedBonusPoints = static_cast<int>(std::min<double>(
                kMaxInt, mSpeedBonusPoints + std::trunc(GetModePointMultiplier() * bonus * mPointMultiplier)));
        }
    }
}

void Board::UpdateSpeedBonus() {
    if (boardapp::IsDialogOpen(18) || mHyperspace != nullptr || !mLightningStorms.empty())
        mLastMatchIdleTicks = mIdleTicks;
    const double f = mMatchCount == 0 ? 2 : mMatchCount == 1 ? 1.5 : 1;
    const int since = mIdleTicks - mLastMatchIdleTicks;
    if (since >= f * (180 - 80 * mSpeedBonusLevel) && mSpeedBonusLevel > 0 && mBlazingSpeedPct == 0) {
        mSpeedBonusLevel *= 0.993;
        if (mSpeedBonusLevel <= 0.005) mSpeedBonusLevel = 0;
    }
    mSpeedModeFactor.SetConstant(static_cast<float>((1 + 0.65 * mSpeedBonusLevel) * GetSpeedModeFactorScale()));
    if (mSpeedChain > 0 && since >= f * (100 + 13.75 * std::min(mSpeedChain + 1, 10))) EndSpeedBonus();
}

void Board::EndSpeedBonus() {
    mLastMatchIdleTicks = -1000;
    mLastMatchGap = 1000;
    mLastSpeedChain = mSpeedChain;
    mSpeedChain = 0;
    mSpeedBonusLevel = 0;
}

void Board::DoSpeedText() {
    DoComplement(6);
    mBlazingSpeedPct = 1;
    AddToStat(23, 1);
}

} // namespace Vilo
