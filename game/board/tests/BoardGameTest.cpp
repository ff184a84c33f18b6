/*
 * Plays seeded boards without drawing them and checks the deal, the first settling, the scoring
 * and the repeatability of a game. StartGame deals the board, and game time then passes through
 * Update, called directly or by MoveScript::Step, which may queue a swap before it updates. The
 * loops have step limits, so a board that never gets ready fails an expectation instead of hanging
 * the run.
 */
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
        // Replaces the base class's handler, which does not run on this board.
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
    // The swaps make gems fall and come to rest again, yet the count must stay at 1.
    for (int i = 0; i < 600; ++i) script.Step(board);
    EXPECT_GT(script.moves, 0);
    EXPECT_EQ(board.settled, 1);
}

TEST_F(BoardGameTest, AScriptedGameCascadesAndScores) {
    auto board = MakeBoard(42);
    MoveScript script;
    std::set<int> flagsSeen;
    bool stormSeen = false;
    for (int step = 0; step < 30000 && board->mGameOverState == 0; ++step) {
        script.Step(*board);
        stormSeen |= !board->mLightningStorms.empty();
        // Sampled after every step, as special gems can be gone by the end. The masked bits are
        // stored as one value: a gem with two of them adds their sum, which count(FLAME) does not
        // match.
        for (auto& row : board->mGrid)
            for (Piece* piece : row)
                if (piece != nullptr) flagsSeen.insert(piece->mFlags & (Piece::FLAME | Piece::STAR | Piece::HYPERCUBE));
    }
    EXPECT_GT(script.moves, 20);
    EXPECT_GT(board->mPoints, 1000);
    EXPECT_EQ(board->mGameStats[1], board->mPoints);
    EXPECT_TRUE(flagsSeen.count(Piece::FLAME));
    EXPECT_TRUE(flagsSeen.count(Piece::HYPERCUBE) || flagsSeen.count(Piece::STAR));
    EXPECT_TRUE(stormSeen);
}

TEST_F(BoardGameTest, OneSeedAndScriptPlayBitIdenticalGames) {
    auto first = MakeBoard(99);
    auto second = MakeBoard(99);
    auto other = MakeBoard(100);
    // Without this, a digest blind to the deal would pass the comparisons below.
    EXPECT_NE(Digest(*first), Digest(*other));
    MoveScript scriptA, scriptB;
    for (int step = 0; step < 6000; ++step) {
        scriptA.Step(*first);
        scriptB.Step(*second);
        // Stops at the first step that differs.
        ASSERT_EQ(Digest(*first), Digest(*second)) << "step " << step;
    }
    EXPECT_GT(scriptA.moves, 10);
}

} // namespace
} // namespace gametest
