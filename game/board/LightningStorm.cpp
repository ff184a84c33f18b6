#include "game/board/LightningStorm.h"

#include <algorithm>
#include <cstdlib>

#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"

namespace Vilo {

LightningStorm::LightningStorm(Board* board, Piece* piece, int type) : mBoard(board), mStormType(type) {
    mPieceColor = piece->mColor;
    mPieceFlags = piece->mFlags;
    mPieceId = piece->mId;
    mMoveCreditId = piece->mMoveCreditId;
    mMatchId = piece->mMatchId;
    mCol = piece->mCol;
    mRow = piece->mRow;
    mX = static_cast<int>(piece->mX) + 64;
    mY = static_cast<int>(piece->mY) + 64;
    mPieceIds.push_back(piece->mId);
    mDist = type == 3 ? 3 : 7;
    if (piece->IsFlagSet(Piece::FLAME)) {
        mStormType = 6;
        board->AddToStat(31, 1, mMoveCreditId);
    }
    if (mStormType != 7) piece->mElectrocutePct = 0.9f;
    else if (piece->mColor == -1) piece->mHasStorm = true;
    boardapp::StartTableCurve(mLightingCurve, 265);
}

void LightningStorm::Update() {
    ++mUpdateCnt;
    mIntensity = std::max(mIntensity - 0.01f, 0.0f);
    if (mStormType == 7) UpdateLightning();
}

void LightningStorm::AddLightning(int, int, int, int) { mArcs.push_back(0); }

void LightningStorm::UpdateLightning() {
    if (mDoneCount >= 1) return;
    Board* board = mBoard;
    const bool calm = board->WantsCalmEffects();
    bool anyTrigger = false;
    std::vector<Piece*> candidates;
    std::vector<Piece*> fresh;
    std::vector<Piece*> charging;
    for (auto& row : board->mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr) continue;
            if (piece->mExplodeDelay > 0) anyTrigger = true;
            if (piece->mElectrocutePct <= 0) {
                if ((mColor == -1 || piece->mColor == mColor) && piece->GetScreenY() > -128 && !piece->IsButton())
                    candidates.push_back(piece);
                continue;
            }
            float rate = piece->IsFlagSet(Piece::HYPERCUBE) ? 0.01f : 0.015f;
            if (calm) rate = piece->IsFlagSet(Piece::HYPERCUBE) ? 0.0075f : 0.01f;
            piece->mElectrocutePct += rate;
            if (piece->mElectrocutePct > 1) {
                board->SetMoveCredit(piece, mMoveCreditId);
                piece->mDestroyerId = mPieceId;
                piece->mDestroyerFlags |= mPieceFlags;
                if (!board->TriggerSpecial(piece, board->GetPieceById(mPieceId))) {
                    piece->mExplodeDelay = 1;
                    piece->mMatchId = 1;
                }
            } else {
                charging.push_back(piece);
                if (piece->mElectrocutePct < 0.04f) fresh.push_back(piece);
            }
        }

    if (!candidates.empty()) {
        bool electrify = mArcs.empty();
        if (!electrify) {
            int p = 20 / (static_cast<int>(charging.size()) + 1) + 5;
            if (calm) p = static_cast<int>(p * 1.4);
            if (mColor == -1) p /= 2;
            electrify = p <= 0 || board->mRand.Next() % static_cast<unsigned long>(p) == 0;
        }
        if (electrify) {
            Piece* target = nullptr;
            if (!fresh.empty()) target = fresh[board->mRand.Next(fresh.size())];
            else if (!charging.empty()) target = charging[board->mRand.Next(charging.size())];
            Piece* chosen = nullptr;
            if (target != nullptr) {
                int best = 1 << 30;
                for (Piece* candidate : candidates) {
                    const int d = std::min(std::abs(candidate->mCol - target->mCol), std::abs(candidate->mRow - target->mRow));
                    if (d < best) {
                        best = d;
                        chosen = candidate;
                    }
                }
                AddLightning(static_cast<int>(chosen->mX) + 64, static_cast<int>(chosen->mY) + 64,
                             static_cast<int>(target->mX) + 64, static_cast<int>(target->mY) + 64);
                if (mLastArcSoundTick < 0 || mUpdateCnt - mLastArcSoundTick > 19) mLastArcSoundTick = mUpdateCnt;
            } else {
                chosen = candidates[board->mRand.Next(candidates.size())];
            }
            chosen->mElectrocutePct = 0.01f;
        }
    }

    for (size_t i = 0; i < mArcs.size();) {
        mArcs[i] += 0.012f;
        if (mArcs[i] > 1) mArcs.erase(mArcs.begin() + static_cast<long>(i));
        else ++i;
    }

    if (!anyTrigger && charging.empty() && candidates.empty() && mArcs.empty()) {
        for (auto& row : board->mGrid)
            for (Piece* piece : row)
                if (piece != nullptr) piece->mFallVelocity = 0;
        mDoneCount = 10;
    }
}

} // namespace Vilo
