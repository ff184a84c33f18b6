// The Poker board's game flow from hand to hand: the per-update sequence,
// the skull bar and its skulls, the skull coin, game over, the continue, the
// new deal and the hooks that hold play while cards and fanfares run.
#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/MTRand.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "game/board/Announcement.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/ParticleEffect.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/poker/PokerCurves.h"
#include "game/modes/poker/PokerLayout.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// How far the skull bar's drawn fill may differ from its target and still count as there.
constexpr float kBarSnap = 0.001f;
// Skulls one hand may add at most: a configuration with huge countdowns cannot hang the deal.
constexpr int kMaxSkullsPerHand = PokerBoard::kHands + 1;

void SetVolume(SoundInstance* sound, float volume) {
    if (sound != nullptr) sound->SetVolume(std::min(1.0f, volume));
}

} // namespace

void PokerBoard::Update() {
    QuestBoard::Update();
    if (!mContentLoaded || mExiting || mLeavingToMenu || mInReplay || mPaused || mAppLostFocus) return;
    bool reset = false;

    mLightPhase += 0.68f;
    if (mLightPhase >= 20) mLightPhase -= 20;
    for (CurvedVal* curve : {&mBonusCurve, &mCoinResultCurve, &mSkullAppearCurve, &mCoinFlipCurve, &mBustCurve,
                             &mSkullBarShowCurve, &mHintCurve})
        StepCurve(*curve);
    if (mSkullBarEffect != nullptr) mSkullBarEffect->Update();

    for (PokerCard& card : mCards) {
        StepCurve(card.mDealCurve);
        StepCurve(card.mFlipCurve);
        if (card.mEffect != nullptr || card.mEffect2 != nullptr) {
            for (PIEffect* effect : {card.mEffect.get(), card.mEffect2.get()})
                if (effect != nullptr) effect->Update();
        } else if (card.mFlipCurve.GetOutVal() >= 2) {
            StartCardEffects(card);
        }
    }

    // The skull tutorial waits for the new skull's animation.
    if (mSkullTutorialPending && WantsTutorial(14) && mSkullAppearCurve.HasBeenTriggered() &&
        std::fabs(mSkullAppearCurve.GetOutVal()) < kBarSnap) {
        DeferTutorialDialog(14, nullptr);
        mSkullAppearCurve.SetConstant(1);
        mSkullTutorialPending = false;
    }

    // Chips rattle while the shown money counts up.
    if (mDispPoints >= 1 && mDispPoints != mPoints && mChipSoundDelay-- <= 0) {
        boardapp::PlaySound(SOUND_POKERCHIPS);
        mChipSoundDelay = 10;
    }

    // A finished bust deals the next hand.
    if (mBustCurve.GetOutVal() >= 1 && mSkullBarShown == mSkullBarTarget && mSkullBarTarget > 0) {
        ResetCards(true);
        reset = true;
    }

    if (mBustPending && mCoinResultCurve.GetOutVal() >= 1) {
        if (mBustCurve.GetOutVal() == 0 && mSkullBarShown == mSkullBarTarget) StartBust();
    } else if (mCardCount == kCards && mGameOverState == 0 && mDeferredTutorials.empty() && CurveDone(mHandCurve) &&
               CurveDone(mBustCurve)) {
        if (mHandCurve.GetOutVal() == 0 && CurveDone(mCards[kCards - 1].mFlipCurve) && mLevelCompleteTicks == 0)
            ScoreHand();
        if (mHandCurve.GetOutVal() >= 1 && mCoinFlipCurve.GetOutVal() == 0 && mCoinResultCurve.GetOutVal() == 0) {
            if (IsLosingHand()) {
                if (mSkullBarShown < mSkullBarTarget && mSkullBarTarget >= 1) mBustPending = true;
                DoCoinFlip(false);
            } else if (mSkullBarShown == mSkullBarTarget) {
                if (mSkullBarTarget < 1) {
                    ResetCards(true);
                    reset = true;
                } else if (mBustCurve.GetOutVal() == 0) {
                    StartBust();
                }
            }
        }
    }

    // The fanfare of the scored hand; a losing hand brings the coin in.
    if (CurveRunning(mHandCurve)) {
        StepCurve(mHandCurve);
        if (PIEFFECT_DISCOBALL != nullptr) PIEFFECT_DISCOBALL->Update();
        if (PIEFFECT_STARBURST != nullptr) PIEFFECT_STARBURST->Update();
        const float in = mHandCurve.GetInVal();
        if (IsLosingHand()) {
            if (mCoinSound == nullptr) {
                if (gApp != nullptr && gApp->mSoundManager != nullptr && SOUND_SKULLCOIN_FLIP >= 0)
                    mCoinSound = gApp->mSoundManager->GetSoundInstance(SOUND_SKULLCOIN_FLIP);
                if (mCoinSound != nullptr) mCoinSound->Play(true, false);
                boardapp::PlaySound(SOUND_COINAPPEAR);
            } else {
                SetVolume(mCoinSound, TableCurveAt(334, in));
            }
        }
        mLightningDarken = TableCurveAt(335, in);
        if (mHandCurve.GetOutVal() > 0.35f && mBonusIndex <= kCards - 1 && CurveDone(mBonusCurve))
            PayNextCardBonus();
    }
    if (CurveRunning(mCoinFlipCurve)) SetVolume(mCoinSound, TableCurveAt(336, mCoinFlipCurve.GetInVal()));

    // The coin's result has been shown: the pending bust, or the next hand.
    if (mCoinResultCurve.GetOutVal() >= 1) {
        if (mBustPending) {
            mCoinArmed = false;
        } else {
            if (gApp != nullptr) gApp->DisableOptionsButtons(false);
            mCoinFlipCurve.SetConstant(0);
            mCoinResultCurve.SetConstant(0);
            mSkullProgress = 0;
            if (CurveDone(mBustCurve)) {
                ResetCards(true);
                reset = true;
            }
        }
    }

    // The coin lands.
    if (mCoinFlipCurve.GetOutVal() >= 1 && mGameOverState == 0 && mCoinArmed) {
        if (mCoinIsSkull) {
            boardapp::PlaySound(SOUND_SKULLCOINLANDS);
            boardapp::PlaySound(SOUND_SKULLCOINLOSE);
            ReleaseCoinSound();
            GameOver(true);
        } else if (CurveDone(mCoinResultCurve)) {
            mCoinFlipping = false;
            ReleaseCoinSound();
            AnnounceSafe();
        }
    }

    if (CanPlay() || (mBustPending && mCoinResultCurve.GetOutVal() >= 0.9f)) {
        mSkullBarShown += (mSkullBarTarget - mSkullBarShown) / 20;
        if (std::fabs(mSkullBarTarget - mSkullBarShown) < kBarSnap) mSkullBarShown = mSkullBarTarget;
    }
    if (mSkullLevel == -1 && mSkullBarShowCurve.GetOutVal() >= 1 && CurveDone(mSkullBarShowCurve) &&
        mBustCurve.HasBeenTriggered())
        StartCurve(mSkullBarShowCurve, 315);

    if (mFirstPlayHint && mHintBlinkCount++ == 20) {
        mHintBlink = !mHintBlink;
        mHintBlinkCount = 0;
    }
    UpdateFinished(reset || mCardCount < kCards);
}

