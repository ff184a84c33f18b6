// The board's policy hooks, and its timers and bars.
#include <algorithm>
#include <cmath>

#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"

namespace Vilo {

bool Board::AllowNoMoreMoves() { return mLevel != 0 && mBlazingSpeedPct == 0; }

bool Board::CanPlay() {
    if (!mSettled || mGetReadyTicks != 0 || mLevelCompleteTicks != 0 || mGameOverState != 0) return false;
    if (GetTicksLeft() == 0) return false;
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(Piece::MOVE_BOMB | Piece::TIME_BOMB) && piece->mCounter == 0)
                return false;
    return mHyperspace == nullptr;
}

bool Board::IsGameSuspended() {
    return mGetReadyTicks > 0 || mScrambleTicks > 0 || mTimeUp || mLevelCompleteTicks != 0 ||
           boardapp::IsDialogOpen(18) || boardapp::IsDialogOpen(39) || !mLightningStorms.empty();
}

bool Board::CanPiecesFall() {
    return !boardapp::IsDialogOpen(18) && mFallDelay == 0 && mLightningStorms.empty() && mHyperspace == nullptr;
}

bool Board::IsGamePaused() {
    const bool appActive = gApp == nullptr || gApp->mActive;
    if (!mPaused && appActive && !boardapp::IsDialogOpen(21) && !boardapp::IsDialogOpen(22)) return false;
    return WantsHideOnPause() && !mInReplay;
}

float Board::GetGravityFactor() { return 1 + (mSpeedModeFactor.GetOutVal() - 1) * 0.65f; }

bool Board::IsHypermixerCancelledBy(Piece* piece) { return piece != nullptr && piece->IsFlagSet(Piece::HYPERCUBE); }

int Board::GetTicksLeft() {
    const int limit = GetTimeLimit();
    if (limit == 0) return -1;
    const int64_t total = int64_t{limit} * 100;
    const int64_t used = std::max(0, mGameTicks - 50);
    if (total >= used) return static_cast<int>(total - used);
    return total < 0 ? static_cast<int>(total) : 0;
}

int Board::GetLevelPoints() { return mLevel * 750 + 2500; }

float Board::GetLevelPct() {
    const int points = GetLevelPoints();
    if (points == 0) return 0;
    return std::min(1.0f, static_cast<float>(GetLevelPointsTotal()) / static_cast<float>(points));
}

float Board::GetCountdownPct() {
    const int limit = GetTimeLimit();
    float pct = limit != 0 ? static_cast<float>(GetTicksLeft()) / static_cast<float>(limit * 100) : 0;
    if (pct < 0) pct = 0;
    CheckCountdownBar();
    const int left = GetTicksLeft();
    if (left > 0 && WantWarningGlow(true) && mUpdateCount - mLastWarningTick >= static_cast<int>(left * 0.1) + 35) {
        const double window = limit > 60 ? 1500 : 1000;
        boardapp::PlaySound(SOUND_COUNTDOWN_WARNING, 0, std::min(1.0, 1 - left / (3 * window)));
        mLastWarningTick = mUpdateCount;
    }
    if (left == 3000 && mThirtySecondsVoice && mLevelCompleteTicks == 0) boardapp::PlaySound(SOUND_VOICE_THIRTYSECONDS);
    return pct;
}

void Board::CheckCountdownBar() {
    const int limit = GetTimeLimit();
    if (limit <= 0 || GetTicksLeft() > 0 || !CanTimeUp() || mGameOverState != 0) return;
    GameOver(true);
    if (mGameOver) mTimeUp = true;
}

bool Board::CanTimeUp() { return IsBoardStill(); }

bool Board::WantWarningGlow(bool) {
    const int limit = GetTimeLimit();
    const int window = limit <= 60 ? 1000 : 1500;
    return limit > 0 && GetTicksLeft() < window;
}

bool Board::CheckWin() {
    const int points = GetLevelPoints();
    const bool done = GetTimeLimit() == 0 ? mLevelBarPct >= 1.0f && points <= GetLevelPointsTotal() && mBlazingSpeedPct == 0
                                          : points > 0 && points <= GetLevelPointsTotal();
    if (done) LevelUp();
    return done;
}

// The drawn fill eases towards its target: faster down than up.
float Board::EaseBar(float current, float target, float upRate, float upStep) {
    if (target <= current) return std::max(target, current + (target - current) * 0.05f - 0.0001f);
    return std::min(target, current + (target - current) * upRate + upStep);
}

void Board::UpdateCountdownBar() {
    const bool fast = mBarCurve.GetOutVal() == 0;
    mCountdownBarPct = EaseBar(mCountdownBarPct, GetCountdownPct(), fast ? 0.0275f : 0.025f, fast ? 0.00125f : 0.0005f);
    CheckCountdownBar();
}

} // namespace Vilo
