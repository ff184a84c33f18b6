// The Ice Storm board's column layout: single and double slots by level,
// the choice of the next column to start and switching columns on and off.
#include <algorithm>

#include "framework/foundation/MTRand.h"
#include "game/board/BoardApp.h"
#include "game/board/LightningStorm.h"
#include "game/board/Utils.h"
#include "game/modes/icestorm/InfernoBoard.h"

namespace Vilo {

namespace {

constexpr int kStarStorm = 2;
constexpr int kHypercubeStorm = 7;

// How many columns must be active before an edge column may start, by the
// double-column layout and the number e of board edges already iced.
int EdgeHoldThreshold(int doubleColCount, int icedEdges) {
    // Once both edges are iced the hold is lifted. Otherwise, with no double columns, the first
    // edge waits for 3 active columns and the second for 5.
    if (icedEdges >= 2) return 0;
    if (doubleColCount >= 3) return icedEdges == 0 ? 1 : 2;
    if (doubleColCount >= 1) return icedEdges == 0 ? 2 : 4;
    return icedEdges == 0 ? 3 : 5;
}

} // namespace

// The layout loop writes mSpan and mMaster, the plan for later starts; ice already standing keeps
// its mSize and mOwner until ToggleColActive changes them. A negative mDoubleColCount leaves the
// old plan in place.
void InfernoBoard::SyncToLevel(int level) {
    SyncLevelDataToLevel(level);
    mLevelStartTick = mUpdateCount;
    const int most = mMaxActiveColCount;
    const int doubles = mDoubleColCount;
    if (doubles >= 0) {
        for (int c = 0; c < kCols; ++c) {
            int span = 1;
            int master = c;
            // With doubles at or above the column limit, all slots pair up as 0-1, 2-3, 4-5 and
            // 6-7. With fewer doubles just the outer pairs 0-1 and 6-7 are double, and slots 2 to
            // 5 stay single.
            if (doubles > 0 && doubles >= most) {
                span = 2;
                master = c & ~1;
            } else if (doubles > 0 && most > 0 && (c <= 1 || c >= 6)) {
                span = 2;
                master = c <= 1 ? 0 : 6;
            }
            for (int k = c; k < std::min(kCols, c + mCols[c].mSize); ++k) {
                mCols[k].mSpan = span;
                mCols[k].mMaster = master;
            }
        }
    }
    if (mStartColCount >= 0) AddStageUpExtraColumns(mStartColCount);
}

void InfernoBoard::AddStageUpExtraColumns(int count) {
    std::vector<int> free, active;
    GetColAllocations(free, active);
    if (static_cast<int>(active.size()) <= count) return;
    // The lists grow with every attempt; only the first count decides.
    while (TryStartNewCol()) GetColAllocations(free, active);
}

// Appends without clearing, so callers wanting a fresh answer pass empty lists. Slots are judged
// by the planned layout: if slot 1 is active when its master becomes 0, it appears in neither
// list, and slot 0 is not free either.
void InfernoBoard::GetColAllocations(std::vector<int>& free, std::vector<int>& active) {
    for (int i = 0; i < kCols; ++i) {
        const ColData& col = mCols[i];
        if (col.mMaster != i) continue;
        if (col.mActive) {
            active.push_back(i);
            continue;
        }
        bool covered = false;
        for (int k = i + 1; k < std::min(kCols, i + col.mSpan); ++k) covered = covered || mCols[k].mActive;
        if (!covered) free.push_back(i);
    }
}

void InfernoBoard::ShuffleSlots(std::vector<int>& slots) {
    // Writing i + 1 < size, not i < size - 1, keeps an empty list from wrapping the unsigned
    // bound.
    for (size_t i = 0; i + 1 < slots.size(); ++i) {
        const auto step = static_cast<size_t>(Rand(static_cast<int>(slots.size() - i)));
        if (step != 0) std::swap(slots[i], slots[i + step]);
    }
}

bool InfernoBoard::TryStartNewCol() {
    std::vector<int> free, active;
    GetColAllocations(free, active);
    if (free.empty()) return false;
    int singles = 0, doubles = 0;
    GetActiveColCounts(singles, doubles);
    // A double counts once towards the limit, and a column being crushed does not count.
    if (singles + doubles >= mMaxActiveColCount) return false;
    const int icedEdges = (mCols[0].mActive ? 1 : 0) + (mCols[kCols - 1].mActive ? 1 : 0);

    // The rightmost free slot is kept out of the shuffle and tried last.
    const int last = free.back();
    free.pop_back();
    ShuffleSlots(free);
    free.push_back(last);

    for (int c : free) {
        const ColData& col = mCols[c];
        bool busy = false;
        for (int k = c; k < std::min(kCols, c + col.mSpan); ++k) busy = busy || mCols[k].mActive;
        if (busy) continue;
        const bool edge = c == 0 || (c == 7 && col.mSpan == 1) || (c == 6 && col.mSpan == 2);
        // The hold is waived when this is the last free slot, which could otherwise never start
        // below the threshold.
        if (edge && free.size() >= 2 &&
            static_cast<int>(active.size()) < EdgeHoldThreshold(mDoubleColCount, icedEdges))
            continue;
        // A hypercube storm with mColor -1 blocks every candidate, so the call returns false; a
        // star storm blocks by its column.
        bool unsafe = false;
        for (const LightningStorm* storm : mLightningStorms) {
            if (storm->mStormType == kHypercubeStorm && storm->mColor == -1) unsafe = true;
            if (storm->mStormType == kStarStorm && storm->mCol >= c && storm->mCol < c + col.mSize) unsafe = true;
        }
        if (unsafe) continue;
        ToggleColActive(c, col.mSpan, true);
        GetActiveColCounts(singles, doubles);
        const int n = singles + doubles;
        // From the third column on, each adds 75 ticks: n = 2 gives 75 in total, n = 4 gives 75 +
        // 150 = 225. The min can bring the next start forward but never postpone it.
        const int extra = n > 2 && mMaxActiveColCount > 2 ? 75 * n - 150 : 0;
        mNextColTick = std::min(mNextColTick, mUpdateCount + 75 + extra);
        return true;
    }
    return false;
}

void InfernoBoard::ToggleColActive(int col, int size, bool on) {
    ColData& lead = mCols[col];
    if (lead.mActive == on) return;
    lead.mCrushing = false;
    lead.mEmerged = false;
    lead.mFreezeTicks = 0;
    lead.mActive = on;
    lead.mTimeScale = mLevelTimeScale;
    lead.mCrushTicks = 0;
    // This covers the old width, so it must run before SetColSize; switching off a double with
    // size 1 still clears both halves.
    for (int k = col; k < std::min(kCols, col + lead.mSize); ++k) {
        mCols[k].mActive = on;
        mCols[k].mOwner = mCols[k].mMaster;
    }
    lead.SetColSize(size, false);
    for (int k = col; k < std::min(kCols, col + size); ++k) {
        mCols[k].mActive = on;
        // Both halves of a started double point to the lead, so loops testing mOwner against the
        // index handle the pair once.
        mCols[k].mOwner = on ? col : mCols[k].mMaster;
    }
    lead.mOwner = size == 2 ? col & ~1 : col;
    if (!on) {
        lead.mWarmupTicks = 0;
        return;
    }
    lead.mWarmupTicks = 50;
    lead.mSpeedVariance = static_cast<float>(mMaxRandFireSpeedColDelta * GetRandFloatU());
    // DrawLavaParticles reads this curve for the opacity and size of the frost at the column's
    // foot.
    StartClockCurve(lead.mFrostBottom, 220, &mActiveTicks);
}

void InfernoBoard::GetActiveColCounts(int& singles, int& doubles) {
    singles = doubles = 0;
    for (int c = 0; c < kCols; ++c) {
        const ColData& col = mCols[c];
        if (col.mOwner != c || !col.mActive || col.mCrushing) continue;
        if (col.mSize == 2) ++doubles;
        else ++singles;
    }
}

} // namespace Vilo
