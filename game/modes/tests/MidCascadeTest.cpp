// Whatever is taken in the middle of a fall (the pause, a dialog over the
// board, an ad that takes the focus, a save resumed on a new board), and
// whatever the player swaps meanwhile, every mode's board comes to rest with
// every cell holding a gem that lies on it, drawn where its cell is.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "framework/foundation/MTRand.h"
#include "game/board/Serialiser.h"
#include "game/modes/tests/ModeBoardKit.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {
namespace {

enum class Interruption { Pause, TipDialog, HoldingDialog, FocusLost, SaveAndResume };

const char* Name(Interruption interruption) {
    switch (interruption) {
    case Interruption::Pause: return "the pause";
    case Interruption::TipDialog: return "a tip";
    case Interruption::HoldingDialog: return "a dialog holding the board";
    case Interruption::FocusLost: return "an ad taking the focus";
    case Interruption::SaveAndResume: return "a save resumed";
    }
    return "";
}

class MidCascadeTest : public ModeTest {
protected:
    MidCascadeTest() : ModeTest(L"Faller") { profile.mQuestKindsStarted = -1; }

    // A swap a player makes while other gems fall: a still gem moved into an
    // empty cell beside it where it lines up three, else a still gem moved
    // towards a neighbour picked at random.
    void SwapAStillGem(Board& board) {
        static constexpr int kSteps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        if (!board.CanPlay()) return;
        for (int row = 0; row < Board::kSize; ++row)
            for (int col = 0; col < Board::kSize; ++col)
                for (const auto& step : kSteps) {
                    Piece* piece = board.mGrid[row][col];
                    const int toRow = row + step[0], toCol = col + step[1];
                    if (piece != nullptr && OnBoard(toRow, toCol) && board.mGrid[toRow][toCol] == nullptr &&
                        LinesUp(board, piece, toRow, toCol) && board.QueueSwap(piece, toRow, toCol, false, true, false))
                        return;
                }
        const int row = static_cast<int>(rand.Next(8)), col = static_cast<int>(rand.Next(8));
        const auto& step = kSteps[rand.Next(4)];
        if (Piece* piece = board.mGrid[row][col]) board.QueueSwap(piece, row + step[0], col + step[1], false, true, false);
    }
    static bool OnBoard(int row, int col) {
        return static_cast<unsigned>(row) < Board::kSize && static_cast<unsigned>(col) < Board::kSize;
    }
    // Whether the gem, moved to the cell, makes a run of three there.
    static bool LinesUp(Board& board, Piece* piece, int row, int col) {
        const auto same = [&](int r, int c) {
            const Piece* other = OnBoard(r, c) ? board.mGrid[r][c] : nullptr;
            return other != nullptr && other != piece && other->mColor == piece->mColor;
        };
        const auto run = [&](int dr, int dc) {
            int length = 0;
            for (int r = row + dr, c = col + dc; same(r, c); r += dr, c += dc) ++length;
            return length;
        };
        return run(0, 1) + run(0, -1) >= 2 || run(1, 0) + run(-1, 0) >= 2;
    }

    // Whether gems are falling: pieces dropped, and the fall not yet over.
    static bool Falling(Board& board) { return board.mFallTicks > 0; }

    // Takes the interruption for a while and gives the game back; a resumed
    // save plays on on a new board of the mode.
    void Interrupt(std::unique_ptr<Board>& board, Interruption interruption, const MakeBoard& make, int seed) {
        constexpr int kAway = 120;
        const auto away = [&] {
            for (int i = 0; i < kAway; ++i) board->Update();
        };
        switch (interruption) {
        case Interruption::Pause:
            board->Pause();
            away();
            board->Unpause();
            break;
        case Interruption::TipDialog:
        case Interruption::HoldingDialog: {
            const int id = interruption == Interruption::TipDialog ? 18 : 39;
            app->DoDialog(id, true, L"TIP", L"", L"OK", 3);
            away();
            app->KillDialog(id);
            break;
        }
        case Interruption::FocusLost:
            app->mBoard = board.get();
            app->mGameSetUp = true;
            app->LostFocus();
            away();
            app->GotFocus();
            app->mBoard = nullptr;
            break;
        case Interruption::SaveAndResume: {
            Serialiser saved;
            if (!board->SaveGame(saved)) break; // held back: the file keeps the state before the move
            std::unique_ptr<Board> resumed = make(seed + 100);
            StartGame(*resumed);
            ASSERT_TRUE(resumed->LoadGame(saved, true)) << saved.GetReadError();
            board = std::move(resumed);
            break;
        }
        }
    }

    MTRand rand;
};

TEST_F(MidCascadeTest, WhateverIsTakenInAFallTheStillBoardIsWholeInEveryMode) {
    // The interruption of each round: a focus loss writes the player's files
    // to disk, so one a game.
    using enum Interruption;
    const Interruption rounds[] = {Pause,        TipDialog, HoldingDialog, FocusLost,     SaveAndResume,
                                   Pause,        TipDialog, HoldingDialog, SaveAndResume, Pause};
    // A round: moves played and swaps made among falling gems, then the
    // interruption taken in the next fall, then the board left to rest.
    constexpr int kPlay = 300, kRest = 2500;
    for (const NamedMode& mode : MainMenuModes())
        for (int seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(mode.name) + ", seed " + std::to_string(seed));
            rand.SRand(static_cast<unsigned long>(seed));
            std::unique_ptr<Board> board = mode.make(seed);
            StartGame(*board);
            MoveScript moves;
            int interrupted = 0;
            for (size_t round = 0; round < std::size(rounds) && board->mGameOverState == 0; ++round) {
                const Interruption interruption = rounds[round];
                for (int step = 0; step < kPlay; ++step) {
                    if (Falling(*board)) SwapAStillGem(*board);
                    moves.Step(*board);
                }
                for (int step = 0; step < kPlay && !Falling(*board); ++step) moves.Step(*board);
                if (!Falling(*board)) continue;
                ASSERT_NO_FATAL_FAILURE(Interrupt(board, interruption, mode.make, seed));
                ++interrupted;
                int rest = 0;
                while (!board->IsBoardStill() && rest < kRest) {
                    board->Update();
                    ++rest;
                }
                ASSERT_TRUE(board->IsBoardStill()) << "not still " << kRest << " steps after " << Name(interruption)
                                                   << "; cells not whole:" << board->CellsNotWhole();
                ASSERT_EQ(board->CellsNotWhole(), "") << "after " << Name(interruption) << " in round " << round;
            }
            EXPECT_GE(interrupted, 3) << "too few falls to interrupt";
        }
}

} // namespace
} // namespace gametest
