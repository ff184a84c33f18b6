// The Ice Storm board's saved-game chunk (chunk 5): the level, the column
// slots and the combo, meter and timing values (from format 107 on with the
// quest board's update count, the clock the combo's popups grow on), followed
// by the quest board's chunks. A chunk is read whole and checked before anything of the
// board changes; a bad one fails the load, which deals a new game.
#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "game/board/Points.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/icestorm/InfernoEffects.h"

namespace Vilo {

namespace {

// Must equal the number of curves listed in SlotCurves; reading, writing and applying a slot all
// loop to it.
constexpr int kSlotCurves = 5;
constexpr int kFormatWithUpdateCount = 107;

// One column slot as stored. The values wait here until the whole chunk has passed its checks, so
// a bad file leaves the real columns untouched.
struct SlotRecord {
    float prevStrength = 0, strength = 0, push = 0, speedVariance = 0, pendingIce = 0;
    double freezeTicks = 0, dangerGlow = 0, timeScale = 0;
    bool emerged = false, active = false, crushing = false;
    int jitterX = 0, jitterY = 0, reprieveDelay = 0, span = 0, master = 0;
    int crackTicks = 0, warmupTicks = 0, owner = 0, growDelay = 0;
    CurvedVal curves[kSlotCurves];
};

// The chunk as read, applied only when all of it is sound.
struct IceChunk {
    int level = 0;
    int sizes[InfernoBoard::kCols] = {};
    SlotRecord slots[InfernoBoard::kCols];
    int comboBonus = 0, lastClearTick = 0, lastClearUpdate = 0, comboWindow = 0, comboCount = 0;
    CurvedVal comboCurves[3];
    int comboBonusTotal = 0, maxCombo = 0, colDestroyTotal = 0, activeTicks = 0, dangerCol = 0;
    float prevIceCleared = 0, iceCleared = 0;
    int freezeTicks = 0, goalProgress = 0, goalTarget = 0, crackJitterTicks = 0, nextColTick = 0, levelDuration = 0,
        levelStartTick = 0, thudCooldown = 0;
    CurvedVal darken;
    // Tells a stored count of 0 from a file too old to have one; in the latter case the board
    // keeps its own count.
    bool hasUpdateCount = false;
    int questUpdateCount = 0;
};

// The slot's curves in the order of the record.
CurvedVal* SlotCurves(ColData& col, int index) {
    // Saving and loading both index this list, so changing its order would put the curves of
    // existing saves into the wrong fields. The pointer returned leads into the given column, and
    // the index must be from 0 to 4.
    CurvedVal* curves[kSlotCurves] = {&col.mSkullRise, &col.mSkullShow, &col.mFrostBottom, &col.mLavaOffset,
                                      &col.mGrowRamp};
    return curves[index];
}

// A curve read with no clock gets the clock it runs on: its elapsed time
// is kept.
void Rebind(CurvedVal& curve, const int* clock) {
    // A stored start of -40 bound to a clock at 1000 becomes 960, so 40 ticks have still elapsed.
    // The clock must therefore hold its loaded value before this runs, and it must outlive the
    // curve, which keeps the pointer.
    curve.mStartUpdate += *clock;
    curve.mUpdateCounter = clock;
}

bool Finite(double value) { return std::isfinite(value); }

// Tick counts and times from a file stay far from the int range, so that
// counting on from them and their differences cannot overflow.
constexpr int kMaxTicks = Board::kMaxCount;
// Both ends are excluded, so two accepted values differ by less than twice kMaxTicks.
bool Ticks(int value) { return value > -kMaxTicks && value < kMaxTicks; }

// Checks each slot by itself and against its neighbours, so that the lead slots taken from a file
// can be used as array indices and form proper single or double columns.
bool SoundSlots(const IceChunk& chunk) {
    for (int c = 0; c < InfernoBoard::kCols; ++c) {
        const SlotRecord& slot = chunk.slots[c];
        const int size = chunk.sizes[c];
        if (size != 1 && size != 2) return false;
        // The owner's range is settled first, because it indexes the arrays below.
        if (slot.owner < 0 || slot.owner >= InfernoBoard::kCols || slot.master < 0 || slot.master > c) return false;
        if (slot.span != 1 && slot.span != 2) return false;
        // A slot is its own lead, or the right half of the double column on its left.
        const int lead = slot.owner;
        // For a double column on slots 2 and 3, slot 3 must name 2 as its owner, and slot 2 must
        // have size 2 and own itself.
        if (lead != c && (lead != c - 1 || chunk.sizes[lead] != 2 || chunk.slots[lead].owner != lead)) return false;
        // The same rule from the left side: a lead of size 2 needs a right neighbour that names
        // it, so slot 7 cannot be one.
        if (lead == c && size == 2 && (c + 1 >= InfernoBoard::kCols || chunk.slots[c + 1].owner != c)) return false;
        // Columns are never saved while crushed.
        if (slot.crushing) return false;
        // Has to come before the range tests, since every comparison with NaN is false and NaN
        // would pass them.
        for (double value : {double{slot.prevStrength}, double{slot.strength}, double{slot.push},
                             double{slot.speedVariance}, double{slot.pendingIce}, slot.freezeTicks, slot.dangerGlow,
                             slot.timeScale})
            if (!Finite(value)) return false;
        if (slot.strength < -0.2f || slot.strength > 8 || slot.freezeTicks < 0 || slot.pendingIce < 0) return false;
        // A crack count of -1 is accepted as a value of its own; the other counters start at 0.
        if (slot.crackTicks < -1 || slot.warmupTicks < 0 || slot.reprieveDelay < 0 || slot.growDelay < 0) return false;
        if (!Ticks(slot.crackTicks) || !Ticks(slot.warmupTicks) || !Ticks(slot.growDelay)) return false;
    }
    return true;
}

// Reads the chunk into the record in exactly the order and widths that SaveGameExtra writes, then
// checks it. Returns false for a missing chunk, a failed read or a value out of range, and touches
// nothing of the board.
bool ReadIceChunk(const Serialiser& s, int format, IceChunk& chunk) {
    GameChunkHeader header;
    unsigned start = 0;
    if (!s.CheckReadGameChunkHeader(GAMECHUNK_ICE_STORM_BOARD, header, start)) {
        s.FailRead("no Ice Storm chunk");
        return false;
    }
    s.ReadValuePair(chunk.level);
    for (int& size : chunk.sizes) s.ReadShort(size);
    for (SlotRecord& slot : chunk.slots) {
        for (float* value : {&slot.prevStrength, &slot.strength, &slot.push, &slot.speedVariance, &slot.pendingIce})
            s.ReadFloat(*value);
        for (double* value : {&slot.freezeTicks, &slot.dangerGlow, &slot.timeScale}) s.ReadDouble(*value);
        for (bool* value : {&slot.emerged, &slot.active, &slot.crushing}) s.ReadBoolean(*value);
        for (int* value : {&slot.jitterX, &slot.jitterY, &slot.reprieveDelay, &slot.span, &slot.master})
            s.ReadShort(*value);
        for (int* value : {&slot.crackTicks, &slot.warmupTicks, &slot.owner, &slot.growDelay}) s.ReadLong(*value);
        for (CurvedVal& curve : slot.curves) {
            // With no clock attached the curve keeps the start as stored; LoadGameExtra attaches
            // the clock through Rebind.
            curve.mUpdateCounter = nullptr;
            s.ReadCurvedVal(curve);
        }
    }
    for (int* value : {&chunk.comboBonus, &chunk.lastClearTick, &chunk.lastClearUpdate, &chunk.comboWindow,
                       &chunk.comboCount})
        s.ReadValuePair(*value);
    for (CurvedVal& curve : chunk.comboCurves) {
        curve.mUpdateCounter = nullptr;
        s.ReadValuePair(curve);
    }
    for (int* value : {&chunk.comboBonusTotal, &chunk.maxCombo, &chunk.colDestroyTotal, &chunk.activeTicks,
                       &chunk.dangerCol})
        s.ReadValuePair(*value);
    s.ReadValuePair(chunk.prevIceCleared);
    s.ReadValuePair(chunk.iceCleared);
    for (int* value : {&chunk.freezeTicks, &chunk.goalProgress, &chunk.goalTarget, &chunk.crackJitterTicks,
                       &chunk.nextColTick, &chunk.levelDuration, &chunk.levelStartTick, &chunk.thudCooldown})
        s.ReadValuePair(*value);
    chunk.darken.mUpdateCounter = nullptr;
    s.ReadValuePair(chunk.darken);
    // Older files have no such pair, so reading it unasked would run past the end of their chunk.
    if (format >= kFormatWithUpdateCount) {
        chunk.hasUpdateCount = true;
        s.ReadValuePair(chunk.questUpdateCount);
    }
    // Failure is checked once, after all reads and before the values are judged or used.
    if (s.ReadFailed()) return false;
    // The jitter count must be above 0, where the other counters here may be 0; the danger column
    // may be -1 as well as a slot index.
    const bool sound = chunk.level >= 0 && chunk.level <= InfernoBoard::kMaxLevel && SoundSlots(chunk) &&
                       chunk.comboWindow >= 0 && chunk.comboCount >= 0 && chunk.maxCombo >= 0 &&
                       chunk.dangerCol >= -1 && chunk.dangerCol < InfernoBoard::kCols && chunk.freezeTicks >= 0 &&
                       chunk.crackJitterTicks > 0 && chunk.thudCooldown >= 0 && Finite(chunk.prevIceCleared) &&
                       Finite(chunk.iceCleared) && chunk.iceCleared >= 0 && Ticks(chunk.activeTicks) &&
                       Ticks(chunk.nextColTick) && Ticks(chunk.levelStartTick) && Ticks(chunk.lastClearTick) &&
                       Ticks(chunk.lastClearUpdate) && Ticks(chunk.comboWindow) && Ticks(chunk.freezeTicks) &&
                       Ticks(chunk.goalProgress) && Ticks(chunk.questUpdateCount);
    if (!sound) s.FailRead("Ice Storm chunk values out of range");
    return sound;
}

} // namespace

// Writes the chunk and then the quest chunks. The refusals come before the first write, so a state
// that cannot be kept leaves nothing of this chunk behind. Any change to the order or the types
// here needs the same change in ReadIceChunk.
bool InfernoBoard::SaveGameExtra(Serialiser& s, int version) {
    // Nothing is written while the state may not be kept: during the
    // reprieve, once a loss is under way, or while a column is crushed.
    if (mReprieveActive || mGameOverFade.GetOutVal(mGameOverFade.mInMax) == 1) return false;
    for (const ColData& col : mCols)
        if (col.mCrushing) return false;
    const long start = s.WriteGameChunkHeader(GAMECHUNK_ICE_STORM_BOARD, -1);
    s.WriteValuePair(91, mLevel);
    for (const ColData& col : mCols) s.WriteShort(col.mSize);
    for (ColData& col : mCols) {
        for (float value : {col.mPrevStrength, col.mStrength, col.mPush, col.mSpeedVariance, col.mPendingIce})
            s.WriteFloat(value);
        for (double value : {col.mFreezeTicks, col.mDangerGlow, col.mTimeScale}) s.WriteDouble(value);
        for (bool value : {col.mEmerged, col.mActive, col.mCrushing}) s.WriteBoolean(value);
        for (int value : {col.mJitterX, col.mJitterY, col.mReprieveDelay, col.mSpan, col.mMaster}) s.WriteShort(value);
        for (int value : {col.mCrackTicks, col.mWarmupTicks, col.mOwner, col.mGrowDelay}) s.WriteLong(value);
        for (int i = 0; i < kSlotCurves; ++i) s.WriteCurvedVal(*SlotCurves(col, i));
    }
    // The ids run on from here: 92 to 96 for the combo, 97 to 99 for its curves, 100 to 104 for
    // the totals, 105 and 106 for the ice, 107 to 114 for the timing values and 115 for mDarken. A
    // value inserted in the middle would renumber those after it.
    int pair = 92;
    for (int value : {mComboData.mBonus, mComboData.mLastClearTick, mComboData.mLastClearUpdate, mComboData.mWindow,
                      mComboData.mCount})
        s.WriteValuePair(pair++, value);
    for (const CurvedVal& curve : mComboData.mTextCurves) s.WriteValuePair(pair++, curve);
    for (int value : {mComboBonusTotal, mMaxCombo, mColDestroyTotal, mActiveTicks, mDangerCol})
        s.WriteValuePair(pair++, value);
    s.WriteValuePair(pair++, mPrevIceCleared);
    s.WriteValuePair(pair++, mIceCleared);
    for (int value : {mBoardFreezeTicks, mGoalProgress, mGoalTarget, mCrackJitterTicks, mNextColTick, mLevelDuration,
                      mLevelStartTick, mThudCooldown})
        s.WriteValuePair(pair++, value);
    s.WriteValuePair(pair, mDarken);
    // The fixed id 200 keeps this pair apart from the running numbers. The condition must match
    // the one in ReadIceChunk.
    if (version >= kFormatWithUpdateCount) s.WriteValuePair(200, mQuestUpdateCount);
    // Closes the chunk at the position its header was written, before the quest chunks begin.
    s.FinalizeGameChunkHeader(static_cast<unsigned>(start));
    return SaveQuestChunks(s, version);
}

bool InfernoBoard::SaveQuestChunks(Serialiser& s, int version) {
    // A goal that refuses stops the save, and the caller passes the false on. A board without a
    // goal still writes the reserved chunk.
    if (mQuestGoal != nullptr && !mQuestGoal->SaveGameExtra(s, version)) return false;
    SaveReservedChunk(s, GAMECHUNK_QUEST_BOARD, mQuestSaveData);
    return true;
}

// Reads in the order SaveQuestChunks writes: the goal's data first, then the reserved chunk.
void InfernoBoard::LoadQuestChunks(const Serialiser& s, int version) {
    if (mQuestGoal != nullptr) mQuestGoal->LoadGameExtra(s, version);
    LoadReservedChunk(s, GAMECHUNK_QUEST_BOARD, mQuestSaveData);
}

// Applies a saved game in one go once the chunk has been read and checked. Leftovers of the
// running game are cleared first, then the level, the clocks, the columns and the combo are set,
// and the quest chunks and the meter come last.
void InfernoBoard::LoadGameExtra(const Serialiser& s, int version) {
    IceChunk chunk;
    if (!ReadIceChunk(s, version, chunk)) return; // LoadGame turns the failure into a new game

    DropComboPopups();
    // Moves past both ids of the dropped pair, so the next combo popups do not share them.
    mComboPopupId += 2;
    inferno::SetEmission(PIEFFECT_ICE_STORMY, 0);
    inferno::SetEmission(PIEFFECT_BLOWING_SNOW, 0);
    mComboData.mText.clear();
    // The pointer is cleared along with the release, so the old sound instance is not used again.
    if (mWindSound != nullptr) {
        mWindSound->Release();
        mWindSound = nullptr;
    }
    // Saving is refused during a reprieve, so a loaded game cannot be in one.
    mReprieveActive = false;

    mLevel = chunk.level;
    SyncToLevel(mLevel);
    // Set before the columns, because their curves are rebound to this clock below and Rebind adds
    // its current value.
    mActiveTicks = chunk.activeTicks;
    // All slots are reset and sized before any record is copied, so the stored owner, span and
    // master have the last word over what these calls set.
    for (int c = 0; c < kCols; ++c) {
        ColData& col = mCols[c];
        col.Reset(this);
        col.mSize = chunk.sizes[c];
        col.SetColSize(col.mSize, true);
    }
    for (int c = 0; c < kCols; ++c) {
        ColData& col = mCols[c];
        SlotRecord& slot = chunk.slots[c];
        col.mPrevStrength = slot.prevStrength;
        col.mStrength = slot.strength;
        col.mPush = slot.push;
        col.mSpeedVariance = slot.speedVariance;
        col.mPendingIce = slot.pendingIce;
        col.mFreezeTicks = slot.freezeTicks;
        col.mDangerGlow = slot.dangerGlow;
        col.mTimeScale = slot.timeScale;
        col.mEmerged = slot.emerged;
        col.mActive = slot.active;
        col.mCrushing = slot.crushing;
        col.mJitterX = slot.jitterX;
        col.mJitterY = slot.jitterY;
        col.mReprieveDelay = slot.reprieveDelay;
        col.mSpan = slot.span;
        col.mMaster = slot.master;
        col.mCrackTicks = slot.crackTicks;
        col.mWarmupTicks = slot.warmupTicks;
        col.mOwner = slot.owner;
        col.mGrowDelay = slot.growDelay;
        // The next update sets the column animation's label afresh.
        col.mAnimLabel.clear();
        for (int i = 0; i < kSlotCurves; ++i) {
            CurvedVal& curve = *SlotCurves(col, i);
            curve = slot.curves[i];
            curve.mUpdateCounter = nullptr;
            // Column curves run on mActiveTicks, whereas the combo text curves and mDarken run on
            // mUpdateCount; a curve tied to the other clock would get a wrong start.
            Rebind(curve, &mActiveTicks);
        }
    }
    mComboData.mBonus = chunk.comboBonus;
    mComboData.mLastClearTick = chunk.lastClearTick;
    mComboData.mLastClearUpdate = chunk.lastClearUpdate;
    mComboData.mWindow = chunk.comboWindow;
    mComboData.mCount = chunk.comboCount;
    for (int i = 0; i < 3; ++i) {
        mComboData.mTextCurves[i] = chunk.comboCurves[i];
        mComboData.mTextCurves[i].mUpdateCounter = nullptr;
        Rebind(mComboData.mTextCurves[i], &mUpdateCount);
    }
    mComboBonusTotal = chunk.comboBonusTotal;
    mMaxCombo = chunk.maxCombo;
    mColDestroyTotal = chunk.colDestroyTotal;
    mDangerCol = chunk.dangerCol;
    mPrevIceCleared = chunk.prevIceCleared;
    mIceCleared = chunk.iceCleared;
    mBoardFreezeTicks = chunk.freezeTicks;
    mGoalProgress = chunk.goalProgress;
    mGoalTarget = chunk.goalTarget;
    mCrackJitterTicks = chunk.crackJitterTicks;
    mNextColTick = chunk.nextColTick;
    mLevelDuration = chunk.levelDuration;
    mLevelStartTick = chunk.levelStartTick;
    mThudCooldown = chunk.thudCooldown;
    mDarken = chunk.darken;
    mDarken.mUpdateCounter = nullptr;
    Rebind(mDarken, &mUpdateCount);
    // Files before format 107 leave the count as it stands.
    if (chunk.hasUpdateCount) mQuestUpdateCount = chunk.questUpdateCount;

    LoadQuestChunks(s, version);
    // The meter's target first, so that the meter step below shows the
    // loaded multiplier's target rather than the new game's.
    mIceRequired = IceRequiredForMultiplier();
    ResumeLoadedLevel();
}

void InfernoBoard::ResumeLoadedLevel() {
    // A perpetual game gets its level and meter values from the regular update step, which needs
    // the ice target set just before the call. Other quests only need the column limit; it is
    // clamped first because converting a float beyond the int range is undefined.
    if (mIsPerpetual) UpdateLevelAndMeter();
    else mMaxActiveColCount = static_cast<int>(std::clamp(mColCountOverTime.GetInVal(), -1.0e9f, 1.0e9f));
}

} // namespace Vilo
