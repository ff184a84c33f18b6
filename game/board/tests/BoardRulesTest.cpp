/*
 * Plays the board's rules on hand-laid grids and compares points, statistics and surviving gems
 * with worked values. A test lays out eight rows of letters, then either calls one rule directly,
 * such as FindSets, TriggerSpecial or UpdateExplodeDelays, or steps the board until it is still.
 * Direct calls show the state in the middle of a move, stepping shows the result after falls and
 * refills. Small subclasses of Board override a hook where a rule depends on one, such as the time
 * limit or gravity.
 */
#include "game/board/Announcement.h"
#include "game/board/LightningStorm.h"
#include "game/board/Points.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

// Row 7 is the bottom row. The layouts alternate kA and kB above the rows under test, so that the
// only runs and moves are those a test puts there. In a layout a dot leaves a cell empty and a
// star places a hypercube.
class BoardRulesTest : public BoardTest {
protected:
    BoardRulesTest() {
        // Refills draw from the board's generator: a fixed seed keeps them
        // from depending on what earlier tests drew.
        board->mRand.SRand(1);
        // The sound ids are globals. Distinct values let CountSound tell the sounds apart, and the
        // destructor sets them back to -1 because they outlive the fixture.
        SOUND_START_ROTATE = 40;
        SOUND_DOUBLESET = 41;
        SOUND_COMBO_2 = 42;
    }
    ~BoardRulesTest() override { SOUND_START_ROTATE = SOUND_DOUBLESET = SOUND_COMBO_2 = -1; }

    void LayOutWithLastRow(const char* last) { LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, last}); }
    Piece* At(int row, int col) { return board->GetPieceAtRowCol(row, col); }
};

TEST_F(BoardRulesTest, AutoplayFreezesByItsModeAndABlockingAnnouncementHoldsThePlayer) {
    struct Case {
        int mode, steps;
        bool pending, freeze;
    };
    // In mode 0 a pending level-up freezes autoplay and the step count does not matter: 1000 steps
    // alone do not. In mode 4 it is the other way round: 299 steps with a level-up pending play
    // on, and step 300 freezes.
    for (const Case& c : {Case{0, 1000, false, false}, Case{0, 0, true, true}, Case{4, 299, true, false},
                          Case{4, 300, false, true}}) {
        app->mAutoplayMode = c.mode;
        app->mAutoplayStepCount = c.steps;
        board->mLevelUpPending = c.pending;
        EXPECT_EQ(board->WantFreezeAutoplay(), c.freeze) << c.mode << "," << c.steps;
    }
    app->mAutoplayMode = app->mAutoplayStepCount = 0;
    board->mLevelUpPending = false;

    LayOutWithLastRow("obobobob");
    ASSERT_TRUE(board->CanPlay());
    auto* announcement = new Announcement(board.get(), L"WAIT"); // queued on the board, which deletes it
    EXPECT_TRUE(board->CanPlay());
    announcement->mBlocking = true;
    EXPECT_FALSE(board->CanPlay());
}

TEST_F(BoardRulesTest, SetScoresAndTheSpecialEachRunLengthMakes) {
    struct Case {
        const char* lastRow;
        int points;
        int specialCol;
        int flags;
    };
    // The special lands at half the run's length, rounded down, counted from its start: column 2
    // for runs of 4 and 5, column 3 for a run of 6. A column of -1 matches none, so a run of 3
    // must leave every gem plain.
    const Case cases[] = {
        {"pppobobo", 50, -1, 0},
        {"ppppobob", 100, 2, Piece::FLAME},
        {"pppppobo", 500, 2, Piece::HYPERCUBE},
        {"ppppppob", 900, 3, Piece::FLAME | Piece::STAR},
    };
    for (const Case& c : cases) {
        LayOutWithLastRow(c.lastRow);
        // The board keeps its points from one case to the next, so each case compares the gain.
        const int before = board->mPoints;
        EXPECT_EQ(board->FindSets(false, nullptr, nullptr), 1) << c.lastRow;
        EXPECT_EQ(board->mPoints - before, c.points) << c.lastRow;
        // The matched gems still stand in the grid right after FindSets, so every cell of the row
        // can be read.
        for (int col = 0; col < 8; ++col) {
            const int flags = At(7, col)->mFlags;
            EXPECT_EQ(flags, col == c.specialCol ? c.flags : 0) << c.lastRow << " col " << col;
        }
    }
}

