// The board's game step: the per-update speed, the gate of each step and the
// game step proper, rest detection, pausing and the level-up transition.
#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/render/RenderDevice3D.h"
#include "game/board/Announcement.h"
#include "game/board/Background.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/HyperspaceFallback.h"
#include "game/board/HyperspaceWhirlpool.h"
#include "game/board/LightningStorm.h"
#include "game/board/Messager.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"
#include "game/player/Profile.h"
#include "game/services/AdMobController.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// The smoothed number of game steps per update, shared by all boards.
float aSpeed = 1.0f;

// The curve-table entries a level-up restarts: the board's alpha, the field
// and the level transition behind a transition drawn behind the board, and
// the field again when the next level arrives.
constexpr int kLevelUpBoardAlphaCurve = 83;
constexpr int kLevelUpFieldCurve = 85;
constexpr int kLevelUpTransitionCurve = 89;
constexpr int kArrivalFieldCurve = 88;
// The render device's capability bit of pixel shaders: the 3D transition needs it.
constexpr unsigned long kCapsPixelShaders = 0x2;

// A completed level's flash of the bar: up and down again over 100 steps.
const char* const kLevelBarFlashCurve = "b+0,1,0.01,1,####    ~~###    ~####";

bool AnyDialogOpen(std::initializer_list<int> ids) {
    for (int id : ids)
        if (boardapp::IsDialogOpen(id)) return true;
    return false;
}

// The gem sun's sweep along the board's diagonal (its position in units,
// from before the first gem to past the last) and its chance per resting
// step with no idle time; the more of the game is spent idle, the rarer.
const char* const kSunSweepCurve = "b+-200,1700,0.005,1,####         ~~###";
constexpr float kSunChance = 0.001f;

} // namespace

void Board::Update() {
    mRetiredTransition.reset();
    // The free boost's countdown runs even before the content is loaded.
    UpdateSuperToolCountdown();
    if (!mContentLoaded || mAppLostFocus) return;
    if (!AllowUI()) DisableUI(true);
    if (mMessager != nullptr) mMessager->Update(0.01f);
    UpdateHUDCurves();

    float target = 1.0f;
    float weight = 0.95f;
    if (mRewinding) {
        aSpeed = 1.0f;
    } else if (mInReplay) {
        if (mUpdateCount - mRewindTimestamp > 9) {
            target = 0.85f;
        } else {
            target = 0.3f;
            aSpeed = 0.3f;
        }
        if (!mSwapData.empty()) target = 0.4f;
        weight = 0.98f;
    }
    const float smoothed = static_cast<float>(weight * double{aSpeed} + (1.0 - weight) * double{target});
    aSpeed = std::fabs(smoothed - target) < 0.01f ? target : smoothed;
    aSpeed = GetGameSpeed() * aSpeed;

    const float total = aSpeed + mStepFraction;
    const int steps = static_cast<int>(total);
    mStepFraction = total - static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) DoUpdate();
    UpdateEffectLayerAlpha();
    UpdateDetachedTransition();
    UpdateHUDForMenu();

    // The hint button and the extra top button take touches only while the
    // board and its HUD are fully shown.
    const bool shown = GetBoardAlpha() * FieldAlpha() == 1;
    for (Qv3Button* button : {mHintButton, mModeButton})
        if (button != nullptr) button->mHitTestable = shown;

    // The scene behind the board animates only while play runs undisturbed.
    if (mBackground != nullptr)
        mBackground->mAnimate = mHyperspace == nullptr && GetBoardAlpha() == 1 && FieldAlpha() == 1 && mSettled &&
                                !mInReplay && !boardapp::IsCurveRunning(mTransitionCurve);

    if (mExiting && mBoardAlpha.GetOutVal() <= 0 && gApp != nullptr && gApp->mBoard == this) {
        gApp->mBoard = nullptr;
        if (mParent != nullptr) mParent->RemoveWidget(this);
        gApp->SafeDeleteWidget(this);
    }
}

