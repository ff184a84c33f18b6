// Move search, ready runs, hints, the level-change rearrangement and the scramble.
#include <algorithm>

#include "framework/foundation/MTRand.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/ParticleEffect.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

constexpr int kHintCurveA = 293;
constexpr int kHintCurveB = 294;
constexpr int kScrambleAttempts = 100000;
// Block turns and restarts of the rearrangement before it keeps what it has.
constexpr int kRandomizeRestarts = 50;
// Three exchanges are tried in each round, so at most 6000 in all.
constexpr int kRandomizeExchangeRounds = 2000;

} // namespace

// The piece must not be null; callers test that first. Neither colour nor mCanSwap is looked at
// here, so FindMove checks them itself.
bool Board::IsLoose(Piece* piece) {
    return piece->mScale.mCurveType != 6 && !IsPieceSwapping(piece, false, true) && piece->mCanMatch &&
           piece->mExplodeDelay == 0 && boardapp::CurveOut(piece->mMoveCurve) == 0 && !piece->IsFlagSet(Piece::MYSTERY);
}

// Counts matching pieces outward from the given cell but not the cell itself, so callers add 1 for
// it. With the colour on columns 1 and 2 and a start at column 3, the walk left gives 2 and the
// run is 3 long. The flag is set but never cleared, which lets one flag serve the walks in both
// directions.
int Board::RunThrough(int row, int col, int color, int dRow, int dCol, Piece* mustInclude, bool& includes,
                      bool looseOnly) {
    int length = 0;
    for (int step = 1; step < kSize; ++step) {
        Piece* piece = GetPieceAtRowCol(row + dRow * step, col + dCol * step);
        if (piece == nullptr || piece->mColor != color || (looseOnly && !IsLoose(piece))) break;
        if (piece == mustInclude) includes = true;
        ++length;
    }
    return length;
}

// Passes over the first skip moves in scan order, so skip 3 reports the fourth. A swap is tested
// from each of its two cells, and each test looks only at the run the neighbour would complete on
// the piece's cell. A swap that makes runs at both ends can therefore be counted twice.
bool Board::FindMove(int* out, int skip, bool horizontal, bool vertical, bool fromBottom, Piece* mustInclude,
                     bool specialsOnly) {
    static constexpr int kDirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}}; // right, left, down, up (row, col)
    int found = 0;
    for (int r = 0; r < kSize; ++r) {
        const int row = fromBottom ? kSize - 1 - r : r;
        for (int col = 0; col < kSize; ++col) {
            Piece* piece = mGrid[row][col];
            if (piece == nullptr || !IsLoose(piece) || !piece->mCanSwap || piece->IsFlagSet(Piece::DOOM)) continue;
            for (const auto& dir : kDirs) {
                const int toRow = row + dir[0], toCol = col + dir[1];
                // The cast turns -1 into a huge unsigned value, so one comparison covers both
                // edges.
                if (static_cast<unsigned>(toRow) >= kSize || static_cast<unsigned>(toCol) >= kSize) continue;
                Piece* other = mGrid[toRow][toCol];
                bool isMove = false;
                if (piece->IsFlagSet(Piece::HYPERCUBE)) {
                    if (other != nullptr) {
                        // Without mustInclude, any neighbour makes a hypercube a move. With it,
                        // the colours must agree, or the swap must form an ordinary run through
                        // that piece; the direction and specialsOnly arguments play no part here.
                        isMove = mustInclude == nullptr || piece->mColor == mustInclude->mColor;
                        if (!isMove && other->mColor != -1 && IsLoose(other))
                            isMove = MoveRuns(piece, other, row, col, toRow, toCol, true, true, mustInclude, false);
                    }
                } else if (other != nullptr && other->mColor != -1 && IsLoose(other)) {
                    isMove = MoveRuns(piece, other, row, col, toRow, toCol, horizontal, vertical, mustInclude,
                                      specialsOnly);
                }
                if (!isMove) continue;
                if (found++ == skip) {
                    if (out != nullptr) {
                        // Column comes before row in each pair, the reverse of the mGrid index
                        // order.
                        out[0] = col;
                        out[1] = row;
                        out[2] = toCol;
                        out[3] = toRow;
                    }
                    return true;
                }
            }
        }
    }
    return false;
}

