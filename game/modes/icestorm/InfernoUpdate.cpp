// The Ice Storm board's tick: column growth, freezing, cracking and the
// loss, the start of new columns, the mood effects that follow the danger,
// and its widget update: levels, the quest counters and the loss fade.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/MTRand.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/icestorm/InfernoEffects.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// A float to int that stays defined for values no int holds.
int TruncInt(double value) {
    // NaN compares false with both bounds, so clamp would pass it through to an undefined cast; it
    // becomes 0 instead. Out-of-range values saturate: 1e12 gives INT_MAX.
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Scales the output range and leaves the input range alone, so the curve keeps its timing and
// changes in strength.
void ScaleAmplitude(CurvedVal& curve, float factor) {
    curve.mOutMin *= factor;
    curve.mOutMax *= factor;
}

// True while a loaded curve still has input left to run; an unset curve and one standing at its
// end both count as finished.
bool CurveAhead(CurvedVal& curve) { return curve.mCurveType != CurvedVal::CurveUnset && curve.GetInVal() < curve.mInMax; }

} // namespace

// Outside perpetual mode the speed is the fixed mFireSpeed. In perpetual mode it is blended from
// the level's own base towards mFireSpeed: with a base of 2, an mFireSpeed of 4 and a curve output
// of 0.5 the result is 3.
float InfernoBoard::CurrentSpeed() {
    if (!mIsPerpetual) return mFireSpeed;
    float base = 0;
    if (mLevel >= 1 && !mLevels.empty()) {
        // Levels count from 1 and the table from 0; levels past the end reuse the last entry. With
        // five entries, level 7 reads index 4.
        const size_t index = std::min(static_cast<size_t>(mLevel), mLevels.size()) - 1;
        base = mLevels[index].mFireSpeed * mFireSpeedMult;
    }
    // A level without a duration never ends: its ramp counts as complete.
    const float fraction = mLevelDuration > 0
                               ? static_cast<float>(mUpdateCount - mLevelStartTick) / static_cast<float>(mLevelDuration)
                               : mLevelProgress.mInMax;
    return base + mLevelProgress.GetOutVal(fraction) * (mFireSpeed - base);
}

void InfernoBoard::DoUpdate() {
    // Kept from before the base update, to tell later whether the count moved. Without it the
    // warning could sound again on a repeated call at the same count.
    const int tickBefore = mUpdateCount;
    QuestBoard::DoUpdate();
    if (!IsGamePaused()) ++mActiveTicks;
    const float share = inferno::SnowShare();
    inferno::SetEmission(PIEFFECT_BLOWING_SNOW, mSnowAmount.GetOutVal() * 0.2f * share);
    inferno::Advance(PIEFFECT_BLOWING_SNOW);
    // After a perpetual-mode loss UpdateLava no longer drives the storm, so its snow and wind are
    // driven here. The table input starts at 0.5 for a count of 0 and reaches 1 at 200.
    if (mGameOver && mIsPerpetual) {
        const float x = static_cast<float>(std::pow(mGameOverCount / 200.0, 1.3) * 0.5 + 0.5);
        const float v = inferno::TableAt(253, x);
        if (x > 0) inferno::SetEmission(PIEFFECT_ICE_STORMY, share * v);
        UpdateWindSound(v * inferno::TableAt(254, static_cast<float>(mQuestUpdateCount - mGameOverStamp) / 100));
    }
    inferno::Advance(PIEFFECT_ICE_STORMY);
    // The offsets are zeroed before leaving, or the board would stay displaced by the last shake.
    // The snow above has already advanced, so it keeps moving during a pause.
    if (IsGamePaused() || mGameOverState != 0) {
        mShakeX = mShakeY = 0;
        return;
    }
    if (mUpdateCount < 2 || (gApp != nullptr && gApp->GetDialogCount() > 0)) return;

    // Counted down before the live test below, so the tick that brings it to 0 already lets the
    // columns grow. An open dialog returns earlier and holds the count.
    if (mBoardFreezeTicks > 0) --mBoardFreezeTicks;
    if (mSuperToolButton != nullptr) mSuperToolButton->mDisabled = mBoardFreezeTicks > 0;

    // Survival time and score goals stand still during a reprieve, including the tick on which
    // ContinueReprieve ends it.
    if (mReprieveActive) {
        mReprieveActive = ContinueReprieve();
    } else if (mGoalIsSurvival) {
        if (mGoalProgress < INT_MAX) ++mGoalProgress;
    } else if (mGoalIsScore) {
        mGoalProgress = mPoints;
    }

    const bool suspended = IsGameSuspended();
    // Lowered ahead of the column pass, which can raise it but does not lower it.
    mDangerWarn = false;
    const bool live = !suspended && mBoardFreezeTicks == 0;
    // A reprieve moves the columns but starts none, and it drops any warning so that the next one
    // begins afresh.
    if (mReprieveActive) {
        PushReprieve();
        UpdateLava(live, live, false);
        mDangerWarn = false;
        mWarningTick = -1;
    } else {
        UpdateLava(live, live, live);
        if (mDangerWarn) {
            // The tick of the first warning anchors the rhythm: a warning raised at 340 sounds at
            // 340, 440 and 540 for as long as the danger lasts.
            if (mWarningTick == -1) mWarningTick = mUpdateCount;
            if (mUpdateCount != tickBefore && (mUpdateCount - mWarningTick) % 100 == 0)
                boardapp::PlaySound(SOUND_ICE_WARNING);
        } else {
            mWarningTick = -1;
        }
    }
    if (mIsPerpetual) UpdateIceMeter();
}