void Board::DoUpdate() {
    if (AnyDialogOpen({41, DIALOG_RANK_UP, 39, 62}) || IsBadgeMenuOverBoard()) {
        if (gGR != nullptr) gGR->mRecording = false;
        Qv3Widget::Update();
        return;
    }
    if (boardapp::IsDialogOpen(18)) {
        if (gGR != nullptr) gGR->mRecording = false;
        boardapp::AdvanceCurve(mTutorialIrisCurve); // the iris opens around the tutorial's gem
    }
    if (UpdateEndOfGameScreens()) return;

    const bool appActive = gApp == nullptr || gApp->mActive;
    // The player's pause and a focus loss cover the board with PAUSED; a
    // dialog that holds the game (the start tip among them) stops it with
    // the board in view under the dialog.
    const bool pausedByPlayer = mPaused || !appActive;
    const bool paused = pausedByPlayer || AnyDialogOpen({21, 22}) ||
                        (boardapp::IsDialogOpen(40) && boardapp::CurveOr(mLevelBarGlow, 0) == 1);
    if (!paused) {
        mPreFXManager->Update();
        mPostFXManager->Update();
        UpdateSpeedTextEffects();
        mPointsManager->Update();
    }
    if (paused) {
        if (WantsHideOnPause()) mPauseFade = std::min(1.0f, mPauseFade + 0.035f);
        if (pausedByPlayer) mResignFade = std::min(1.0f, mResignFade + 0.035f);
        Qv3Widget::Update();
        // Faded out after losing the focus: the platform may finish resigning.
        if (mResignFade >= 1 && mAppLostFocus) NotifyEndResignActive();
        return;
    }
    if (FieldAlpha() == 1) {
        mPauseFade = std::max(0.0f, mPauseFade - 0.075f);
        mResignFade = std::max(0.0f, mResignFade - 0.075f);
    }
    if (boardapp::IsDialogOpen(19)) return;

    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr) piece->Update();

    UpdateStartAnnouncements();

    // The bars' particle effects run with the game (and through a quest's win countdown).
    if (!IsGameSuspended() || mLevelCompleteTicks > 0)
        for (PIEffect* effect : {mLevelBarEffect.get(), mCountdownBarEffect.get()})
            if (effect != nullptr) effect->Update();

    if (SupportsReplays()) {
        UpdateReplayPopup();
        UpdateReplay();
    } else if (mInReplay || (WantsTutorialReplays(0) && (mTutorialBits & (1 << 19)) == 0)) {
        UpdateReplay();
    }
    if (mRewinding) return;

    // A finger held still keeps dragging: the touch's last place is sent again.
    if (mTouchDown && mManager != nullptr) {
        const TPoint<int> origin = GetAbsPos();
        MouseDrag(mManager->mLastMouseX - origin.x, mManager->mLastMouseY - origin.y);
    }
    if (mReplayCapturePending && IsBoardStill()) DoReplaySetup();

    // Queued moves due now run; overdue ones are dropped once the board rests.
    for (size_t i = 0; i < mQueuedMoves.size();) {
        const QueuedMove move = mQueuedMoves[i];
        if (move.mUpdateTick == mUpdateCount) {
            if (Piece* piece = GetPieceById(move.mPieceId))
                TrySwap(piece, move.mRow, move.mCol, move.mForced, move.mPlayerMove, false);
            ++i;
        } else if (move.mUpdateTick < mUpdateCount && IsBoardStill()) {
            mQueuedMoves.erase(mQueuedMoves.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }

    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr) continue;
            boardapp::AdvanceCurve(piece->mMoveCurve);
            boardapp::AdvanceCurve(piece->mAlpha);
            boardapp::AdvanceCurve(piece->mAnimCurveA);
            boardapp::AdvanceCurve(piece->mAnimCurveB);
        }

    UpdateCoinGlow();

    if (UpdateBulging()) {
        for (auto& row : mGrid)
            for (Piece* piece : row)
                if (piece != nullptr) {
                    piece->mRotPct += 0.02f;
                    if (piece->mRotPct >= 1) piece->mRotPct = 0;
                }
        return;
    }

    UpdatePoints();
    Qv3Widget::Update();
    UpdateGame();
}

