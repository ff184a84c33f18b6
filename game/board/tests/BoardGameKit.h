#pragma once

// A board that deals from a fixed seed, a script that plays it by queueing
// the moves the board itself offers, and a digest of everything the game
// state holds, for comparing two runs step by step.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"

namespace gametest {

using namespace Vilo;

class SeededBoard : public Board {
public:
    // A fixed scene, so that no scene pick draws from the generator before the deal.
    explicit SeededBoard(int seed) : mSeed(seed) { mParams["BackgroundIdx"] = L"0"; }
    int GetRandSeedOverride() override { return mSeed; }
    int mSeed;
};

// Deals a new game on a fresh board with its content marked loaded.
inline void StartGame(Board& board) {
    board.LoadContent(false);
    board.Init();
    board.NewGame(false);
}

// Rows in which no three cells of a colour line up (alternating, shifted by
// two); tests build their boards from them and rows of p, o and b, which
// these rows do not use.
constexpr const char* kA = "rwgyrwgy";
constexpr const char* kB = "gyrwgyrw";

// Lays out a resting board from eight rows of text: r w g y p o b are the
// seven gem colours, an upper-case letter a flame gem of that colour, '*' a
// hypercube and '.' an empty cell. The board counts as settled and loaded.
inline void LayOut(Board& board, std::initializer_list<const char*> rows) {
    static const std::string kColors = "rwgypob";
    board.mContentLoaded = true;
    board.ClearAllPieces();
    board.mPointsManager->Clear();
    // Past tick 0, at which a new piece's change tick would still count.
    board.mUpdateCount = std::max(board.mUpdateCount, 100);
    board.mSettled = true;
    int row = 0;
    for (const char* text : rows) {
        for (int col = 0; col < Board::kSize && text[col] != 0; ++col) {
            const char c = text[col];
            if (c == '.') continue;
            Piece* piece = board.CreateNewPiece(row, col);
            if (c == '*') {
                piece->mFlags = Piece::HYPERCUBE;
                continue;
            }
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            piece->mColor = static_cast<int>(kColors.find(lower));
            if (c != lower) piece->mFlags = Piece::FLAME;
        }
        ++row;
    }
}

// Runs game steps until the board rests and no level transition runs (or
// the step budget is spent).
inline int RunUntilStill(Board& board, int budget = 3000) {
    int steps = 0;
    do {
        board.Update();
        ++steps;
    } while ((!board.IsBoardStill() || board.mHyperspace != nullptr) && steps < budget);
    return steps;
}

// Everything the game depends on, as text: the grid with ids, colours,
// flags and positions, the score, statistics, level, multiplier and the
// generator's state.
inline std::string Digest(Board& board) {
    std::string text;
    for (auto& row : board.mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr) {
                text += ".;";
                continue;
            }
            text += std::to_string(piece->mId) + ',' + std::to_string(piece->mColor) + ',' +
                    std::to_string(piece->mFlags) + ',' + std::to_string(piece->mX) + ',' + std::to_string(piece->mY) +
                    ',' + std::to_string(piece->mExplodeDelay) + ';';
        }
    text += "|" + std::to_string(board.mPoints) + "|" + std::to_string(board.mLevel) + "|" +
            std::to_string(board.mPointMultiplier) + "|" + std::to_string(board.mLevelPointsTotal) + "|" +
            std::to_string(board.mUpdateCount) + "|";
    for (int stat : board.mGameStats) text += std::to_string(stat) + ",";
    text += "|" + board.mRand.Serialize();
    return text;
}

// Plays by script: whenever the board lets the player act and rests, it
// queues the move FindMove offers that makes a special gem, else the first,
// for the current game tick.
class MoveScript {
public:
    // One step of the script and the board; answers whether a move was queued.
    bool Step(Board& board) {
        bool queued = false;
        if (board.mGameOverState == 0 && !board.mLevelUpPending && board.CanPlay() && board.mSwapData.empty() &&
            board.IsBoardStill()) {
            int move[4];
            if (moves == scrambleAtMove) {
                // The scramble tool, used once.
                board.Scramble(2);
                ++scrambles;
                scrambleAtMove = -1;
            } else if (board.FindMove(move, 0, true, true, false, nullptr, true) ||
                board.FindMove(move, 0, true, true, false, nullptr, false)) {
                Piece* piece = board.GetPieceAtRowCol(move[1], move[0]);
                queued = board.QueueSwap(piece, move[3], move[2], false, true, false);
                if (queued) ++moves;
            }
        }
        board.Update();
        return queued;
    }

    int moves = 0;
    int scrambleAtMove = -1; // the move count at which the script scrambles once
    int scrambles = 0;
};

// The resource globals of each colour's gem image and shadow image, for
// tests and benchmarks that bind images of their own.
inline Image** const kGemImageGlobals[7] = {&IMAGE_RAZE_RED,    &IMAGE_RAZE_WHITE,  &IMAGE_RAZE_GREEN, &IMAGE_RAZE_YELLOW,
                                            &IMAGE_RAZE_PURPLE, &IMAGE_RAZE_ORANGE, &IMAGE_RAZE_BLUE};
inline Image** const kShadowImageGlobals[7] = {&IMAGE_GEMSSHADOW_RED,    &IMAGE_GEMSSHADOW_WHITE,
                                               &IMAGE_GEMSSHADOW_GREEN,  &IMAGE_GEMSSHADOW_YELLOW,
                                               &IMAGE_GEMSSHADOW_PURPLE, &IMAGE_GEMSSHADOW_ORANGE,
                                               &IMAGE_GEMSSHADOW_BLUE};

} // namespace gametest
