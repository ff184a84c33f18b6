#include <set>

#include "game/board/LightningStorm.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

class BoardGameTest : public GameAppTest {
protected:
    std::unique_ptr<SeededBoard> MakeBoard(int seed) {
        auto board = std::make_unique<SeededBoard>(seed);
        StartGame(*board);
        return board;
    }
};

TEST_F(BoardGameTest, NewGameDealsAFullBoardWithAMoveAndNoReadyRun) {
    for (int seed : {1, 7, 12345}) {
        auto board = MakeBoard(seed);
        for (auto& row : board->mGrid)
            for (Piece* piece : row) {
                ASSERT_NE(piece, nullptr);
                EXPECT_GE(piece->mColor, 0);
                EXPECT_LE(piece->mColor, 6);
            }
        EXPECT_FALSE(board->HasSet(nullptr)) << seed;
        EXPECT_TRUE(board->FindMove(nullptr, 0, true, true, false, nullptr, false)) << seed;
    }
}

TEST_F(BoardGameTest, CanPlayWaitsForTheBoardToSettleOnce) {
    struct CountingBoard : SeededBoard {
        CountingBoard() : SeededBoard(5) {}
        void BoardSettled() override { ++settled; }
        int settled = 0;
    } board;
    StartGame(board);
    EXPECT_FALSE(board.CanPlay());
    int steps = 0;
    while (!board.CanPlay() && steps < 2000) {
        board.Update();
        ++steps;
    }
    EXPECT_TRUE(board.CanPlay());
    EXPECT_GT(steps, 10); // the dealt gems had to fall in first
    EXPECT_EQ(board.settled, 1);
    MoveScript script;
    for (int i = 0; i < 600; ++i) script.Step(board);
    EXPECT_GT(script.moves, 0);
    EXPECT_EQ(board.settled, 1);
}

TEST_F(BoardGameTest, AScriptedGameCascadesThroughEverySpecialAndLevel) {
    // Seed 9 with one scramble at move 100 plays a game of some 300 moves
    // with every kind of special gem, storms, level-ups and Blazing Speed.
    auto board = MakeBoard(9);
    MoveScript script;
    script.scrambleAtMove = 100;
    bool stormSeen = false;
    for (int step = 0; step < 40000 && board->mGameOverState == 0; ++step) {
        script.Step(*board);
        stormSeen |= !board->mLightningStorms.empty();
    }
    EXPECT_GT(script.moves, 200);
    EXPECT_EQ(script.scrambles, 1);
    EXPECT_TRUE(stormSeen);
    EXPECT_GE(board->mLevel, 3);
    EXPECT_EQ(board->mGameStats[1], board->mPoints);
    for (int made : {17, 18, 19, 30}) EXPECT_GT(board->mGameStats[made], 0) << "statistic " << made;
    for (int detonated : {12, 13, 14}) EXPECT_GT(board->mGameStats[detonated], 0) << "statistic " << detonated;
    EXPECT_GT(board->mGameStats[23], 0); // Blazing Speed reached
    EXPECT_GE(board->mRankPoints, board->mPoints - board->mSpeedBonusPoints);
}

TEST_F(BoardGameTest, AGameWithoutMovesEndsOnce) {
    struct EndingBoard : SeededBoard {
        EndingBoard() : SeededBoard(5) {}
        void LogGameOver(std::wstring) override { ++endings; }
        int endings = 0;
    } board;
    StartGame(board);
    MoveScript script;
    script.scrambleAtMove = 100; // with it seed 5 runs out of moves after some 140 moves
    for (int step = 0; step < 30000 && board.mGameOverState == 0; ++step) script.Step(board);
    ASSERT_EQ(board.mGameOverState, 1);
    EXPECT_FALSE(board.FindMove(nullptr, 0, true, true, false, nullptr, false));
    for (int step = 0; step < 500; ++step) board.Update();
    EXPECT_EQ(board.endings, 1);
}

TEST_F(BoardGameTest, OneSeedAndScriptPlayBitIdenticalGames) {
    auto first = MakeBoard(99);
    auto second = MakeBoard(99);
    auto other = MakeBoard(100);
    EXPECT_NE(Digest(*first), Digest(*other));
    MoveScript scriptA, scriptB;
    for (int step = 0; step < 6000; ++step) {
        scriptA.Step(*first);
        scriptB.Step(*second);
        ASSERT_EQ(Digest(*first), Digest(*second)) << "step " << step;
    }
    EXPECT_GT(scriptA.moves, 10);
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// Random boards full of special gems, counters and buttons, poked with random
// swaps, stay consistent: every piece sits in the cell it names and is
// registered under its id, and the game keeps stepping.
TEST_F(BoardGameTest, RandomSpecialBoardsStayConsistent) {
    constexpr int kFlags[] = {0, 0, 0, 0, Piece::FLAME, Piece::STAR, Piece::HYPERCUBE, Piece::MULTIPLIER,
                              Piece::COIN, Piece::BLAST, Piece::MOVE_BOMB, Piece::COUNTER_OVERLAY, Piece::MYSTERY,
                              Piece::DETONATOR, Piece::SCRAMBLER, Piece::FLAME | Piece::STAR, Piece::DOOM};
    MTRand random;
    random.SRand(2024);
    for (int round = 0; round < 12; ++round) {
        SeededBoard board(round + 1);
        StartGame(board);
        for (auto& row : board.mGrid)
            for (Piece* piece : row) {
                piece->mFlags = kFlags[random.Next(std::size(kFlags))];
                if (piece->IsFlagSet(Piece::HYPERCUBE)) piece->mColor = -1;
                piece->mCounter = static_cast<int>(random.Next(4));
            }
        for (int step = 0; step < 1500; ++step) {
            if (step % 7 == 0) {
                const int row = static_cast<int>(random.Next(8)), col = static_cast<int>(random.Next(8));
                const int toRow = std::clamp(row + static_cast<int>(random.Next(3)) - 1, 0, 7);
                const int toCol = std::clamp(col + static_cast<int>(random.Next(3)) - 1, 0, 7);
                if (Piece* piece = board.GetPieceAtRowCol(row, col))
                    board.QueueSwap(piece, toRow, toCol, random.Next(4) == 0, random.Next(2) == 0, false);
            }
            board.Update();
        }
        size_t pieces = 0;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (Piece* piece = board.mGrid[row][col]) {
                    ++pieces;
                    EXPECT_EQ(piece->mRow, row);
                    EXPECT_EQ(piece->mCol, col);
                    EXPECT_EQ(board.GetPieceById(piece->mId), piece);
                }
        EXPECT_EQ(board.mPieceMap.size(), pieces) << "round " << round;
    }
}

} // namespace
} // namespace gametest