// First of two passes over the slots. It has to finish for all of them before any growth, because
// UpdateSlotGrowth reads the final allQuiet and sums the decayed pushes of neighbouring slots.
void InfernoBoard::UpdateSlotFirstPass(int i, bool& allQuiet, float& darkDanger) {
    ColData& col = mCols[i];
    // Done ahead of the owner test because slots covered by a wider column hold their own push. It
    // fades by 0.003 a tick and is dropped at once when the owner is being crushed.
    if (!mCols[col.mOwner].mCrushing) col.mPush = std::max(0.0f, col.mPush - 0.003f);
    else col.mPush = 0;
    if (col.mOwner != i) return;
    // One active column past its warm-up is enough to make the board not quiet.
    if (col.mWarmupTicks <= 0 && col.mActive) allQuiet = false;
    col.mPrevStrength = col.mStrength;

    const bool threeD = gApp != nullptr && gApp->Is3DAccelerated();
    const std::string label = col.mCrushing ? (threeD ? "crush" : "crush2D") : col.mStrength >= 8 ? "crack" : "idle";
    KelAnim* anim = col.ColumnAnim();
    if (label != col.mAnimLabel) {
        const auto crushLabel = [](const std::string& l) { return l == "crush" || l == "crush2D"; };
        if (anim != nullptr) {
            // Changes into or out of a crush cut straight to the new animation; idle and crack
            // blend into one another.
            if (crushLabel(label) || crushLabel(col.mAnimLabel)) anim->Play(label, true);
            else anim->BlendTo(label, 20, 0);
        }
        col.mAnimLabel = label;
    }
    std::string frost = "blue";
    // mCrackTicks is -1 until the column has stood at full height on a growing tick, so danger is
    // read only once the count has begun.
    if (label == "crack" && col.mCrackTicks >= 0) {
        const float d = ColDanger(col);
        if (d > 0.6f) mDangerWarn = true;
        if (d > 0.94f) frost = "panicfast";
        darkDanger = std::max(darkDanger, d);
        col.mDangerGlow = inferno::TableAt(255, d);
    }
    if (anim != nullptr) anim->Update();
    if (frost != col.mFrostLabel) {
        if (frost == "blue") {
            // The return to blue waits until the skull curve gives 0. Until then the stored label
            // stays different, so this test is repeated each tick.
            if (col.mSkullShow.GetOutVal() == 0) {
                col.mDangerGlow = 1.0;
                col.mFrostLabel = "blue";
                if (col.mFrostAnim != nullptr) col.mFrostAnim->Play(col.mFrostLabel, true);
            }
        } else {
            col.mFrostLabel = frost;
            if (col.mFrostAnim != nullptr) col.mFrostAnim->BlendTo(frost, 1, 0);
        }
    }
    if (col.mFrostAnim != nullptr) col.mFrostAnim->Update();
}