bool Board::MoveRuns(Piece* piece, Piece* other, int row, int col, int otherRow, int otherCol, bool horizontal,
                     bool vertical, Piece* mustInclude, bool specialsOnly) {
    // The neighbour stands on the piece's cell for the test (the cells, not
    // the pieces' own places, which the level-change rearrangement moves
    // apart while it searches).
    mGrid[row][col] = other;
    mGrid[otherRow][otherCol] = piece;
    // RunThrough skips the start cell, so the neighbour now standing there has to be checked
    // against mustInclude here.
    bool inH = other == mustInclude, inV = other == mustInclude;
    const int color = other->mColor;
    const int h = 1 + RunThrough(row, col, color, 0, -1, mustInclude, inH, true) +
                  RunThrough(row, col, color, 0, 1, mustInclude, inH, true);
    const int v = 1 + RunThrough(row, col, color, -1, 0, mustInclude, inV, true) +
                  RunThrough(row, col, color, 1, 0, mustInclude, inV, true);
    // Both cells are put back before any return, because the caller goes on scanning the same
    // grid.
    mGrid[row][col] = piece;
    mGrid[otherRow][otherCol] = other;
    const bool hOk = mustInclude == nullptr || inH;
    const bool vOk = mustInclude == nullptr || inV;
    if (!specialsOnly) return (horizontal && h >= 3 && hOk) || (vertical && v >= 3 && vOk);
    // A special needs four in a line, or a row and a column of three crossing at this cell. So h 3
    // with v 3 passes, while h 3 with v 2 does not. For the cross, it is enough that one of the
    // two lines holds mustInclude.
    return (vertical && v >= 4 && vOk) || (horizontal && h >= 4 && hOk) ||
           (horizontal && vertical && h >= 3 && v >= 3 && (hOk || vOk));
}

// Scans rows in the first pass and columns in the second, by colour alone, so pieces in motion
// count too. Colours 1 2 2 2 give lengths 1, 1, 2, 3 and a hit on the fourth cell. Colour -1
// resets the length to 0 and never forms a run. With illegalOnly, the piece argument is ignored
// and the run must hold a multiplier created in this tick.
bool Board::ScanRuns(Piece* piece, bool illegalOnly) {
    for (int pass = 0; pass < 2; ++pass)
        for (int line = 0; line < kSize; ++line) {
            int length = 0;
            int color = -1;
            bool hasPiece = false, hasIllegal = false;
            for (int k = 0; k < kSize; ++k) {
                Piece* cell = pass == 0 ? mGrid[line][k] : mGrid[k][line];
                const int cellColor = cell != nullptr ? cell->mColor : -1;
                const bool illegal =
                    cell != nullptr && cell->IsFlagSet(Piece::MULTIPLIER) && cell->mCreatedTick == mUpdateCount;
                if (cellColor != -1 && cellColor == color) {
                    ++length;
                    hasPiece |= cell == piece;
                    hasIllegal |= illegal;
                } else {
                    color = cellColor;
                    length = cellColor != -1 ? 1 : 0;
                    hasPiece = cell != nullptr && cell == piece;
                    hasIllegal = illegal;
                }
                // Tested at every cell and not just at the end of a run, so a piece that is fourth
                // in line is still noticed when the scan reaches it.
                if (length >= 3 && (illegalOnly ? hasIllegal : piece == nullptr || hasPiece)) return true;
            }
        }
    return false;
}

bool Board::HasSet(Piece* piece) { return ScanRuns(piece, false); }

bool Board::HasIllegalSet() { return ScanRuns(nullptr, true); }

bool Board::FindRandomMove(int* out, bool specialsOnly) {
    // Presentation only: the hint shown, drawn from the application's generator.
    const bool fromBottom = Rand(2) == 0;
    // Counting down from the start makes the search fall back to a move that exists: with three
    // moves and a start of 7, skips 7 to 3 fail and skip 2 returns the third. Drawing from mRand
    // here would shift the sequence that RandomizeBoard and Scramble depend on.
    const int start = static_cast<int>(Rand(10));
    for (bool direction : {fromBottom, !fromBottom})
        for (int skip = start; skip >= 0; --skip)
            if (FindMove(out, skip, true, true, direction, nullptr, specialsOnly)) return true;
    return false;
}

void Board::ShowHint(bool withEffect) {
    if (mInReplay || mHintCooldown > 0) return;
    // The cooldown starts before the remaining checks, so a call that finds the switch off or no
    // move uses it up as well. An effect request gets past the switch but not past the cooldown.
    mHintCooldown = 300;
    if (!withEffect && !mHintSwitch) return;
    int move[4];
    if (!FindRandomMove(move, false)) return;
    Piece* piece = mGrid[move[1]][move[0]];
    // For an ordinary move the second cell holds the piece whose colour completes the run, so that
    // one is hinted: {2, 5, 3, 5} hints row 5, column 3. A hypercube is hinted itself.
    Piece* hinted = piece->IsFlagSet(Piece::HYPERCUBE) ? piece : mGrid[move[3]][move[2]];
    if (hinted != nullptr) ShowHint(hinted, withEffect);
}