void Board::UpdateGame() {
    // The first queued announcement runs; it leaves the queue when done.
    if (!mAnnouncements.empty()) mAnnouncements.front()->Update();
    // The board's fade (in, or out on the way to the menu) runs on.
    for (CurvedVal* curve : {&mBoardAlpha, &mElementsAlpha, &mTransitionCurve, &mLevelBarGlow})
        boardapp::AdvanceCurve(*curve);
    if (mExiting) return;

    UpdateLevelBarGlow();
    UpdateMysteryReveal();

    if (!IsGameSuspended()) {
        ++mGameTicks;
        if (mGameTicks % 100 == 0) AddToStat(0, 1);
        // The tools work only on a board at rest; the suspension countdown
        // itself runs at the end of the step and never goes below 0.
        SetButtonDisabled(mToolButton, mScrambleTicks > 0 || !IsBoardStill());
        SetButtonDisabled(mSuperToolButton, mScrambleTicks > 0 || !IsBoardStill());
    } else {
        SetButtonDisabled(mToolButton, true);
        SetButtonDisabled(mSuperToolButton, true);
    }

    // The cascade's matches, found once per step on the board as it stands
    // before the exchanged swaps (which are taken back for the search).
    const auto exchangeAll = [this] {
        for (SwapData& swap : mSwapData)
            if (swap.mExchanged && swap.mPiece1 != nullptr) ExchangeSwapPieces(swap);
    };
    exchangeAll();
    FindSets(false, nullptr, nullptr);
    exchangeAll();

    if (mBombExplodePiece == nullptr) {
        if (mLightningStorms.empty()) FillInBlanks(true, false);
        UpdateMoveData();
        UpdateSwapping();
        UpdateFalling();
    } else {
        UpdateBombExplode();
    }

    mMultiplierSoundDelay = std::max(0, mMultiplierSoundDelay - 1);
    if (mMultiplierSoundDelay == 0 && !mMultiplierSounds.empty()) {
        boardapp::PlaySound(mMultiplierSounds.front());
        mMultiplierSounds.erase(mMultiplierSounds.begin());
        mMultiplierSoundDelay = 40;
    }

    // The ad banner shows only while the player can act undisturbed.
    AdMobController* ads = gApp != nullptr ? gApp->mAdController.get() : nullptr;
    if (!CanPlay()) {
        for (auto& row : mGrid)
            for (Piece* piece : row)
                if (piece != nullptr && piece->mSelected) {
                    piece->mSelected = false;
                    piece->mSelectorAlpha.SetConstant(0);
                }
        if (ads != nullptr) ads->HideBanner();
    } else if (ads != nullptr) {
        if (mPaused || gApp->GetDialogCount() > 0 || mInReplay) ads->HideBanner();
        else ads->ShowBanners();
    }
    for (float& bump : mColumnBump) bump = std::min(bump + 0.29995f, 0.0f);

    UpdatePieceTimers();
    UpdateExplodeDelays();
    UpdatePieceMotion();

    if (mLightningStorms.empty()) FillInBlanks(true, false);
    if (IsBoardStill()) CheckForTutorialDialogs();
    if (IsBoardStill() && mGameOverState == 0 && !ForceSwaps() && !mLevelUpPending &&
        !FindMove(nullptr, 0, true, true, false, nullptr, false))
        NoMoreMoves();

    UpdateLightning();
    if (IsGameIdle()) ++mIdleTicks;

    if (boardapp::IsCurveRunning(mComboDisplayCurve) && !boardapp::AdvanceCurve(mComboDisplayCurve)) NewCombo();
    UpdateSpeedBonus();
    UpdateCountPopups();
    UpdateComplements();

    if (mMultiplierDisplay < static_cast<float>(mPointMultiplier))
        mMultiplierDisplay = std::min(static_cast<float>(mPointMultiplier), mMultiplierDisplay + 0.04f);
    else
        mMultiplierDisplay = std::max(static_cast<float>(mPointMultiplier), mMultiplierDisplay - 0.04f);

    // The bars' rules run whether or not their effects exist.
    if (!WantTopLevelBar()) {
        UpdateCountdownBar();
    } else {
        const bool fast = mBarCurve.GetOutVal() == 0;
        mLevelBarPct = EaseBar(mLevelBarPct, GetLevelPct(), fast ? 0.0255f : 0.025f, fast ? 0.0012f : 0.0005f);
        UpdateLevelBarEffect();
        CheckWin();
    }

    // A hint after GetHintTime() seconds of rest, when the player's Auto-Hint
    // is on (presentation only: the hint is drawn from the application's
    // generator and moves no gem).
    const Profile* profile = boardapp::CurrentProfile();
    const bool autoHint = profile == nullptr || profile->mAutoHint;
    if (autoHint && mPauseFade == 0 && IsBoardStill() && CanPlay() && ++mHintTicks == GetHintTime() * 100)
        ShowHint(false);

    UpdateGameOverCount();
    UpdateEffectLayerAlpha();
    MaybeStartSunSweep();

    if (mLevelUpPending && mDeferredTutorials.empty() && mQueuedMoves.empty() && IsBoardStill() && !mInReplay &&
        !mReplayLevelUp)
        StartLevelUp();
    SaveLevelAtRest();

    SetButtonDisabled(mHintButton, mHintCooldown > 0);
    if (mHintCooldown > 0) --mHintCooldown;

    if (mLightningStorms.empty() && mBlazingSpeedPct > 0) {
        mBlazingSpeedPct = std::max(0.0f, mBlazingSpeedPct - 0.00125f);
        if (mBlazingSpeedPct == 0) mSpeedBonusLevel = 0;
    }

    ResetCoinCollection();
    PlayDeferredSounds();
    if (mFallTicks > 0) --mFallTicks;
    if (mScrambleTicks > 0) --mScrambleTicks;
    // A tip waiting for the board to rest opens in the step the last piece
    // lands: the board holds its controls for it, so no update may end with
    // the board at rest, its controls held and no tip to be seen (a touch on
    // MENU then would be lost).
    if (!mDeferredTutorials.empty() && IsBoardStill()) CheckForTutorialDialogs();
}