void PokerBoard::StartBust() {
    boardapp::PlaySound(SOUND_SKULL_BUSTER);
    StartCurve(mBustCurve, 314);
    mBustPending = false;
}

void PokerBoard::AnnounceSafe() {
    boardapp::PlaySound(SOUND_SKULLCOINLANDS);
    boardapp::PlaySound(SOUND_SKULLCOINWIN);
    auto* announcement = new Announcement(this, Localised(384, L"SAFE!"));
    announcement->mY -= POKER_ANNOUNCEMENT_Y_OFFSET;
    StartCurve(mCoinResultCurve, 318);
    mCoinResultCurve.mMode = CurvedVal::Clamp;
}

void PokerBoard::ReleaseCoinSound() {
    if (mCoinSound != nullptr) mCoinSound->Release();
    mCoinSound = nullptr;
}

void PokerBoard::StartCardEffects(PokerCard& card) {
    const auto copy = [](PIEffect* source) {
        std::unique_ptr<PIEffect> effect(source != nullptr ? source->Duplicate() : nullptr);
        if (effect != nullptr) effect->mEmitAfterTimeline = true;
        return effect;
    };
    if (card.mKind == PokerCard::kSupernova) {
        card.mEffect = copy(PIEFFECT_FLAME_CARD);
        card.mEffect2 = copy(PIEFFECT_STAR_CARD);
    } else if (card.mKind == PokerCard::kStar) {
        card.mEffect = copy(PIEFFECT_STAR_CARD);
    } else if (card.mKind == PokerCard::kFlame) {
        card.mEffect = copy(PIEFFECT_FLAME_CARD);
    }
}

