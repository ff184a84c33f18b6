// The board's policy hooks, game over and continue, and its timers and bars.
#include <algorithm>
#include <cmath>

#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"
#include "game/player/Profile.h"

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

void Board::GameOver(bool announce) { _GameOver(announce, false); }

void Board::_GameOver(bool announce, bool forceGameOverText) {
    if (gApp != nullptr) gApp->mGameCompleted = true;
    mCursorCol = mCursorRow = -1;
    if (mGameOver || (mGameOverState != 0 && mGameOverState != 3) || mLevelCompleteTicks >= 1 || mLevelUpPending ||
        mHyperspace != nullptr)
        return;
    if (gApp != nullptr && gApp->mMetrics != nullptr) {
        gApp->mMetrics->CalculateGameModeMetrics(gApp->mGameMode, GAME_STATUS_COMPLETED, this);
        gApp->mMetrics->PostGameModeMetrics(gApp->mGameMode, false, false);
    }
    Profile* profile = boardapp::CurrentProfile();
    // A Diamond Mine game that may still be continued keeps its score out of the ring.
    const bool continueOffered = gApp != nullptr && gApp->mGameMode == 2 && gApp->mBehaviorControl != nullptr &&
                                 gApp->mBehaviorControl->IsDMContinuesEnabled() > 0;
    if (profile != nullptr && !continueOffered) {
        const int slot = ((profile->mRecentScoreIdx % 3) + 3) % 3;
        profile->mRecentScores[slot] = mGameStats[1];
        profile->mRecentScoreIdx = (slot + 1) % 3;
    }
    LogGameOver(L"");
    mGameOver = true;
    DeleteSavedGame();
    if (announce) _GameOverAnnounce(forceGameOverText);
    HideReplayWidget();
    mGameOverCount = 0;
    mGameOverState = 1;
    CalcBadges();
    if (profile != nullptr) {
        profile->UpdateRank(this, true);
        ++profile->mGamesFinished;
        profile->WriteProfile();
    }
}

void Board::ContinueReset() {
    mGameOverState = 0;
    mGameOver = false;
    mGameOverCount = 0;
    mTimeUp = false;
    mWarningGlowHold = 0;
    ++mContinueCount;
    mMatchesSinceContinue = 0;
    DisableUI(false);
    if (gApp != nullptr) gApp->DisableOptionsButtons(false);
    PlayMenuMusic();
}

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