void Board::ShowHint(Piece* piece, bool withEffect) {
    boardapp::StartTableCurve(piece->mAnimCurveA, kHintCurveA);
    boardapp::StartTableCurve(piece->mAnimCurveB, kHintCurveB);
    if (WantsCalmEffects()) {
        piece->mAnimCurveA.mInIncrement /= 2;
        piece->mAnimCurveB.mInIncrement /= 2;
    }
    if (!withEffect) return;
    // The flash follows the piece; the piece lets go of it when it goes.
    auto* flash = new ParticleEffect(PIEFFECT_HINTFLASH);
    piece->BindEffect(flash);
    mPostFXManager->AddEffect(flash);
}

// The grid is wiped first, so mRandomizePieces must hold every piece on the board; one left out
// would vanish from the cells. The pieces' own mRow and mCol are not changed.
void Board::PlaceAtTargets(bool toTargets) {
    for (auto& row : mGrid) std::fill(std::begin(row), std::end(row), nullptr);
    for (Piece* piece : mRandomizePieces) {
        const int row = toTargets ? piece->mMoveToRow : piece->mRow;
        const int col = toTargets ? piece->mMoveToCol : piece->mCol;
        mGrid[row][col] = piece;
    }
}

// Works in two stages: 2x2 blocks are turned until a move is ready, then single pieces are
// exchanged until enough moves lie low on the board. During the first stage the turns change only
// the targets and the grid, while mRow and mCol keep the restart's starting places.
void Board::RandomizeBoard(bool) {
    mRandomizePieces.clear();
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr) mRandomizePieces.push_back(piece);
    // Restarts are capped: the last arrangement is kept even without a ready move.
    for (int restart = 0; restart < kRandomizeRestarts; ++restart) {
        for (Piece* piece : mRandomizePieces) {
            // A half turn of the whole board; with a kSize of 8, row 1, column 2 becomes row 6,
            // column 5. Resetting the targets too discards the block turns of a failed restart.
            piece->mCol = piece->mMoveToCol = kSize - 1 - piece->mCol;
            piece->mRow = piece->mMoveToRow = kSize - 1 - piece->mRow;
        }
        PlaceAtTargets(false);
        bool hasMove = false;
        for (int turn = 0; turn < 20; ++turn) {
            // At least 16 turns are drawn before a ready move may end the loop.
            if (turn >= 16 && (hasMove = FindMove(nullptr, 0, true, true, false, nullptr, false))) break;
            // The mask gives 0, 2, 4 or 6, so blocks never overlap and the + 1 neighbours stay
            // within index 7.
            const int col = static_cast<int>(mRand.Next() & 6), row = static_cast<int>(mRand.Next() & 6);
            Piece* tl = mGrid[row][col];
            Piece* tr = mGrid[row][col + 1];
            Piece* br = mGrid[row + 1][col + 1];
            Piece* bl = mGrid[row + 1][col];
            if (tl == nullptr || tr == nullptr || br == nullptr || bl == nullptr) continue;
            // A piece standing away from its own place shows that this block was already turned in
            // this restart.
            if (tl->mMoveToCol != tl->mCol || tl->mMoveToRow != tl->mRow) continue;
            const auto turnQuarter = [&] {
                // The three swaps in this order make one counterclockwise quarter turn: top left
                // goes to bottom left, bottom left to bottom right, bottom right to top right, and
                // top right to top left.
                for (Piece* other : {tr, br, bl}) {
                    std::swap(tl->mMoveToCol, other->mMoveToCol);
                    std::swap(tl->mMoveToRow, other->mMoveToRow);
                }
                PlaceAtTargets(true);
            };
            turnQuarter();
            // A second call turns the block further, to a half turn; it does not restore the
            // block.
            if (HasSet(nullptr)) turnQuarter();
        }
        // The last turn comes after the last check inside the loop, so the search is repeated
        // while the grid still shows the targets.
        if (!hasMove) hasMove = FindMove(nullptr, 0, true, true, false, nullptr, false);
        PlaceAtTargets(false);
        if (hasMove || restart == kRandomizeRestarts - 1) {
            for (Piece* piece : mRandomizePieces) {
                piece->mCol = piece->mMoveToCol;
                piece->mRow = piece->mMoveToRow;
            }
            PlaceAtTargets(false);
            break;
        }
    }
    int move[4];
    for (int round = 0; round < kRandomizeExchangeRounds; ++round) {
        // The search runs from the bottom row up, so a fourth move in a row above index 3 means
        // that at least four moves start in rows 4 and higher.
        if (FindMove(move, 3, true, true, true, nullptr, false) && move[1] > 3) break;
        for (int i = 0; i < 3; ++i) {
            const int row1 = static_cast<int>(mRand.Next() & 7), col1 = static_cast<int>(mRand.Next() & 7);
            const int row2 = static_cast<int>(mRand.Next() & 7), col2 = static_cast<int>(mRand.Next() & 7);
            Piece* a = mGrid[row1][col1];
            Piece* b = mGrid[row2][col2];
            if (a == nullptr || b == nullptr || a == b) continue;
            ExchangeCells(a, b);
            // Exchanging the same two pieces again is the undo, so an exchange that leaves any set
            // on the board is not kept.
            if (HasSet(nullptr)) ExchangeCells(a, b);
        }
    }
    for (Piece* piece : mRandomizePieces) {
        // Pieces jump to their cells without a glide, which also satisfies the exact height test
        // in IsCreditedPieceBusy.
        piece->mX = static_cast<float>(piece->mCol * kCell);
        piece->mY = static_cast<float>(piece->mRow * kCell);
        piece->mMoveToCol = piece->mCol;
        piece->mMoveToRow = piece->mRow;
    }
    mRandomizePieces.clear();
}