// ---------------------------------------------------------------------------
// The coin, the end of a hand and the continue

void PokerBoard::DoCoinFlip(bool forceSafe) {
    mCoinFlipping = true;
    StartCurve(mCoinFlipCurve, 317);
    mCoinFlipCurve.mMode = CurvedVal::Clamp;
    Profile* profile = boardapp::CurrentProfile();
    const bool flippedBefore = profile != nullptr && profile->GetLiveStats()[3] != 0;
    mCoinIsSkull = false;
    if (flippedBefore && !forceSafe) {
        // One in two for the first flip of a run, two in three for the second, always for the third.
        const int flips = std::max(0, mHandCounts[0]);
        mCoinIsSkull = flips >= 2 || Rand(flips + 2) > 0;
    }
    AddToStat(3, 1, -1, true);
    ++mHandCounts[0];
}

void PokerBoard::ResetCards(bool destroyEffects) {
    if (IsMainVariant()) {
        if (mCurHand >= 0)
            mSkullProgress += HandListAt(mHandCountdown, mCurHand) * (1 + mSkullGrowth * static_cast<float>(mHandsPlayed));
        if (mSkullBarTarget >= 1 && mSkullLevel >= 0) {
            // The full bar busts the top skull.
            if (PIEFFECT_SKULL_EXPLODE != nullptr) {
                auto* explode = new ParticleEffect(PIEFFECT_SKULL_EXPLODE);
                explode->mX = static_cast<float>(POKER_SKULLEXPLODE_X);
                explode->mY = static_cast<float>(POKER_SKULLEXPLODE_Y + POKER_SKULL_BAR_Y_SHIFT -
                                                 mSkullLevel * POKER_SKULLEXPLODE_Y_STEP);
                mPreFXManager->AddEffect(explode);
            }
            --mSkullLevel;
            boardapp::PlaySound(SOUND_SKULL_BUSTED);
            ++mSkullsBusted;
            mSkullProgress = mSkullBarTarget = mSkullBarShown = 0;
            mBustCurve.SetConstant(0);
        } else {
            for (int added = 0; mSkullProgress >= 1 && added < kMaxSkullsPerHand; ++added) {
                if (mSkullLevel == -1) StartCurve(mSkullBarShowCurve, 316);
                ++mSkullsAppeared;
                mSkullLevel = std::min(mSkullLevel + 1, mSkullMax);
                boardapp::PlaySound(SOUND_SKULL_APPEAR);
                mSkullProgress = std::max(mSkullProgress - 1, 0.0f);
                StartCurve(mSkullAppearCurve, 313);
                if (WantsTutorial(14)) mSkullTutorialPending = true;
            }
            mSkullProgress = std::min(mSkullProgress, 1.0f - kBarSnap);
        }
        ++mHandsPlayed;
    } else {
        mLevelPointsTotal = mPoints;
        // A reached goal is won through the quest board; no new deal.
        if (mPoints >= GetLevelPoints()) return;
        if (mHandsLeft-- <= 0) {
            GameOver(true);
            return;
        }
    }

    mCardCount = 0;
    mBonusIndex = -1;
    mLastHandPoints = 0;
    mCurHand = -1;
    mCoinArmed = true;
    for (int slot = 0; slot < kCards; ++slot) {
        PokerCard& card = mCards[slot];
        card.mColor = card.mAltColor = PokerCard::kEmpty;
        card.mKind = PokerCard::kPlain;
        card.mBonus = 0;
        card.mFlipCurve.SetConstant(0);
        if (destroyEffects) card.mEffect.reset(), card.mEffect2.reset();
        StartCurve(card.mDealCurve, 305 + slot);
    }
    mHandCurve.SetConstant(0);
    boardapp::PlaySound(SOUND_CARDDEAL);
}

