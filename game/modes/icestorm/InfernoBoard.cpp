// The Ice Storm board: its column slots, its configuration keys and level
// list, the set-up of a game and its policy answers.
#include "game/modes/icestorm/InfernoBoard.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Common.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Points.h"
#include "game/board/Utils.h"
#include "game/modes/icestorm/InfernoEffects.h"
#include "game/modes/icestorm/InfernoGoal.h"
#include "game/modes/quest/ModeParams.h"
#include "game/player/Qv3Metrics.h"
#include "game/player/Qv3MusicInterface.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

// Configured reals beyond this are refused: no tuning comes near, and the
// column arithmetic stays finite.
constexpr float kMaxConfigReal = 1.0e6f;

// One field or key value as an int: base 10 as far as digits go; a value
// that does not fit reads as absent (0).
int ToInt(const std::wstring& text) {
    // Text that yields no number gives 0, so a caller cannot tell a missing value from a written
    // 0.
    std::vector<int> value;
    Utils::SplitAndConvertStr(text, value, L',', true, 1);
    return value.empty() ? 0 : value.front();
}

// The same for reals: non-finite or out-of-range values read as absent.
float ToFloat(const std::wstring& text, bool* present = nullptr) {
    std::vector<float> value;
    Utils::SplitAndConvertStr(text, value, L',', true, 1);
    // The limit itself is allowed: 1000000 passes, while 1000001 gives 0 with present set to
    // false. The flag lets a caller tell a configured 0 from a refused or missing value.
    const bool ok = !value.empty() && std::isfinite(value.front()) && std::fabs(value.front()) <= kMaxConfigReal;
    if (present != nullptr) *present = ok;
    return ok ? value.front() : 0.0f;
}

void LogRefused(const std::wstring& title, const char* key, const char* why) {
    hostkit::log::Write(hostkit::log::Stream::Err, "Ice Storm entry '" + WStringToString(title) + "': " + key + " " + why);
}

} // namespace

// ---------------------------------------------------------------------------
// Column slots

ColData::ColData() = default;
ColData::~ColData() = default;

// A size of 2 picks the wide animation and any other size the narrow one. The result is null until
// LinkAssets has made the copies, so callers test it.
KelAnim* ColData::ColumnAnim() const { return mSize == 2 ? mColumnAnim2.get() : mColumnAnim1.get(); }

void ColData::LinkAssets(KelAnimListener* listener) {
    // An existing copy is kept and a null source is skipped, so LinkAssets may run again: a later
    // call fills just the copies that are still empty.
    auto copyEffect = [](std::unique_ptr<PIEffect>& copy, PIEffect* source) {
        if (copy != nullptr || source == nullptr) return;
        // Each column reshapes its emitters to its width: a definition of its own.
        copy.reset(source->DuplicateWithOwnDefinition());
        copy->mEffectTransform = inferno::ScreenTransform();
        copy->mEmitAfterTimeline = true; // the snow keeps falling
        inferno::SetEmission(copy.get(), 0);
    };
    auto copyAnim = [listener](std::unique_ptr<KelAnim>& copy, KelAnim* source) {
        if (copy != nullptr || source == nullptr) return;
        copy.reset(static_cast<KelAnim*>(source->Duplicate()));
        // The listener is set on a freshly made copy alone; a second LinkAssets with another
        // listener does not change the copies already held.
        copy->mListener = listener;
    };
    const auto copyBoxAnim = [&copyAnim](std::unique_ptr<KelAnim>& copy, KelAnim* source) {
        copyAnim(copy, source);
        boardapp::FitBoxAnimation(copy.get());
    };
    copyEffect(mHardTopSnow, PIEFFECT_DANGERSNOW_HARD_TOP);
    copyEffect(mSoftSnow, PIEFFECT_DANGERSNOW_SOFT);
    // This has to follow the two copyEffect calls, because the emitter width is set on the copies
    // themselves and not on the shared sources.
    SetEmitterLines();
    copyBoxAnim(mColumnAnim1, KELANIM_ANIMS_COLUMN1);
    copyBoxAnim(mColumnAnim2, KELANIM_ANIMS_COLUMN2);
    copyAnim(mFrostAnim, KELANIM_ANIMS_FROSTPANIC);
    // Reset may have chosen a size and labels before any animation existed, as it does from the
    // board's constructor. Playing the stored labels here brings the new copies into line with
    // that state.
    if (KelAnim* anim = ColumnAnim()) anim->Play(mAnimLabel, true);
    if (mFrostAnim != nullptr && !mFrostLabel.empty()) mFrostAnim->Play(mFrostLabel, true);
}

