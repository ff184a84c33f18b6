/*
 * Checks the column mode's rules by starting boards from quest parameter strings and comparing the
 * fields they produce with worked-out values. The first tests cover parsing: defaults, level lists
 * and out-of-range input. The later ones set the layout or column state by hand, then call the
 * toggle, start and level methods directly, so a rule can be checked without playing up to it.
 * Board state carries over between steps of a test, so the order of steps within one matters.
 * Durations are written in seconds and kept in ticks, 100 to the second.
 */
#include <gtest/gtest.h>

#include <climits>

#include "framework/foundation/MTRand.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/modes/icestorm/InfernoGoal.h"
#include "game/modes/tests/IceStormKit.h"

namespace gametest {
namespace {

TEST_F(IceStormTest, TheEntrySetsUpTheMainModeAndItsFirstLevel) {
    auto board = StartIce();
    EXPECT_EQ(board->mUIKind, 1);
    EXPECT_EQ(board->mBoardFreezeTicks, 150);
    EXPECT_FALSE(board->mAllowLevelUp);
    EXPECT_EQ(board->mQuestGoal, nullptr);
    EXPECT_FLOAT_EQ(board->GetRankPointMultiplier(), 6.6666665f);
    EXPECT_FLOAT_EQ(board->GetModePointMultiplier(), 2.0f);
    EXPECT_EQ(board->GetBottomWidgetOffset(), -50);
    EXPECT_EQ(board->GetHintTime(), 5);
    EXPECT_EQ(board->GetBoardY(), 100);
    EXPECT_EQ(board->GetMusicName(), "Icestorm");
    EXPECT_EQ(board->mColDestroyBonus, 250); // 500 / the mode multiplier 2
    EXPECT_EQ(board->mMultiplierIceReq, (std::vector<float>{8, 16, 24}));
    // The ice needed at the start is the first entry of the list checked above.
    EXPECT_FLOAT_EQ(board->mIceRequired, 8);
    EXPECT_EQ(board->mColCountBonus, (std::vector<int>{0, 0, 100, 200, 300, 400}));
    ASSERT_EQ(board->mLevels.size(), 2u);
    EXPECT_EQ(board->mMaxActiveColCount, 4);
    EXPECT_EQ(board->mDoubleColCount, 1);
    EXPECT_EQ(board->mLevelDuration, 3000);
    EXPECT_FLOAT_EQ(board->mFireSpeed, 0.02f);
    EXPECT_FLOAT_EQ(board->mStartFireSpeed, 0.02f);
    EXPECT_FLOAT_EQ(board->mDoubleColSpeedMult, 1.0f); // absent: stays 1
    for (int i = 0; i < InfernoBoard::kCols; ++i) EXPECT_EQ(board->mCols[i].mCrackTicks, -1);
    // After a hypermixer drops, the edge check waits for 15 successful swaps.
    EXPECT_TRUE(board->WantHypermixerEdgeCheck());
    board->HypermixerDropped();
    SwapData swap;
    for (int i = 0; i < 14; ++i) board->SwapSucceeded(&swap);
    EXPECT_FALSE(board->WantHypermixerEdgeCheck());
    board->SwapSucceeded(&swap);
    EXPECT_TRUE(board->WantHypermixerEdgeCheck());

    // With false as the second argument the board runs as a quest, so its layout kind, goal and
    // multiplier differ from the main mode above. A survival goal takes its target from the level
    // duration: 12.5 seconds x 100 = 1250 ticks.
    auto quest = StartIce(L"Goal=survival LevelDurationSec=12.5 DoubleColSpeedMult=1.5", false);
    EXPECT_EQ(quest->mUIKind, QuestBoard::kQuestLayout);
    EXPECT_TRUE(quest->mGoalIsSurvival);
    EXPECT_EQ(quest->mGoalTarget, 1250);
    EXPECT_FLOAT_EQ(quest->GetModePointMultiplier(), 1.0f);
    EXPECT_EQ(quest->mColDestroyBonus, 500);
    EXPECT_FLOAT_EQ(quest->mDoubleColSpeedMult, 1.5f);
    EXPECT_NE(dynamic_cast<InfernoGoal*>(quest->mQuestGoal.get()), nullptr);
    auto score = StartIce(L"Goal=Score", false);
    EXPECT_TRUE(score->mGoalIsScore);
    EXPECT_TRUE(score->mAllowPoints); // a score quest scores
}

TEST_F(IceStormTest, LevelsComeFromTheListAndContinueItsLastStep) {
    // An entry lists double columns, the most active columns, speed, seconds and time scale, in
    // that order. Level1 therefore gives 1 double, 4 active, speed 1.5 x 2 = 3.0 through
    // FireSpeedMult, and 25 x 100 = 2500 ticks.
    auto board = StartIce(L"Level1='1,4,1.5,25,1.0' Level2='2, 5, 2.0, 30, 1.2' FireSpeedMult=2");
    const struct {
        int level, duration;
        float speed;
        double scale;
        int most, doubles;
    } cases[] = {
        {0, 2500, 3.0f, 1.0, 4, 1},
        {1, 3000, 4.0f, 1.2, 5, 2},
        {3, 4000, 6.0f, 1.6, 5, 2}, // k = 2 steps past the list
    };
    // Level 3 repeats the change from the first entry to the second twice more: duration 3000 + 2
    // x 500 = 4000, speed 4 + 2 x 1 = 6, scale 1.2 + 2 x 0.2 = 1.6. The two column counts aren't
    // extrapolated; they stay at 5 and 2.
    for (const auto& c : cases) {
        board->SyncLevelDataToLevel(c.level);
        EXPECT_EQ(board->mLevelDuration, c.duration) << c.level;
        EXPECT_FLOAT_EQ(board->mFireSpeed, c.speed) << c.level;
        EXPECT_NEAR(board->mLevelTimeScale, c.scale, 1e-6) << c.level;
        EXPECT_EQ(board->mMaxActiveColCount, c.most) << c.level;
        EXPECT_EQ(board->mDoubleColCount, c.doubles) << c.level;
    }

    // A single entry repeats; an entry of five fields keeps the previous curve.
    auto single = StartIce(L"Level1='0,3,0.5,20,1.1,b#0,1,0,1,~         ~~' Level2='0,3,0.5,20' Level3=x");
    EXPECT_EQ(single->mLevels.size(), 1u); // Level2 and Level3 have fewer than five fields: skipped
    auto copied = StartIce(L"Level1='0,3,0.5,20,1.1,b#0,1,0,1,~         ~~' Level2='0,3,0.6,20,1.1'");
    ASSERT_EQ(copied->mLevels.size(), 2u);
    EXPECT_FLOAT_EQ(copied->mLevels[1].mProgress.GetOutVal(0.2f), 1.0f);
    // With one entry there is no step to continue, so level 7 gets that entry's own values: 20
    // seconds make 2000 ticks.
    single->SyncLevelDataToLevel(7);
    EXPECT_EQ(single->mLevelDuration, 2000);
    EXPECT_FLOAT_EQ(single->mFireSpeed, 0.5f);

    // Without a list each level adds the increment times the start speed.
    std::wstring noLevels = L"FireSpeed=0.2 FireSpeedIncrLevel=0.5 FireSpeedMult=1";
    auto plain = StartQuest<InfernoBoard>(L"Quest 'Plain' Challenge=INFERNO " + noLevels, 2, true, 3);
    EXPECT_TRUE(plain->mLevels.empty());
    plain->SyncLevelDataToLevel(1);
    // The start speed 0.2 grows by 0.5 x 0.2 = 0.1.
    EXPECT_FLOAT_EQ(plain->mFireSpeed, 0.3f);
    // The increment is added to the current speed, so going back to level 0 adds nothing and
    // doesn't restore 0.2.
    plain->SyncLevelDataToLevel(0);
    EXPECT_FLOAT_EQ(plain->mFireSpeed, 0.3f);
}

TEST_F(IceStormTest, HostileValuesDefaultCleanly) {
    auto board = StartQuest<InfernoBoard>(
        L"Quest 'Bad' Challenge=INFERNO SecondsUntilLose=0 FreezeMax=-3 FireSpeed=inf MatchPushStr=1e40 "
        L"MaxActiveColCount=99999999999 ColCountBonus='1,x,3' MultiplierIceReq='nan,2' LevelDurationSec=1e30 "
        L"Level1='1,2,3'",
        2, true, 8);
    EXPECT_EQ(board->mSecondsUntilLose, 10);
    EXPECT_EQ(board->mFreezeMax, 0);
    EXPECT_EQ(board->mMatchPushStr, 0);
    EXPECT_EQ(board->mLevels.size(), 0u); // Level1 has three fields: skipped
    // An unreadable entry becomes 0 but keeps its place, so the entries after it still match their
    // column counts.
    EXPECT_EQ(board->mColCountBonus, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(board->mMultiplierIceReq, (std::vector<float>{0, 16}));
    EXPECT_EQ(board->mGoalTarget, 0); // too large: read as absent
    EXPECT_FLOAT_EQ(board->mIceRequired, 10); // a step that needs no ice takes 10
    EXPECT_EQ(board->mMaxActiveColCount, 0);

    // A long bonus list is read whole; counts beyond it reuse its last entry.
    std::wstring bonuses = L"1";
    for (int i = 2; i <= 5000; ++i) bonuses += L"," + std::to_wstring(i);
    auto longList = StartIce(L"ColCountBonus='" + bonuses + L"'");
    EXPECT_EQ(longList->mColCountBonus.size(), 5000u);
    // A count past the 5000 entries, with the last clear at the current tick of a 300-tick window,
    // makes the lookup run off the end of the list.
    longList->mComboData.mCount = 6000;
    longList->mComboData.mLastClearTick = longList->mUpdateCount;
    longList->mComboData.mWindow = 300;
    longList->IncrementColCleared(2, 3);
    EXPECT_EQ(longList->mComboData.mBonus, 5000);

    auto levels = StartQuest<InfernoBoard>(
        L"Quest 'Levels' Challenge=INFERNO Level1='0,4,0.1,-5,1' Level2='0,4,0.1,99999999,1'", 2, true, 8);
    ASSERT_EQ(levels->mLevels.size(), 2u);
    // A negative duration is kept as read, -5 x 100, while 99999999 x 100 exceeds an int and is
    // held at INT_MAX.
    EXPECT_EQ(levels->mLevels[0].mDuration, -500);
    EXPECT_EQ(levels->mLevels[1].mDuration, INT_MAX);
    // A level without a duration never ends.
    levels->mBoardFreezeTicks = 0;
    // The level now appears to have begun at least 100000 ticks ago, and the freeze is cleared, so
    // only the negative duration is left to keep it from ending.
    levels->mLevelStartTick = -100000;
    for (int i = 0; i < 50; ++i) levels->Update();
    EXPECT_EQ(levels->mLevel, 0);
    // Continuing the huge step between the two entries this far must stop at INT_MAX rather than
    // wrap round to a negative duration, which would mean a level without end.
    levels->SyncLevelDataToLevel(InfernoBoard::kMaxLevel);
    EXPECT_EQ(levels->mLevelDuration, INT_MAX);
}

TEST_F(IceStormTest, TheLayoutFollowsTheDoubleColumnCount) {
    auto board = StartIce();
    // A paired slot has span 2 and names the left slot of its pair as master; a single slot is its
    // own master. Eight slots hold four pairs, so asking for 5 doubles gives the same layout as 4.
    // With 1 double, both edges are paired and the middle four slots stay single.
    const struct {
        int doubles, most;
        int spans[8], masters[8];
    } cases[] = {
        {4, 4, {2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 2, 2, 4, 4, 6, 6}},
        {5, 3, {2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 2, 2, 4, 4, 6, 6}},
        {1, 4, {2, 2, 1, 1, 1, 1, 2, 2}, {0, 0, 2, 3, 4, 5, 6, 6}},
        {0, 4, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        // The helper takes the active limit first, the reverse of the order in the table rows.
        SetLayout(*board, c.most, c.doubles);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(board->mCols[i].mSpan, c.spans[i]) << c.doubles << " " << i;
            EXPECT_EQ(board->mCols[i].mMaster, c.masters[i]) << c.doubles << " " << i;
        }
    }
    // A negative count leaves the layout as it was.
    board->mDoubleColCount = -1;
    board->SyncToLevel(0);
    // The span of 1 is left from the last table row, which has no doubles, so this check depends
    // on that row staying last.
    EXPECT_EQ(board->mCols[3].mSpan, 1);
}

TEST_F(IceStormTest, ColumnsSwitchOnAndOffWithTheirOwners) {
    auto board = StartIce();
    SetLayout(*board, 4, 1);
    board->mLevelTimeScale = 1.25;
    board->ToggleColActive(6, 2, true);
    // A reference, so the later checks through it see each toggle's effect on the live column.
    const ColData& lead = board->mCols[6];
    EXPECT_TRUE(lead.mActive);
    EXPECT_TRUE(board->mCols[7].mActive);
    EXPECT_EQ(lead.mSize, 2);
    EXPECT_EQ(lead.mOwner, 6);
    EXPECT_EQ(board->mCols[7].mOwner, 6);
    EXPECT_EQ(lead.mWarmupTicks, 50);
    EXPECT_EQ(lead.mTimeScale, 1.25);
    EXPECT_GE(lead.mSpeedVariance, 0);
    EXPECT_LT(lead.mSpeedVariance, 0.1f);
    int singles = 0, doubles = 0;
    board->GetActiveColCounts(singles, doubles);
    EXPECT_EQ(singles, 0);
    EXPECT_EQ(doubles, 1);
    // Switching on again changes nothing; off gives the slots back to their masters.
    board->mCols[6].mWarmupTicks = 7;
    board->ToggleColActive(6, 2, true);
    EXPECT_EQ(lead.mWarmupTicks, 7);
    board->ToggleColActive(6, 2, false);
    EXPECT_FALSE(lead.mActive);
    EXPECT_FALSE(board->mCols[7].mActive);
    // Slot 7 still belongs to 6 because this layout pairs them, not because the column was active.
    EXPECT_EQ(board->mCols[7].mOwner, 6);
    EXPECT_EQ(lead.mWarmupTicks, 0);
}

TEST_F(IceStormTest, EdgeColumnsWaitForEnoughActiveColumns) {
    auto board = StartIce();
    SetLayout(*board, 8, 0);
    // Returns the slot that was switched on, -1 if the board refused, or -2 if it reported a start
    // but no slot changed. Every slot is switched off first, so calls don't build on one another.
    auto started = [&](std::initializer_list<int> active, unsigned seed) {
        for (int i = 0; i < 8; ++i) board->ToggleColActive(i, 1, false);
        for (int slot : active) board->ToggleColActive(slot, 1, true);
        // Seeding follows the toggles, so any random numbers they draw can't shift the choice
        // being tested.
        SRand(seed);
        std::vector<bool> before(8);
        for (int i = 0; i < 8; ++i) before[i] = board->mCols[i].mActive;
        if (!board->TryStartNewCol()) return -1;
        for (int i = 0; i < 8; ++i)
            if (board->mCols[i].mActive && !before[i]) return i;
        return -2;
    };
    bool edgeWithThree = false;
    // The rule for two active columns must hold for every seed, and -1 or -2 fails the range too.
    // For three, an edge is only permitted, so one seed that picks it is enough.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const int two = started({2, 3}, seed);
        EXPECT_TRUE(two >= 1 && two <= 6) << seed; // with two active both edges wait
        const int three = started({2, 3, 4}, seed);
        edgeWithThree = edgeWithThree || three == 0 || three == 7;
    }
    EXPECT_TRUE(edgeWithThree);
    EXPECT_EQ(started({1, 2, 3, 4, 5, 6, 7}, 3), 0); // a single free slot starts regardless

    // The next start waits 75 ticks, more with many columns.
    board->mNextColTick = INT_MAX;
    EXPECT_EQ(started({1, 2, 3}, 5) >= 0, true);
    // Four columns are active after the start, so the wait is 75 + 300 - 150 = 225 ticks.
    EXPECT_EQ(board->mNextColTick, board->mUpdateCount + 75 + 75 * 4 - 150);
    board->mMaxActiveColCount = 4;
    EXPECT_EQ(started({1, 2, 3, 4}, 5), -1); // as many as allowed: nothing starts
}

TEST_F(IceStormTest, LightningKeepsNewColumnsAway) {
    auto board = StartIce();
    SetLayout(*board, 8, 0);
    // Only slots 3 and 4 stay free, so one storm on column 3 leaves a single possible choice.
    for (int i = 0; i < 8; ++i)
        if (i != 3 && i != 4) board->ToggleColActive(i, 1, true);
    Piece* piece = board->mGrid[2][3];
    auto* star = new LightningStorm(board.get(), piece, 2);
    star->mCol = 3;
    board->mLightningStorms.push_back(star);
    ASSERT_TRUE(board->TryStartNewCol());
    EXPECT_TRUE(board->mCols[4].mActive);
    EXPECT_FALSE(board->mCols[3].mActive);
    // Slot 4 is freed again, so the refusal below comes from the second storm and not from a lack
    // of room.
    board->ToggleColActive(4, 1, false);
    auto* cube = new LightningStorm(board.get(), piece, 7);
    cube->mColor = -1;
    board->mLightningStorms.push_back(cube);
    EXPECT_FALSE(board->TryStartNewCol()); // the hypercube has not chosen its colour
    cube->mColor = 2;
    // Column 0 is already active, so moving the first storm there blocks neither free slot.
    star->mCol = 0;
    EXPECT_TRUE(board->TryStartNewCol());
}

} // namespace
} // namespace gametest