// Both runs belong to one move because every gem of the two rows carries its id. The first set
// scores 50 and the second 50 more than that, 100, which makes 150 in all.
TEST_F(BoardRulesTest, FurtherSetsOfOneMoveScoreFiftyMoreEach) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, "pppobobo", "obopppob"});
    board->PushMoveData(At(7, 0), 7, 1);
    const int move = board->mMoveDataVector.back().mMoveId;
    for (int row : {6, 7})
        for (int col = 0; col < 8; ++col) At(row, col)->mMoveCreditId = move;
    // The result is 1 for two sets just as for one, so it does not count them; the move's
    // statistic 26 does.
    EXPECT_EQ(board->FindSets(false, nullptr, nullptr), 1);
    EXPECT_EQ(board->mPoints, 50 + 100);
    EXPECT_EQ(board->GetMoveStat(move, 26, -1), 2);
    EXPECT_EQ(board->mGameStats[4], 6);
    EXPECT_EQ(app->CountSound(SOUND_DOUBLESET), 1);
}

TEST_F(BoardRulesTest, TheCascadeOfALoadedMoveScoresAtMostTheLargestPoints) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, "pppobobo", "obopppob"});
    board->PushMoveData(At(7, 0), 7, 1);
    MoveData& move = board->mMoveDataVector.back();
    // The sets already counted for the move raise the price of the next one by 50 each. With a
    // count this close to the top, that product lies far beyond an int, so the score has to stop
    // at kMaxInt.
    move.mStats[26] = Board::kMaxInt - 1;
    for (int row : {6, 7})
        for (int col = 0; col < 8; ++col) At(row, col)->mMoveCreditId = move.mMoveId;
    EXPECT_EQ(board->FindSets(false, nullptr, nullptr), 1);
    EXPECT_EQ(board->mPoints, Board::kMaxInt);
}

// The run in row 7 covers columns 4 to 6 and the one in column 6 covers rows 5 to 7. They share
// the corner (7, 6), where a single star must appear rather than one special per run.
TEST_F(BoardRulesTest, AnLShapeMakesOneStarAtTheCrossing) {
    LayOut(*board, {kA, kB, kA, kB, kA, "gyrwgypw", "rwgyrwpy", "obobpppb"});
    board->FindSets(false, nullptr, nullptr);
    EXPECT_EQ(At(7, 6)->mFlags, Piece::STAR);
    EXPECT_EQ(board->mGameStats[18], 1);
}

// 25 points times 3 make 75, which enter the level progress as seven chunks of 10 and one of 5.
// With b at 0, 3 * 10^0.8 is about 18.9 and gives 18, and 3 * 5^0.8 is about 10.9 and gives 10,
// hence 7 * 18 + 10.
TEST_F(BoardRulesTest, PointsComeInChunksWithTheMultiplierAndSaturate) {
    board->mPointMultiplier = 3;
    EXPECT_NE(board->AddPoints(100, 200, 25, Color(255, 0, 0), -1, true, true, -1, false, 1), nullptr);
    EXPECT_EQ(board->mPoints, 75);
    EXPECT_EQ(board->mGameStats[1], 75);
    // Level progress with diminishing returns: floor(3 * (c + b)^0.8 - b^0.8) per chunk.
    EXPECT_EQ(board->mLevelPointsTotal, 7 * 18 + 10);
    // Zero points normally produce no points object. The true in the ninth argument asks for one
    // all the same, and the score stays at 75 either way.
    EXPECT_EQ(board->AddPoints(100, 200, 0, Color(), -1, true, true, -1, false, 1), nullptr);
    EXPECT_NE(board->AddPoints(100, 200, 0, Color(), -1, true, true, -1, true, 1), nullptr);
    EXPECT_EQ(board->mPoints, 75);
    // Two million times two million is far beyond a 32-bit int, and only 5 points are left below
    // the cap, so both the product and the sum have to saturate.
    board->mPoints = Board::kMaxInt - 5;
    board->mPointMultiplier = 2000000;
    board->AddPoints(100, 200, 2000000, Color(), -1, true, true, -1, false, 1);
    EXPECT_EQ(board->mPoints, Board::kMaxInt);
}

