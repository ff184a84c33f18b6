/*
 * Gives tests two ways to get a board with a name to save under: one played forward by a script
 * and one only initialised. The fixture hands its own profile to the application first, since the
 * save path comes from the board while the application does the file work. Files then go out and
 * come back as raw bytes, so a test can alter them in between. Two boards are compared as text:
 * one digest string per board, built in a fixed order.
 */
#pragma once

// What the saved-game tests share: a seeded board with a file name, a player
// whose folder the files go to, and a digest of everything a saved game
// carries.

#include <memory>
#include <string>

#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/player/Profile.h"

namespace gametest {

class SavingBoard : public SeededBoard {
public:
    explicit SavingBoard(int seed, std::wstring name = L"classic.sav") : SeededBoard(seed), mName(std::move(name)) {}
    // The pre-replay name is fixed whatever mName holds, but an empty mName gives an empty name
    // for both kinds.
    std::wstring GetSavedGameName(bool preReplay) override {
        return preReplay && !mName.empty() ? L"classic_preReplay.sav" : mName;
    }
    bool SupportsReplays() override { return mReplays; }
    std::wstring mName;
    bool mReplays = false;
};

// Holds the curve's type and its present input and output, not its shape: two curves of one type
// standing at equal values read the same.
inline std::string CurveDigest(CurvedVal& curve) {
    return std::to_string(curve.mCurveType) + ':' + std::to_string(curve.GetInVal()) + ':' +
           std::to_string(curve.GetOutVal()) + ';';
}

// Digest plus the swaps, queued moves, move records (without snapshots), the
// speed-bonus and combo state and the remaining counters of a saved game.
inline std::string FullDigest(Board& board) {
    std::string text = Digest(board);
    // Pieces are named by id, since pointers differ between two boards; 0 stands for no piece.
    for (SwapData& swap : board.mSwapData)
        text += "S" + std::to_string(swap.mPiece1 ? swap.mPiece1->mId : 0) + ',' +
                std::to_string(swap.mPiece2 ? swap.mPiece2->mId : 0) + ',' + std::to_string(swap.mSwapDir[0]) + ',' +
                std::to_string(swap.mSwapDir[1]) + ',' + std::to_string(swap.mHoldTicks) + ',' +
                std::to_string(swap.mForward) + std::to_string(swap.mExchanged) + CurveDigest(swap.mSwapCurve);
    for (const QueuedMove& move : board.mQueuedMoves)
        text += "Q" + std::to_string(move.mUpdateTick) + ',' + std::to_string(move.mPieceId) + ',' +
                std::to_string(move.mRow) + ',' + std::to_string(move.mCol) + ';';
    for (const MoveData& move : board.mMoveDataVector) {
        text += "M" + std::to_string(move.mUpdateTick) + ',' + std::to_string(move.mPieceId) + ',' +
                std::to_string(move.mMoveId) + ':';
        for (int stat : move.mStats) text += std::to_string(stat) + ',';
    }
    // Empty cells add nothing here, and the pieces follow in grid order.
    for (auto& row : board.mGrid)
        for (Piece* piece : row)
            if (piece != nullptr)
                text += "P" + std::to_string(piece->mMoveCreditId) + ',' + std::to_string(piece->mCounter) + ',' +
                        std::to_string(piece->mFallVelocity) + CurveDigest(piece->mScale) +
                        CurveDigest(piece->mMoveCurve) + CurveDigest(piece->mAlpha);
    // std::to_string gives floating values six decimals, so a smaller difference does not show.
    text += "|" + std::to_string(board.mSpeedChain) + ',' + std::to_string(board.mSpeedChainMax) + ',' +
            std::to_string(board.mSpeedBonusLevel) + ',' + std::to_string(board.mBlazingSpeedPct) + ',' +
            std::to_string(board.mSpeedBonusPoints) + ',' + std::to_string(board.mLastMatchIdleTicks) + ',' +
            std::to_string(board.mLastMatchGap) + ',' + std::to_string(board.mComboCount) + ',' +
            std::to_string(board.mComboLength) + ',' + std::to_string(board.mMoveCounter) + ',' +
            std::to_string(board.mNextPieceId) + ',' + std::to_string(board.mScrambleTicks) + ',' +
            std::to_string(board.mGameOver) + ',' + std::to_string(board.mCoinsFound) + ',' +
            std::to_string(board.mIdleTicks) + ',' + std::to_string(board.mGameTicks) + ',' +
            std::to_string(board.mContinueCount) + CurveDigest(board.mSpeedModeFactor);
    for (int color : board.mComboColors) text += std::to_string(color) + ',';
    for (const auto& section : board.mPointBreakdown)
        for (int value : section) text += std::to_string(value) + ',';
    return text;
}

class BoardSaveTest : public GameAppTest {
protected:
    BoardSaveTest() {
        profile.mName = L"Saver";
        profile.SetTutorialCleared(19, true); // tutorials off: games play without dialogs
        app->mProfile = &profile;
    }
    // The application holds a plain pointer to the profile member, so it is cleared before that
    // member is destroyed.
    ~BoardSaveTest() override { app->mProfile = nullptr; }

    // A board of the seed after the given number of scripted steps, at a
    // step in which no storm runs (a storm holds saves back).
    std::unique_ptr<SavingBoard> Played(int seed, int steps, std::wstring name = L"classic.sav") {
        auto board = std::make_unique<SavingBoard>(seed, std::move(name));
        StartGame(*board);
        // Runs at least the given steps, then goes on while a storm lasts. With steps 0 and no
        // storm the script does not run at all.
        for (int i = 0; i < steps || !board->mLightningStorms.empty(); ++i) script.Step(*board);
        return board;
    }
    // Initialised but not started through StartGame, so fields keep the values a new board has.
    std::unique_ptr<SavingBoard> Fresh(int seed) {
        auto board = std::make_unique<SavingBoard>(seed);
        board->mContentLoaded = true;
        board->Init();
        return board;
    }
    // The result of the read is not checked here, so the caller has to look at what the serialiser
    // holds.
    Serialiser ReadFile(Board& board, bool preReplay = false) {
        Serialiser file;
        app->ReadBufferFromFile(board.GetSavedGamePath(preReplay), &file);
        return file;
    }
    // A failed ASSERT returns from this helper only; the calling test runs on.
    void WriteFile(Board& board, const Buffer& bytes) {
        ASSERT_TRUE(app->WriteBufferToFile(board.GetSavedGamePath(false), &bytes));
    }

    Profile profile;
    MoveScript script;
};

} // namespace gametest