// Returns the slot to an idle, single-width column but keeps its effect and animation copies. It
// also zeroes mOwner, so ResetSlots writes the column index afterwards.
void ColData::Reset(InfernoBoard* board) {
    mBoard = board;
    mFreezeTicks = 0;
    mPrevStrength = mStrength = mPush = mSpeedVariance = mPendingIce = 0;
    mOwner = mMaster = mWarmupTicks = mJitterX = mJitterY = mReprieveDelay = mGrowDelay = 0;
    mSize = 1;
    // A negative count means the column is not cracking, and RawColDanger then reports 0. Zero
    // would already count as the first cracking tick.
    mCrackTicks = -1;
    mSpan = 1;
    mEmerged = mActive = mCrushing = false;
    mTimeScale = 1.0;
    mDangerGlow = 1.0;
    mCrushTicks = 0;
    for (CurvedVal* curve : {&mFrostBottom, &mSkullRise, &mSkullShow, &mLavaOffset}) {
        curve->SetConstant(0);
        // The curves hold a pointer to the board's own tick counter, not a copy of its value, so
        // they advance with mActiveTicks and need the board to stay alive while they are read.
        curve->mUpdateCounter = board != nullptr ? &board->mActiveTicks : nullptr;
    }
    mGrowRamp.SetConstant(1);
    mDangerPulse.SetConstant(0);
    mAnimLabel = "idle";
    // A frost animation that already shows this label is left running; replaying it on each reset
    // would start it over.
    if (mFrostLabel != "blue") {
        mFrostLabel = "blue";
        if (mFrostAnim != nullptr) mFrostAnim->Play(mFrostLabel, true);
    }
    // The size must be forced: mSize was set to 1 above, so an unforced call would return early
    // and leave the emitter lines and the column animation as they were for the old width.
    SetColSize(1, true);
}

void ColData::SetEmitterLines() {
    // The line grows with the column: 64 for a single column, 128 for a double one.
    for (PIEffect* snow : {mHardTopSnow.get(), mSoftSnow.get()}) inferno::SetEmitterLine(snow, 64.0f * mSize);
}

void ColData::SetColSize(int size, bool force) {
    // Without force, an unchanged size does nothing, so the running animation is not restarted.
    if (size == mSize && !force) return;
    mSize = size;
    SetEmitterLines();
    if (KelAnim* anim = ColumnAnim()) anim->Play(mAnimLabel, true);
}

// ---------------------------------------------------------------------------
// The board

InfernoBoard::InfernoBoard() {
    mShowMultiplier = true; // the point multiplier is shown over the HUD
    // No content is linked yet, so this sets state and labels alone; LinkAssets applies them to
    // the animations later.
    ResetSlots();
    mLevelProgress.SetConstant(1);
    boardapp::StartTableCurve(mDangerCurve, 226);
}

InfernoBoard::~InfernoBoard() {
    if (mWindSound != nullptr) mWindSound->Release();
}

void InfernoBoard::ResetSlots() {
    for (int i = 0; i < kCols; ++i) {
        mCols[i].Reset(this);
        // Each column starts as its own owner. This comes after Reset, which would put 0 back in
        // every slot.
        mCols[i].mOwner = i;
    }
}

void InfernoBoard::StartClockCurve(CurvedVal& curve, int entry, const int* clock) {
    boardapp::StartTableCurve(curve, entry);
    // The curve type is known once the table entry has been applied, hence the order. A curve the
    // table left unset is not driven by time.
    curve.mTimeDriven = curve.mCurveType != CurvedVal::CurveUnset;
    curve.mUpdateCounter = clock;
    // The curve measures from the clock's present value: started when the clock reads 300, it is
    // at 0 elapsed ticks and reaches 50 when the clock reads 350.
    curve.mStartUpdate = clock != nullptr ? *clock : 0;
}

void InfernoBoard::InterceptClockCurve(CurvedVal& curve, int entry, const int* clock) {
    // Read on the curve's own clock: a copy of the curve would read the application's.
    const float shown = curve.GetOutVal();
    // Restarting replaces the old curve, so its output had to be read first. The new curve is then
    // moved to the input whose output lies closest to that value, which avoids a visible jump.
    StartClockCurve(curve, entry, clock);
    curve.SetInVal(curve.FindClosestInToOutVal(shown, 0.01f, 0, 1, false), true);
}

