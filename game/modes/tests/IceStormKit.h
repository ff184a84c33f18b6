#pragma once

// What the Ice Storm tests share: the mode's configuration entries as text,
// the curve table entries the entry would load, and boards started as the
// main mode or as a quest.

#include <string>

#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {

// The keys of the Ice Storm main-mode entry: two levels, a combo list of
// six, three multiplier steps.
inline const std::wstring kIceStormKeys =
    L"Challenge=INFERNO Level1='1, 4, 0.02, 30, 1.0' Level2='1,6,0.03,40,1.2' MatchPushStr=0.11 "
    L"SpecialGemPushMod=2 ColCountBonus='0,0,100,200,300,400' MultiplierIceReq='1, 2, 3' FreezeMax=100 "
    L"FreezeDurationPerNegStrength=400 FireSpeedMult=1 SecondsUntilLose=10 ColDestroyBonus=500 DoubleEdgeMult=1 "
    L"StartColCount=-1 MaxRandFireSpeedColDelta=0.1";

class IceStormTest : public ModeTest {
protected:
    IceStormTest() : ModeTest(L"Icer") {
        // The curves the mode's entry loads into the table: a flat growth
        // factor, a combo window of 300 ticks, a linear reprieve push.
        SetEntry(233, "b#0,300,0,20,~         ~~");
        SetEntry(238, "b#0,1,0,1,~         ~~");
        SetEntry(239, "b#0,1,0,1,#         ~~");
        SetEntry(240, "b#0,6,0.01,6,#         ~~");
        SetEntry(241, "b#0,1,0,1,~         ~~");
        SetEntry(242, "b#0,0.2,0,2,#         ~~");
        // The danger rises with the crack time, the loss fade takes 50 updates.
        SetEntry(226, "b#0,1,0,1,#         ~~");
        SetEntry(227, "b#0,1,0.02,1,#         ~~");
        SetEntry(260, "b#0,1,0.01,1,#         ~~"); // the lose frost fades in
    }

    void SetEntry(int index, const char* text) { app->mCurveTable->mCurvedVals[index].SetCurve(text, nullptr); }

    std::unique_ptr<Seeded<InfernoBoard>> StartIce(const std::wstring& extra = L"", bool mainMode = true,
                                                   int seed = 5) {
        // The first value of a key counts: the extra keys win.
        return StartQuest<InfernoBoard>(L"Quest 'Ice Storm' " + extra + L" " + kIceStormKeys, 2, mainMode, seed);
    }

    // A layout without levels: at most `most` columns, `doubles` selecting the double slots.
    static void SetLayout(InfernoBoard& board, int most, int doubles) {
        board.mLevels.clear();
        board.mMaxActiveColCount = most;
        board.mDoubleColCount = doubles;
        board.SyncToLevel(0);
    }

    // Starts a column at the slot with the given width, past its warmup.
    static void Raise(InfernoBoard& board, int slot, int size, float strength) {
        board.ToggleColActive(slot, size, true);
        board.mCols[slot].mWarmupTicks = 0;
        board.mCols[slot].mStrength = strength;
        board.mCols[slot].mEmerged = strength >= 0.5f;
    }
};

} // namespace gametest