// The value at the curve's end tells its state: 0 means resting or fading out, 1 means rising or
// held. A rise starts when danger crosses a threshold within this tick, so dangerBefore must be
// taken before growth.
void InfernoBoard::UpdateDangerPulse(ColData& col, float dangerBefore) {
    CurvedVal& pulse = col.mDangerPulse;
    const float end = pulse.GetOutVal(pulse.mInMax);
    if (end == 0) {
        const float danger = RawColDanger(col);
        for (float threshold : kDangerPulseAt)
            if (dangerBefore < threshold && danger >= threshold) {
                InterceptClockCurve(pulse, 224, &mUpdateCount); // a rise during a fade starts where the fade is
                return;
            }
    } else if (end == 1 && pulse.GetInVal() >= pulse.mInMax) {
        InterceptClockCurve(pulse, 225, &mUpdateCount);
    }
}

// Expects the index of an owning slot. An inactive or crushed column just loses freeze ticks and a
// warming one counts down; otherwise growth less push gives the change in height. The snow and the
// danger pulse are updated in all three cases.
void InfernoBoard::UpdateSlotGrowth(int i, bool grow, float speed, bool allQuiet, float& musicDanger, float& wind) {
    ColData& col = mCols[i];
    const float dangerBefore = RawColDanger(col);
    float delta = 0;
    if (!col.mActive || col.mCrushing) {
        col.mFreezeTicks = std::max(0.0, col.mFreezeTicks - 1);
    } else if (col.mWarmupTicks >= 1) {
        // With no column past its warm-up the wait is cut short: 120 ticks left become 20, then 19
        // after this tick's count.
        if (allQuiet) col.mWarmupTicks = std::min(col.mWarmupTicks, 20);
        --col.mWarmupTicks;
    } else {
        float growth = 0;
        // Without grow the growth stays 0, but pushes still apply, so a column can be driven back
        // while the board is frozen.
        if (grow && (!mReprieveActive || col.mReprieveDelay >= 1)) {
            // Distance from the nearer side. A two-wide column in the right half is measured from
            // its right slot, one closer to the side, which mirrors the left half: at i = kCols -
            // 2 the distance falls from 1 to 0.
            int edge = i <= 3 ? i : kCols - 1 - i;
            if (i > 3 && col.mSize == 2) --edge;
            float g = mRowFireSpeed.GetOutVal(col.mStrength * 0.125f) * mColDistribution.GetOutVal(edge * 0.25f);
            if (col.mSize > 1 && edge == 0) g = static_cast<float>(g * mDoubleEdgeMult);
            // The delay runs down on growing ticks alone, and the ramp starts moving after it has
            // ended.
            if (col.mGrowDelay >= 1) --col.mGrowDelay;
            else if (col.mGrowRamp.mInIncrement != 0) col.mGrowRamp.IncInVal(col.mGrowRamp.mInIncrement);
            growth = speed * g * col.mGrowRamp.GetOutVal();
        }
        growth *= 1 + col.mSpeedVariance;
        if (col.mSize > 1) growth *= mDoubleColSpeedMult;
        float push = 0;
        // A wide column is pushed back by the sum of what hit the slots it covers.
        for (int k = i; k < std::min(kCols, i + col.mSize); ++k) push += mCols[k].mPush;
        delta = growth - push;
        if (delta < 0 && col.mStrength > 0 && !mReprieveActive) {
            // Credit is capped by the ice that was there: a height of 0.1 pushed by 0.5 credits
            // 0.1. The freeze is reckoned from the whole push, up to mFreezeMax.
            mIceCleared += std::min(col.mStrength, std::fabs(delta));
            col.mFreezeTicks = std::min(mFreezeMax, col.mFreezeTicks + std::fabs(mFreezeDurationPerNegStrength * delta));
        }
        if (delta > 0 && col.mFreezeTicks > 0) {
            col.mFreezeTicks = std::max(0.0, col.mFreezeTicks - 1);
            // Freeze slows growth in proportion: with a maximum of 200 and 50 ticks left, 75% of
            // the growth remains. The test also avoids a division by zero.
            if (mFreezeMax > 0) delta = static_cast<float>(delta * (1 - col.mFreezeTicks / mFreezeMax));
        }
        // A column sinks by at most 0.2 in a tick and no lower than -0.2.
        float strength = std::max(-0.2f, col.mStrength + std::max(delta, -0.2f));
        if (strength > 8) {
            strength = 8;
            col.mEmerged = true;
        } else if (col.mEmerged) {
            // Once a column has reached 0.5 it is held at or above that height here; pushes alone
            // cannot sink it out of sight.
            strength = std::max(strength, 0.5f);
        } else if (strength >= 0.5f) {
            col.mEmerged = true;
        }
        SetColumnStr(col, strength);
        if (col.mStrength < 8) {
            col.mJitterX = col.mJitterY = 0;
            col.mCrackTicks = -1;
        } else {
            if (grow) {
                // The first growing tick at full height gives the ordinary shake. Afterwards
                // danger is compared before and after the count, so the final shake comes on the
                // one tick that crosses 0.93.
                if (col.mCrackTicks == -1) {
                    col.mCrackTicks = 0;
                    DoBoardShake(false);
                } else {
                    const float before = ColDanger(col);
                    ++col.mCrackTicks;
                    if (before < 0.93f && ColDanger(col) >= 0.93f) DoBoardShake(true);
                }
            }
            const float reach = std::min(1.0f, static_cast<float>(col.mCrackTicks) / std::max(1, mCrackJitterTicks));
            const int amplitude = TruncInt(inferno::TableAt(256, reach));
            if (mUpdateCount % 2 == 0) {
                // An amplitude of 6 gives targets from -3 to 2. The test for 1 or more keeps the
                // remainder from dividing by zero, and the offset moves at most 2 towards its
                // target on even ticks.
                const int target = amplitude >= 1 ? std::rand() % amplitude - amplitude / 2 : 0;
                col.mJitterX += std::clamp(target - col.mJitterX, -2, 2);
            }
            if (col.mCrackTicks >= 0) {
                const float d = ColDanger(col);
                musicDanger = std::max(musicDanger, d);
                // Wind starts at a danger of 0.55 and reaches 0.5 at full danger; 0.775 gives
                // 0.25.
                if (d > 0.55f) wind = std::max(wind, 0.5f * std::min(1.0f, (d - 0.55f) / 0.45f));
                // A wide column reports its second slot as the one that threatens the loss.
                if (d >= 1) mDangerCol = i + (col.mSize > 1 ? 1 : 0);
                // The cube keeps the glow faint until late: a danger of 0.825 gives about 0.09,
                // and 1 gives 0.75.
                if (d > 0.65f) mColGlow[i] = 0.75f * static_cast<float>(std::pow((d - 0.65) / 0.35, 3));
            }
        }
    }
    const float share = inferno::SnowShare();
    inferno::SetEmission(col.mSoftSnow.get(), delta > 0 && col.mStrength <= 5.328f ? share : 0.0f);
    inferno::SetEmission(col.mHardTopSnow.get(), col.mCrackTicks >= 0 ? share * inferno::TableAt(257, ColDanger(col)) : 0.0f);
    inferno::Advance(col.mSoftSnow.get());
    inferno::Advance(col.mHardTopSnow.get());
    UpdateDangerPulse(col, dangerBefore);
}