// Moving the p at (6, 2) down completes "ppp" in row 7 for 50 points. Statistic 15 counts both
// swaps, statistic 20 only the one that matched.
TEST_F(BoardRulesTest, ASwapThatMatchesScoresAndOneThatDoesNotGoesBack) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, "rwpyrwgy", "ppobobob"});
    Piece* moving = At(6, 2);
    ASSERT_TRUE(board->QueueSwap(moving, 7, 2, false, true, false));
    // Asking again for a swap that is already queued succeeds but adds no second entry.
    EXPECT_TRUE(board->QueueSwap(moving, 7, 2, false, true, false));
    EXPECT_EQ(board->mQueuedMoves.size(), 1u);
    RunUntilStill(*board);
    EXPECT_EQ(board->mPoints, 50);
    EXPECT_EQ(board->mGameStats[15], 1);
    EXPECT_EQ(board->mGameStats[20], 1);

    LayOutWithLastRow("obobobob");
    Piece* a = At(7, 0);
    Piece* b = At(7, 1);
    ASSERT_TRUE(board->TrySwap(a, 7, 1, false, true, false));
    RunUntilStill(*board);
    EXPECT_EQ(At(7, 0), a);
    EXPECT_EQ(At(7, 1), b);
    EXPECT_EQ(a->mX, 0);
    EXPECT_EQ(board->mGameStats[15], 2);
    EXPECT_EQ(board->mGameStats[20], 1);
    EXPECT_EQ(app->CountSound(SOUND_START_ROTATE), 3); // start of each swap, and the turn back
}

TEST_F(BoardRulesTest, SwapLegality) {
    LayOut(*board, {"rwgyrwg.", kB, kA, kB, kA, kB, kA, "obobobob"});
    EXPECT_TRUE(board->IsSwapLegal(At(0, 6), 0, 7)); // towards an empty cell
    EXPECT_FALSE(board->IsSwapLegal(At(0, 5), 0, 7)); // not a neighbour
    EXPECT_FALSE(board->IsSwapLegal(At(0, 5), 0, 5)); // a gem onto itself
    // A detonator is set off by a swap onto its own cell, which is refused for other gems, and it
    // cannot trade places with a neighbour.
    At(3, 3)->mFlags = Piece::DETONATOR;
    EXPECT_TRUE(board->IsSwapLegal(At(3, 3), 3, 3));
    EXPECT_FALSE(board->IsSwapLegal(At(3, 3), 3, 4));
    At(4, 4)->mFlags = Piece::DOOM;
    EXPECT_FALSE(board->IsSwapLegal(At(4, 3), 4, 4));
    // The swap towards the empty cell was legal at the start of the test; the running storm alone
    // now forbids it.
    board->mLightningStorms.push_back(new LightningStorm(board.get(), At(1, 1), 2));
    EXPECT_FALSE(board->IsSwapLegal(At(0, 6), 0, 7));
}

TEST_F(BoardRulesTest, FlameChainsWaitFifteenStepsAndSparesFreshSpecials) {
    LayOut(*board, {kA, kB, kA, "gyrWWyrw", kA, kB, kA, "obobobob"});
    Piece* first = At(3, 3);
    // The explosion removes the gem, so its id is kept: the pointer must not be used afterwards,
    // while GetPieceById can still be asked.
    const int firstId = first->mId;
    Piece* second = At(3, 4);
    Piece* fresh = At(4, 3);
    // The fresh flame gem lies directly below the first one, within its blast. Its 25 immune ticks
    // are what keep it from being set off or removed.
    board->Flamify(fresh);
    ASSERT_EQ(fresh->mImmuneTicks, 25);
    ASSERT_TRUE(board->TriggerSpecial(first, nullptr));
    board->UpdateExplodeDelays();
    EXPECT_EQ(board->GetPieceById(firstId), nullptr);
    // Set to 15 and counted down once in the same pass: it goes off 15 steps after the first.
    EXPECT_EQ(second->mExplodeDelay, 14);
    EXPECT_EQ(At(4, 3), fresh);
    EXPECT_TRUE(fresh->IsFlagSet(Piece::FLAME));
    EXPECT_EQ(fresh->mExplodeDelay, 0);
    EXPECT_EQ(board->mGameStats[12], 1);
}

