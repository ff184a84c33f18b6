#pragma once

// What the Butterflies tests share: the mode's entry as text and boards
// started as the main mode or as a quest.

#include <string>

#include "game/board/Piece.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/butterflies/ButterflyGoal.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {

// The keys of the Butterflies main-mode entry.
inline const std::wstring kButterflyKeys =
    L"Challenge=BUTTERFLIES Goal='CATCH BUTTERFLIES' DropCountdown=3 MoveCountdown=5 DropCountdownPerLevel=0.5 "
    L"MoveCountdownPerLevel=0.75 SideSpawnChance=0.1 SideSpawnChancePerLevel=0.01 SideSpawnChanceMax=0.5 "
    L"SpawnCountStart=1 SpawnCountMax=2 SpawnCountPerLevel=0.5";

class ButterflyTest : public ModeTest {
protected:
    ButterflyTest() : ModeTest(L"Flutter") {}

    // The first value of a key counts: the extra keys win.
    std::unique_ptr<Seeded<ButterflyBoard>> StartButterflies(const std::wstring& extra = L"", bool mainMode = true,
                                                             int seed = 5) {
        return StartQuest<ButterflyBoard>(L"Quest 'Butterflies' " + extra + L" " + kButterflyKeys, 1, mainMode, seed);
    }

    // Makes the piece at the cell a butterfly with the countdown.
    static Piece* MakeButterfly(ButterflyBoard& board, int row, int col, int counter) {
        Piece* piece = board.mGrid[row][col];
        piece->mFlags = Piece::BUTTERFLY;
        piece->mCounter = counter;
        piece->mButterflyValue = board.mMoveCountdownPerLevel;
        return piece;
    }
    // Takes the butterfly flag from every piece.
    static void ClearButterflies(ButterflyBoard& board) {
        for (auto& row : board.mGrid)
            for (Piece* piece : row)
                if (piece != nullptr) piece->mFlags = 0;
    }
    static int Butterflies(ButterflyBoard& board) {
        int count = 0;
        for (auto& row : board.mGrid)
            for (Piece* piece : row)
                if (piece != nullptr && piece->IsFlagSet(Piece::BUTTERFLY)) ++count;
        return count;
    }
};

} // namespace gametest