void Board::ExchangeSwapPieces(SwapData& swap) {
    Piece* a = swap.mPiece1;
    Piece* b = swap.mPiece2;
    if (b == nullptr) {
        const int fromCol = a->mCol - swap.mSwapDir[0], fromRow = a->mRow - swap.mSwapDir[1];
        if (static_cast<unsigned>(fromCol) >= kSize || static_cast<unsigned>(fromRow) >= kSize) return;
        // A lone piece moves between its cell and the one it left.
        MoveLonePiece(a, fromRow, fromCol);
    } else {
        std::swap(a->mCol, b->mCol);
        std::swap(a->mRow, b->mRow);
        mGrid[a->mRow][a->mCol] = a;
        mGrid[b->mRow][b->mCol] = b;
    }
    swap.mSwapDir[0] = -swap.mSwapDir[0];
    swap.mSwapDir[1] = -swap.mSwapDir[1];
}

void Board::UpdatePieceTimers() {
    const bool stillForBombs = IsBoardStill();
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            Piece* piece = mGrid[row][col];
            if (piece == nullptr) continue;
            if (piece->mImmuneTicks != 0) --piece->mImmuneTicks;
            if (piece->IsFlagSet(Piece::MOVE_BOMB | Piece::TIME_BOMB | Piece::DOOM) && piece->mCounter == 0 &&
                stillForBombs)
                BombExploded(piece);
            if (piece->mFlipSpeed != 0) {
                piece->mFlipPhase += piece->mFlipSpeed;
                if (piece->mFlipPhase < 0) piece->mFlipPhase += 20;
                if (piece->IsFlagSet(Piece::COUNTER_OVERLAY)) {
                    if (piece->mFlipPhase >= 20) {
                        piece->mFlipPhase = piece->mFlipSpeed = 0;
                    } else if (piece->mFlipPhase >= 5 && piece->mFlipPhase <= 10) {
                        --piece->mCounter;
                        piece->StampOverlay();
                        piece->mFlipPhase = 16;
                    }
                }
            }
            if (piece->IsFlagSet(Piece::TIME_BOMB) && mGameOverState == 0 && mLevelCompleteTicks == 0 &&
                !IsGameSuspended() && piece->mCounterPeriod > 0) {
                piece->mCounterTicks = (piece->mCounterTicks + 1) % piece->mCounterPeriod;
                if (piece->mCounterTicks == 0) DecrementCounterGem(piece, false);
            }
        }
}

