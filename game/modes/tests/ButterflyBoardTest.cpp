/*
 * Exercises the Butterflies board through its own fields and calls: key reading, spawning,
 * climbing, the spider, scoring, game over, boosts and saving. Most tests start a board, lay out
 * pieces without matches, set a few fields by hand and call a single step, so the expected numbers
 * can be worked out on paper. Others run whole scripted games from fixed seeds and compare states
 * or saved bytes. Start, layout and piece helpers come from the shared kit; Rest and
 * ButterflyDigest build on them. The order inside a test matters: the layout replaces the pieces,
 * so butterflies are made after it and not before.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <set>

#include "framework/foundation/MTRand.h"
#include "game/board/BoardApp.h"
#include "game/board/Points.h"
#include "game/menus/EndLevelDialog.h"
#include "game/modes/tests/ButterflyKit.h"

namespace gametest {
namespace {

// A resting board without matches: rows of four colours, shifted by two.
void Rest(ButterflyBoard& board) {
    // Starting a board may already have queued moves. They are dropped after the layout, because
    // several tests count mQueuedMoves and others would see pieces move that they never asked to
    // move.
    LayOut(board, {kA, kB, kA, kB, kA, kB, kA, kB});
    board.mQueuedMoves.clear();
}

// The mode's state beside the board core's digest.
std::string ButterflyDigest(ButterflyBoard& board) {
    // Fields are joined with a bar and counters with a comma, so that neighbouring numbers cannot
    // run together: counters 1 and 2 give "1,2," and a single 12 gives "12,".
    std::string text = Digest(board) + "|" + std::to_string(board.mSpawnOwed) + "|" + std::to_string(board.mSpawnCount) +
                       "|" + std::to_string(board.mSpiderCol) + "|" + std::to_string(board.mDropCounter) + "|" +
                       std::to_string(board.mSideSpawnChance) + "|" + std::to_string(board.mGameOverState) + "|";
    for (auto& row : board.mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(Piece::BUTTERFLY)) text += std::to_string(piece->mCounter) + ",";
    return text;
}

TEST_F(ButterflyTest, TheEntrysKeysAreReadWithTheirFloors) {
    // The second row leaves MoveCountdown out and still expects 5, which comes from the mode's
    // other keys; the first row has none of those and falls to 0. In the third row 12abc is read
    // up to the first letter and gives 12.
    const struct {
        bool alone; // the keys without the mode's other keys
        const wchar_t* keys;
        float spawnCountMax;
        int spawnCountStart;
        int moveCountdown;
        float sideChance;
    } cases[] = {
        {true, L"Challenge=BUTTERFLIES", 1, 1, 0, 0},                        // every key missing
        {false, L"SpawnCountMax=0 SpawnCountStart=0", 1, 1, 5, 0.1f},       // 0 is taken as 1
        {false, L"SpawnCountMax=1e9 MoveCountdown=12abc", 64, 1, 12, 0.1f}, // one spawn adds at most 64
        {false, L"SpawnCountStart=3 SideSpawnChance=nan", 2, 3, 5, 0},      // no number reads 0
    };
    for (const auto& c : cases) {
        // Rows marked alone build the quest text from nothing but their own keys. The others go
        // through StartButterflies, which puts the row's keys together with the mode's usual ones.
        auto board = c.alone ? StartQuest<ButterflyBoard>(L"Quest 'B' " + std::wstring(c.keys), 1, true, 5)
                             : StartButterflies(c.keys);
        EXPECT_EQ(board->mSpawnCountMax, c.spawnCountMax) << c.keys;
        EXPECT_EQ(board->mSpawnCountStart, c.spawnCountStart) << c.keys;
        EXPECT_EQ(board->mMoveCountdown, c.moveCountdown) << c.keys;
        EXPECT_NEAR(board->mSideSpawnChance, c.sideChance, 0.02f) << c.keys; // the first spawn may have grown it
        EXPECT_EQ(board->GetModePointMultiplier(), 5.0f);
        EXPECT_EQ(board->GetRankPointMultiplier(), 4.0f);
        EXPECT_FALSE(board->mHighScoreFromLevelPoints); // the main mode enters its score
    }
    // The second argument picks a quest instead of the main mode. A quest has no fivefold points
    // and takes its high score from the level points.
    auto quest = StartButterflies(L"", false);
    EXPECT_EQ(quest->GetModePointMultiplier(), 1.0f);
    EXPECT_TRUE(quest->mHighScoreFromLevelPoints);
}

TEST_F(ButterflyTest, SpawnsTakeTheBottomRowBySideChance) {
    for (float chance : {1.0f, 0.0f}) {
        auto board = StartButterflies();
        Rest(*board);
        // Value and maximum are both pinned and the growth per level is zero, so the chance cannot
        // drift during the 40 spawns.
        board->mSideSpawnChance = board->mSideSpawnChanceMax = chance;
        board->mSideSpawnChancePerLevel = 0;
        // With the count at its maximum of 1 and nothing owed, each call places exactly one
        // butterfly. The owed part is set back to zero in every round for the same reason.
        board->mSpawnCount = board->mSpawnCountMax = 1;
        board->mSpawnCountPerLevel = 0;
        std::set<int> columns;
        for (int i = 0; i < 40; ++i) {
            ClearButterflies(*board);
            board->mSpawnOwed = 0;
            // The draws are taken from a copy of the board's generator, so the board still has the
            // same numbers ahead of it. The order matters: the first draw chooses between side and
            // middle, the second chooses the column.
            MTRand copy = board->mRand;
            const unsigned long a = copy.Next(), c = copy.Next();
            const bool side = static_cast<double>(a % 100000) / 100000.0 < chance;
            // On the side an odd draw means column 7 and an even one column 0. In the middle a
            // draw of 10 gives 10 % 6 + 1 = 5, so columns 1 to 6 are possible.
            const int expected = side ? ((c & 1) != 0 ? 7 : 0) : static_cast<int>(c % 6) + 1;
            board->SpawnButterfly();
            ASSERT_EQ(Butterflies(*board), 1) << chance;
            EXPECT_TRUE(board->mGrid[7][expected]->IsFlagSet(Piece::BUTTERFLY)) << chance << " " << i;
            columns.insert(expected);
        }
        // Forty spawns must reach both corners when the chance is 1. With chance 0 they must stay
        // off the corners and spread over at least four of the six inner columns, which a stuck
        // column would fail.
        if (chance == 1.0f) EXPECT_EQ(columns, (std::set<int>{0, 7}));
        else EXPECT_TRUE(*columns.begin() >= 1 && *columns.rbegin() <= 6 && columns.size() >= 4);
    }
}

TEST_F(ButterflyTest, CountdownsShrinkWithTheLevelButStayAtLeastOne) {
    // At level 3 the move countdown is 5 - 3 x 0.75 = 2.75 and is expected as 3; the drop
    // countdown is 3 - 3 x 0.5 = 1.5 and is expected as 2. At level 10 both would be negative and
    // are held at 1, as is a countdown of 0.
    const struct {
        int level, move;
        float movePerLevel;
        int drop;
        float dropPerLevel;
        int counter, dropCounter;
    } cases[] = {{0, 5, 0.75f, 3, 0.5f, 5, 3}, {3, 5, 0.75f, 3, 0.5f, 3, 2}, {10, 5, 0.75f, 3, 0.5f, 1, 1},
                 {3, 0, 0, 0, 0, 1, 1}};
    for (const auto& c : cases) {
        auto board = StartButterflies();
        Rest(*board);
        board->mLevel = c.level;
        board->mMoveCountdown = c.move;
        board->mMoveCountdownPerLevel = c.movePerLevel;
        board->mDropCountdown = c.drop;
        board->mDropCountdownPerLevel = c.dropPerLevel;
        // One butterfly per spawn keeps the check simple, and the level is set before the spawn
        // because the spawn is what reads it for both counters.
        board->mSpawnOwed = 0;
        board->mSpawnCount = board->mSpawnCountMax = 1;
        board->SpawnButterfly();
        EXPECT_EQ(board->mDropCounter, c.dropCounter) << c.level << " " << c.move;
        for (Piece* piece : board->mGrid[7])
            if (piece->IsFlagSet(Piece::BUTTERFLY)) {
                EXPECT_EQ(piece->mCounter, c.counter) << c.level << " " << c.move;
                // The new butterfly also carries the rate per level it was spawned with,
                // unrounded.
                EXPECT_EQ(piece->mButterflyValue, c.movePerLevel);
            }
    }
}

TEST_F(ButterflyTest, SpawnCountsGrowPerSpawnAndCarryTheOwedFraction) {
    auto board = StartButterflies();
    Rest(*board);
    board->mSpawnCount = 1;
    board->mSpawnOwed = 0;
    // The count grows first, then the owed fraction is added and the whole part is placed. The
    // first spawn has 1.5: one placed, 0.5 owed. The second has 2 + 0.5 = 2.5: two placed, 0.5
    // owed. The third repeats this, because the count has reached its maximum of 2.
    const struct {
        float count;
        int placed;
    } spawns[] = {{1.5f, 1}, {2, 2}, {2, 2}};
    for (const auto& spawn : spawns) {
        ClearButterflies(*board);
        board->SpawnButterfly();
        EXPECT_EQ(board->mSpawnCount, spawn.count);
        EXPECT_EQ(Butterflies(*board), spawn.placed);
        EXPECT_EQ(board->mSpawnOwed, 0.5f);
    }
    // Frozen: nothing spawns and the counter stays.
    ClearButterflies(*board);
    board->mButterflyFreeze = 1;
    // A spawn would restart this counter, so an odd value such as 9 shows that the frozen call
    // left it alone.
    board->mDropCounter = 9;
    board->SpawnButterfly();
    EXPECT_EQ(Butterflies(*board), 0);
    EXPECT_EQ(board->mDropCounter, 9);
}

// A player swap takes one off the drop counter. From 3 it goes to 2 and nothing spawns; from 1 or
// 0 it has run out and a butterfly comes. An empty board gets one at once, even with the counter
// at 5.
TEST_F(ButterflyTest, PlayerSwapsAndHypercubesBringTheNextSpawn) {
    const struct {
        int dropCounter;
        bool butterflyOnBoard;
        bool spawns;
    } cases[] = {{3, true, false}, {1, true, true}, {0, true, true}, {5, false, true}};
    for (const auto& c : cases) {
        auto board = StartButterflies();
        Rest(*board);
        ClearButterflies(*board);
        if (c.butterflyOnBoard) MakeButterfly(*board, 2, 2, 4);
        board->mDropCounter = c.dropCounter;
        SwapData player;
        player.mPiece1 = board->mGrid[3][3];
        board->SwapSucceeded(&player);
        // The butterfly placed by hand stays on the board, so it is counted beside the one that
        // the swap may bring.
        const int expected = (c.butterflyOnBoard ? 1 : 0) + (c.spawns ? 1 : 0);
        EXPECT_EQ(Butterflies(*board), expected) << c.dropCounter << c.butterflyOnBoard;
        // A spawn restarts the countdown at 3; without one the counter is just one lower.
        EXPECT_EQ(board->mDropCounter, c.spawns ? 3 : c.dropCounter - 1) << c.dropCounter << c.butterflyOnBoard;
        // A board-made swap changes nothing.
        SwapData boardMade = player;
        // The copy differs from the player's swap in this flag alone, so the flag must be what
        // keeps the swap from bringing a butterfly.
        boardMade.mForced = true;
        board->SwapSucceeded(&boardMade);
        EXPECT_EQ(Butterflies(*board), expected);
    }

    // A detonated hypercube: the spawn follows in the game step.
    auto board = StartButterflies();
    Rest(*board);
    ClearButterflies(*board);
    // The flag is set by hand in place of a real detonation. UpdateGame has to clear it as it
    // spawns, or every later step would spawn again.
    board->mHypercubeSpawnPending = true;
    board->UpdateGame();
    EXPECT_FALSE(board->mHypercubeSpawnPending);
    // Not an exact count, since a spawn places two when the count and the owed fraction add up to
    // that.
    EXPECT_GE(Butterflies(*board), 1);
}

TEST_F(ButterflyTest, AQuestIsWonAtItsButterfliesTargetAndHoldsTheRest) {
    auto board = StartButterflies(L"Butterflies=2", false);
    Rest(*board);
    ClearButterflies(*board);
    Piece* waiting = MakeButterfly(*board, 6, 6, 4);
    // The butterflies are tallied directly, without a match. The second one reaches the target of
    // 2, and that is the moment at which the waiting one gets its raised counter.
    for (int col : {1, 3}) board->TallyPiece(MakeButterfly(*board, 4, col, 2), true);
    EXPECT_EQ(board->GetLevelPointsTotal(), 2);
    EXPECT_EQ(board->mPoints, 2); // a quest scores butterflies only
    EXPECT_EQ(waiting->mCounter, 5); // raised once the target was reached
    // The level ends some updates after the target is reached. The limit of 400 turns a level that
    // never ends into a failed check instead of an endless loop.
    for (int i = 0; i < 400 && board->mLevelCompleteTicks == 0; ++i) board->Update();
    EXPECT_GT(board->mLevelCompleteTicks, 0);
}

TEST_F(ButterflyTest, RunOutButterfliesClimbAndAHypercubeAboveCarriesTheRunOut) {
    auto board = StartButterflies();
    Rest(*board);
    Piece* first = MakeButterfly(*board, 5, 2, 0);
    // Both run-out butterflies get a climb, but their counters end differently: the one under the
    // hypercube starts again at 5, while the other keeps its 0. The one with 2 left neither moves
    // nor counts down in this pass.
    board->mGrid[4][2]->mFlags = Piece::HYPERCUBE;
    Piece* second = MakeButterfly(*board, 6, 5, 0);
    Piece* waiting = MakeButterfly(*board, 7, 1, 2);
    board->ButterflyPass();
    EXPECT_EQ(first->mCounter, 5);
    EXPECT_EQ(second->mCounter, 0); // carried: it climbs again on the next step
    EXPECT_EQ(waiting->mCounter, 2);
    ASSERT_EQ(board->mQueuedMoves.size(), 2u);
    EXPECT_EQ(board->mQueuedMoves[0].mPieceId, first->mId);
    EXPECT_EQ(board->mQueuedMoves[0].mRow, 4);
    // A climb is queued as forced and not as a player move. SwapSucceeded ignores forced swaps, so
    // a climb does not use up the drop counter or a freeze.
    EXPECT_TRUE(board->mQueuedMoves[0].mForced);
    EXPECT_FALSE(board->mQueuedMoves[0].mPlayerMove);
    EXPECT_EQ(board->mQueuedMoves[1].mPieceId, second->mId);
    EXPECT_EQ(board->mQueuedMoves[1].mRow, 5);
    EXPECT_NEAR(second->mShakeAmount, 0, 1e-6);

    // The queued climb runs (as a plain swap here): the butterfly moves up one row.
    board->mGrid[4][2]->mFlags = 0;
    // The id is noted while the piece is known to exist. After the updates the pointer is compared
    // with the piece found by id before it is read, so a piece removed in between ends the test
    // instead of being used.
    const int id = first->mId;
    for (int i = 0; i < 200 && board->GetPieceAtRowCol(4, 2) != first; ++i) board->Update();
    ASSERT_EQ(board->GetPieceById(id), first);
    EXPECT_EQ(first->mRow, 4);
    EXPECT_EQ(first->mCounter, 5);
}

// The butterfly has run out in row 0 and has no row left to climb to. One empty cell in its column
// is enough to keep it on the board.
TEST_F(ButterflyTest, AButterflyLeavesTheTopRowOnlyWhenItsColumnIsFull) {
    for (bool gap : {true, false}) {
        auto board = StartButterflies();
        Rest(*board);
        Piece* butterfly = MakeButterfly(*board, 0, 3, 0);
        if (gap) {
            delete board->mGrid[5][3];
            // The cell is cleared along with the delete, because the pass walks the grid and would
            // otherwise reach a freed piece.
            board->mGrid[5][3] = nullptr;
        }
        board->ButterflyPass();
        EXPECT_EQ(butterfly->mShakeAmount, 1.0f);
        if (gap) {
            // With a gap the butterfly gets a new countdown of 5, stays where it is and play goes
            // on. It still shakes fully, as in the other case.
            EXPECT_EQ(butterfly->mCounter, 5);
            EXPECT_NE(butterfly->mMoveToRow, -1);
            EXPECT_TRUE(board->CanPlay());
        } else {
            // Row -1 marks the flight into the web; the column stays its own. From then on CanPlay
            // is false, so no more moves are accepted during the flight.
            EXPECT_EQ(butterfly->mMoveToRow, -1);
            EXPECT_EQ(butterfly->mMoveToCol, 3);
            EXPECT_FALSE(board->CanPlay());
        }
    }
}

TEST_F(ButterflyTest, TheSpiderTargetsTheNearestButterflyOfTheHighestRow) {
    struct Cell {
        int row, col;
        bool web;
    };
    // Distance counts within a row. From column 4 the butterfly at 0 is four away and the one at 7
    // three away, so 7 wins. In the last row the spider stands over column 6 already, yet goes for
    // column 3, because flying into the web outranks distance.
    const struct {
        int ticks;
        float spider;
        std::vector<Cell> butterflies;
        int target; // -1: none
    } cases[] = {
        {100, 3.0f, {{6, 2, false}, {6, 4, false}}, 2}, // a tie: the lower column
        {100, 3.0f, {{6, 5, false}}, 5},                // early: rows 5 to 7 count
        {200, 3.0f, {{6, 5, false}}, -1},               // later they do not
        {200, 3.0f, {{4, 6, false}, {2, 1, false}}, 1}, // the higher row first
        {200, 4.0f, {{3, 0, false}, {3, 7, false}}, 7},
        {200, 6.0f, {{0, 6, false}, {0, 3, true}}, 3}, // one flying into the web comes first
    };
    for (const auto& c : cases) {
        auto board = StartButterflies();
        Rest(*board);
        ClearButterflies(*board);
        for (const Cell& cell : c.butterflies) {
            Piece* piece = MakeButterfly(*board, cell.row, cell.col, 3);
            // The same mark that ButterflyPass sets when a butterfly leaves the board at the top.
            if (cell.web) piece->mMoveToRow = -1;
        }
        board->mGameTicks = c.ticks;
        board->mSpiderCol = c.spider;
        // A spider that has not dropped yet is put straight over its target, with no walk. The
        // flag is cleared only when a target was found, so it also tells the two outcomes apart.
        board->mSpiderNotYetDropped = true;
        board->mSpiderReady = true;
        board->PickSpiderTarget();
        if (c.target < 0) {
            EXPECT_TRUE(board->mSpiderNotYetDropped) << c.ticks;
        } else {
            EXPECT_FALSE(board->mSpiderNotYetDropped) << c.ticks << " " << c.spider;
            EXPECT_EQ(board->mSpiderCol, static_cast<float>(c.target)) << c.ticks << " " << c.spider;
        }
    }

    // Dropped and ready, it walks to a butterfly elsewhere and stops on its column.
    auto board = StartButterflies();
    Rest(*board);
    ClearButterflies(*board);
    MakeButterfly(*board, 2, 6, 3);
    board->mSpiderNotYetDropped = false;
    board->mSpiderReady = true;
    board->mSpiderCol = 1;
    board->mGameTicks = 500;
    board->PickSpiderTarget();
    EXPECT_EQ(board->mWalkStartCol, 1.0f);
    EXPECT_EQ(board->mWalkTargetCol, 6.0f);
    int steps = 0;
    // The walk follows a curve, advanced by one MoveSpider a round. The count ends the loop if the
    // curve should never finish, and every position on the way must lie between start and target,
    // without overshoot.
    while (boardapp::IsCurveRunning(board->mSpiderWalk) && steps++ < 2000) {
        board->MoveSpider();
        EXPECT_TRUE(board->mSpiderCol >= 1.0f && board->mSpiderCol <= 6.0f) << board->mSpiderCol;
    }
    // More than one step proves a walk and not a jump, which would reach column 6 as well.
    EXPECT_GT(steps, 1);
    EXPECT_EQ(board->mSpiderCol, 6.0f);
}

// A Butterflies board that keeps the points asked for.
class ScoringBoard : public ButterflyBoard {
public:
    // The request is noted before the base class handles it, so the test sees the amount the
    // caller worked out, whatever the base class makes of it.
    Points* AddPoints(int x, int y, int points, Color color, int matchId, bool levelProgress, bool useMultiplier,
                      int moveCreditId, bool force, int breakdown) override {
        asked.push_back({points, matchId});
        return ButterflyBoard::AddPoints(x, y, points, color, matchId, levelProgress, useMultiplier, moveCreditId, force,
                                         breakdown);
    }
    // Points and match id of each call, in call order. The start of a game may add entries, so a
    // test clears the list before the call it looks at.
    std::vector<std::pair<int, int>> asked;
};

TEST_F(ButterflyTest, AFreedButterflyScoresByItsComboAndTheGamesCount) {
    // The rows fit 50 + 5 x freed + 100 x combo, with freed as it was before this butterfly. For
    // example 4 freed and combo 1 give 50 + 20 + 100 = 170, and 3 freed with combo 3 give 50 + 15
    // + 300 = 365.
    const struct {
        int freed, combo, points;
    } cases[] = {{0, 0, 50}, {4, 1, 170}, {10, 2, 300}, {3, 3, 365}};
    for (const auto& c : cases) {
        // Started through StartQuest because StartButterflies builds a plain ButterflyBoard, which
        // does not record the requests.
        auto board = StartQuest<ScoringBoard>(L"Quest 'Butterflies' " + kButterflyKeys, 1, true, 5);
        Rest(*board);
        MoveData move;
        move.mMoveId = 7;
        // The combo belongs to the move and is found through the piece's mMoveCreditId. Without a
        // move of id 7 in the list the piece would have no combo to score by.
        move.mStats[28] = c.combo;
        board->mMoveDataVector.push_back(std::move(move));
        board->mGameStats[28] = c.freed;
        Piece* piece = MakeButterfly(*board, 3, 3, 2);
        piece->mMoveCreditId = 7;
        piece->mMatchId = 3;
        board->asked.clear();
        board->OnButterflyMatched(piece);
        ASSERT_FALSE(board->asked.empty());
        EXPECT_EQ(board->asked[0], (std::pair<int, int>{c.points, 3})) << c.freed << " " << c.combo;
        EXPECT_EQ(board->mGameStats[29], c.combo);
        EXPECT_EQ(piece->mCounter, 3); // released: the effect carries it from now on
        EXPECT_EQ(piece->mAlpha.GetOutVal(), 0.0f);
        EXPECT_EQ(board->mButterflyCount, 1);
        // The combo popup has an id made from the move's: -2 - 7 = -9 for move 7. It appears from
        // a combo of 2 upwards, so the first two rows expect none.
        Points* combo = board->mPointsManager->Find(-2 - 7);
        if (c.combo >= 2) {
            ASSERT_NE(combo, nullptr) << c.combo;
            EXPECT_EQ(combo->mText, L"x" + std::to_wstring(c.combo) + L" COMBO");
        } else {
            EXPECT_EQ(combo, nullptr) << c.combo;
        }
    }

    // In a quest nothing is scored: no popup, the score only counts butterflies.
    auto quest = StartButterflies(L"Butterflies=4", false);
    Rest(*quest);
    const int points = quest->mPoints;
    Piece* piece = MakeButterfly(*quest, 3, 3, 2);
    // A request for 500 points returns no popup and must leave the score alone. The tally after it
    // adds exactly 1 to the score and to the butterfly count.
    EXPECT_EQ(quest->AddPoints(10, 10, 500, Color::White, 4, true, true, -1, false, 0), nullptr);
    quest->PieceTallied(piece);
    EXPECT_EQ(quest->mPoints, points + 1);
    EXPECT_EQ(quest->mGameStats[28], 1);
}

// The set search reports a butterfly only where two of its sets cross: that
// butterfly (which the crossing makes a star gem that stays) counts for the
// game and flies off as an effect at once. One in a single line is not
// reported: it counts and flies once, when it is tallied.
TEST_F(ButterflyTest, TheSetSearchReportsAButterflyAtACrossingOfSets) {
    const struct {
        const char* rows[3];
        int col;
        bool staysAsStar;
    } cases[] = {
        {{"pppwgyrw", "pwgyrwgy", "pyrwgyrw"}, 0, true}, // an L: a line across and one down
        {{"pppwgyrw", kA, kB}, 1, false},                // a line across only
    };
    for (const auto& c : cases) {
        auto board = StartButterflies();
        // The three rows lie at the bottom, as rows 5 to 7. In the first case row 5 begins with
        // ppp and rows 6 and 7 begin with p, so both sets meet in row 5, column 0, where the
        // butterfly is put.
        LayOut(*board, {kA, kB, kA, kB, kA, c.rows[0], c.rows[1], c.rows[2]});
        Piece* butterfly = MakeButterfly(*board, 5, c.col, 2);
        board->mGameStats[28] = 0;
        EXPECT_GT(board->FindSets(false, nullptr, nullptr), 0) << c.col;
        // The count must be 1 on either path. A butterfly counted both by the report and by the
        // tally would show 2 here.
        EXPECT_EQ(board->mGameStats[28], 1) << c.col;
        EXPECT_EQ(board->mButterflyCount, 1) << c.col;
        EXPECT_EQ(butterfly->IsFlagSet(Piece::STAR), c.staysAsStar) << c.col;
        EXPECT_EQ(board->mMatchedButterfly, nullptr); // the report is taken
    }
}

TEST_F(ButterflyTest, TheRealGameOverComesOnThe202ndCall) {
    auto board = StartButterflies();
    Rest(*board);
    MakeButterfly(*board, 0, 4, 3);
    EXPECT_TRUE(board->WantWarningGlow(false));
    board->GameOver(true);
    EXPECT_TRUE(board->mIrisShown);
    EXPECT_TRUE(board->mDeathSequence);
    EXPECT_FALSE(board->WantWarningGlow(false)); // the glow stops with the death sequence
    // The call above was the first, and these 200 bring the total to 201. All of them leave the
    // game running; the next one ends it.
    for (int call = 2; call <= 201; ++call) board->GameOver(true);
    EXPECT_FALSE(board->mGameOver);
    EXPECT_EQ(board->mGameOverState, 0);
    board->GameOver(true);
    EXPECT_TRUE(board->mGameOver);
    EXPECT_EQ(board->mGameOverState, 1);
    EXPECT_EQ(board->GetGameOverCountTreshold(), 250);
}

TEST_F(ButterflyTest, APlayerSwapWaitsForTheLastPlayerSwapToEnd) {
    auto board = StartButterflies();
    Rest(*board);
    Piece* piece = board->mGrid[4][4];
    SwapData swap;
    // A player swap that has not ended, put into the list by hand. It is not forced, which is what
    // makes the next player swap wait.
    swap.mPiece1 = board->mGrid[0][0];
    swap.mForced = false;
    board->mSwapData.push_back(swap);
    EXPECT_FALSE(board->QueueSwap(piece, 3, 4, false, true, false));
    EXPECT_TRUE(board->QueueSwap(piece, 3, 4, true, false, false)); // board-made swaps still go
    // The hand-made entry never runs to an end, so it is taken out before the board goes away.
    board->mSwapData.clear();
}

TEST_F(ButterflyTest, FreezeHoldsTheButterfliesAndResetSendsThemDown) {
    auto board = StartButterflies();
    Rest(*board);
    Piece* a = MakeButterfly(*board, 3, 2, 1);
    // A freeze of 2 also adds 2 to the butterfly's counter, which goes from 1 to 3. Each player
    // swap then uses up one of the two.
    board->FreezeButterflies(2);
    EXPECT_EQ(a->mCounter, 3);
    EXPECT_EQ(board->mButterflyFreeze, 2);
    SwapData player;
    player.mPiece1 = board->mGrid[6][6];
    board->mDropCounter = 5;
    board->SwapSucceeded(&player);
    EXPECT_EQ(board->mButterflyFreeze, 1);
    board->SwapSucceeded(&player);
    EXPECT_EQ(board->mButterflyFreeze, 0);
    SwapData boardMade = player;
    boardMade.mForced = true;
    board->mButterflyFreeze = 2;
    board->SwapSucceeded(&boardMade);
    EXPECT_EQ(board->mButterflyFreeze, 2); // only player swaps count

    // Reset: each butterfly goes to the lowest row below it not held by a butterfly.
    auto reset = StartButterflies();
    Rest(*reset);
    // In column 3 the butterflies hold rows 2, 5 and 7. Row 7 is taken, so the highest one goes to
    // row 6, and that is the single move queued for the column.
    Piece* high = MakeButterfly(*reset, 2, 3, 4);
    MakeButterfly(*reset, 5, 3, 4);
    MakeButterfly(*reset, 7, 3, 4);
    reset->ResetButterflies();
    ASSERT_EQ(reset->mQueuedMoves.size(), 1u);
    EXPECT_EQ(reset->mQueuedMoves[0].mPieceId, high->mId);
    EXPECT_EQ(reset->mQueuedMoves[0].mRow, 6);

    // Nothing to move: the charge comes back.
    auto idle = StartButterflies();
    Rest(*idle);
    ClearButterflies(*idle);
    MakeButterfly(*idle, 7, 0, 4);
    // The reset is called directly and no charge is spent here first, so the returned charge shows
    // as one more than before.
    const int64_t charges = profile.mSuperToolCharges[ButterflyBoard::kGameMode];
    idle->ResetButterflies();
    EXPECT_TRUE(idle->mQueuedMoves.empty());
    EXPECT_EQ(profile.mSuperToolCharges[ButterflyBoard::kGameMode], charges + 1);
}

TEST_F(ButterflyTest, TwoRunsOfOneSeedPlayAndSaveTheSameGame) {
    auto run = [&](Serialiser& saved) {
        // Both global generators and the board's own seed are set inside the run. Otherwise the
        // second run would go on where the first one left the generators and play another game.
        SRand(41);
        std::srand(41);
        auto board = StartButterflies(L"", true, 41);
        MoveScript moves;
        int most = 0;
        for (int i = 0; i < 3000; ++i) {
            moves.Step(*board);
            most = std::max(most, Butterflies(*board));
        }
        // Two boards on which nothing happened would be equal too. These checks make sure that
        // moves were made and butterflies appeared.
        EXPECT_GT(moves.moves, 5);
        EXPECT_GT(most, 0);
        board->SaveGame(saved);
        return ButterflyDigest(*board);
    };
    Serialiser a, b;
    EXPECT_EQ(run(a), run(b));
    // Compared after the digests, because the two runs above are what fills the serialisers.
    EXPECT_EQ(BytesOf(a), BytesOf(b));
}

TEST_F(ButterflyTest, AGameIsLostThroughTheWebAndEndsOnTheEndGameMenu) {
    SRand(43);
    std::srand(43);
    // With both countdowns at 1 and no change per level, butterflies come and climb as fast as
    // they can, so the scripted player loses within the limit.
    auto board = StartButterflies(L"MoveCountdown=1 DropCountdown=1 MoveCountdownPerLevel=0", true, 43);
    bool flew = false, dropped = false;
    EXPECT_TRUE(PlayUntil(
        *board,
        [&] {
            // Flight and drop are passing states that are over when the game ends, so each is
            // remembered once it has been seen.
            flew = flew || !board->CanPlay();
            dropped = dropped || board->mSpiderDropOffset > 0;
            return board->mGameOverState == 2;
        },
        60000));
    EXPECT_GT(script.moves, 0);
    EXPECT_TRUE(flew);
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(board->mIrisShown);
    EXPECT_LE(board->mDeathCountdown, 0);
    EXPECT_LT(board->mSpiderDropOffset, ButterflyBoard::kLargeSpiderOffset);
    // The main mode leaves like every main mode that records high scores: the
    // end-game menu, no end-level dialog.
    EXPECT_EQ(app->mInterfaceState, 3);
    EXPECT_EQ(app->GetDialog(EndLevelDialog::kDialogId), nullptr);
    EXPECT_EQ(board->mEndLevelDialog, nullptr);
    EXPECT_FALSE(board->HasSavedGame());
}

TEST_F(ButterflyTest, ASavedGameResumesWithTheSameStateAndBytes) {
    SRand(44);
    auto board = StartButterflies(L"", true, 44);
    MoveScript moves;
    for (int i = 0; i < 1500; ++i) moves.Step(*board);
    RunUntilStill(*board);
    // Fractions are set by hand because a start value could match after loading even if the field
    // had never been saved.
    board->mSpiderCol = 2.5f;
    board->mSpawnOwed = 0.25f;
    ASSERT_TRUE(board->SaveGame(false));
    Serialiser saved;
    ASSERT_TRUE(app->ReadBufferFromFile(board->GetSavedGamePath(false), &saved));

    // Chunk 3 follows the board's chunk: pairs 116 to 125, then 127.
    int format = 0, version = 0, revision = 0;
    GameChunkHeader header;
    unsigned start = 0;
    ASSERT_TRUE(saved.ReadFileHeader(format, version, revision));
    ASSERT_TRUE(saved.CheckReadGameChunkHeader(GAMECHUNK_BOARD, header, start));
    // Chunks follow each other directly: the next one begins after this one's header and data. The
    // same sum leads past each chunk further down.
    saved.SeekReadByte(start + Serialiser::kChunkHeaderSize + static_cast<unsigned>(header.mDataSize));
    ASSERT_TRUE(saved.CheckReadGameChunkHeader(GAMECHUNK_BUTTERFLY_BOARD, header, start));
    const uint8_t* data = saved.GetDataPtr() + start + Serialiser::kChunkHeaderSize;
    std::vector<int> ids;
    for (int i = 0; i < 11; ++i) {
        uint32_t word = 0;
        // Each pair takes 8 bytes, and the low 20 bits of its first word are the id. The eleventh
        // pair starts at byte 80 and must be 127, as 126 is not written. The word is copied out
        // because the data need not be aligned.
        std::memcpy(&word, data + 8 * i, 4);
        ids.push_back(static_cast<int>(word & 0xFFFFF));
    }
    EXPECT_EQ(ids, (std::vector<int>{116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 127}));
    // Then the goal's chunk 4 (12 bytes), its reserved chunk 8 and the quest board's chunk 7.
    saved.SeekReadByte(start + Serialiser::kChunkHeaderSize + static_cast<unsigned>(header.mDataSize));
    for (auto [id, size] : {std::pair{GAMECHUNK_BUTTERFLY_GOAL, 12}, {GAMECHUNK_QUEST_GOAL, 256}, {GAMECHUNK_QUEST_BOARD, 256}}) {
        ASSERT_TRUE(saved.CheckReadGameChunkHeader(id, header, start)) << id;
        EXPECT_EQ(header.mDataSize, size) << id;
        saved.SeekReadByte(start + Serialiser::kChunkHeaderSize + static_cast<unsigned>(size));
    }

    // Another seed is used, so equal state and bytes can come from the saved game and not from
    // dealing the same board twice.
    auto resumed = StartButterflies(L"", true, 99);
    ASSERT_TRUE(resumed->mGameLoaded);
    EXPECT_EQ(resumed->mSpiderCol, 2.5f);
    EXPECT_EQ(resumed->mSpawnOwed, 0.25f);
    Serialiser again;
    ASSERT_TRUE(resumed->SaveGame(again));
    EXPECT_EQ(BytesOf(saved), BytesOf(again));
    // While the file exists, a newly started board would resume from it.
    board->DeleteSavedGame();

    // Nothing is saved while a butterfly flies into the web.
    Rest(*board);
    MakeButterfly(*board, 0, 2, 0)->mMoveToRow = -1;
    Serialiser none;
    // Refusing must leave no bytes behind, not even a chunk header that a later load would find.
    EXPECT_FALSE(board->SaveGameExtra(none, Serialiser::kFormat));
    EXPECT_EQ(none.GetDataLen(), 0);
}

TEST_F(ButterflyTest, HostileChunksFailTheLoadAndChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each entry spoils one field and leaves the rest valid, so a failure points to that field's
    // check. The maximum spawn count is tried on both sides of its range of 1 to 64, with 0 and
    // with 1000.
    const std::function<void(ButterflyBoard&)> changes[] = {
        [](ButterflyBoard& b) { b.mSpiderCol = 9; },
        [nan](ButterflyBoard& b) { b.mSpiderCol = nan; },
        [](ButterflyBoard& b) { b.mWalkTargetCol = -1; },
        [](ButterflyBoard& b) { b.mWalkStartCol = std::numeric_limits<float>::infinity(); },
        [](ButterflyBoard& b) { b.mSpawnOwed = 1.0e9f; },
        [](ButterflyBoard& b) { b.mSpawnCountMax = 0; },
        [](ButterflyBoard& b) { b.mSpawnCountMax = 1000; },
        [nan](ButterflyBoard& b) { b.mSpawnCount = nan; },
        [](ButterflyBoard& b) { b.mGrabTick = -5; },
        [](ButterflyBoard& b) { b.mDropCounter = INT_MIN; }, // counting down would overflow
        [nan](ButterflyBoard& b) { b.mMoveCountdownPerLevel = nan; },
        [](ButterflyBoard& b) { b.mRandomMoveState = 4; },
        [nan](ButterflyBoard& b) { b.mWanderOrigin = nan; },
        [](ButterflyBoard& b) { b.mGrabWait = INT_MIN; },
    };
    int index = 0;
    for (const auto& change : changes) {
        auto board = StartButterflies();
        change(*board);
        Serialiser s;
        // Saving does not refuse these values. The checks belong to the load, since a file may
        // hold anything.
        ASSERT_TRUE(board->SaveGameExtra(s, Serialiser::kFormat)) << index;
        auto loaded = StartButterflies(L"", true, 6);
        // A value that neither a new board nor the chunk has. If it is still 4 after the load,
        // nothing was taken over, so all values must be checked before the first is stored.
        loaded->mSpiderCol = 4;
        loaded->LoadGameExtra(s, Serialiser::kFormat);
        EXPECT_TRUE(s.ReadFailed()) << index;
        EXPECT_EQ(loaded->mSpiderCol, 4.0f) << index;
        EXPECT_EQ(loaded->mSpawnCountMax, 2.0f) << index;
        ++index;
    }

    // A chunk cut short: the same.
    auto board = StartButterflies();
    Serialiser whole;
    ASSERT_TRUE(board->SaveGameExtra(whole, Serialiser::kFormat));
    for (int cut : {whole.GetDataLen() / 2, 30, 10}) {
        Serialiser part;
        part.WriteBytes(whole.GetDataPtr(), cut);
        auto loaded = StartButterflies(L"", true, 6);
        loaded->mSpiderCol = 4;
        loaded->LoadGameExtra(part, Serialiser::kFormat);
        EXPECT_TRUE(part.ReadFailed()) << cut;
        EXPECT_EQ(loaded->mSpiderCol, 4.0f) << cut;
    }

    // Another chunk where chunk 3 belongs: nothing of it or the quest board's is read.
    Serialiser other;
    // The header is written before its size is known and completed afterwards, from the position
    // returned here.
    const long at = other.WriteGameChunkHeader(GAMECHUNK_ICE_STORM_BOARD, -1);
    other.WriteValuePair(91, 3);
    other.FinalizeGameChunkHeader(static_cast<unsigned>(at));
    auto loaded = StartButterflies(L"", true, 6);
    loaded->mSpiderCol = 4;
    loaded->LoadGameExtra(other, Serialiser::kFormat);
    // A foreign chunk counts as absent and not as damaged: no read error is set, and the read
    // position goes back to 0 so that another reader can still take the chunk.
    EXPECT_FALSE(other.ReadFailed());
    EXPECT_EQ(other.GetCurrReadBytePos(), 0);
    EXPECT_EQ(loaded->mSpiderCol, 4.0f);

    // Through the file: a bad chunk deals a new game and keeps the file.
    RunUntilStill(*board);
    // Column 12 is outside the eight columns, so the save succeeds and the load rejects it. The
    // new game shows the start value 0 instead.
    board->mSpiderCol = 12;
    ASSERT_TRUE(board->SaveGame(false));
    auto fresh = StartButterflies(L"", true, 7);
    EXPECT_FALSE(fresh->mGameLoaded);
    EXPECT_TRUE(fresh->HasSavedGame());
    EXPECT_EQ(fresh->mSpiderCol, 0.0f);
    board->DeleteSavedGame();
}

} // namespace
} // namespace gametest
