// Falling and refill: removing a piece, dropping pieces into gaps, dealing
// new pieces with colours that leave a move, gravity and the bulge.
#include <algorithm>
#include <cmath>

#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

// Further colour attempts after the forced one; then the forced colours are
// kept with the dropped specials made plain, so the refill always ends.
constexpr int kAttemptsAfterForced = 1000;

} // namespace

// Each pending swap that involves the piece is ended first, because that can move the piece to
// another cell. The credit, column and grid steps further down rely on the row and column it has
// afterwards. Null is accepted and does nothing.
void Board::DeletePiece(Piece* piece, bool tally) {
    if (piece == nullptr) return;
    if (tally) TallyPiece(piece, true);
    // The index stays put after an erase, since the next entry slides into the same slot.
    for (size_t i = 0; i < mSwapData.size();) {
        SwapData& swap = mSwapData[i];
        if (swap.mPiece1 != piece && swap.mPiece2 != piece) {
            ++i;
            continue;
        }
        // While the curve's value is below zero the pair trade cells again, in their own rows and
        // columns and in the grid, so the two records keep agreeing. At zero or above they keep
        // the cells they have.
        if (swap.mSwapCurve.GetOutVal() < 0 && swap.mPiece1 != nullptr && swap.mPiece2 != nullptr) {
            std::swap(swap.mPiece1->mCol, swap.mPiece2->mCol);
            std::swap(swap.mPiece1->mRow, swap.mPiece2->mRow);
            mGrid[swap.mPiece1->mRow][swap.mPiece1->mCol] = swap.mPiece1;
            mGrid[swap.mPiece2->mRow][swap.mPiece2->mCol] = swap.mPiece2;
        }
        for (Piece* moved : {swap.mPiece1, swap.mPiece2})
            if (moved != nullptr) {
                moved->mX = static_cast<float>(moved->mCol * kCell);
                moved->mY = static_cast<float>(moved->mRow * kCell);
            }
        mSwapData.erase(mSwapData.begin() + static_cast<long>(i));
    }
    if (static_cast<unsigned>(piece->mCol) < kSize)
        for (int row = 0; row < piece->mRow && row < kSize; ++row)
            if (Piece* above = mGrid[row][piece->mCol]) SetMoveCredit(above, piece->mMoveCreditId);
    mPreFXManager->RemovePieceFromEffects(piece);
    mPostFXManager->RemovePieceFromEffects(piece);
    if (static_cast<unsigned>(piece->mCol) < kSize) {
        // The credit has to outlive the piece. FillColumn starts from this id when it credits new
        // pieces in the column, and FillInBlanks sets it back to -1 once a refill goes through.
        mColumnMoveId[piece->mCol] = std::max(mColumnMoveId[piece->mCol], piece->mMoveCreditId);
        // The cell is cleared only if it still holds this piece, so another piece that has taken
        // the place stays on the board.
        if (static_cast<unsigned>(piece->mRow) < kSize && mGrid[piece->mRow][piece->mCol] == piece)
            mGrid[piece->mRow][piece->mCol] = nullptr;
    }
    // FillInBlanks refuses to run while this pointer is set, so leaving it would stop the refill
    // as well as dangle.
    if (mBombExplodePiece == piece) mBombExplodePiece = nullptr;
    delete piece;
}

// The higher id wins: a piece credited to move 7 stays at 7 when offered 5.
void Board::SetMoveCredit(Piece* piece, int moveId) { piece->mMoveCreditId = std::max(piece->mMoveCreditId, moveId); }

// A piece outside the grid is still created, but then only the caller holds it. Inside the grid
// the cell is overwritten without a look at what it held, so it must be empty beforehand.
Piece* Board::CreateNewPiece(int row, int col) {
    if (row == -1 && col == -1) return nullptr;
    auto* piece = new Piece(this);
    piece->mRow = row;
    piece->mCol = col;
    piece->mX = static_cast<float>(col * kCell);
    piece->mY = static_cast<float>(row * kCell);
    piece->mCreatedTick = piece->mMoveTick = mUpdateCount;
    if (static_cast<unsigned>(row) < kSize && static_cast<unsigned>(col) < kSize) mGrid[row][col] = piece;
    return piece;
}