TEST_F(BoardRulesTest, ABlastSetsOffTheOtherSpecialsTwentyFiveStepsApart) {
    const auto blastGain = [&](int earlierBlasts) {
        LayOut(*board, {"Rwgyrwgy", kB, kA, "gyrwgyRw", kA, kB, kA, "obobobOb"});
        board->mGameStats[21] = earlierBlasts;
        Piece* blast = At(5, 4);
        board->Blastify(blast);
        board->TriggerSpecial(blast, nullptr);
        // Taken after the trigger, so that the gain holds just what the explosion pass itself
        // scores.
        const int before = board->mPoints;
        board->UpdateExplodeDelays();
        return board->mPoints - before;
    };
    // The delays are dealt out in row order as 1, 26 and 51. The pass walks the grid the same way:
    // rows 0 and 3 lie before the blast in row 5 and keep their values, row 7 comes after it. They
    // are read before the second blast lays the grid out anew.
    const int first = blastGain(0);
    EXPECT_EQ(At(0, 0)->mExplodeDelay, 1);
    EXPECT_EQ(At(3, 6)->mExplodeDelay, 26);
    EXPECT_EQ(At(7, 6)->mExplodeDelay, 50); // after the blast in the pass: counted down once already
    // One earlier blast in statistic 21 makes the next one worth 1000 points more.
    EXPECT_EQ(blastGain(1) - first, 1000);
}

TEST_F(BoardRulesTest, ManualExplosionSkipsEmptyCellsAndKeepsTheLastGem) {
    // The hole at (0, 2) lies between the two gems checked below, so the walk over the grid has to
    // get past an empty cell.
    LayOut(*board, {"rw.yrwgy", kB, kA, kB, kA, kB, kA, "obobobob"});
    const int lastId = At(0, 7)->mId;
    board->ManualExplosion();
    board->UpdateExplodeDelays();
    EXPECT_NE(board->GetPieceById(lastId), nullptr);
    EXPECT_EQ(At(0, 0), nullptr);
}

TEST_F(BoardRulesTest, AStarStormClearsItsRowAndColumnAndTheStar) {
    LayOutWithLastRow("obobobob");
    Piece* star = At(3, 3);
    board->Laserify(star);
    // A newly made special can be immune for a while; without this reset the star might outlast
    // its own storm.
    star->mImmuneTicks = 0;
    // Gems fall and refills arrive before the checks, so a cell may hold another gem by then. Ids
    // follow the gems themselves; the one from (0, 0) shares neither row nor column with the star
    // and must survive.
    const int starId = star->mId, rowId = At(3, 0)->mId, colId = At(7, 3)->mId, otherId = At(0, 0)->mId;
    ASSERT_TRUE(board->TriggerSpecial(star, nullptr));
    EXPECT_EQ(board->mGameStats[13], 1);
    RunUntilStill(*board, 5000);
    EXPECT_TRUE(board->mLightningStorms.empty());
    EXPECT_EQ(board->GetPieceById(starId), nullptr);
    EXPECT_EQ(board->GetPieceById(rowId), nullptr);
    EXPECT_EQ(board->GetPieceById(colId), nullptr);
    EXPECT_NE(board->GetPieceById(otherId), nullptr);
}