void Board::UpdatePieceMotion() {
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            Piece* piece = mGrid[row][col];
            if (piece == nullptr) continue;
            if (!boardapp::AdvanceCurve(piece->mScale)) {
                const float scale = piece->mScale.GetOutVal();
                if (scale > 1) {
                    boardapp::StartTableCurve(piece->mScale, 284);
                    if (piece->mScale.mCurveType == 0) piece->mScale.SetConstant(1);
                } else if (scale == 1) {
                    if (piece->mScale.mCurveType != 1) piece->mScale.SetConstant(1);
                } else if (scale <= 0 && !boardapp::IsCurveRunning(piece->mMoveCurve)) {
                    DeletePiece(piece, true);
                    continue;
                }
            }
            boardapp::AdvanceCurve(piece->mSelectorAlpha);
            if (piece->mRotPct != 0 || piece->mSelected) {
                piece->mRotPct += 0.02f;
                if (piece->mRotPct >= 1) piece->mRotPct = 0;
            }
            const float t = boardapp::CurveOut(piece->mMoveCurve);
            if (t == 0) {
                piece->mVelY += piece->mGravity;
                piece->mX += piece->mVelX;
                piece->mY += piece->mVelY;
            } else {
                piece->mX = t * piece->mMoveToCol * kCell + (1 - t) * piece->mCol * kCell;
                piece->mY = t * piece->mMoveToRow * kCell + (1 - t) * piece->mRow * kCell;
            }
        }
}

bool Board::IsBoardStill() {
    if (mFallTicks != 0 || !mLightningStorms.empty()) return false;
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && !IsPieceStill(piece)) return false;
    if (HasSet(nullptr)) return false;
    if (!mSettled) {
        mSettled = true;
        BoardSettled();
    }
    return true;
}

bool Board::IsGameIdle() {
    if (mFallTicks != 0 || !mLightningStorms.empty() || mScrambleTicks != 0) return false;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || IsPieceStill(piece)) continue;
            bool held = false;
            for (const SwapData& swap : mSwapData)
                if (swap.mHoldTicks == 0 && (swap.mPiece1 == piece || swap.mPiece2 == piece)) held = true;
            if (!held) return false;
        }
    return !HasSet(nullptr);
}

void Board::LevelUp() {
    if (mGameOver || mLevelUpPending || mHyperspace != nullptr || mGameOverState != 0) return;
    mLevelUpPending = true;
    mBarFlash.SetCurve(kLevelBarFlashCurve, nullptr);
}

void Board::UpdateLevelBarGlow() {
    const bool flashRunning = boardapp::IsCurveRunning(mBarFlash);
    if (mBarFlashRunning && !flashRunning) boardapp::StartTableCurve(mLevelBarGlow, kLevelBarGlowCurve);
    mBarFlashRunning = flashRunning;
}

void Board::MaybeStartSunSweep() {
    // Presentation only: the chance is drawn from the presentation generator.
    if (boardapp::IsCurveRunning(mSunPosition)) {
        boardapp::AdvanceCurve(mSunPosition);
        return;
    }
    if (!WantsSunEffect() || !IsBoardStill()) return;
    const float idle = static_cast<float>(mIdleTicks) / static_cast<float>(std::max(mGameTicks, 1));
    const float chance = kSunChance * (1 - 0.75f * std::clamp(idle, 0.0f, 1.0f));
    if (static_cast<float>(mFxRand.Next() % 100000) / 100000.0f < chance)
        mSunPosition.SetCurve(kSunSweepCurve, nullptr);
}

