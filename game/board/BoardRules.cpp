// The board's policy hooks, and its timers and bars.
#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Dialog.h"

namespace Vilo {

namespace {

// Answers the board's yes-or-no questions about play, pausing and falling, and drives its
// countdown and level goal. GetTicksLeft is the common clock: it turns the time limit into ticks,
// and the countdown bar, the warning glow and sound and the time-up check all read it.
// UpdateCountdownBar asks GetCountdownPct for a target, eases the drawn fill towards it, moves the
// bar's emitters and checks for time-up. Reading the percentage is not passive, since it can also
// play sounds or end the game. CheckWin compares points with the level goal and starts the
// level-up itself.
constexpr int kDiamondMineMode = 2;
constexpr int kNoTimeDialog = 73;
// Time-up checks Diamond Mine waits after the time ran out before it offers
// a time bonus; -1 while the time has not run out.
constexpr int kDiamondMineTimeUpWait = 40;
// Shared by all boards, and put back to -1 only once GameOver has been called. From -1 up to 40 it
// holds back 41 checks. UpdateCountdownBar makes two checks per call, so on its own it gets past
// the wait in its 21st call.
int gFrameCounter = -1;

// Pixels to board units (a screen 1200 high); 0 without a screen.
int ToUnits(int pixels) {
    const int height = boardapp::ScreenHeight();
    // The product is taken in 64 bits so that a large pixel value cannot overflow. At a height of
    // 600, 50 pixels give 100 units.
    return height != 0 ? static_cast<int>(int64_t{pixels} * 1200 / height) : 0;
}

// The key points of the first emitter of both layers of a bar effect.
void SetEmitterPoints(PIEffect* effect, std::initializer_list<TPoint<float>> points) {
    for (size_t layer = 0; layer < 2 && layer < effect->mLayerVector.size(); ++layer) {
        PIEmitterInstance* emitter = effect->mLayerVector[layer].GetEmitter(0);
        if (emitter == nullptr || emitter->mEmitterInstanceDef == nullptr) continue;
        auto& shape = emitter->mEmitterInstanceDef->mPoints;
        size_t k = 0;
        for (const TPoint<float>& point : points) {
            // The effect's own shape sets how many points there are; surplus points are dropped
            // and the shape never grows.
            if (k >= shape.size()) break;
            PIValuePoint2D key;
            key.mValue = point;
            // One key replaces the whole list, so no earlier key can still move the point.
            shape[k++].mValuePoint2DVector.assign(1, key);
        }
    }
}

// The bar's back image, centred on the board at x and moved to y (pixels).
TRect<int> BarRect(int centreX, int y, bool centreY) {
    Image* back = IMAGE_INGAMEUI_PROGRESS_BAR_BACK;
    if (back == nullptr) return {};
    const int width = back->GetCelWidth(), height = back->GetCelHeight();
    return {centreX - width / 2, centreY ? y - height / 2 : y, width, height};
}

} // namespace

bool Board::AllowNoMoreMoves() { return mLevel != 0 && mBlazingSpeedPct == 0; }

bool Board::WantFreezeAutoplay() {
    // A timed autoplay (mode 4) freezes after its first 300 steps; any other
    // while a level-up waits.
    if (gApp != nullptr && gApp->mAutoplayMode == 4) return gApp->mAutoplayStepCount > 299;
    return mLevelUpPending;
}

bool Board::CanPlay() {
    for (const Announcement* announcement : mAnnouncements)
        if (announcement->mBlocking) return false;
    if (!mSettled || mGetReadyTicks != 0 || mLevelCompleteTicks != 0 || mGameOverState != 0) return false;
    // Only an exact 0 means the time is up; a board without a limit reports -1 and stays playable.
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
    // An inactive application or either dialog counts as a pause, even when mPaused is not set.
    if (!mPaused && appActive && !boardapp::IsDialogOpen(21) && !boardapp::IsDialogOpen(22)) return false;
    return WantsHideOnPause() && !mInReplay;
}

// Only 65% of the speed mode's change reaches gravity: a factor of 2 gives 1.65.
float Board::GetGravityFactor() { return 1 + (mSpeedModeFactor.GetOutVal() - 1) * 0.65f; }

bool Board::IsHypermixerCancelledBy(Piece* piece) { return piece != nullptr && piece->IsFlagSet(Piece::HYPERCUBE); }

// Returns -1 without a limit and 0 once time has run out. The first 50 game ticks are free: a
// limit of 60 gives 6000 ticks, and at game tick 1050 only 1000 count as used, leaving 5000.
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
    // A goal below zero (from a configuration) or points below zero fill
    // nothing rather than a part below the bar's start.
    return std::clamp(static_cast<float>(GetLevelPointsTotal()) / static_cast<float>(points), 0.0f, 1.0f);
}

float Board::GetCountdownPct() {
    const int limit = GetTimeLimit();
    float pct = limit != 0 ? static_cast<float>(GetTicksLeft()) / (static_cast<float>(limit) * 100) : 0;
    if (pct < 0) pct = 0;
    CheckCountdownBar();
    const int left = GetTicksLeft();
    // The gap between warnings shrinks with the time left: 135 updates at 1000 ticks, 45 at 100.
    // At 0 no warning plays.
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
    // Time-up waits until CanTimeUp finds the board still and no tutorial is pending, so moves
    // already under way can finish first.
    if (limit <= 0 || GetTicksLeft() > 0 || !CanTimeUp() || !mDeferredTutorials.empty() || mGameOverState != 0)
        return;
    if (boardapp::CurrentMode() == kDiamondMineMode) {
        // Diamond Mine waits a little, then offers a time bonus to a player with tools left.
        if (gFrameCounter < kDiamondMineTimeUpWait) {
            ++gFrameCounter;
            return;
        }
        Profile* profile = boardapp::CurrentProfile();
        if (profile != nullptr && gApp != nullptr && profile->GetToolCharges() > 0) {
            // This check runs again on later updates, so an open dialog must not be opened twice.
            if (boardapp::IsDialogOpen(kNoTimeDialog)) return;
            auto* dialog = dynamic_cast<Qv3Dialog*>(gApp->DoDialog(
                kNoTimeDialog, true, Localised(3672, L"GAME OVER"),
                Localised(2042, L"There is no more time! Do you want to use a time bonus and continue playing?"),
                L"", 2));
            if (dialog == nullptr) return;
            dialog->mListener = this;
            gApp->mWidgetManager->SetFocus(dialog);
            return;
        }
    }
    GameOver(true);
    gFrameCounter = -1;
    // GameOver may leave mGameOver unset, so the time-up state follows its result and not the
    // call.
    if (mGameOver) mTimeUp = true;
}