// Runs both column passes, then the mood effects, the crushes, the loss test and finally new
// columns. The danger column found by the growth pass decides the loss, so it is cleared at the
// start.
void InfernoBoard::UpdateLava(bool grow, bool mayLose, bool mayStart) {
    mDangerCol = -1;
    const float speed = CurrentSpeed();
    bool allQuiet = true;
    float darkDanger = 0;
    for (int i = 0; i < kCols; ++i) UpdateSlotFirstPass(i, allQuiet, darkDanger);

    if (darkDanger > 0.5f) {
        // Darkness rises from a danger of 0.5 to full at 0.8; 0.65 gives one half.
        mDarken.SetConstant(std::min(1.0f, (darkDanger - 0.5f) / 0.3f));
    } else if (mDarken.GetOutVal(mDarken.mInMax) != 0) {
        InterceptClockCurve(mDarken, 245, &mUpdateCount);
    }

    float musicDanger = 0;
    float wind = 0;
    for (int i = 0; i < kCols; ++i) {
        mColGlow[i] = 0;
        if (mCols[i].mOwner == i) UpdateSlotGrowth(i, grow, speed, allQuiet, musicDanger, wind);
    }

    if (!mGameOver && mIsPerpetual) {
        const float v = inferno::TableAt(258, wind);
        inferno::SetEmission(PIEFFECT_ICE_STORMY, inferno::SnowShare() * v);
        UpdateWindSound(v);
    }
    mMusicDanger = musicDanger;
    // The music plays harder as the danger grows.
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->SetSongIntensity(musicDanger);
    // Pieces glow with the column that owns their slot, and the glow dies away as the loss fade
    // rises. The clamp keeps a piece outside the grid from indexing past the slots.
    const float fade = mGameOverFade.GetOutVal();
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr) continue;
            const int c = std::clamp(piece->FindColFromX(), 0, kCols - 1);
            piece->mDangerGlow.SetConstant((1 - fade) * mColGlow[mCols[c].mOwner]);
        }

    mShakeX = mShakeY = 0;
    if (CurveAhead(mShakeCurve)) {
        const int amplitude = TruncInt(mShakeCurve.GetOutVal());
        if (amplitude >= 1) {
            mShakeX = static_cast<float>(Rand(amplitude)) * INFERNOBOARD_SHAKE_DIST - static_cast<float>(amplitude / 2);
            mShakeY = static_cast<float>(Rand(amplitude)) * INFERNOBOARD_SHAKE_DIST - static_cast<float>(amplitude / 2);
        }
    }

    for (int k = 0; k < kCols; ++k) {
        ColData& col = mCols[k];
        if (col.mOwner != k || !col.mActive || !col.mCrushing) continue;
        ++col.mCrushTicks;
        // Pending ice is credited a tenth of the way into the crush, and the column is switched
        // off at the full count.
        if (col.mPendingIce > 0 && col.mCrushTicks * 10 >= kCrushTicks) {
            CreditCrushedColumn(k);
            StartClockCurve(col.mFrostBottom, 221, &mActiveTicks);
        } else if (col.mCrushTicks >= kCrushTicks) {
            ToggleColActive(k, col.mSize, false);
        }
    }

    // The loss waits for a still board, so matches in motion can push the column back first.
    if (mayLose && mDangerCol >= 0 && IsBoardStill() && !mReprieveActive && mBoardFreezeTicks <= 0) GameOver(true);

    int standing = 0;
    for (int k = 0; k < kCols; ++k)
        if (mCols[k].mOwner == k && mCols[k].mActive && !mCols[k].mCrushing) ++standing;
    if (!mayStart) {
        // Moving the due tick along with the clock preserves the remaining wait while starts are
        // not allowed. A full set of standing columns delays it in the same way below.
        ++mNextColTick;
        return;
    }
    if (standing >= mMaxActiveColCount) ++mNextColTick;
    // An empty board does not wait for the due tick.
    if (mUpdateCount >= mNextColTick || standing == 0) TryStartNewCol();
}