void Board::UpdateEffectLayerAlpha() {
    const float alpha = GetCurveAlpha() * GetPieceAlpha();
    mPreFXManager->mAlpha = alpha;
    mPostFXManager->mAlpha = alpha;
}

// As a level transition ends, the new level's gems may still be falling in
// (the whirlpool drops them from above) and its shuffle can leave a match: a
// file written then holds the score before the points the level is still to
// score, which a game resumed from it scores as it comes in, while the Stats
// page shows the file's score. The level is stored at its first rest instead;
// a game left or paused before then is saved as any other.
void Board::SaveLevelAtRest() {
    if (!mLevelSavePending) return;
    if (mGameOverState != 0) {
        mLevelSavePending = false;
        return;
    }
    if (mInReplay || !mSwapData.empty() || !mQueuedMoves.empty() || !IsBoardStill()) return;
    mLevelSavePending = false;
    SaveGame(false);
}

void Board::StartLevelUp() {
    if (gApp != nullptr) gApp->DisableOptionsButtons(true);
    RemoveTransition();
    auto* complete = new Announcement(this, Localised(139, L"LEVEL\nCOMPLETE"));
    complete->mY = 673;
    complete->mUseBoardAlpha = false;
    boardapp::PlaySound(SOUND_VOICE_LEVELCOMPLETE);
    if (gApp != nullptr) gApp->mBackgroundOverridePaths[0].clear();

    // The transition moves the game on by its events: it advances the level,
    // rearranges the gems and ends by event 5.
    Hyperspace* transition =
        HasPixelShaderDevice() ? static_cast<Hyperspace*>(new HyperspaceWhirlpool(this)) : new HyperspaceFallback(this);
    mHyperspace = transition;
    // A transition drawn behind the board (the fallback) has the board fade
    // back in over it; the 3D one covers the board and its replay button.
    const bool behind = !transition->IsUsing3DTransition();
    if (behind) {
        boardapp::StartTableCurve(mBoardAlpha, kLevelUpBoardAlphaCurve);
        boardapp::StartTableCurve(mElementsAlpha, kLevelUpFieldCurve);
        boardapp::StartTableCurve(mTransitionCurve, kLevelUpTransitionCurve);
    } else {
        HideReplayWidget();
    }
    if (mBackground != nullptr) transition->SetBGImage(mBackground->GetBackgroundImage(true, false));
    // Behind the board the next scene is set up now: the fallback shows it in its crystal ball.
    if (behind) SetupBackground(1);
    transition->Resize(0, 0, mWidth, mHeight);
    if (mParent != nullptr) {
        mParent->AddWidget(transition);
        if (behind) mParent->PutBehind(transition, this);
        else mParent->PutInfront(transition, this);
    }
    if (behind && mBackground != nullptr) mBackground->SetVisible(false);
    mLevelUpPending = false;
}

bool Board::HasPixelShaderDevice() {
    if (gApp == nullptr || gApp->mGraphicsDriver == nullptr) return false;
    RenderDevice3D* device = gApp->mGraphicsDriver->GetRenderDevice3D();
    return device != nullptr && (device->GetCapsFlags() & kCapsPixelShaders) != 0;
}

void Board::RemoveTransition() {
    auto* transition = dynamic_cast<Hyperspace*>(mHyperspace);
    mHyperspace = nullptr;
    if (transition == nullptr) return;
    // A transition that outlives its board must not reach it.
    transition->mBoard = nullptr;
    if (transition->mParent != nullptr) transition->mParent->RemoveWidget(transition);
    // The transition may be the caller (its own event 5): it is deleted at the
    // board's next update, or with the board.
    mRetiredTransition.reset(transition);
}

float Board::FieldAlpha() { return boardapp::CurveOr(mElementsAlpha, 1); }

void Board::UpdateDetachedTransition() {
    // A board outside a widget tree (a headless game) runs its transition
    // itself, once per update, as the tree would.
    if (mHyperspace != nullptr && mHyperspace->mParent == nullptr) mHyperspace->Update();
}

