/*
 * Checks how the board keeps its books on a move. TrySwap or PushMoveData adds a record with an
 * id, and gems and emptied columns carry that id while the move still affects them. UpdateMoveData
 * releases the credit of gems at rest and retires the record once nothing holds it and no storm
 * runs. Statistics are added and read by the same id.
 */
#include <climits>

#include <gtest/gtest.h>

#include "game/board/LightningStorm.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

class MoveDataTest : public BoardTest {
protected:
    MoveDataTest() { LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, "obobobob"}); }
    Piece* At(int row, int col) { return board->GetPieceAtRowCol(row, col); }
};

TEST_F(MoveDataTest, AFailedSwapIsRecordedAndRetiredOnceBothGemsRest) {
    Piece* a = At(7, 0);
    Piece* b = At(7, 1);
    ASSERT_TRUE(board->TrySwap(a, 7, 1, false, true, false));
    ASSERT_EQ(board->mMoveDataVector.size(), 1u);
    const MoveData& move = board->mMoveDataVector.front();
    EXPECT_EQ(move.mPieceId, a->mId);
    EXPECT_EQ(move.mRow, 7);
    EXPECT_EQ(move.mCol, 1);
    EXPECT_EQ(move.mMoveId, 0);
    EXPECT_EQ(board->mMoveCounter, 1);
    EXPECT_EQ(a->mMoveCreditId, 0);
    EXPECT_EQ(b->mMoveCreditId, 0);
    RunUntilStill(*board);
    // One more step after the gems rest, so that the bookkeeping has had a pass with both of them
    // at rest.
    board->Update();
    EXPECT_TRUE(board->mMoveDataVector.empty());
    for (Piece* piece : {a, b}) {
        EXPECT_EQ(piece->mMoveCreditId, -1);
        EXPECT_EQ(piece->mLastMoveCreditId, -1);
    }
}

TEST_F(MoveDataTest, AnEmptiedColumnOrARunningStormKeepsTheMoveBusy) {
    Piece* moved = At(7, 3);
    board->PushMoveData(moved, 7, 3);
    const int id = board->mMoveDataVector.back().mMoveId;
    moved->mMoveCreditId = id;

    // The credited gem rests: its credit is released, but the column the
    // move emptied still waits for its refill.
    board->mColumnMoveId[5] = id;
    board->UpdateMoveData();
    ASSERT_EQ(board->mMoveDataVector.size(), 1u);
    EXPECT_EQ(moved->mMoveCreditId, -1);
    EXPECT_EQ(moved->mLastMoveCreditId, id);

    // While a storm runs no record is retired.
    board->mColumnMoveId[5] = -1;
    auto* storm = new LightningStorm(board.get(), At(0, 0), 2);
    board->mLightningStorms.push_back(storm);
    board->UpdateMoveData();
    EXPECT_EQ(board->mMoveDataVector.size(), 1u);
    // The list holds a raw pointer, so the storm leaves it before it is deleted.
    board->mLightningStorms.clear();
    delete storm;

    board->UpdateMoveData();
    EXPECT_TRUE(board->mMoveDataVector.empty());
    EXPECT_EQ(moved->mLastMoveCreditId, -1);
}

TEST_F(MoveDataTest, AMovingGemKeepsItsMoveAndItsStatisticsCollect) {
    Piece* moved = At(2, 2);
    board->PushMoveData(moved, 2, 2);
    const int id = board->mMoveDataVector.back().mMoveId;
    moved->mMoveCreditId = id;
    // A pending explosion keeps the gem busy. Only UpdateMoveData runs here, not the board's whole
    // step, so the test ends the delay itself further down.
    moved->mExplodeDelay = 3;
    board->AddToStat(4, 2, id);
    board->MaxStat(24, 5, id);
    board->UpdateMoveData();
    ASSERT_EQ(board->mMoveDataVector.size(), 1u);
    // The last argument is what comes back when no record has the id; -1 tells that apart from a
    // statistic of 0.
    EXPECT_EQ(board->GetMoveStat(id, 4, -1), 2);
    EXPECT_EQ(board->GetMoveStat(id, 24, -1), 5);
    EXPECT_EQ(board->GetMoveStat(id + 1, 4, -1), -1); // no such move
    moved->mExplodeDelay = 0;
    board->UpdateMoveData();
    EXPECT_TRUE(board->mMoveDataVector.empty());
}

TEST_F(MoveDataTest, AwesomenessCountsNegativeStatisticsOfALoadedMoveAsNone) {
    MoveData move;
    move.mMoveId = 77;
    move.mStats[12] = 10;
    board->mMoveDataVector.push_back(move);
    const int plain = board->CalcAwesomeness(77);
    EXPECT_EQ(plain, 19);
    // -1000 would pull a plain sum down, and INT_MIN has no positive counterpart in an int, so
    // negating it would overflow. Both must leave the result at 19.
    for (int negative : {-1000, INT_MIN}) {
        board->mMoveDataVector.back().mStats[4] = negative;
        EXPECT_EQ(board->CalcAwesomeness(77), plain) << negative;
    }
}

} // namespace
} // namespace gametest