void InfernoBoard::LoadContent(bool background) {
    QuestBoard::LoadContent(background);
    if (gApp != nullptr) {
        gApp->LoadContent("GamePlayQuest_Lightning", false);
        gApp->LoadContent("GamePlayQuest_Inferno", false);
    }
    // Linking follows the loads because LinkAssets skips sources that are still null.
    for (ColData& col : mCols) col.LinkAssets(this);
    RefreshUI();
}

void InfernoBoard::UnloadContent() {
    QuestBoard::UnloadContent();
    if (gApp != nullptr) {
        gApp->UnloadContent("GamePlayQuest_Lightning", false);
        gApp->UnloadContent("GamePlayQuest_Inferno", false);
    }
}

void InfernoBoard::Init() {
    // Set ahead of the base call so that QuestBoard::Init runs with the kind already in place.
    if (mIsPerpetual) mUIKind = 1;
    QuestBoard::Init();
    mVerticalMatchIds.clear();
    mActiveTicks = 0;
    mComboData.mCount = 0;
    mDangerCol = -1;
    mMaxCombo = mComboBonusTotal = mColDestroyTotal = 0;
    mMeterPulse = 0;
    mReprieveActive = false;
    mReprieveTick = 0;
    mDoubleEdgeMult = 1.0;
    mFireSpeedMult = 1.0f;
    mBoardFreezeTicks = 150;
    mMatchPushStr = 0.11f;
    mSpecialGemPushMod = 2.0f;
    mWarningTick = -1;
    mDangerWarn = false;
    mMaxRandFireSpeedColDelta = 0;
    mHypermixerSwaps = 0;
    mGameOverStamp = 0;
    mSecondsUntilLose = 10;
    // This default survives ReadConfig when the key gives no usable number. The defaults for
    // mMatchPushStr, mSpecialGemPushMod and mFireSpeedMult do not: ReadConfig overwrites them,
    // with 0 if need be.
    mDoubleColSpeedMult = 1.0f;
    mMaxActiveColCount = -1;
    mDoubleColCount = 0;
    mStartColCount = -1;
    mFireSpeedIncrLevel = 0;
    mGoalIsSurvival = mGoalIsScore = false;
    mGoalProgress = mGoalTarget = 0;
    mPrevIceCleared = mIceCleared = mIceRequired = 0;
    mLevel = 0;
    mLevelStartTick = mUpdateCount;
    mCrackJitterTicks = 500;
    mNextColTick = mUpdateCount + 25;
    mColDestroyBonus = 0;
    mShakeX = mShakeY = 0;
    mMusicDanger = 0;

    // The old popups are looked up by the current id, so they must be dropped before the id is
    // reset.
    DropComboPopups();
    mComboPopupId = 10000000;
    mComboPopupRand = 0;

    mAllowLevelUp = !mIsPerpetual;
    mHighScoreFromLevelPoints = false;
    mShowLevelTarget = false;

    StartClockCurve(mColCountOverTime, 240, &mUpdateCount);
    StartClockCurve(mColDistribution, 241, &mUpdateCount);
    mLevelProgress.SetConstant(1);
    // These stay at 0 until something starts them: ReadConfig starts mReprieveStr, and NewGame
    // starts mSnowAmount in perpetual games.
    for (CurvedVal* curve : {&mGameOverFade, &mShakeCurve, &mDarken, &mReprieveStr, &mSnowAmount})
        curve->SetConstant(0);

    const float share = inferno::SnowShare();
    for (auto [effect, emission] : {std::pair{PIEFFECT_ICE_STORMY, 0.0f}, {PIEFFECT_BLOWING_SNOW, share}}) {
        if (effect == nullptr) continue;
        // These are the shared effects themselves, not copies as in the columns, so whatever an
        // earlier game left in them is rewound and set again here.
        effect->ResetAnim();
        effect->mEmitAfterTimeline = true; // the storm and the snow keep going
        effect->mEffectTransform = inferno::ScreenTransform();
        inferno::SetEmission(effect, emission);
    }
}

void InfernoBoard::DropComboPopups() {
    // Two popups can be up at once, under the current id and the one after it.
    for (unsigned id : {mComboPopupId, mComboPopupId + 1})
        if (Points* popup = mPointsManager->Find(static_cast<int>(id))) {
            popup->mAlpha = 0;
            popup->mFinished = true;
        }
}