TRect<int> Board::GetLevelBarRect() {
    if (!WantTopLevelBar()) return {};
    const int height = boardapp::ScreenHeight();
    // Board units become pixels through the screen height: at height 600 and board x 100, the
    // centre is 612 * 600 / 1200 = 306.
    return BarRect(static_cast<int>(int64_t{height} * (GetBoardX() + 512) / 1200),
                   boardapp::ImagePixelsY(IMAGE_INGAMEUI_PROGRESS_BAR_BACK_ID) + BOARD_OFFSET_Y, false);
}

TRect<int> Board::GetCountdownBarRect() {
    const int height = boardapp::ScreenHeight();
    return BarRect(static_cast<int>(int64_t{height} * (GetBoardX() + 512) / 1200),
                   static_cast<int>(int64_t{height} * (GetBoardY() + 1054) / 1200), true);
}

void Board::ConfigureBarEmitters() {
    const bool level = WantTopLevelBar();
    PIEffect* effect = level ? mLevelBarEffect.get() : mCountdownBarEffect.get();
    if (effect == nullptr) return;
    const TRect<int> rect = level ? GetLevelBarRect() : GetCountdownBarRect();
    // The transform carries the bar's corner, so the emitter points below are relative to that
    // corner.
    ViloMatrix3 transform = IdentityMatrix3();
    transform.m[0][2] = static_cast<float>(rect.x);
    transform.m[1][2] = static_cast<float>(rect.y);
    effect->mEffectTransform = transform;
    const auto width = static_cast<float>(rect.width), height = static_cast<float>(rect.height);
    SetEmitterPoints(effect, {{width, 0}, {0, height}, {width, height}});
}

void Board::SetBarEmitterLine(PIEffect* effect, TRect<int> rect, float pct, int extraWidth) {
    if (effect == nullptr) return;
    const auto y = static_cast<float>(ToUnits(rect.height / 2));
    // The line runs along the bar's middle from its start to the drawn fill, so the emitters
    // follow the eased value and not the true one.
    SetEmitterPoints(effect, {{0, y}, {pct * static_cast<float>(ToUnits(rect.width + extraWidth)), y}});
}

void Board::UpdateLevelBarEffect() {
    SetBarEmitterLine(mLevelBarEffect.get(), GetLevelBarRect(), mLevelBarPct, mLevelBarExtraWidth);
}

Color Board::GetWarningGlowColor() {
    const int left = GetTicksLeft();
    if (left == 0) return Color(255, 0, 0, 127);
    const double window = GetTimeLimit() <= 60 ? 1000 : 1500;
    const double pulse = std::sin(mUpdateCount * 0.15) * 127 + 127;
    // The sine swings between 0 and 254 and is scaled up as time runs out: with a window of 1000,
    // 500 ticks left give half strength. This needs left below the window, as WantWarningGlow
    // tests; above it the alpha would turn negative.
    return Color(255, 0, 0, static_cast<int>(GetPieceAlpha() * pulse * (window - left) / window));
}

bool Board::CanTimeUp() { return IsBoardStill(); }

bool Board::WantWarningGlow(bool) {
    const int limit = GetTimeLimit();
    const int window = limit <= 60 ? 1000 : 1500;
    // The limit test matters because an untimed board's -1 would also be below the window.
    return limit > 0 && GetTicksLeft() < window;
}

bool Board::CheckWin() {
    const int points = GetLevelPoints();
    // An untimed level waits for the drawn bar to fill and for Blazing Speed to end; a timed one
    // needs the points alone.
    const bool done = GetTimeLimit() == 0 ? mLevelBarPct >= 1.0f && points <= GetLevelPointsTotal() && mBlazingSpeedPct == 0
                                          : points > 0 && points <= GetLevelPointsTotal();
    if (done) LevelUp();
    return done;
}

// The drawn fill eases towards its target: faster down than up.
float Board::EaseBar(float current, float target, float upRate, float upStep) {
    if (target <= current) return std::max(target, current + (target - current) * 0.05f - 0.0001f);
    // The fixed step lets the fill reach its target exactly, where a pure fraction would only
    // creep closer; CheckWin relies on the bar reaching 1. With rate 0.025 and step 0.0005, 0.5
    // moves towards 1 as 0.513.
    return std::min(target, current + (target - current) * upRate + upStep);
}

void Board::UpdateCountdownBar() {
    const bool fast = mBarCurve.GetOutVal() == 0;
    mCountdownBarPct = EaseBar(mCountdownBarPct, GetCountdownPct(), fast ? 0.0275f : 0.025f, fast ? 0.00125f : 0.0005f);
    SetBarEmitterLine(mCountdownBarEffect.get(), GetCountdownBarRect(), mCountdownBarPct, 0);
    CheckCountdownBar();
}

} // namespace Vilo