// Repeats in the list act as weights: seven different colours plus an extra 3 make colour 3 come
// up in two draws out of eight. The result is never empty, which the draw in ColorNewPieces
// depends on.
std::vector<int> Board::GetNewGemColors() {
    std::vector<int> colors = mGemColors;
    if (WantColorCombos())
        for (int i = 0; i < ComboSize(); ++i) colors.push_back(mComboColors[i]);
    colors.insert(colors.end(), mExtraGemColors.begin(), mExtraGemColors.end());
    // Only gem colours reach a piece.
    std::erase_if(colors, [](int color) { return color < 0 || color > 6; });
    if (colors.empty()) colors = {0, 1, 2, 3, 4, 5, 6};
    return colors;
}

void Board::BlanksFilled(bool specialDropped) {
    if (specialDropped) boardapp::PlaySound(SOUND_MULTIPLIER_APPEARS);
}

// One pass over a column lowers a piece by at most one row and adds at most one new piece, so
// passes repeat until no column changes. Three empty cells at the top take three filling passes
// and a fourth that finds nothing, provided the new pieces are free to move.
void Board::FillInBlanks(bool allowMatches, bool placeAtTop) {
    if (mBombExplodePiece != nullptr) return;
    for (int row = 0; row <= mBottomRow && row < kSize; ++row)
        for (Piece* piece : mGrid[row])
            if (piece != nullptr && piece->mExplodeDelay > 0) return;

    std::vector<Piece*> fresh;
    bool changed = true;
    while (changed) {
        changed = false;
        for (int col = 0; col < kSize; ++col) changed |= FillColumn(col, placeAtTop, fresh);
    }
    for (int col = 0; col < kSize; ++col) mColumnMoveId[col] = -1;
    if (fresh.empty()) return;
    ColorNewPieces(fresh, allowMatches);
}

bool Board::FillColumn(int col, bool placeAtTop, std::vector<Piece*>& fresh) {
    bool changed = false;
    float speed = mColumnBump[col];
    int credit = mColumnMoveId[col];
    float highest = static_cast<float>(-GetBoardY());
    bool gap = false;
    // Going from the bottom up lets a whole stack shift in one pass: each piece that drops leaves
    // its cell empty for the one above.
    for (int row = std::min(mBottomRow, kSize - 1); row >= 0; --row) {
        Piece* piece = mGrid[row][col];
        if (piece == nullptr) {
            // A cell a swapped gem is moving into is taken: the gems above
            // wait for it, or one that fell in would be pushed into the
            // moving gem's own cell when it arrives.
            gap = !IsCellAwaitingLonePiece(row, col);
            continue;
        }
        piece->mCanMatch = true;
        highest = std::min(highest, std::trunc(piece->mY));
        if (!gap) continue;
        const bool canMove = piece->mMoveToRow != -1 && !boardapp::IsCurveRunning(piece->mMoveCurve) &&
                             !IsPieceSwapping(piece, false, false) && piece->mScale.mCurveType != 6;
        // A piece that cannot move closes the gap, so those above it stay too unless there is
        // another gap higher up.
        if (!canMove) {
            gap = false;
            continue;
        }
        if (piece->mFallVelocity == 0) {
            piece->mFallVelocity = mColumnBump[col] + 1;
            piece->mMoveTick = mUpdateCount;
        }
        speed = piece->mFallVelocity;
        // Only the cell changes here. The drawn position stays behind, and UpdateFalling brings it
        // down to the new row over the following ticks.
        ++piece->mRow;
        mGrid[row][col] = nullptr;
        mGrid[row + 1][col] = piece;
        credit = piece->mMoveCreditId;
        changed = true;
    }
    if (gap && mGrid[0][col] == nullptr) {
        Piece* piece = CreateNewPiece(0, col);
        if (placeAtTop) {
            piece->mY = highest - 128;
        } else {
            // New pieces start a little slower than the last piece moved in this column and share
            // its credit. A random remainder of 7 puts one 128 + 7 + 10 = 145 units above the
            // highest piece, which keeps the stream uneven.
            piece->mFallVelocity = speed - 0.55f;
            piece->mMoveCreditId = credit;
            piece->mY = highest - 128 - static_cast<float>(mRand.Next() % 15) - 10;
            if (piece->GetScreenY() > -128) piece->mY = static_cast<float>(-GetBoardY() - 128);
        }
        fresh.push_back(piece);
        int above = 0;
        for (int row = std::min(mBottomRow, kSize - 1); row >= 0; --row) {
            Piece* landing = mGrid[row][col];
            if (landing == nullptr) continue;
            float y = landing->GetScreenY();
            if (y < -GetBoardY()) y = static_cast<float>(-GetBoardY() - 256 * ++above);
            // The time to fall follows from t = sqrt(2d / a). With a gravity factor of 1, a
            // distance of 512 gives sqrt(1024 / 0.265), about 62 ticks. The longest fall is kept
            // in mFallTicks.
            const float distance = static_cast<float>(row * kCell) - y;
            // Gravity of none, less than none or no number (a loaded speed)
            // gives a fall of no tick count, which adds none.
            const float fall = distance < 0 ? 0 : std::sqrt(2 * distance / (GetGravityFactor() * 0.265f));
            const int ticks = fall < static_cast<float>(kMaxInt) ? static_cast<int>(fall) : 0;
            mFallTicks = std::max(mFallTicks, ticks);
        }
        changed = true;
    }
    return changed;
}

