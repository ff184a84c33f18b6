// Move records: one per player move, kept with the move's statistics until
// every piece the move set in motion has come to rest.
#include <algorithm>

#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"

namespace Vilo {

// mPreMoveSnapshot must be filled before this call, since its data goes into the record.
// mMoveCounter holds the id the next record gets: at 7, the record takes 7 and the counter goes to
// 8.
void Board::PushMoveData(Piece* piece, int row, int col) {
    MoveData move;
    move.mUpdateTick = mUpdateCount;
    move.mPieceId = piece->mId;
    move.mRow = row;
    move.mCol = col;
    move.mSnapshot.SetData(mPreMoveSnapshot.mData);
    move.mMoveId = mMoveCounter++;
    mMoveDataVector.push_back(move);
    mSetsThisMove = 0;
}

// The height test is an exact float comparison, so a piece rests only once mY is precisely mRow *
// kCell. Dig tiles are exempt from the mCanMatch test alone.
bool Board::IsCreditedPieceBusy(Piece* piece) {
    if (piece->mFallVelocity != 0 || boardapp::CurveOut(piece->mMoveCurve) != 0 || piece->mExplodeDelay != 0 ||
        boardapp::IsCurveRunning(piece->mMoveCurve) || piece->mY != static_cast<float>(piece->mRow * kCell) ||
        (!piece->IsFlagSet(Piece::DIG_TILE) && !piece->mCanMatch) || piece->IsFlagSet(Piece::MYSTERY) ||
        piece->mScale.mCurveType == 6)
        return true;
    for (const SwapData& swap : mSwapData)
        if (!swap.mExchanged && (swap.mPiece1 == piece || swap.mPiece2 == piece)) return true;
    return false;
}

// Resting pieces give up their credit one by one. The record goes in the pass that finds no
// credited piece busy and no column still naming the move.
void Board::UpdateMoveData() {
    if (!mLightningStorms.empty()) return;
    for (size_t i = 0; i < mMoveDataVector.size();) {
        const int moveId = mMoveDataVector[i].mMoveId;
        bool busy = std::find(std::begin(mColumnMoveId), std::end(mColumnMoveId), moveId) != std::end(mColumnMoveId);
        for (auto& row : mGrid)
            for (Piece* piece : row) {
                if (piece == nullptr || piece->mMoveCreditId != moveId) continue;
                if (IsCreditedPieceBusy(piece)) {
                    busy = true;
                } else {
                    // A settled piece stays tied to the move through this id until the record is
                    // erased.
                    piece->mLastMoveCreditId = piece->mMoveCreditId;
                    piece->mMoveCreditId = -1;
                    piece->mMoveTick = 0;
                }
            }
        if (busy) {
            ++i;
            continue;
        }
        for (auto& row : mGrid)
            for (Piece* piece : row)
                if (piece != nullptr && piece->mLastMoveCreditId == moveId) piece->mLastMoveCreditId = -1;
        // The index stays put: with moves 5 and 6, erasing 5 puts 6 at index 0, which is looked at
        // next.
        mMoveDataVector.erase(mMoveDataVector.begin() + static_cast<long>(i));
    }
}

} // namespace Vilo
