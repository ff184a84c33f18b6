// Lightning storms on the board: the sweep of star storms, the strikes, and hypercubes.
#include <algorithm>

#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

// Directions of each storm kind's sweep (column step, row step).
struct Sweep {
    // Only the first count entries of dirs are filled. The rest are zero steps, which would aim at
    // the storm's own cell.
    int count;
    int dirs[8][2];
};
constexpr Sweep kRow = {2, {{1, 0}, {-1, 0}}};
constexpr Sweep kColumn = {2, {{0, 1}, {0, -1}}};
constexpr Sweep kCross = {4, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr Sweep kStar = {8, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};

// Kinds without a table of their own share the cross. Kind 6 is among them and is widened by
// UpdateSweep; kind 5 strikes square rings and does not ask for a table.
const Sweep& SweepOf(int kind) {
    switch (kind) {
    case 0: return kRow;
    case 1: return kColumn;
    case 4: return kStar;
    default: return kCross;
    }
}

constexpr int kStepSparks = 20;
constexpr int kFlareCurveA = 167;
constexpr int kFlareCurveB = 171;

} // namespace

LightningStorm* Board::FindStorm(int pieceId) {
    for (LightningStorm* storm : mLightningStorms)
        if (storm->mPieceId == pieceId) return storm;
    return nullptr;
}

// Deletes the storm and removes its pointer together. The return must follow the erase, which
// invalidates the iterator.
void Board::DeleteStorm(int pieceId) {
    for (auto it = mLightningStorms.begin(); it != mLightningStorms.end(); ++it)
        if ((*it)->mPieceId == pieceId) {
            delete *it;
            mLightningStorms.erase(it);
            return;
        }
}

// Looks through the lists of all storms, so a piece charged by one is not taken up by another.
bool Board::IsChargedByStorm(int pieceId) {
    for (LightningStorm* storm : mLightningStorms)
        if (std::find(storm->mPieceIds.begin(), storm->mPieceIds.end(), pieceId) != storm->mPieceIds.end()) return true;
    return false;
}

void Board::StrikeTarget(LightningStorm& storm, int col, int row) {
    // As unsigned values, negative positions become very large, so one comparison per axis covers
    // both edges.
    if (static_cast<unsigned>(col) >= kSize || static_cast<unsigned>(row) >= kSize) return;
    if (col == storm.mCol && row == storm.mRow) return;
    // The cell is charged even if it is empty; UpdateSweep later reports it through
    // CelDestroyedBySpecial.
    storm.mCells.push_back({col, row, 0.01f});
    Piece* piece = mGrid[row][col];
    if (piece == nullptr || piece->mSpecialFired || IsChargedByStorm(piece->mId)) return;
    // Holds the storm open while there is still a piece to deal with.
    storm.mBusy = true;
    if (piece->mElectrocutePct <= 0) {
        // The id is kept rather than the pointer, so UpdateSweep can look the piece up again each
        // tick and cope if it is gone.
        storm.mPieceIds.push_back(piece->mId);
        piece->mElectrocutePct = 0.01f;
        // Sparks run along the bolt's step from the storm's cell to the piece.
        if (Piece* own = GetPieceById(storm.mPieceId))
            for (int i = 0; i < kStepSparks; ++i) {
                const float t = static_cast<float>(i) / kStepSparks;
                Effect* spark = mPostFXManager->AllocEffect(Effect::TYPE_SPARKLE);
                spark->mX = own->CX() + t * (piece->CX() - own->CX());
                spark->mY = own->CY() + t * (piece->CY() - own->CY());
                mPostFXManager->AddEffect(spark);
            }
    }
    // The shake follows the charge upwards, never lowers a stronger shake that is still running,
    // and stops at 1.
    piece->mShakeAmount = std::min(1.0f, std::max(piece->mElectrocutePct, piece->mShakeAmount));
}