// Counts as FindMove does but without IsLoose, so pieces still gliding from Scramble are included.
// A hypercube adds one for each neighbour, up to four.
int Board::CountScrambleMoves() {
    int count = 0;
    static constexpr int kDirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            Piece* piece = mGrid[row][col];
            if (piece == nullptr || !piece->mCanSwap || piece->IsFlagSet(Piece::DOOM)) continue;
            for (const auto& dir : kDirs) {
                const int otherRow = row + dir[0], otherCol = col + dir[1];
                Piece* other = GetPieceAtRowCol(otherRow, otherCol);
                if (other == nullptr) continue;
                if (piece->IsFlagSet(Piece::HYPERCUBE)) {
                    ++count;
                    continue;
                }
                // RunThrough compares colours only, so -1 would otherwise match other colourless
                // pieces as a run.
                if (other->mColor == -1) continue;
                mGrid[row][col] = other;
                mGrid[otherRow][otherCol] = piece;
                bool unused = false;
                const int color = other->mColor;
                const int h = 1 + RunThrough(row, col, color, 0, -1, nullptr, unused, false) +
                              RunThrough(row, col, color, 0, 1, nullptr, unused, false);
                const int v = 1 + RunThrough(row, col, color, -1, 0, nullptr, unused, false) +
                              RunThrough(row, col, color, 1, 0, nullptr, unused, false);
                mGrid[row][col] = piece;
                mGrid[otherRow][otherCol] = other;
                if (h >= 3 || v >= 3) ++count;
            }
        }
    return count;
}

void Board::Scramble(int minMoves) {
    mScrambleTicks = 100;
    std::vector<Piece*> candidates = CollectScrambleCandidates();
    // Read before the counter advances, so this is the id the next pushed record will carry.
    const int moveId = mMoveCounter;
    mPreMoveSnapshot.Clear();
    // Saved before the glide and the pair draws, so the snapshot holds the board as it was before
    // the scramble.
    SaveGame(mPreMoveSnapshot);
    StartScrambleGlide(candidates);
    // Each attempt costs up to 1000 draws per candidate; the budget bounds
    // the work of a board that cannot be scrambled, then a hypercube is made.
    int64_t budget = 5000000;
    for (int attempt = 0; attempt <= kScrambleAttempts && budget > 0; ++attempt) {
        const uint64_t before = mDrawCount;
        auto pairs = DrawScramblePairs(candidates, moveId);
        // The flat 1000 ends the loop after at most 5000 attempts even if nothing is drawn. With
        // 64 candidates at 1000 draws each, an attempt costs 65000 and the budget lasts for 77.
        budget -= static_cast<int64_t>(mDrawCount - before) + 1000;
        if (CountScrambleMoves() >= minMoves && !HasSet(nullptr)) return;
        // Each attempt must start from the same arrangement, so a rejected one is taken back
        // before the next draw.
        UndoScramblePairs(pairs);
    }
    Piece* piece = nullptr;
    for (int draw = 0; draw < 1000; ++draw) {
        const int row = static_cast<int>(mRand.Next() & 7);
        const int col = static_cast<int>(mRand.Next() & 7);
        piece = mGrid[row][col];
        if (piece != nullptr && piece->mCanSwap) break;
    }
    // If no swappable piece came up in 1000 draws, the last cell drawn decides, and an empty one
    // leaves the board unchanged.
    if (piece != nullptr) Hypercubeify(piece, true);
}

} // namespace Vilo