void InfernoBoard::NewGame(bool keepBackground) {
    const std::wstring goal = UpperCase(GetParam("Goal"));
    // The goal text was upper-cased, so its case in the configuration does not matter. Any other
    // goal leaves both flags false.
    mGoalIsSurvival = goal == L"SURVIVAL";
    mGoalIsScore = goal == L"SCORE";
    ReadLevels();
    ReadConfig();

    if (mIsPerpetual) {
        StartClockCurve(mSnowAmount, 246, &mUpdateCount);
        inferno::SetEmission(PIEFFECT_BLOWING_SNOW, mSnowAmount.GetOutVal() * 0.2f * inferno::SnowShare());
        // Running 500 updates ahead lets the snow be well under way when the game first appears.
        for (int i = 0; i < 500 && PIEFFECT_BLOWING_SNOW != nullptr; ++i) PIEFFECT_BLOWING_SNOW->Update();
        mIceRequired = IceRequiredForMultiplier();
    }
    ResetSlots();
    SyncToLevel(mLevel);
    QuestBoard::NewGame(keepBackground);
    // A survival or score quest is won by its progress: the quest board's
    // goal factory makes no goal for either, so the board supplies its own.
    if (!mIsPerpetual && (mGoalIsSurvival || mGoalIsScore)) {
        mQuestGoal = std::make_unique<InfernoGoal>(this);
        // A score quest counts the points it scores.
        if (mGoalIsScore) mAllowPoints = true;
    }
    // Taken once the first level's speed is in place. Without a level list, SyncLevelDataToLevel
    // uses this value as the base for each later increase.
    mStartFireSpeed = mFireSpeed;
    if (gApp != nullptr && gApp->mMetrics != nullptr)
        gApp->mMetrics->mGameStartTime = static_cast<int64_t>(hostkit::clock::WallSeconds()); // the metrics' clock
    Qv3Widget::SetOverlayType(static_cast<OVERLAY_TYPE>(3));
}

float InfernoBoard::IceRequiredForMultiplier() {
    if (mMultiplierIceReq.empty()) return 10.0f;
    const size_t count = mMultiplierIceReq.size();
    // Multiplier 1 reads the first entry, and values below 1 are treated as 1. Past the end the
    // last entry repeats: with three entries, multiplier 5 gives min(5, 3) - 1 = 2. The empty list
    // has already returned, so the subtraction cannot wrap.
    const size_t index = std::min<size_t>(static_cast<size_t>(std::max(mPointMultiplier, 1)), count) - 1;
    // A step that needs no ice would raise the multiplier every tick.
    return mMultiplierIceReq[index] > 0 ? mMultiplierIceReq[index] : 10.0f;
}

void InfernoBoard::ReadLevels() {
    mLevels.clear();
    const std::wstring title = GetParam("Title");
    // Numbering starts at 1 and stops at the first missing key, so with no Level3 a Level4 is not
    // read. A refused entry leaves no gap in mLevels: if Level2 is skipped, Level3 takes index 1.
    for (int number = 1; HasParam("Level" + std::to_string(number)); ++number) {
        const std::string key = "Level" + std::to_string(number);
        std::vector<std::wstring> fields;
        Utils::SplitAndConvertStr(GetParam(key), fields, L',', true, 6);
        if (fields.size() < 5) {
            LogRefused(title, key.c_str(), "has fewer than five fields; skipped");
            continue;
        }
        LevelData level;
        level.mDoubleColCount = ToInt(fields[0]);
        level.mMaxActiveColCount = ToInt(fields[1]);
        level.mFireSpeed = ToFloat(fields[2]);
        // Seconds to ticks, kept inside the int range.
        level.mDuration = static_cast<int>(std::clamp<long long>(ToInt(fields[3]) * 100LL, INT_MIN, INT_MAX));
        level.mTimeScale = ToFloat(fields[4]);
        if (level.mDuration <= 0) LogRefused(title, key.c_str(), "lasts no time; the level never ends");
        // The sixth field is optional. Without it the level takes over the progress curve of the
        // last accepted level, and the first level keeps the default one.
        if (fields.size() >= 6) level.mProgress.SetCurve(WStringToString(fields[5]), nullptr);
        else if (!mLevels.empty()) level.mProgress = mLevels.back().mProgress;
        mLevels.push_back(level);
    }
}