// Colours are drawn and tested until a set passes. On a settled board attempts 0 to 199 must meet
// every condition, 200 to 1199 no longer need a move or freedom from matches, and attempt 1200 is
// taken untested.
void Board::ColorNewPieces(std::vector<Piece*>& fresh, bool allowMatches) {
    const bool noMovesAllowed = AllowNoMoreMoves();
    const bool wantSpecial = WantSpecialPiece(fresh);
    const std::vector<int> palette = GetNewGemColors();
    const int forceAt = mSettled ? 200 : 200000;
    bool specialDropped = false;
    bool hypermixer = false;
    for (int attempt = 0;; ++attempt) {
        const bool lastResort = attempt >= forceAt + kAttemptsAfterForced;
        for (Piece* piece : fresh) {
            // Each attempt starts from plain pieces, or specials from a rejected attempt would
            // pile up.
            piece->mFlags = 0;
            piece->mColor = -1;
            piece->mCanDestroy = piece->mCanMatch = true;
            piece->mCounter = 0;
        }
        specialDropped = wantSpecial && !lastResort && DropSpecialPiece(fresh);
        hypermixer = !lastResort && MaybeDropHypermixer(fresh);
        bool forced = lastResort;
        for (Piece* piece : fresh) {
            if (piece == fresh.front() && attempt >= forceAt) forced = true;
            // Specials other than the two bomb kinds keep the colour they were given when dropped.
            if (piece->mFlags == 0 || piece->IsFlagSet(Piece::MOVE_BOMB | Piece::TIME_BOMB))
                piece->mColor = palette[mRand.Next(palette.size())];
        }
        if (lastResort) break;
        bool ok = noMovesAllowed || forced;
        if (TryingDroppedPieces(fresh, attempt))
            ok = ok || FindMove(nullptr, 0, true, true, false, nullptr, attempt < GetPowerGemThreshold());
        if (!allowMatches && !forced) ok = ok && !HasSet(nullptr);
        if (ok && !HasIllegalSet() && PiecesDropped(fresh)) break;
    }
    // Up to 64 draws are made for each cube. Skipping flagged pieces also keeps the second cube
    // off the first.
    if (static_cast<int>(fresh.size()) == kSize * kSize && mGameTicks > 0 && WantAnnihilatorReplacement())
        for (int cube = 0; cube < 2; ++cube)
            for (int draw = 0; draw < 64; ++draw) {
                Piece* piece = fresh[mRand.Next() % fresh.size()];
                if (piece->mFlags != 0) continue;
                piece->mColor = -1;
                piece->mFlags = Piece::HYPERCUBE;
                break;
            }
    if (hypermixer) NewHyperMixer();
    BlanksFilled(specialDropped);
    for (Piece* piece : fresh) StartPieceEffect(piece);
}

