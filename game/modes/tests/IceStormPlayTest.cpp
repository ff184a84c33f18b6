#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/foundation/MTRand.h"
#include "game/board/BoardApp.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/modes/tests/IceStormKit.h"

namespace gametest {
namespace {

// A quest board that starts no columns by itself and is not frozen.
class IceColumnsTest : public IceStormTest {
protected:
    std::unique_ptr<Seeded<InfernoBoard>> StartStill(const std::wstring& extra = L"") {
        auto board = StartIce(extra, false);
        board->mFireSpeed = 0.05f;
        SetLayout(*board, 8, 0);
        board->mBoardFreezeTicks = 0;
        RunUntilStill(*board);
        Clear(*board);
        return board;
    }
    // No columns, and none due to start.
    static void Clear(InfernoBoard& board) {
        for (int i = 0; i < InfernoBoard::kCols; ++i) board.ToggleColActive(i, board.mCols[i].mSize, false);
        board.mNextColTick = 1 << 30;
    }
    static int ActiveLeads(InfernoBoard& board) {
        int singles = 0, doubles = 0;
        board.GetActiveColCounts(singles, doubles);
        return singles + doubles;
    }
};

TEST_F(IceColumnsTest, TheBoardStartsFrozenForOneAndAHalfSeconds) {
    auto board = StartIce(L"MaxActiveColCount=4 FireSpeed=0.05", false);
    int frozenSteps = 0;
    for (int i = 0; i < 400 && board->mBoardFreezeTicks > 0; ++i) {
        board->Update();
        ++frozenSteps;
        EXPECT_TRUE(board->mBoardFreezeTicks == 0 || ActiveLeads(*board) == 0) << i;
    }
    EXPECT_EQ(board->mBoardFreezeTicks, 0);
    EXPECT_GE(frozenSteps, 150);
    // Then the quest's column count grows with time and columns start.
    for (int i = 0; i < 400 && ActiveLeads(*board) == 0; ++i) board->Update();
    EXPECT_GE(ActiveLeads(*board), 1);
    board->UseSuperTool();
    EXPECT_EQ(board->mBoardFreezeTicks, 1000);
}

TEST_F(IceColumnsTest, ColumnsGrowArePushedDownAndFreeze) {
    auto board = StartStill();
    Raise(*board, 3, 1, 2.0f);
    board->mCols[3].mSpeedVariance = 0;
    board->UpdateLava(true, false, false);
    EXPECT_NEAR(board->mCols[3].mStrength, 2.05f, 1e-5); // speed x row factor 1 x distance factor 1

    // A push larger than the growth melts the ice into the meter and freezes the column.
    board->mCols[3].mPush = 0.25f;
    const float ice = board->mIceCleared;
    board->UpdateLava(true, false, false);
    const float delta = 0.05f - (0.25f - 0.003f);
    EXPECT_NEAR(board->mCols[3].mStrength, 2.05f + delta, 1e-5);
    EXPECT_NEAR(board->mIceCleared - ice, -delta, 1e-5);
    EXPECT_NEAR(board->mCols[3].mFreezeTicks, std::min(100.0, 400.0 * -delta), 1e-3);

    // An emerged column stays at 0.5; a new one may sink to -0.2.
    const struct {
        bool emerged;
        float floor;
    } cases[] = {{true, 0.5f}, {false, -0.2f}};
    for (const auto& c : cases) {
        ColData& col = board->mCols[3];
        col.mStrength = 0.6f;
        col.mEmerged = c.emerged;
        col.mPush = 5;
        for (int i = 0; i < 10; ++i) board->UpdateLava(true, false, false);
        EXPECT_FLOAT_EQ(col.mStrength, c.floor);
    }
}

TEST_F(IceColumnsTest, ANewColumnWarmsUpFasterWhenAloneAndWaitsWithoutGrowth) {
    auto board = StartStill();
    board->ToggleColActive(2, 1, true);
    EXPECT_EQ(board->mCols[2].mWarmupTicks, 50);
    board->UpdateLava(true, false, false);
    EXPECT_EQ(board->mCols[2].mWarmupTicks, 19); // no other column past its warmup: cut to 20
    board->ToggleColActive(5, 1, true);
    board->mCols[2].mWarmupTicks = 0;
    board->UpdateLava(false, false, false);
    EXPECT_EQ(board->mCols[5].mWarmupTicks, 49);
    // With starting held back the next start moves on every tick.
    const int next = board->mNextColTick;
    board->UpdateLava(false, false, false);
    EXPECT_EQ(board->mNextColTick, next + 1);
}

TEST_F(IceColumnsTest, AColumnAtTheTopCracksAndLosesOnAStillBoard) {
    auto board = StartStill(L"SecondsUntilLose=2");
    Raise(*board, 4, 1, 8.0f);
    board->UpdateLava(true, true, false);
    ASSERT_EQ(board->mCols[4].mCrackTicks, 0);
    EXPECT_EQ(board->mThudCooldown, 200);
    int ticks = 0;
    while (board->mDangerCol < 0 && ticks < 1000) {
        board->UpdateLava(true, false, false);
        ++ticks;
    }
    EXPECT_EQ(board->mDangerCol, 4);
    EXPECT_NEAR(ticks, 200, 2); // two seconds of cracking at time scale 1
    EXPECT_EQ(board->mThudCooldown, 300); // the final thud came on the way
    EXPECT_FALSE(board->CanPlay());
    board->UpdateLava(true, true, false);
    EXPECT_EQ(board->mGameOverStamp, board->mQuestUpdateCount);
    Serialiser none;
    for (int i = 0; i < 400 && !board->mGameOver; ++i) board->Update();
    EXPECT_TRUE(board->mGameOver); // the quest board's game over at the end of the fade
    EXPECT_FALSE(board->SaveGameExtra(none, Serialiser::kFormat));
    EXPECT_EQ(none.GetDataLen(), 0);

    // A continue clears the ice and freezes the board again.
    board->ContinueGameScramble();
    EXPECT_EQ(board->mDangerCol, -1);
    EXPECT_EQ(board->mBoardFreezeTicks, 150);
    EXPECT_FALSE(board->mCols[4].mActive);
    EXPECT_EQ(board->mGameOverFade.GetOutVal(), 0);

    // Falling below the top ends the cracking.
    Raise(*board, 1, 1, 8.0f);
    board->UpdateLava(true, false, false);
    board->mCols[1].mPush = 1;
    board->UpdateLava(true, false, false);
    EXPECT_EQ(board->mCols[1].mCrackTicks, -1);
}

// The mood follows the danger: the scene behind the board darkens with the
// darkening curve, and the music plays as hard as the most dangerous crack.
TEST_F(IceColumnsTest, TheSceneDarkensAndTheMusicHardensWithTheDanger) {
    auto board = StartStill();
    const struct {
        float darken;
        int shade;
    } tints[] = {{0, 255}, {0.5f, 177}, {1, 100}};
    for (const auto& c : tints) {
        board->mDarken.SetConstant(c.darken);
        board->Update();
        EXPECT_EQ(board->mBackgroundTint.mRed, c.shade) << c.darken;
        EXPECT_EQ(board->mBackgroundTint.mBlue, c.shade) << c.darken;
    }
    if (!app->mQv3MusicInterface) app->mQv3MusicInterface = std::make_unique<Qv3MusicInterface>();
    Raise(*board, 4, 1, 8.0f);
    board->UpdateLava(true, false, false); // the crack starts
    board->mCols[4].mCrackTicks = 500;     // half of the ten seconds to the loss
    board->UpdateLava(true, false, false);
    EXPECT_NEAR(app->mQv3MusicInterface->GetSongIntensity(), 0.501f, 1e-3f);
    Clear(*board);
    board->UpdateLava(true, false, false);
    EXPECT_EQ(app->mQv3MusicInterface->GetSongIntensity(), 0.0f);
}

TEST_F(IceColumnsTest, AShakeSoonAfterAnotherIsWeaker) {
    auto board = StartStill();
    CurvedVal full;
    for (int entry : {243, 244}) {
        const struct {
            int cooldown;
            float factor;
        } cases[] = {{0, 1.0f}, {100, 0.75f}, {200, 0.5f}, {300, 0.5f}};
        for (const auto& c : cases) {
            board->mThudCooldown = c.cooldown;
            board->DoBoardShake(entry == 244);
            boardapp::StartTableCurve(full, entry);
            EXPECT_FLOAT_EQ(board->mShakeCurve.mOutMax, full.mOutMax * c.factor) << entry << " " << c.cooldown;
            EXPECT_EQ(board->mThudCooldown, entry == 244 ? 300 : 200);
        }
    }
}

TEST_F(IceColumnsTest, MainModeLevelsAdvanceByTheirDuration) {
    auto board = StartIce();
    board->mBoardFreezeTicks = 0;
    board->mLevelStartTick = board->mUpdateCount - 3000;
    board->Update();
    EXPECT_EQ(board->mLevel, 1);
    EXPECT_EQ(board->mMaxActiveColCount, 6);
    EXPECT_EQ(board->mLevelDuration, 4000);
    // The speed ramps from the previous level's along the level's progress.
    board->mLevelStartTick = board->mUpdateCount;
    board->mLevelProgress.SetConstant(0);
    EXPECT_FLOAT_EQ(board->CurrentSpeed(), 0.02f);
}

TEST_F(IceColumnsTest, ASurvivalQuestIsWonAfterItsDuration) {
    auto board = StartIce(L"Goal=SURVIVAL LevelDurationSec=3 FireSpeed=0", false);
    RunUntilStill(*board);
    for (int i = 0; i < 1000 && board->mLevelCompleteTicks == 0; ++i) board->Update();
    EXPECT_GE(board->mGoalProgress, 300);
    EXPECT_GT(board->mLevelCompleteTicks, 0);
    EXPECT_TRUE(board->mGameOver);
}

// ---------------------------------------------------------------------------
// Matches, combos and the meter

class IceMatchesTest : public IceColumnsTest {};

TEST_F(IceMatchesTest, TalliedGemsPushTheirColumnAndVerticalMatchesCrushIt) {
    auto board = StartStill();
    Raise(*board, 2, 1, 3.0f);
    Piece* gem = board->mGrid[5][2];
    board->PieceTallied(gem);
    EXPECT_NEAR(board->mCols[2].mPush, 0.11f, 1e-6);
    gem->mDestroyerFlags = Piece::HYPERCUBE;
    board->PieceTallied(gem);
    EXPECT_NEAR(board->mCols[2].mPush, 0.11f * 3, 1e-6); // a hypercube's removal pushes twice as hard
    board->mCols[2].mPush = 0;

    // A vertical match of three in the column crushes it.
    MatchSet set;
    set.mPieces = {board->mGrid[4][2], board->mGrid[5][2], board->mGrid[6][2]};
    std::vector<MatchSet> sets = {set};
    PieceSet none;
    board->ProcessMatches(sets, none, false);
    EXPECT_EQ(board->mVerticalMatchIds.size(), 3u);
    const int cleared = board->mGameStats[35];
    board->PieceTallied(board->mGrid[4][2]);
    EXPECT_TRUE(board->mCols[2].mCrushing);
    EXPECT_FLOAT_EQ(board->mCols[2].mPendingIce, 3.0f);
    EXPECT_EQ(board->mGameStats[35], cleared + 1);
    EXPECT_FALSE(board->TryClearCol(2, 4)); // already crushing
    board->PieceTallied(board->mGrid[5][2]);
    EXPECT_EQ(board->mGameStats[35], cleared + 1);

    // The same match in an empty column only forgets its ids.
    MatchSet empty;
    empty.mPieces = {board->mGrid[1][5], board->mGrid[2][5], board->mGrid[3][5]};
    std::vector<MatchSet> emptySets = {empty};
    board->ProcessMatches(emptySets, none, false);
    for (Piece* piece : empty.mPieces) board->PieceTallied(piece);
    EXPECT_FALSE(board->mCols[5].mCrushing);
    EXPECT_EQ(board->mVerticalMatchIds.size(), 1u); // the crushed column's third gem is still due

    // A star's lightning in a column crushes it with any gem removed there.
    Raise(*board, 6, 1, 1.0f);
    auto* star = new LightningStorm(board.get(), board->mGrid[0][6], 2);
    star->mCol = 6;
    board->mLightningStorms.push_back(star);
    board->PieceTallied(board->mGrid[7][6]);
    EXPECT_TRUE(board->mCols[6].mCrushing);
}

TEST_F(IceMatchesTest, ACrushedColumnFillsTheMeterThenGoesAway) {
    auto board = StartStill();
    Raise(*board, 1, 1, 0.3f);
    ASSERT_TRUE(board->TryClearCol(1, 7));
    EXPECT_FLOAT_EQ(board->mCols[1].mPendingIce, 1.0f); // at least 1 for any column
    const float ice = board->mIceCleared;
    for (int i = 0; i < InfernoBoard::kCrushTicks / 10; ++i) board->UpdateLava(true, false, false);
    EXPECT_FLOAT_EQ(board->mIceCleared - ice, 1.0f);
    EXPECT_EQ(board->mCols[1].mPendingIce, 0);
    EXPECT_TRUE(board->mCols[1].mActive);
    for (int i = 0; i < InfernoBoard::kCrushTicks; ++i) board->UpdateLava(true, false, false);
    EXPECT_FALSE(board->mCols[1].mActive);
    EXPECT_FALSE(board->mCols[1].mCrushing);
}

TEST_F(IceMatchesTest, CombosCountWithinTheirWindowAndNameTheirPopups) {
    auto board = StartIce(L"ColCountBonus='0,0,100,200,300,400,500,600,700,800,900,1000,1100'");
    board->mBoardFreezeTicks = 0;
    const struct {
        int count, bonus;
        const wchar_t* name;
    } cases[] = {
        {1, 0, nullptr}, {2, 0, nullptr}, {3, 100, L"COMBO"}, {4, 200, L"COOL COMBO"}, {5, 300, L"CHILL COMBO"},
        {12, 1000, L"ICE ICE COMBO"}, {13, 1100, L"MAX COMBO"}, {14, 1100, L"MAX COMBO"},
    };
    int count = 0;
    for (const auto& c : cases) {
        const int points = board->mPoints;
        while (count < c.count) {
            board->IncrementColCleared(3, 2);
            ++count;
        }
        EXPECT_EQ(board->mComboData.mCount, c.count);
        EXPECT_EQ(board->mComboData.mBonus, c.bonus) << c.count;
        EXPECT_EQ(board->mComboData.mWindow, 300);
        Points* popup = board->mPointsManager->Find(static_cast<int>(board->mComboPopupId));
        if (c.name == nullptr) {
            EXPECT_EQ(popup, nullptr) << c.count;
            continue;
        }
        ASSERT_NE(popup, nullptr) << c.count;
        EXPECT_EQ(popup->mText, c.name);
        Points* times = board->mPointsManager->Find(static_cast<int>(board->mComboPopupId) + 1);
        ASSERT_NE(times, nullptr);
        EXPECT_EQ(times->mText, std::to_wstring(c.count) + L"x");
        if (c.count == 14) {
            EXPECT_EQ(board->mPoints - points, 1100);
        }
    }
    EXPECT_EQ(board->mMaxCombo, 14);
    // After the window the next clear starts again at 1.
    board->mUpdateCount += 301;
    board->IncrementColCleared(3, 2);
    EXPECT_EQ(board->mComboData.mCount, 1);
    EXPECT_EQ(board->mMaxCombo, 14);
    // A list of three entries or fewer still scales its popups.
    board->mColCountBonus = {5, 6, 7};
    board->IncrementColCleared(3, 2);
    board->IncrementColCleared(3, 2);
    board->Update();
    EXPECT_EQ(board->mComboData.mBonus, 7);
}

// The two combo popups tilt by the combo's own draw: one way for an odd
// draw, the other way for an even one, by the wobble curve.
TEST_F(IceMatchesTest, TheComboPopupsTiltByTheCombosDraw) {
    SetEntry(252, "b#0,1,0,1,~         ~~"); // a steady full wobble
    auto board = StartIce();
    board->mBoardFreezeTicks = 0;
    for (int i = 0; i < 3; ++i) board->IncrementColCleared(3, 2);
    const struct {
        int draw;
        float tilt;
    } cases[] = {{1234567, 0.92592525f}, {1234568, -0.925926f}, {2000000, -0.75f}};
    for (const auto& c : cases) {
        board->mComboPopupRand = c.draw;
        board->Update();
        for (int i = 0; i < 2; ++i) {
            Points* popup = board->mPointsManager->Find(static_cast<int>(board->mComboPopupId) + i);
            ASSERT_NE(popup, nullptr) << c.draw;
            EXPECT_NEAR(popup->mTilt, c.tilt, 1e-5f) << c.draw;
        }
    }
}

TEST_F(IceMatchesTest, AFullMeterRaisesTheMultiplierAndTheReprieveMeltsTheTops) {
    auto board = StartIce(L"FireSpeedMult=0");
    SetLayout(*board, 8, 0);
    board->mBoardFreezeTicks = 0;
    RunUntilStill(*board);
    Clear(*board);
    for (int slot : {0, 3, 7}) Raise(*board, slot, 1, 7.5f);
    board->mIceCleared = 8;
    SRand(11);
    board->Update();
    EXPECT_EQ(board->mPointMultiplier, 2);
    EXPECT_TRUE(board->mReprieveActive);
    EXPECT_FLOAT_EQ(board->mIceRequired, 16);
    EXPECT_EQ(board->mIceCleared, 0);
    const int expected[8] = {80, 0, 0, 95, 0, 0, 0, 115};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(board->mCols[i].mReprieveDelay, expected[i], 1) << i;
    for (int i = 0; i < 800 && board->mReprieveActive; ++i) board->Update();
    EXPECT_FALSE(board->mReprieveActive);
    for (int slot : {0, 3, 7}) EXPECT_LT(board->mCols[slot].mStrength, 7.5f) << slot;

    // With no steps configured each step needs 10.
    auto plain = StartIce(L"MultiplierIceReq=''");
    EXPECT_FLOAT_EQ(plain->mIceRequired, 10);
}

} // namespace
} // namespace gametest