void InfernoBoard::ReadConfig() {
    const std::wstring title = GetParam("Title");
    // Both helpers give 0 for a key without a usable number, so an absent key overwrites the value
    // set in Init.
    auto real = [this](const char* key) { return ToFloat(GetParam(key)); };
    auto integer = [this](const char* key) { return ToInt(GetParam(key)); };
    mMaxActiveColCount = integer("MaxActiveColCount");
    mDoubleColCount = integer("DoubleColCount");
    mStartColCount = integer("StartColCount");
    mDoubleEdgeMult = real("DoubleEdgeMult");
    (void)GetParam("RemoveBonusColumn"); // accepted; this mode does not use it
    mFireSpeedIncrLevel = real("FireSpeedIncrLevel");
    mFireSpeed = real("FireSpeed");
    StartClockCurve(mComboTimeCurve, 233, &mUpdateCount);
    // Ticks of survival, kept inside the int range.
    mGoalTarget = static_cast<int>(std::clamp(real("LevelDurationSec") * 100.0, 0.0, static_cast<double>(INT_MAX)));
    StartClockCurve(mRowFireSpeed, 238, &mUpdateCount);
    mFreezeMax = real("FreezeMax");
    // An absent key turns freezing off silently; the log entry is for a key that was written but
    // is not positive.
    if (mFreezeMax <= 0 && !GetParam("FreezeMax").empty()) LogRefused(title, "FreezeMax", "is not positive; no freeze");
    mFreezeMax = std::max(0.0, mFreezeMax);
    mFireSpeedMult = real("FireSpeedMult");

    mColCountBonus.clear();
    Utils::SplitAndConvertStr(GetParam("ColCountBonus"), mColCountBonus, L',', false, -1);
    mMultiplierIceReq.clear();
    Utils::SplitAndConvertStr(GetParam("MultiplierIceReq"), mMultiplierIceReq, L',', true, -1);
    // Each entry is checked before scaling: 2.5 becomes 20, while an infinite or oversized one
    // becomes 0, which IceRequiredForMultiplier then replaces with 10.
    for (float& ice : mMultiplierIceReq) ice = std::isfinite(ice) && std::fabs(ice) <= kMaxConfigReal ? ice * 8 : 0;

    mMatchPushStr = real("MatchPushStr");
    mSpecialGemPushMod = real("SpecialGemPushMod");
    // The division is done in floating point and the fraction is dropped: a bonus of 100 with a
    // multiplier of 8 gives 12.
    mColDestroyBonus = static_cast<int>(static_cast<float>(integer("ColDestroyBonus")) / GetModePointMultiplier());
    bool present = false;
    const float doubleSpeed = ToFloat(GetParam("DoubleColSpeedMult"), &present);
    if (present) mDoubleColSpeedMult = doubleSpeed;
    // The key acts as a switch: its presence selects the table curve, and its text is not read
    // here. Otherwise the constant 1 from Init stays.
    if (HasParam("LevelProgress")) boardapp::StartTableCurve(mLevelProgress, 239);
    StartClockCurve(mReprieveStr, 242, &mUpdateCount);
    mMaxRandFireSpeedColDelta = real("MaxRandFireSpeedColDelta");
    mFreezeDurationPerNegStrength = real("FreezeDurationPerNegStrength");
    mSecondsUntilLose = integer("SecondsUntilLose");
    // RawColDanger divides by this value, so it must not be 0.
    if (mSecondsUntilLose <= 0) {
        LogRefused(title, "SecondsUntilLose", "is not positive; 10 s");
        mSecondsUntilLose = 10;
    }
}