void PokerBoard::ContinueGameScramble() {
    mHandCounts[0] = 0;
    for (PokerCard& card : mCards) ResetCard(card, PokerCard::kNone);
    if (gApp != nullptr) gApp->DisableOptionsButtons(false);
    mCoinFlipCurve.SetConstant(0);
    mCoinResultCurve.SetConstant(0);
    mSkullProgress = 0;
    mGameOver = false;
    mTimeUp = false;
    mCoinIsSkull = mCoinFlipping = false;
    AnnounceSafe();
    Unpause();
}

void PokerBoard::GameOver(bool announce) {
    if (mGameOver || mGameOverState != 0) return;
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(MUSIC_POKER_END, false, -1, -1);
    QuestBoard::GameOver(announce);
    if (gApp != nullptr) gApp->DisableOptionsButtons(false);
}

void PokerBoard::GameOverAnnounce() {
    auto* announcement = new Announcement(this, Localised(5037, L"GAME OVER"));
    announcement->mY -= POKER_ANNOUNCEMENT_Y_OFFSET;
    boardapp::PlaySound(SOUND_VOICE_GAMEOVER);
}

// ---------------------------------------------------------------------------
// Hooks that gate play

void PokerBoard::ReadyToPlay() {
    if (mHandsPlayed == 0 && mUpdateCount != 0) ResetCards(false);
}

bool PokerBoard::CanPlay() {
    bool held = CurveRunning(mBustCurve) || CurveRunning(mSkullAppearCurve) || CurveRunning(mHandCurve) ||
                CurveRunning(mCards[kCards - 1].mFlipCurve) || CurveRunning(mCoinFlipCurve) ||
                CurveRunning(mCoinResultCurve) || (!IsMainVariant() && mPoints >= GetLevelPoints());
    for (PokerCard& card : mCards) held = held || CurveRunning(card.mDealCurve);
    const bool can = !held && QuestBoard::CanPlay();
    // The game does not start until the first deal has settled.
    if (!can && mGoTicks > 0) mGoTicks = 25;
    return can;
}

int PokerBoard::FindSets(bool fromSwap, Piece* piece1, Piece* piece2) {
    if (CanPlay() || (!IsMainVariant() && CheckWin())) return QuestBoard::FindSets(fromSwap, piece1, piece2);
    return 0;
}

bool PokerBoard::IsGameSuspended() {
    if (CurveRunning(mHandCurve) || CurveRunning(mCoinFlipCurve)) return false;
    return Board::IsGameSuspended();
}

void PokerBoard::UpdateGame() {
    QuestBoard::UpdateGame();
    if (IsGameSuspended()) return;
    const bool enable = mScrambleTicks <= 0 && IsBoardStill() && mCardCount < kCards;
    for (Qv3Button* button : {mToolButton, mSuperToolButton, mHintButton})
        if (button != nullptr) button->SetDisabled(!enable);
}

void PokerBoard::FillInBlanks(bool, bool placeAtTop) {
    // New gems never arrive as a ready match.
    QuestBoard::FillInBlanks(false, placeAtTop);
}

void PokerBoard::DoLevelUp() {
    if (!IsMainVariant()) QuestBoard::DoLevelUp();
}

int PokerBoard::GetLevelPoints() { return IsMainVariant() ? 0 : mGoal; }

} // namespace Vilo