// One tick of a sweeping storm: charge what was struck, strike the next step when the zap timer
// runs out, then fade. True tells UpdateLightning to delete the storm.
bool Board::UpdateSweep(LightningStorm& storm) {
    // From 0.01 a piece needs about 66 ticks to reach 1, or about 99 with calm effects.
    const float rate = WantsCalmEffects() ? 0.01f : 0.015f;
    // Worked out afresh each tick: pieces still charging set it below, and so does StrikeTarget.
    storm.mBusy = false;
    for (size_t i = 1; i < storm.mPieceIds.size();) {
        Piece* piece = GetPieceById(storm.mPieceIds[i]);
        // A missing or indestructible piece stays listed without setting mBusy, so it cannot keep
        // the storm from ending.
        if (piece == nullptr || !piece->mCanDestroy) {
            ++i;
            continue;
        }
        piece->mElectrocutePct += rate;
        if (piece->mElectrocutePct < 1) {
            storm.mBusy = true;
            ++i;
            continue;
        }
        // Off the list before it is set off, so IsChargedByStorm no longer reports it through this
        // storm. The index stays put because the next entry has moved into its place.
        storm.mPieceIds.erase(storm.mPieceIds.begin() + static_cast<long>(i));
        if (piece->mSpecialFired) continue;
        // The destroyed piece takes over the storm's move, match and flags, so what follows from
        // it is credited to the same move.
        SetMoveCredit(piece, storm.mMoveCreditId);
        piece->mMatchId = storm.mMatchId;
        piece->mDestroyerId = storm.mPieceId;
        piece->mDestroyerFlags |= storm.mPieceFlags;
        // A multiplier gets a longer delay. For other pieces TriggerSpecial comes first, and a
        // plain explosion follows only if it declined and the piece has not fired.
        if (piece->IsFlagSet(Piece::MULTIPLIER)) piece->mExplodeDelay = 5;
        else if (!TriggerSpecial(piece, GetPieceById(storm.mPieceId)) && !piece->mSpecialFired) piece->mExplodeDelay = 1;
    }
    for (size_t i = 0; i < storm.mCells.size();) {
        storm.mCells[i].mCharge += rate;
        if (storm.mCells[i].mCharge >= 1) {
            CelDestroyedBySpecial(storm.mCells[i].mCol, storm.mCells[i].mRow);
            storm.mCells.erase(storm.mCells.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // The code below runs once per zap, about every 10 ticks, or 15 with calm effects; charging
    // above goes on every tick.
    storm.mZapTimer -= 0.01f;
    if (storm.mZapTimer > 0) return false;
    storm.mZapTimer = WantsCalmEffects() ? 0.15f : 0.1f;
    const int step = storm.mStormStep;
    if (step <= storm.mDist) {
        if (storm.mStormType == 5) {
            // Only the border of the square is struck, as the inner rings had their turn: step 1
            // aims at 8 cells, step 2 at 16.
            const int ring = std::min(step, 7);
            for (int dr = -ring; dr <= ring; ++dr)
                for (int dc = -ring; dc <= ring; ++dc)
                    if (std::max(std::abs(dr), std::abs(dc)) == ring) StrikeTarget(storm, storm.mCol + dc, storm.mRow + dr);
        } else {
            const Sweep& sweep = SweepOf(storm.mStormType);
            const int lateral = storm.mStormType == 6 ? 1 : 0;
            for (int d = 0; d < sweep.count; ++d)
                for (int i = -lateral; i <= lateral; ++i) {
                    const int dx = sweep.dirs[d][0], dy = sweep.dirs[d][1];
                    // i shifts the strike sideways, across the direction. Going right (1, 0) at
                    // step 2 with i = 1 aims 2 columns right and 1 row down.
                    StrikeTarget(storm, storm.mCol + step * dx + i * dy, storm.mRow + i * dx + step * dy);
                }
        }
    }
    if (step == 0) {
        const bool calm = WantsCalmEffects();
        boardapp::PlaySound(SOUND_ELECTRO_EXPLODE, 0, calm ? 0.6 : 1, calm ? -1 : 0);
    }
    ++storm.mStormStep;
    // The end waits for both the distance and the last charging piece. Until then later zaps come
    // back here.
    if (storm.mStormStep < storm.mDist || storm.mBusy) return false;
    // Runs on the first fading zap only, since mFade drops below 1 right after. STAR is cleared
    // before the piece is triggered or exploded.
    if (Piece* own = GetPieceById(storm.mPieceId); own != nullptr && storm.mFade == 1) {
        own->ClearFlag(Piece::STAR);
        if (own->IsFlagSet(Piece::HYPERCUBE)) {
            TriggerSpecial(own, own);
        } else {
            CelDestroyedBySpecial(own->mCol, own->mRow);
            own->mExplodeDelay = 1;
            own->mDestroyerId = own->mId;
        }
    }
    // Starting at 1, the fade takes four zaps: 0.75, 0.5, 0.25, 0.
    storm.mFade -= 0.25f;
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr) piece->mFallVelocity = 0;
    return storm.mFade <= 0;
}

void Board::UpdateLightning() {
    // Lowered first and then raised, so the darkness gains 0.03 a tick under a storm and loses
    // 0.02 a tick without one.
    mLightningDarken = std::max(0.0f, mLightningDarken - 0.02f);
    if (!mLightningStorms.empty()) mLightningDarken = std::min(1.0f, mLightningDarken + 0.05f);
    // An index is used because finished storms are erased inside the loop; k then already points
    // at the next one.
    for (size_t k = 0; k < mLightningStorms.size();) {
        LightningStorm* storm = mLightningStorms[k];
        storm->Update();
        bool finished;
        if (storm->mStormType == 7) {
            // The countdown matters only once mDoneCount is above zero; the storm ends on the tick
            // that brings it to 0.
            finished = storm->mDoneCount > 0 && --storm->mDoneCount == 0;
            // The hypercube itself goes once its storm is over.
            if (finished)
                if (Piece* own = GetPieceById(storm->mPieceId); own != nullptr && own->mExplodeDelay == 0) {
                    own->mExplodeDelay = 1;
                    own->mDestroyerId = own->mId;
                }
        } else {
            finished = UpdateSweep(*storm);
        }
        // A lifetime of 0 means no limit. Otherwise it ends the storm even if the sweep is
        // unfinished.
        if (storm->mLifetime > 0 && --storm->mLifetime == 0) finished = true;
        if (finished) {
            delete storm;
            mLightningStorms.erase(mLightningStorms.begin() + static_cast<long>(k));
            // Gaps are refilled only after the last storm has gone, so a storm does not have its
            // line refilled by this call while others still run.
            if (mLightningStorms.empty()) FillInBlanks(true, false);
            continue;
        }
        // Storms are staggered: the storms after the k-th wait until it is 25 x (k + 1) ticks old.
        if (storm->mUpdateCnt < 25 * (static_cast<int>(k) + 1)) break;
        ++k;
    }
}

void Board::DoHypercube(Piece* piece, int color) {
    const int credit = piece->mMoveCreditId;
    if (color == -1) AddToStat(37, 1, credit);
    AddToStat(14, 1, credit);
    ComboProcess(color);
    // Keeps StrikeTarget from charging this piece in another storm.
    piece->mSpecialFired = true;
    auto* storm = new LightningStorm(this, piece, 7);
    storm->mColor = color;
    // The list owns the storm from here; UpdateLightning or DeleteStorm deletes it.
    mLightningStorms.push_back(storm);
    Effect* flare = mPostFXManager->AllocEffect(Effect::TYPE_HYPERCUBE_FLARE);
    flare->mX = piece->CX();
    flare->mY = piece->CY();
    boardapp::StartTableCurve(flare->mCurvedValA, kFlareCurveA);
    boardapp::StartTableCurve(flare->mCurvedValB, kFlareCurveB);
    mPostFXManager->AddEffect(flare);
}

void Board::DoHypercube(Piece* piece, Piece* other) {
    DoHypercube(piece, other->mColor);
    boardapp::PlaySound(SOUND_ELECTRO_PATH);
    // The call above has just appended its storm, so back() is the one for this piece. The 64
    // moves both ends of the bolt in from the pieces' corners.
    if (LightningStorm* storm = mLightningStorms.back(); storm->mPieceId == piece->mId)
        storm->AddLightning(static_cast<int>(piece->mX) + 64, static_cast<int>(piece->mY) + 64,
                            static_cast<int>(other->mX) + 64, static_cast<int>(other->mY) + 64);
}

} // namespace Vilo