// Levels count from 0, so level 0 uses the first accepted entry. Call it after ReadLevels and
// ReadConfig: it depends on the list and on mFireSpeedMult, and a level entry replaces the column
// counts and fire speed that ReadConfig set.
void InfernoBoard::SyncLevelDataToLevel(int level) {
    const int count = static_cast<int>(mLevels.size());
    if (count == 0) {
        // The increase adds up from call to call, so this should run once per level gained. With a
        // multiplier of 1, an increment of 0.1 and a start speed of 2, each call adds 0.2.
        if (level > 0) mFireSpeed += mFireSpeedMult * mFireSpeedIncrLevel * mStartFireSpeed;
        mFireSpeed = std::clamp(mFireSpeed, -kMaxConfigReal, kMaxConfigReal);
        return;
    }
    if (level < count) {
        const LevelData& entry = mLevels[static_cast<size_t>(level)];
        mMaxActiveColCount = entry.mMaxActiveColCount;
        mDoubleColCount = entry.mDoubleColCount;
        mLevelDuration = entry.mDuration;
        mFireSpeed = entry.mFireSpeed * mFireSpeedMult;
        mLevelTimeScale = entry.mTimeScale;
        mLevelProgress = entry.mProgress;
        return;
    }
    // Past the list the last step repeats; a single entry repeats itself.
    const LevelData& last = mLevels.back();
    const LevelData& before = count >= 2 ? mLevels[static_cast<size_t>(count - 2)] : last;
    // Steps past the last entry: with three entries, level 3 gives k = 1 and level 4 gives k = 2.
    // If the last two durations are 6000 and 5000 ticks, those levels last 4000 and 3000.
    const double k = level - count + 1;
    mMaxActiveColCount = last.mMaxActiveColCount;
    mDoubleColCount = last.mDoubleColCount;
    // The difference is taken in double, since subtracting two extreme ints could overflow before
    // the clamp is reached.
    const double duration = last.mDuration + (static_cast<double>(last.mDuration) - before.mDuration) * k;
    mLevelDuration = static_cast<int>(std::clamp(duration, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    const double speed = mFireSpeedMult * (last.mFireSpeed + k * (static_cast<double>(last.mFireSpeed) - before.mFireSpeed));
    mFireSpeed = static_cast<float>(std::clamp<double>(speed, -kMaxConfigReal, kMaxConfigReal));
    const double scale = last.mTimeScale + k * (static_cast<double>(last.mTimeScale) - before.mTimeScale);
    mLevelTimeScale = std::clamp<double>(scale, -kMaxConfigReal, kMaxConfigReal);
}

// ---------------------------------------------------------------------------
// Policy hooks

int InfernoBoard::GetBoardY() { return INFERNOBOARD_BOARD_Y; }

bool InfernoBoard::WantWarningGlow() {
    // One column with a strength above 8 is enough; exactly 8 does not count. Otherwise the quest
    // board decides.
    for (const ColData& col : mCols)
        if (col.mStrength > 8) return true;
    return QuestBoard::WantWarningGlow(false);
}

void InfernoBoard::SwapSucceeded(SwapData* swap) {
    QuestBoard::SwapSucceeded(swap);
    // One swap is used up per successful swap, and the count stops at 0.
    if (mHypermixerSwaps > 0) --mHypermixerSwaps;
}

bool InfernoBoard::CanPlay() {
    // Play also stops while a column is marked as the danger column (-1 means none) or a loss is
    // in progress.
    return QuestBoard::CanPlay() && mDangerCol == -1 && !LossUnderway();
}

void InfernoBoard::PlayMenuMusic() {
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(MUSIC_ICESTORM, true, -1, -1);
}

void InfernoBoard::CreateSuperToolDialog() {
    if (gApp != nullptr)
        gApp->DoDialog(68, true, Localised(2045, L"Freeze Time"), Localised(2046, L"Temporarily Freeze the board"),
                       L"", 5);
}

int InfernoBoard::GetLevelPoints() {
    // Ice is reported as points at 10000 per unit, the same scale as GetLevelPointsTotal, so the
    // two can be compared: 2.5 cleared of 10 gives 25000 of 100000. The clamp keeps the conversion
    // to int in range.
    if (mIsPerpetual) return static_cast<int>(std::clamp(mIceRequired * 10000.0, 0.0, static_cast<double>(INT_MAX)));
    return QuestBoard::GetLevelPoints();
}

int InfernoBoard::GetLevelPointsTotal() {
    if (mIsPerpetual) return static_cast<int>(std::clamp(mIceCleared * 10000.0, 0.0, static_cast<double>(INT_MAX)));
    // Outside perpetual games any quest goal makes the board's own progress count the total;
    // without a goal the quest board's figure is used.
    return mQuestGoal != nullptr ? mGoalProgress : QuestBoard::GetLevelPointsTotal();
}

float InfernoBoard::RawColDanger(const ColData& col) {
    if (col.mCrackTicks < 0) return 0;
    // Ticks become seconds, then a share of the time allowed, scaled per column. With 500 ticks, a
    // limit of 10 seconds and a time scale of 1, x is 0.5, and the danger curve is read there.
    const double x = col.mCrackTicks / 100.0 / mSecondsUntilLose * col.mTimeScale;
    return mDangerCurve.GetOutVal(static_cast<float>(x));
}

// Caps the danger at 1 for callers that need an upper bound; RawColDanger returns the curve's
// value uncapped.
float InfernoBoard::ColDanger(const ColData& col) { return std::min(1.0f, RawColDanger(col)); }

} // namespace Vilo