void InfernoBoard::UpdateLevelAndMeter() {
    const float gained = mIceCleared - mPrevIceCleared;
    if (mLevelDuration > 0 && mUpdateCount - mLevelStartTick >= mLevelDuration && mLevel < kMaxLevel) {
        ++mLevel;
        SyncToLevel(mLevel);
    }
    // The pulse takes a tenth of the ice gained, up to 1.5; Update lets it sink by 0.005 a call.
    mMeterPulse = std::min(1.5, mMeterPulse + gained * 0.1);
    mPrevIceCleared = mIceCleared;
    // The quest counters are integers, so ice is kept in ten-thousandths: 1.25 becomes 12500.
    mGoalProgress = TruncInt(mIceCleared * 10000.0);
    mGoalTarget = TruncInt(mIceRequired * 10000.0);
}

void InfernoBoard::Update() {
    if (mBoardFreezeTicks == 0) {
        if (!mIsPerpetual) mMaxActiveColCount = TruncInt(mColCountOverTime.GetInVal());
        else UpdateLevelAndMeter();
    }
    // The scene behind the board darkens with the danger.
    const float darken = mDarken.GetOutVal();
    // Full darkness leaves a shade of 100, and half gives 177; an output of exactly 0 leaves the
    // background untinted.
    const int shade = darken == 0 ? 255 : static_cast<int>((1 - darken) * 155 + 100);
    SetBackgroundTint(Color(shade, shade, shade, 255));
    QuestBoard::Update();
    if (mThudCooldown > 0) --mThudCooldown;
    if (mIsPerpetual) UpdateComboPopups();
    if (mMeterPulse > 0) mMeterPulse = std::max(0.0, mMeterPulse - 0.005);
    CurvedVal& text = mComboData.mTextCurves[0];
    // Started once: the text must be visible and its curve must not already end at 0.
    if (!ComboRunning() && text.GetOutVal() != 0 && text.GetOutVal(text.mInMax) != 0) {
        StartClockCurve(text, 234, &mUpdateCount);
        StartClockCurve(mComboData.mTextCurves[2], 237, &mUpdateCount);
    }
    // Second half of the loss: GameOver starts this fade, and the base class ends the game when it
    // reaches 1.
    if (mGameOverFade.mInIncrement != 0) {
        mGameOverFade.IncInVal(mGameOverFade.mInIncrement);
        if (mGameOverFade.GetOutVal() >= 1) QuestBoard::GameOver(true);
    }
}