TEST_F(BoardRulesTest, AHypercubeSwappedWithAGemClearsThatColour) {
    LayOutWithLastRow("*bobobob");
    // Orange gems stand in the same row as the swapped blue one, so their survival shows that the
    // storm picks by colour and not by place.
    std::vector<int> oranges;
    for (int col : {2, 4, 6}) oranges.push_back(At(7, col)->mId);
    const int blueId = At(7, 1)->mId;
    ASSERT_TRUE(board->TrySwap(At(7, 0), 7, 1, false, false, false));
    ASSERT_EQ(board->mLightningStorms.size(), 1u);
    EXPECT_EQ(board->mGameStats[14], 1);
    RunUntilStill(*board, 5000);
    EXPECT_EQ(board->GetPieceById(blueId), nullptr);
    for (int id : oranges) EXPECT_NE(board->GetPieceById(id), nullptr);
    for (auto& row : board->mGrid)
        for (Piece* piece : row) EXPECT_FALSE(piece->IsFlagSet(Piece::HYPERCUBE));
}

TEST_F(BoardRulesTest, MoveSearch) {
    LayOutWithLastRow("obobobob");
    EXPECT_FALSE(board->FindMove(nullptr, 0, true, true, false, nullptr, false));
    LayOutWithLastRow("*bobobob");
    int move[4];
    ASSERT_TRUE(board->FindMove(move, 0, true, true, false, nullptr, false));
    // The move is written as column, row, column, row: the hypercube at column 0 of row 7 goes to
    // column 1 of row 7.
    EXPECT_EQ((std::vector<int>{move[0], move[1], move[2], move[3]}), (std::vector<int>{0, 7, 1, 7}));
    // Only a swap making a special gem counts with specialsOnly.
    LayOut(*board, {kA, kB, kA, kB, kA, kB, "rwpyrwgy", "ppobobob"});
    EXPECT_TRUE(board->FindMove(nullptr, 0, true, true, false, nullptr, false));
    EXPECT_FALSE(board->FindMove(nullptr, 0, true, true, false, nullptr, true));
    EXPECT_FALSE(board->FindMove(nullptr, 50, true, true, false, nullptr, false));
}

TEST_F(BoardRulesTest, ScrambleLeavesMovesAndNoReadyRun) {
    // This layout has no move, as MoveSearch shows, so a move found afterwards is the work of the
    // scramble.
    LayOutWithLastRow("obobobob");
    board->Scramble(2);
    EXPECT_EQ(board->mScrambleTicks, 100);
    EXPECT_FALSE(board->HasSet(nullptr));
    // The gems glide to their new cells; the countdown never goes below 0.
    for (int step = 0; step < 300; ++step) board->Update();
    EXPECT_TRUE(board->IsBoardStill());
    EXPECT_TRUE(board->FindMove(nullptr, 1, true, true, false, nullptr, false));
    EXPECT_EQ(board->mScrambleTicks, 0);
}

TEST_F(BoardRulesTest, AHintComesAfterFifteenSecondsOfRest) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, "rwpyrwgy", "ppobobob"});
    // A hint shows as a running animation curve on some gem, so the whole grid is searched for
    // one.
    const auto hinted = [&] {
        for (auto& row : board->mGrid)
            for (Piece* piece : row)
                if (piece->mAnimCurveA.mCurveType != 0) return true;
        return false;
    };
    // At 100 steps a second, 15 seconds are 1500 steps; looking at 1495 and at 1505 brackets that
    // moment.
    for (int step = 0; step < 1495; ++step) board->Update();
    EXPECT_FALSE(hinted());
    for (int step = 0; step < 10; ++step) board->Update();
    EXPECT_TRUE(hinted());
    EXPECT_GT(board->mHintCooldown, 290);
}

TEST_F(BoardRulesTest, TimersAndLevelPoints) {
    struct TimedBoard : Board {
        int GetTimeLimit() override { return 60; }
    } timed;
    timed.mGameTicks = 150;
    // 60 seconds are 6000 ticks, plus 50 ticks of grace, less the 150 used: 5900. A board without
    // a time limit answers -1.
    EXPECT_EQ(timed.GetTicksLeft(), 5900);
    EXPECT_TRUE(timed.WantsHideOnPause());
    EXPECT_FALSE(timed.WantTopLevelBar());
    EXPECT_EQ(board->GetTicksLeft(), -1);
    // Each level asks for 750 points more than the one before: 2500 + 4 * 750 is 5500.
    for (auto [level, points] : {std::pair{0, 2500}, {1, 3250}, {4, 5500}}) {
        board->mLevel = level;
        EXPECT_EQ(board->GetLevelPoints(), points);
    }
    EXPECT_FLOAT_EQ(board->GetGravityFactor(), 1.0f);
    // Gravity rises less than the speed factor does: a factor of 2 gives 1.65.
    board->mSpeedModeFactor.SetConstant(2);
    EXPECT_FLOAT_EQ(board->GetGravityFactor(), 1.65f);
}