bool Board::MaybeDropHypermixer(std::vector<Piece*>& fresh) {
    if (!WantHyperMixers()) return false;
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && IsHypermixerCancelledBy(piece)) return false;
    bool drop = false;
    int move[4];
    // The new pieces have no random colours yet, so the search judges what the rest of the board
    // offers. Entries 1 and 3 of a move are rows, 0 and 2 are columns.
    if (WantHypermixerBottomCheck() && FindMove(move, 0, true, true, true, nullptr, false) &&
        move[1] < mHypermixerRowLimit && move[3] < mHypermixerRowLimit) {
        drop = true;
    } else if (WantHypermixerEdgeCheck()) {
        bool left = false, right = false;
        // Moves are stepped through until both halves have one. A move between columns 3 and 4
        // counts for both at once, and a board without moves leads to a drop.
        for (int skip = 0; !(left && right); ++skip) {
            if (!FindMove(move, skip, true, true, false, nullptr, false)) break;
            for (int col : {move[0], move[2]}) (col < 4 ? left : right) = true;
        }
        drop = !(left && right);
    }
    if (!drop) return false;
    std::vector<Piece*> plain;
    for (Piece* piece : fresh)
        if (piece->mFlags == 0) plain.push_back(piece);
    if (plain.empty()) return false;
    // A game decision: drawn from the board's own generator.
    Piece* piece = plain[mRand.Next(plain.size())];
    piece->mColor = -1;
    piece->mFlags = Piece::HYPERCUBE;
    HypermixerDropped();
    return true;
}

void Board::UpdateFalling() {
    if (!CanPiecesFall()) {
        if (mFallDelay > 0) --mFallDelay;
        // Falling pieces are slowed to a crawl and not to zero, so they still count as moving.
        for (auto& row : mGrid)
            for (Piece* piece : row)
                if (piece != nullptr && piece->mFallVelocity != 0) piece->mFallVelocity = 0.01f;
        std::fill(std::begin(mColumnBump), std::end(mColumnBump), 0.0f);
        return;
    }
    int landings = 0;
    float landingX = 0;
    for (int col = 0; col < kSize; ++col) {
        float floor = 1200;
        float carried = 0;
        // Lower pieces move first, so each one is tested against the updated position of its
        // neighbour below.
        for (int row = kSize - 1; row >= 0; --row) {
            Piece* piece = mGrid[row][col];
            if (piece == nullptr) continue;
            if (piece->mFallVelocity >= 0 && (piece->mScale.mCurveType == 6 || IsPieceSwapping(piece, false, false)))
                continue;
            const float y = piece->mY + piece->mFallVelocity;
            const float rest = static_cast<float>(row * kCell);
            if (y >= rest) {
                piece->mY = rest;
                if (piece->mFallVelocity >= 2) {
                    ++landings;
                    landingX += piece->GetScreenX() + 64;
                }
                if (piece->mFallVelocity > 0) {
                    carried = 0;
                } else {
                    carried = piece->mFallVelocity;
                    if (carried != 0) piece->mMoveTick = mUpdateCount;
                }
                piece->mFallVelocity = carried;
            } else {
                floor -= 128;
                // A piece that catches up with the one below rests 128 units above it and takes
                // its speed, still held in carried. With the lower piece at 300, one reaching 175
                // is set back to 172.
                if (y >= floor) {
                    piece->mY = floor;
                } else {
                    piece->mY = y;
                    carried = piece->mFallVelocity + 0.29995f * GetGravityFactor();
                }
                piece->mFallVelocity = carried;
                if (carried != 0) piece->mMoveTick = mUpdateCount;
            }
            floor = piece->mY;
        }
    }
    // Landings within 8 ticks of the last sound stay silent. The pan comes from the average
    // landing position, running from -800 at the board's left edge to 800 at its right.
    if (landings > 0 && std::llabs(int64_t{mUpdateCount} - mLastGemHitTick) >= 8) {
        mLastGemHitTick = mUpdateCount;
        const int pan = static_cast<int>((landingX / landings - GetBoardX() - 512) / 1024 * 1600);
        boardapp::PlaySound(SOUND_GEM_HIT, pan);
    }
}

// The tick that ends the last bulge still returns true; false comes on the next call.
bool Board::UpdateBulging() {
    bool any = false;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->mBulging) continue;
            any = true;
            if (!boardapp::AdvanceCurve(piece->mScale)) {
                piece->mScale.SetConstant(1);
                piece->mBulging = false;
            }
        }
    return any;
}

} // namespace Vilo
