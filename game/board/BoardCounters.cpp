// Counter gems, bombs and mystery gems.
#include <cmath>

#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

constexpr int kBombCurve = 98;
constexpr int kBombRadiusCurve = 100;
constexpr float kBombOpenInput = 1.65f;

} // namespace

void Board::DecrementCounterGem(Piece* piece, bool fromMove) {
    if (piece->mCounter <= 0) return;
    if (fromMove) {
        if (--piece->mCounter == 0 && piece->IsFlagSet(Piece::COUNTER_OVERLAY) && !mGameOver) GameOver(true);
        return;
    }
    if (piece->IsFlagSet(Piece::COUNTER_OVERLAY)) {
        piece->mFlipPhase = 1;
        piece->mFlipSpeed = 0.33f;
    } else if (piece->IsFlagSet(Piece::BUTTERFLY)) {
        --piece->mCounter;
    }
}

void Board::DecrementAllCounterRaze(bool fromMove, bool skip) {
    if (skip) return;
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && !piece->IsFlagSet(Piece::DOOM | Piece::TIME_BOMB)) DecrementCounterGem(piece, fromMove);
}

void Board::DecrementAllDoomRaze(bool fromMove) {
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(Piece::DOOM)) DecrementCounterGem(piece, fromMove);
}

void Board::BombExploded(Piece* piece) {
    if (mLevelCompleteTicks != 0 || mBombExplodePiece != nullptr) return;
    GameOver(true);
    mBombExplodePiece = piece;
    boardapp::PlaySound(SOUND_TIMEBOMBEXPLODE);
    boardapp::StartTableCurve(mBombCurve, kBombCurve);
    boardapp::StartTableCurve(mBombRadiusCurve, kBombRadiusCurve);
    boardapp::AdvanceCurve(mBombCurve, 0.1f / (mBombCurve.mInIncrement != 0 ? mBombCurve.mInIncrement : 1));
}

void Board::UpdateBombExplode() {
    Piece* bomb = mBombExplodePiece;
    if (bomb == nullptr || !boardapp::IsCurveRunning(mBombCurve)) return;
    const float before = mBombCurve.mInVal;
    const bool running = boardapp::AdvanceCurve(mBombCurve);
    boardapp::AdvanceCurve(mBombRadiusCurve);
    bomb->Update();
    const float radius = mBombRadiusCurve.GetOutVal() * 280;
    for (auto& row : mGrid)
        for (Piece*& piece : row) {
            if (piece == nullptr || piece == bomb) continue;
            if (std::hypot(piece->CX() - bomb->CX(), piece->CY() - bomb->CY()) > radius) continue;
            DeletePiece(piece, true);
        }
    if (before < kBombOpenInput && mBombCurve.mInVal >= kBombOpenInput) {
        bomb->mFlags = 0;
        mPostFXManager->Clear();
    }
    if (!running) GameOver(true);
}

void Board::ResolveMysteryGem() {
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->IsFlagSet(Piece::MYSTERY)) continue;
            piece->ClearFlag(Piece::MYSTERY);
            switch (mRand.Next() % 3) {
            case 0: Flamify(piece); break;
            case 1: Hypercubeify(piece, true); break;
            default: Laserify(piece); break;
            }
            break;
        }
}

} // namespace Vilo