// A pending level-up holds the end of the game off entirely. After that the first call ends it and
// logs it, and the second must change nothing, or the game would be logged twice.
TEST_F(BoardRulesTest, GameOverHappensOnceAndAContinueReturnsToPlay) {
    struct LoggingBoard : Board {
        void LogGameOver(std::wstring) override { ++logs; }
        int logs = 0;
    } logging;
    logging.mLevelUpPending = true;
    logging.GameOver(true);
    EXPECT_EQ(logging.mGameOverState, 0);
    logging.mLevelUpPending = false;
    logging.GameOver(true);
    logging.GameOver(true);
    EXPECT_EQ(logging.logs, 1);
    EXPECT_EQ(logging.mGameOverState, 1);
    logging.ContinueReset();
    EXPECT_EQ(logging.mGameOverState, 0);
    EXPECT_FALSE(logging.mGameOver);
    EXPECT_EQ(logging.mContinueCount, 1);
    EXPECT_EQ(logging.mMatchesSinceContinue, 0);
}

TEST_F(BoardRulesTest, HooksThatAlwaysRefuseNeverHangTheDeal) {
    // With both hooks refusing every deal, only a bound on the attempts ends the loop. Without one
    // the test would hang instead of failing an expectation.
    struct RefusingBoard : Board {
        bool PiecesDropped(std::vector<Piece*>&) override { return false; }
        bool TryingDroppedPieces(std::vector<Piece*>&, int) override { return false; }
    } refusing;
    refusing.mSettled = true; // the settled board's bound: 200 attempts, then the fallback
    refusing.LoadContent(false);
    refusing.FillInBlanks(false, true);
    for (auto& row : refusing.mGrid)
        for (Piece* piece : row) {
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->mFlags, 0);
        }
}

TEST_F(BoardRulesTest, FallTicksHoldForAnyGravity) {
    struct GravityBoard : Board {
        float gravity = 1;
        float GetGravityFactor() override { return gravity; }
    };
    struct Case {
        float gravity;
        int least, most;
    };
    // The fall time comes from dividing by gravity, so a tiny value yields a count no int can
    // hold, and converting such a float, or a NaN, to int is undefined. Those cases must add 0
    // ticks. Ordinary gravity is held to a range, not to an exact count.
    const Case cases[] = {
        {1.0f, 1, 1000}, // a fall of about a board
        {0.0f, 0, 0},    // falls of no count add none
        {1e-30f, 0, 0},
        {-2.9f, 0, 0},
        {std::nanf(""), 0, 0},
    };
    for (const Case& c : cases) {
        // A new board for each case, so that mFallTicks holds the falls of that case alone.
        GravityBoard falling;
        falling.gravity = c.gravity;
        falling.LoadContent(false);
        falling.FillInBlanks(false, false);
        EXPECT_GE(falling.mFallTicks, c.least) << c.gravity;
        EXPECT_LE(falling.mFallTicks, c.most) << c.gravity;
    }
}

TEST_F(BoardRulesTest, OddGridLayoutTextsAreSafe) {
    // The texts cover nothing at all, letters without digits, digits on either side of a letter,
    // and a number too long for any integer type. Returning no layout is acceptable; a layout that
    // is returned must have content.
    for (const wchar_t* text : {L"", L"a12", L"zz", L"1a2", L"9999999999999999999999999999999999999999999999999999999999999999999x"}) {
        for (bool split : {false, true}) {
            std::vector<GridData> layouts;
            Board::ParseGridLayout(text, layouts, split);
            for (const GridData& layout : layouts) EXPECT_FALSE(layout.empty());
        }
    }
}

} // namespace
} // namespace gametest