void Board::HyperspaceEvent(HYPERSPACEEVENT event) {
    switch (event) {
    case HYPERSPACEEVENT_HIDE_BOARD:
        if (auto* transition = dynamic_cast<Hyperspace*>(mHyperspace); transition != nullptr && mBackground != nullptr)
            transition->SetBGImage(mBackground->GetBackgroundImage(true, false));
        SetupBackground(1);
        if (mBackground != nullptr) mBackground->SetVisible(false);
        break;
    case HYPERSPACEEVENT_NEXT_LEVEL:
        ++mLevel;
        mLevelPointsTotal = 0;
        mMatchCount = 0;
        break;
    case HYPERSPACEEVENT_SHOW_BOARD:
        mHyperspaceArrival = true;
        if (mBackground != nullptr) mBackground->SetVisible(true);
        boardapp::StartTableCurve(mElementsAlpha, kArrivalFieldCurve);
        break;
    case HYPERSPACEEVENT_FINISHED: {
        if (SupportsReplays() && mReplayOffered) ShowReplayWidget();
        if (mBackground != nullptr) mBackground->SetVisible(true);
        RemoveTransition();
        if (Profile* profile = boardapp::CurrentProfile()) profile->WriteProfile();
        mLevelSavePending = true;
        SaveLevelAtRest();
        // The level's number is an argument of the checked format, never part of it.
        auto* level = new Announcement(this, StrFormat(LocalisedFormat(541, L"LEVEL %d").c_str(), mLevel + 1));
        boardapp::StartTableCurve(level->mAlpha, 3);
        boardapp::StartTableCurve(level->mScale, 4);
        boardapp::StartTableCurve(level->mStretch, 5);
        if (gApp != nullptr && !mInReplay) gApp->DisableOptionsButtons(false);
        break;
    }
    }
}

void Board::DisableUI(bool disable) {
    SetButtonDisabled(mToolButton, disable);
    SetButtonDisabled(mHintButton, disable);
    SetButtonDisabled(mSuperToolButton, disable);
    SetButtonDisabled(mMenuButton, disable);
    SetButtonDisabled(mModeButton, disable);
}

// A button not made yet is skipped.
void Board::SetButtonDisabled(Qv3Button* button, bool disable) {
    if (button != nullptr) button->SetDisabled(disable);
}

void Board::UpdateStartAnnouncements() {
    if (GetAlpha() != 1 || FieldAlpha() != 1 || mGameOverState != 0 || !mSettled || !WantGoAnnouncement()) return;
    const int limit = GetTimeLimit();
    if (limit > 0 && mTimeAnnouncePending > 0) {
        mTimeAnnounceStarted = true;
        if (--mTimeAnnouncePending == 0) {
            auto* time = new Announcement(this, StrFormat(L"%d:%02d", limit / 60, limit % 60));
            time->mDoneFlag1 = true; // marks the time announcement finished
        }
    }
    if (mGetReadyTicks > 0) {
        if (mGetReadyTicks == 111) {
            new Announcement(this, Localised(140, L"GET READY"));
            boardapp::PlaySound(SOUND_VOICE_GETREADY);
        }
        --mGetReadyTicks;
    }
    if (mGoTicks >= 0) {
        // A timed game says "GO!" only after its time has been announced.
        const bool waitForTime = limit > 0 && mGoTicks < 2 && mTimeAnnounceStarted && !mAnnouncementDone1;
        if (!waitForTime && --mGoTicks == 0) {
            (new Announcement(this, Localised(141, L"GO!")))->mDoneFlag2 = true; // marks "GO!" as shown
            boardapp::PlaySound(SOUND_VOICE_GO);
        }
    }
}

void Board::AddDeferredSound(int soundId, int delay, double volume) {
    mDeferredSounds.push_back({soundId, mGameTicks + delay, volume});
}

// Deferred sounds play at their due tick and leave the queue.
void Board::PlayDeferredSounds() {
    for (size_t i = 0; i < mDeferredSounds.size();) {
        if (mDeferredSounds[i].mTick <= mGameTicks) {
            boardapp::PlaySound(mDeferredSounds[i].mSoundId, 0, mDeferredSounds[i].mVolume);
            mDeferredSounds.erase(mDeferredSounds.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

} // namespace Vilo
