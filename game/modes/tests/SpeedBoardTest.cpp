/*
 * Plays SpeedBoard games from fixed seeds and checks how seconds, points and the clock carry over
 * from one period to the next. The tests write the board's public fields directly and then call
 * the step they are after, so that little depends on the deal. A tallied time gem adds to
 * mBonusSeconds and sends a flight through mSpeedFXManager; GameOver then either spends those
 * seconds on a new period or, when there are none, ends the game. The tests near the end pass the
 * state through the save and load calls and compare fields or whole byte buffers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "game/app/tests/PopupTestKit.h"
#include "game/board/Announcement.h"
#include "game/board/BoardApp.h"
#include "game/ui/Qv3Button.h"
#include "game/board/LayoutConstants.h"
#include "game/board/LightningBarFillEffect.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"
#include "game/board/TimeBonusEffect.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/lightning/SpeedCollectEffect.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {
namespace {

// A Lightning entry in the form of speed.cfg.
constexpr const wchar_t* kSpeedEntry =
    L"Quest 'Lightning' 5SecChanceCurve='b+0,1,0.02,1,####  ~~###' 10SecChanceCurve='b+0,0.5,0.02,1,####  ~~###' "
    L"TimeStep=1 LevelTimeStep=2";

class SpeedBoardTest : public ModeTest {
protected:
    SpeedBoardTest() : ModeTest(L"Lightner") {}

    // The parameters must be on the board before StartGame. BackgroundIdx is set again after the
    // copy, since an entry that names its own would replace the fixed scene.
    std::unique_ptr<Seeded<SpeedBoard>> Start(int seed, const std::wstring& entry = kSpeedEntry) {
        auto board = std::make_unique<Seeded<SpeedBoard>>(seed);
        for (const auto& [key, value] : ParseEntry(entry).mParams) board->mParams[key] = value;
        board->mParams["BackgroundIdx"] = L"0";
        StartGame(*board);
        return board;
    }
    // Runs updates until the board rests.
    static void Settle(Board& board) { RunUntilStill(board); }
};

// The chance is the curve's value times a factor that grows with the steps. In the first case the
// factor is 0.75 to the power 1.2, about 0.708, which gives 0.354. A curve at or below zero gives
// no chance at all, so the lower bound of the factor does not help it.
TEST_F(SpeedBoardTest, TheChanceGrowsWithTheAccumulatorWithinItsBounds) {
    const struct {
        float curve, step, chance;
    } cases[] = {
        {0.5f, 1, 0.5f * std::pow(0.75f, 1.2f)}, {0, 5, 0}, {-1, 5, 0},
        {1, 0.01f, 0.2f},                          // the factor never falls below 0.2
        {1, 100, 2.5f},                            // nor rises above 2.5
    };
    for (const auto& c : cases) {
        // A new object for each case, because steps add up in the accumulator.
        QuasiRandom chance;
        chance.mCurve.SetConstant(c.curve);
        chance.Step(c.step);
        EXPECT_NEAR(chance.mChance, c.chance, 1e-4) << c.curve << " " << c.step;
    }
}

TEST_F(SpeedBoardTest, TheFirstPeriodHasALeadInAndASlowerEnd) {
    auto board = Start(2);
    EXPECT_EQ(board->GetSavedGameName(true), L"speed.sav");
    EXPECT_EQ(board->GetBoardX(), SPEEDBOARD_BOARD_X * 1200 / app->mHeight);
    const struct {
        float elapsed;
        // With multiplier 1 the first 250 ticks are free: 1250 elapsed leaves 6000 - (1250 - 250)
        // = 5000. With multiplier 2 there is no lead-in, and the same 1250 leaves 4750. At 9000
        // the difference is negative and the result stops at 0.
        int multiplier, left;
    } cases[] = {{0, 1, 6000}, {100, 1, 6000}, {250, 1, 6000}, {1250, 1, 5000}, {1250, 2, 4750}, {9000, 1, 0}};
    for (const auto& c : cases) {
        board->mElapsedTicks = c.elapsed;
        board->mPointMultiplier = c.multiplier;
        EXPECT_EQ(board->GetTicksLeft(), c.left) << c.elapsed;
    }
    // At 3 s left the first period's clock runs at 0.85.
    board->mPointMultiplier = 1;
    // The last case left 9000 elapsed ticks, a clock that has run out, so it is turned back before
    // the board runs again.
    board->mElapsedTicks = 0;
    Settle(*board);
    board->mElapsedTicks = 250 + 6000 - 300;
    const float before = board->mElapsedTicks;
    const int ticks = board->mGameTicks;
    // An update need not advance the game tick. The loop stops at the first one that does, so the
    // difference below is that of exactly one tick.
    for (int i = 0; i < 10 && board->mGameTicks == ticks; ++i) board->Update();
    ASSERT_EQ(board->mGameTicks, ticks + 1);
    EXPECT_NEAR(board->mElapsedTicks - before, 0.85f, 1e-3);
}

TEST_F(SpeedBoardTest, DroppedGemsBecomeTimeGemsOnlyAfterTick100) {
    auto board = Start(3);
    Settle(*board);
    // Runs one drop on two gems and returns the seconds of a time gem it made, or 0. A curve of 5
    // times the smallest factor of 0.2 is already a chance of 1, so a hit does not hang on the
    // seed.
    auto drop = [&](float five, float ten, int tick) {
        board->mFiveSecChance.mCurve.SetConstant(five);
        board->mTenSecChance.mCurve.SetConstant(ten);
        board->mGameTicks = tick;
        std::vector<Piece*> pieces = {board->mGrid[0][0], board->mGrid[0][1]};
        // Clears what an earlier drop left, or its time gem would be counted again.
        for (Piece* piece : pieces) piece->mFlags = piece->mCounter = 0;
        board->PiecesDropped(pieces);
        int value = 0;
        for (Piece* piece : pieces)
            if (piece->IsFlagSet(Piece::TIME_GEM)) value = piece->mCounter;
        return value;
    };
    // Tick 100 itself is still too early; 101 is the first that counts.
    EXPECT_EQ(drop(5, 5, 100), 0);
    EXPECT_EQ(drop(5, 0, 101), 5);
    EXPECT_EQ(drop(0, 5, 101), 10);
    EXPECT_EQ(board->mTenSecChance.mAccumulator, 0); // a hit resets its accumulator
    EXPECT_EQ(drop(0, 0, 500), 0);
}

// A time gem that drops in play carries its marker (the arcs and the number),
// bound to it; collecting the gem takes the marker along into the flight.
TEST_F(SpeedBoardTest, ATimeGemDroppedInPlayCarriesItsMarkerIntoTheFlight) {
    auto board = Start(6);
    Settle(*board);
    // Past the first 100 ticks, in which no time gem drops.
    board->mGameTicks = 200;
    board->mFiveSecChance.mCurve.SetConstant(2.5f);
    board->mTenSecChance.mCurve.SetConstant(0);
    Piece* gem = nullptr;
    ASSERT_TRUE(PlayUntil(
        *board,
        [&] {
            // Cells can be empty while gems fall, hence the null check. Waiting for a gem at rest
            // makes sure that it has landed.
            for (auto& row : board->mGrid)
                for (Piece* piece : row)
                    if (piece != nullptr && piece->IsFlagSet(Piece::TIME_GEM) && board->IsPieceStill(piece)) gem = piece;
            return gem != nullptr;
        },
        20000));
    Effect* marker = nullptr;
    // The marker has to be found before the gem is tallied, since the tally clears the mPieceRel
    // that links the two.
    for (Effect* effect : board->mPostFXManager->mEffectLists[Effect::TYPE_TIME_BONUS])
        if (effect->mPieceRel == gem) marker = effect;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(dynamic_cast<TimeBonusEffect*>(marker)->mBonus, 5);

    board->PieceTallied(gem);
    EXPECT_EQ(marker->mPieceRel, nullptr);
    EXPECT_TRUE(marker->mOverlay);
    EXPECT_EQ(marker->mRefCount, 1); // held by the flight
}

TEST_F(SpeedBoardTest, CollectedSecondsFillTheBarAndScoreAboveSixty) {
    auto board = Start(4);
    Settle(*board);
    Piece* gem = board->mGrid[3][3];
    gem->mFlags = Piece::TIME_GEM;
    gem->mCounter = 10;
    board->PieceTallied(gem);
    EXPECT_EQ(board->mBonusSeconds, 10);
    EXPECT_EQ(board->mTotalBonusSeconds, 10);
    EXPECT_EQ(board->mUIStateName, "unpowered"); // the big gem alone lights up
    // The seconds float up from the gem, growing to 1.5 times their size.
    ASSERT_FALSE(board->mPointsManager->mPoints.empty());
    const Points& text = *board->mPointsManager->mPoints.back();
    EXPECT_EQ(text.mText, L"+10 sec");
    EXPECT_EQ(text.mTargetScale, 1.5f);
    EXPECT_EQ(text.mX, gem->CX());
    // Two waits: first for the flight to end, then for the bar to move to its new level. A full
    // bar stands for 60 seconds, so 10 seconds fill a sixth of it.
    for (int i = 0; i < 600 && !board->mSpeedFXManager->GetEffects().empty(); ++i) board->Update();
    EXPECT_TRUE(board->mSpeedFXManager->GetEffects().empty());
    for (int i = 0; i < 300; ++i) board->Update();
    EXPECT_NEAR(board->mBarFill.GetOutVal(), 10.0f / 60, 1e-3);
    EXPECT_EQ(board->mUIStateName, "pulse1");

    // Five more seconds take 58 past 60. All five score, not just the three above the limit: 5 *
    // 50 * 5 = 1250 points at multiplier 1.
    board->mBonusSeconds = 58;
    const int points = board->mPoints;
    Piece* late = board->mGrid[4][4];
    late->mFlags = Piece::TIME_GEM;
    late->mCounter = 5;
    board->PieceTallied(late);
    for (int i = 0; i < 300; ++i) board->Update();
    EXPECT_EQ(board->mPoints - points, 5 * 50 * board->mPointMultiplier * 5); // mode multiplier 5
}

TEST_F(SpeedBoardTest, MoreThanTwentyFourFlightsLoseNoSecond) {
    auto board = Start(5);
    Settle(*board);
    for (int i = 0; i < 40; ++i) {
        // The row runs fastest, so the 40 rounds take 40 different gems: all eight rows of columns
        // 0 to 4.
        Piece* gem = board->mGrid[i % 8][(i / 8) % 8];
        gem->mFlags = Piece::TIME_GEM;
        gem->mCounter = 5;
        board->PieceTallied(gem);
    }
    EXPECT_EQ(board->mSpeedFXManager->GetEffects().size(), 40u);
    // The pool is full, yet all 40 flights exist: those beyond its size live outside it and must
    // still deliver their seconds.
    EXPECT_EQ(SpeedCollectEffect::msPool.GetInUse(), SpeedCollectEffect::kPoolCount);
    // Only the effects are updated here, so the clock and the board stand still while the flights
    // land.
    for (int i = 0; i < 1200; ++i) board->mSpeedFXManager->Update();
    EXPECT_TRUE(board->mSpeedFXManager->GetEffects().empty());
    EXPECT_EQ(board->mBonusSeconds, 200);
    for (int i = 0; i < 300; ++i) board->Update();
    // 200 seconds would be more than three bars; the fill stops at 1.
    EXPECT_NEAR(board->mBarFill.GetOutVal(), 1.0f, 1e-3);
}

TEST_F(SpeedBoardTest, TheHumLoopRisesWithTheBonusBar) {
    const int saved = SOUND_LIGHTNING_HUMLOOP;
    auto* sounds = static_cast<CoreAudioSoundManager*>(app->mSoundManager);
    sounds->Enable(true);
    roots.WriteContent("sounds/hum.caf", Wave(4410));
    // The sound has to be loaded and its id set before Start, because the board takes up its hum
    // loop as it starts.
    ASSERT_TRUE(sounds->LoadSound(43, "sounds/hum"));
    SOUND_LIGHTNING_HUMLOOP = 43;
    {
        auto board = Start(6);
        ASSERT_NE(board->mHumLoop, nullptr);
        EXPECT_TRUE(board->mHumLoop->IsPlaying());
        EXPECT_DOUBLE_EQ(board->mHumLoop->GetVolume(), 0.0); // silent at the start
        board->mBarFill.SetConstant(0.5f);
        for (int i = 0; i < 10; ++i) board->Update();
        EXPECT_NEAR(board->mHumLoop->GetVolume(), 0.05, 1e-6);
    }
    // Without the sound the board runs without its hum.
    SOUND_LIGHTNING_HUMLOOP = -1;
    EXPECT_EQ(Start(6)->mHumLoop, nullptr);
    SOUND_LIGHTNING_HUMLOOP = saved;
}

// A bonus second is worth 100 ticks, so 20 seconds give a cap of 2000. The clock still counts
// against 6000, and the shorter period therefore starts with 4000 ticks already gone. A bonus of
// 75 raises the cap to 7500, but no more than 6000 ticks are left at once.
TEST_F(SpeedBoardTest, TimeUpWithBonusOpensAPeriodWithAHigherMultiplier) {
    const struct {
        int bonus, cap, elapsed, left;
    } cases[] = {{20, 2000, 4000, 2000}, {60, 6000, 0, 6000}, {75, 7500, 0, 6000}};
    for (const auto& c : cases) {
        auto board = Start(6);
        Settle(*board);
        board->mBonusSeconds = c.bonus;
        board->GameOver(false);
        EXPECT_EQ(board->mPointMultiplier, 2);
        EXPECT_EQ(board->mPeriodTickCap, c.cap);
        EXPECT_EQ(board->mGameTicks, c.elapsed);
        EXPECT_EQ(board->GetTicksLeft(), c.left);
        // The bonus is spent on the new period and noted in mPeriodBonuses, so the next time-up
        // starts from zero.
        EXPECT_EQ(board->mBonusSeconds, 0);
        EXPECT_EQ(board->mPeriodBonuses, std::vector<int>{c.bonus});
        EXPECT_FALSE(board->mDead);
        EXPECT_NE(board->mBarFillEffect, nullptr);
        // The multiplier rises on screen: the show curve and the drive with
        // what it drives; the old value does not fade over it.
        EXPECT_TRUE(board->mShowMultiplier);
        EXPECT_TRUE(boardapp::IsCurveRunning(board->mMultiplierShowCurve));
        EXPECT_TRUE(boardapp::IsCurveRunning(board->mMultiplierDriveCurve));
        EXPECT_EQ(board->mMultiplierPopCurveA.mDriver, &board->mMultiplierDriveCurve);
        EXPECT_EQ(board->mMultiplierFadeCurve.GetOutVal(), 0);
    }
}

// The timer reads the period's bolt after the bolt has ended and its layer
// has collected it: the board keeps it until the next period's takes over.
TEST_F(SpeedBoardTest, TheBarFillBoltIsHeldUntilTheNextPeriodsBoltTakesOver) {
    auto board = Start(6);
    Settle(*board);
    const unsigned before = LightningBarFillEffect::msPool.GetInUse();
    board->mBonusSeconds = 20;
    board->GameOver(false);
    LightningBarFillEffect* bolt = board->mBarFillEffect;
    ASSERT_NE(bolt, nullptr);
    for (int step = 0; step < 1000 && !bolt->mDead; ++step) board->Update();
    // A dead bolt is the point of the test: only the board's own hold now keeps it out of the
    // pool.
    ASSERT_TRUE(bolt->mDead);
    // The layer collects each type's dead effects once in every NUM_TYPES updates.
    for (int step = 0; step < Effect::NUM_TYPES; ++step) board->Update();
    EXPECT_EQ(board->mBarFillEffect, bolt);
    EXPECT_EQ(LightningBarFillEffect::msPool.GetInUse(), before + 1) << "the held bolt went back to its pool";
    // The first GameOver used up the seconds. Without new ones this call would end the game
    // instead of making a second bolt.
    board->mBonusSeconds = 20;
    board->GameOver(false);
    for (int step = 0; step < Effect::NUM_TYPES; ++step) board->Update();
    // One above the start again, not two: the second bolt is in use and the first is back.
    EXPECT_EQ(LightningBarFillEffect::msPool.GetInUse(), before + 1) << "the first bolt is let go";
}

TEST_F(SpeedBoardTest, TheTimeExtenderAddsSecondsOrMakesSpecialsAndRefundsWithoutGems) {
    auto board = Start(7);
    Settle(*board);
    Piece* small = board->mGrid[2][2];
    Piece* big = board->mGrid[5][5];
    // One gem on each side of the limit: 15 seconds still grow by 5, while a gem already at 20
    // turns into a flame and star gem and keeps its time flag.
    small->mFlags = big->mFlags = Piece::TIME_GEM;
    small->mCounter = 15;
    big->mCounter = 20;
    board->TimeExtender();
    EXPECT_EQ(small->mCounter, 20);
    EXPECT_TRUE(big->IsFlagSet(Piece::FLAME));
    EXPECT_TRUE(big->IsFlagSet(Piece::STAR));
    EXPECT_TRUE(big->IsFlagSet(Piece::TIME_GEM));

    // With no gem left to extend, the use must be given back as a charge, and a dialog opens.
    for (auto& row : board->mGrid)
        for (Piece* piece : row) piece->mFlags = 0;
    const int64_t charges = profile.mSuperToolCharges[app->mGameMode];
    board->TimeExtender();
    EXPECT_EQ(profile.mSuperToolCharges[app->mGameMode], charges + 1);
    EXPECT_NE(app->GetDialog(0), nullptr);
}

TEST_F(SpeedBoardTest, WithoutBonusTheLastHurrahFiresTheSpecialsThenTheGameEnds) {
    auto board = Start(8);
    Settle(*board);
    board->mPoints = 1234;
    board->mGrid[1][2]->mFlags = Piece::FLAME;
    board->mGrid[6][0]->mFlags = Piece::STAR;
    board->mGrid[7][7]->mFlags = Piece::TIME_GEM;
    board->mGrid[7][7]->mCounter = 10;
    const size_t announced = board->mAnnouncements.size();
    board->GameOver(false);
    EXPECT_TRUE(board->mDead);
    // "TIME UP" is announced, and the menu waits for the end.
    ASSERT_EQ(board->mAnnouncements.size(), announced + 1);
    EXPECT_EQ(board->mAnnouncements.back()->mText, L"TIME UP");
    EXPECT_TRUE(board->mMenuButton == nullptr || board->mMenuButton->mDisabled);
    EXPECT_GT(board->mPoints, 1234); // the time gem scored its seconds
    EXPECT_EQ(board->mLastHurrahScore, board->mPoints);
    EXPECT_EQ(board->mUIStateName, "death");
    // The specials go off one after another, 25 apart, with the flame gem in row 1 ahead of the
    // star gem in row 6.
    EXPECT_EQ(board->mGrid[1][2]->mExplodeDelay, 175);
    EXPECT_EQ(board->mGrid[6][0]->mExplodeDelay, 200);
    EXPECT_FALSE(board->mGrid[7][7]->IsFlagSet(Piece::TIME_GEM)); // scored, not fired
    // Being dead is not yet the end: the state stays 0 until the specials have fired and the clock
    // has run out.
    EXPECT_EQ(board->mGameOverState, 0);
    Serialiser none;
    EXPECT_FALSE(board->SaveGameExtra(none, Serialiser::kFormat)); // never saved while dead

    board->AnimFinished();
    EXPECT_EQ(board->mUIStateName, "dead");
    board->mElapsedTicks = 7000; // the clock has run out
    for (int i = 0; i < 3000 && board->mGameOverState == 0; ++i) board->Update();
    EXPECT_EQ(board->mGameOverState, 1);

    // A continue with 30 seconds makes the next time-up a new period.
    board->AddBonusTime(30);
    board->ContinueReset();
    board->GameOver(false);
    EXPECT_EQ(board->mPeriodTickCap, 3000);
    EXPECT_EQ(board->mPointMultiplier, 2);
}

TEST_F(SpeedBoardTest, PointsGoalGrowthIsClampedBeforeItBecomesAnInteger) {
    // The step of 2000000000 and the power of 40 drive the next goal far beyond what an int can
    // hold.
    auto board = Start(9, L"Quest 'L' PointsGoalStart=100 AddPointsGoalPerLevel=2000000000 PointsGoalAddPower=40 "
                          L"TimeStart=1 UsePM=1");
    ASSERT_TRUE(board->mPointsGoalMode);
    // One point above the goal of 100, enough for a single update to raise the level.
    board->mPoints = 101;
    board->Update();
    EXPECT_EQ(board->mSpeedLevel, 1);
    EXPECT_GT(board->mPointsGoal, 100);
    board->mPoints = Board::kMaxInt;
    board->mPointsGoal = 2000000000;
    board->Update();
    EXPECT_LE(board->mPointsGoal, Board::kMaxInt);
    // A goal that wrapped around would most likely be negative, which the upper bound alone would
    // let through.
    EXPECT_GT(board->mPointsGoal, 0);
}

TEST_F(SpeedBoardTest, TwoRunsOfOneSeedPlayTheSameGame) {
    // Plays one game with a script of its own, so nothing carries over between runs. After 5000
    // steps it goes on until no lightning storm is left, so that no run is saved in the middle of
    // one.
    auto run = [&](Serialiser& saved) {
        MoveScript moves;
        auto board = Start(31);
        for (int i = 0; i < 5000 || !board->mLightningStorms.empty(); ++i) moves.Step(*board);
        // Two boards on which nothing happened would also be equal, so the script must have made
        // moves.
        EXPECT_GT(moves.moves, 10);
        board->SaveGame(saved);
        return Digest(*board) + "|" + std::to_string(board->mBonusSeconds) + "|" +
               std::to_string(board->mElapsedTicks) + "|" + board->mUIStateName;
    };
    Serialiser a, b;
    EXPECT_EQ(run(a), run(b));
    EXPECT_EQ(std::vector<uint8_t>(a.GetDataPtr(), a.GetDataPtr() + a.GetDataLen()),
              std::vector<uint8_t>(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen()));
}

TEST_F(SpeedBoardTest, AChunkOfAnOlderFormatHasNoPeriods) {
    auto board = Start(13);
    board->mBonusSeconds = 9;
    board->mPeriodBonuses = {30};
    board->mPeriodTickCap = 3000;
    Serialiser older, current;
    // The number is the format to write: 104 adds the period bonuses and the period cap, which 103
    // leaves out.
    ASSERT_TRUE(board->SaveGameExtra(older, 103));
    ASSERT_TRUE(board->SaveGameExtra(current, 104));
    EXPECT_LT(older.GetDataLen(), current.GetDataLen());

    auto loaded = Start(14);
    // Values that differ from both the saved ones and those of a new board, so that a field the
    // older chunk does not touch can be told apart.
    loaded->mPeriodBonuses = {7};
    loaded->mPeriodTickCap = 700;
    loaded->LoadGameExtra(older, 103);
    EXPECT_FALSE(older.ReadFailed());
    EXPECT_EQ(loaded->mBonusSeconds, 9);
    EXPECT_EQ(loaded->mPeriodBonuses, std::vector<int>{7}); // kept as they were
    EXPECT_EQ(loaded->mPeriodTickCap, 700);
    loaded->LoadGameExtra(current, 104);
    EXPECT_EQ(loaded->mPeriodBonuses, std::vector<int>{30});
    EXPECT_EQ(loaded->mPeriodTickCap, 3000);
}

// Saving writes these values without complaint; the limits are applied on loading. A refused chunk
// leaves the bonus at 0 and the cap at 6000, as on a newly started board. The list of period
// bonuses has its bad value second, so checking the first entry alone would not do.
TEST_F(SpeedBoardTest, BonusSecondsAndCapsPastTheLargestCountAreRefused) {
    const std::vector<std::pair<const char*, std::function<void(SpeedBoard&)>>> cases = {
        {"bonus", [](SpeedBoard& b) { b.mBonusSeconds = INT_MAX; }},
        {"total bonus", [](SpeedBoard& b) { b.mTotalBonusSeconds = Board::kMaxCount + 1; }},
        {"period cap", [](SpeedBoard& b) { b.mPeriodTickCap = INT_MAX; }},
        {"period bonus", [](SpeedBoard& b) { b.mPeriodBonuses = {30, INT_MAX}; }},
    };
    for (const auto& [name, damage] : cases) {
        auto board = Start(13);
        damage(*board);
        Serialiser s;
        ASSERT_TRUE(board->SaveGameExtra(s, 104)) << name;
        auto loaded = Start(14);
        loaded->LoadGameExtra(s, 104);
        EXPECT_TRUE(s.ReadFailed()) << name;
        EXPECT_EQ(loaded->mBonusSeconds, 0) << name;
        EXPECT_EQ(loaded->mPeriodTickCap, 6000) << name;
    }
}

TEST_F(SpeedBoardTest, TheLightningChunkRoundTripsAndBadChunksStartANewGame) {
    MoveScript moves;
    auto board = Start(12);
    for (int i = 0; i < 1500 || !board->mLightningStorms.empty(); ++i) moves.Step(*board);
    board->mBonusSeconds = 17;
    board->mPeriodBonuses = {12, 40};
    board->mPeriodTickCap = 1200;
    board->mUIStateName = "pulse2";
    ASSERT_TRUE(board->SaveGame(false));
    Serialiser saved;
    ASSERT_TRUE(app->ReadBufferFromFile(board->GetSavedGamePath(false), &saved));

    // Start finds the file just written and resumes from it. The other seed shows that the state
    // comes from the file and not from the deal.
    auto resumed = Start(77);
    ASSERT_TRUE(resumed->mGameLoaded);
    EXPECT_EQ(resumed->mBonusSeconds, 17);
    EXPECT_EQ(resumed->mPeriodBonuses, (std::vector<int>{12, 40}));
    EXPECT_EQ(resumed->mPeriodTickCap, 1200);
    EXPECT_EQ(resumed->mUIStateName, "pulse2");
    EXPECT_EQ(resumed->mElapsedTicks, board->mElapsedTicks);
    Serialiser again;
    // Saving the resumed game must give the same bytes, which also covers the fields not compared
    // above.
    ASSERT_TRUE(resumed->SaveGame(again));
    EXPECT_EQ(std::vector<uint8_t>(saved.GetDataPtr(), saved.GetDataPtr() + saved.GetDataLen()),
              std::vector<uint8_t>(again.GetDataPtr(), again.GetDataPtr() + again.GetDataLen()));

    // An unknown interface state, or a cut chunk: a new game, the file kept.
    auto corrupt = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
        // Each change is made to a copy of the good save, so the damages do not add up.
        std::vector<uint8_t> bytes(saved.GetDataPtr(), saved.GetDataPtr() + saved.GetDataLen());
        change(bytes);
        Serialiser file;
        file.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(app->WriteBufferToFile(board->GetSavedGamePath(false), &file));
        auto fresh = Start(77);
        EXPECT_FALSE(fresh->mGameLoaded);
        EXPECT_EQ(fresh->mBonusSeconds, 0);
        EXPECT_EQ(fresh->mUIStateName, "unpowered");
        EXPECT_TRUE(fresh->HasSavedGame());
    };
    // Turns "pulse2" into "pulse9", a name of the same length, so that everything around it still
    // reads correctly and only the state is unknown.
    corrupt([](std::vector<uint8_t>& bytes) {
        const std::string name = "pulse2";
        auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        ASSERT_NE(at, bytes.end());
        *(at + 5) = '9';
    });
    corrupt([](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - 9); });
    // A damaged file is kept by the board, so the test has to remove it itself.
    board->DeleteSavedGame();
}

} // namespace
} // namespace gametest