bool InfernoBoard::LossUnderway() {
    // A fade that has just begun may still give 0, so a loaded curve counts as well as an output
    // above 0.
    return mGameOverFade.mCurveType == CurvedVal::CurveData || mGameOverFade.GetOutVal() > 0;
}

void InfernoBoard::GameOver(bool) {
    // Further calls during the fade return here, so the music, the sound and the fade are not
    // restarted.
    if (LossUnderway()) return;
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(MUSIC_ICESTORM_END, false, -1, -1);
    InterceptClockCurve(mDarken, 245, &mUpdateCount);
    AddDeferredSound(SOUND_ICE_STORM_GAMEOVER, 0, 1.0);
    mGameOverStamp = mQuestUpdateCount;
    boardapp::StartTableCurve(mGameOverFade, 227);
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr) continue;
            piece->ClearFlag(Piece::FLAME);
            piece->ClearBoundEffects();
        }
}

// Clearing the fade makes LossUnderway false, so the game can be lost again. The 150 freeze ticks
// hold growth and loss back while the player finds a move.
void InfernoBoard::ContinueGameScramble() {
    ResetSlots();
    SyncToLevel(mLevel);
    mDangerCol = -1;
    mGameOverFade.SetConstant(0);
    mGameOverStamp = 0;
    mBoardFreezeTicks = 150;
    Scramble(2);
}

void InfernoBoard::UseSuperTool() {
    // Sets the freeze rather than adding to it; DoUpdate keeps the button disabled until it has
    // run out.
    mBoardFreezeTicks = 1000;
    boardapp::PlaySound(SOUND_ICE_STORM_MULTIPLER_UP);
}

void InfernoBoard::DoBoardShake(bool final) {
    // Read before the cooldown is renewed below. A shake soon after another is weaker: 100 ticks
    // left give 0.75, and 200 or more give 0.5.
    const float weaker = mThudCooldown < 1 ? 1.0f : 0.5f + 0.5f * std::clamp((200 - mThudCooldown) / 200.0f, 0.0f, 1.0f);
    if (final) {
        StartClockCurve(mShakeCurve, 244, &mUpdateCount);
        mThudCooldown = 300;
        boardapp::PlaySound(SOUND_ICE_STORM_FINAL_THUD);
    } else {
        StartClockCurve(mShakeCurve, 243, &mUpdateCount);
        mThudCooldown = 200;
        SoundManager* sounds = gApp != nullptr ? gApp->mSoundManager : nullptr;
        if (sounds != nullptr && SOUND_TOWER_HITS_TOP1 >= 0)
            if (SoundInstance* hit = sounds->GetSoundInstance(static_cast<unsigned>(SOUND_TOWER_HITS_TOP1))) {
                hit->SetVolume(hit->GetVolume() * std::min(weaker, 1.0f));
                hit->Play(false, true);
            }
    }
    // Has to follow the start of the curve, since it scales the range of the curve now in place.
    ScaleAmplitude(mShakeCurve, weaker);
}

// The looping sound is created on the first volume above 0 and released when its volume is 0.
// Clearing the pointer lets a later rise create it again.
void InfernoBoard::UpdateWindSound(double volume) {
    SoundManager* sounds = gApp != nullptr ? gApp->mSoundManager : nullptr;
    if (volume > 0 && mWindSound == nullptr && sounds != nullptr && SOUND_ICE_STORM_WIND >= 0) {
        mWindSound = sounds->GetSoundInstance(static_cast<unsigned>(SOUND_ICE_STORM_WIND));
        if (mWindSound != nullptr) mWindSound->Play(true, false);
    }
    if (mWindSound == nullptr) return;
    mWindSound->SetVolume(volume);
    if (mWindSound->GetVolume() == 0) {
        mWindSound->Release();
        mWindSound = nullptr;
    }
}

} // namespace Vilo
