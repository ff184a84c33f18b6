// Counter gems, bombs and mystery gems.
#include <cmath>

#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

constexpr int kBombCurve = 98;
constexpr int kBombRadiusCurve = 100;
constexpr int kBombDrawCurves[4] = {99, 101, 102, 103};
// An input position on the bomb curve, not an output value; UpdateBombExplode watches for the
// input passing it.
constexpr float kBombOpenInput = 1.65f;
// The mystery reveal: 0 to 1 over 100 game steps; the gems resolve half way.
const char* const kMysteryRevealCurve = "b+0,1,0.01,1,####         ~~###";
constexpr float kMysteryRevealThreshold = 0.5f;

} // namespace

// A move lowers the count at once and may end the game. Otherwise a gem with a number only starts
// its flip here, its count untouched, while a butterfly loses one directly.
void Board::DecrementCounterGem(Piece* piece, bool fromMove) {
    if (piece->mCounter <= 0) return;
    if (fromMove) {
        // The decrement comes first, so it happens for every kind of counter. Going from 1 to 0
        // ends the game only for a gem with the overlay, and only if it is not over yet.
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

// The doom gems are counted apart, because DecrementAllCounterRaze leaves them out along with the
// time bombs.
void Board::DecrementAllDoomRaze(bool fromMove) {
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(Piece::DOOM)) DecrementCounterGem(piece, fromMove);
}

void Board::BombExploded(Piece* piece) {
    // The first bomb wins: further ones are ignored while it is set, as are bombs after the level
    // is complete.
    if (mLevelCompleteTicks != 0 || mBombExplodePiece != nullptr) return;
    GameOver(true);
    mBombExplodePiece = piece;
    boardapp::PlaySound(SOUND_TIMEBOMBEXPLODE);
    boardapp::StartTableCurve(mBombCurve, kBombCurve);
    // The radius and the drawing's curves follow the timing curve.
    boardapp::StartTableCurve(mBombRadiusCurve, kBombRadiusCurve);
    mBombRadiusCurve.mDriver = &mBombCurve;
    for (int i = 0; i < 4; ++i) {
        boardapp::StartTableCurve(mBombDrawCurves[i], kBombDrawCurves[i]);
        mBombDrawCurves[i].mDriver = &mBombCurve;
    }
    // Gives the curve a head start of 0.1 divided by its increment; an increment of 0.01 gives 10.
    // A zero increment is replaced by 1 to avoid dividing by zero.
    boardapp::AdvanceCurve(mBombCurve, 0.1f / (mBombCurve.mInIncrement != 0 ? mBombCurve.mInIncrement : 1));
}

void Board::UpdateBombExplode() {
    Piece* bomb = mBombExplodePiece;
    if (bomb == nullptr || !boardapp::IsCurveRunning(mBombCurve)) return;
    // Kept from before the advance, so that the test below fires in the one step where the input
    // passes the opening point.
    const float before = mBombCurve.mInVal;
    const bool running = boardapp::AdvanceCurve(mBombCurve);
    bomb->Update();
    // The curve's output scales a reach of 280 board units: at 0.5, pieces whose centres lie
    // within 140 units are destroyed.
    const float radius = mBombRadiusCurve.GetOutVal() * 280;
    for (auto& row : mGrid)
        for (Piece*& piece : row) {
            if (piece == nullptr || piece == bomb) continue;
            if (std::hypot(piece->CX() - bomb->CX(), piece->CY() - bomb->CY()) > radius) continue;
            // The shards copy the piece's place and colour, so they must be made before it is
            // deleted.
            AddBombShards(piece, bomb);
            DeletePiece(piece, true);
        }
    if (before < kBombOpenInput && mBombCurve.mInVal >= kBombOpenInput) {
        bomb->mFlags = 0;
        mPostFXManager->Clear();
    }
    if (!running) GameOver(true);
}

void Board::AddBombShards(Piece* piece, Piece* bomb) {
    const float dx = piece->CX() - bomb->CX(), dy = piece->CY() - bomb->CY();
    const float length = std::hypot(dx, dy);
    // The unit vector pointing away from the bomb, or zero when both centres coincide. An offset
    // of 3 and 4 has length 5 and gives 0.6 and 0.8, so the shards fly at 9.6 and 12.8 plus a
    // random part.
    const float ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
    for (int i = 0; i < 8; ++i) {
        Effect* shard = mPostFXManager->AllocEffect(Effect::TYPE_SHARD);
        shard->mColor = GemColor(piece->mColor);
        shard->mX = piece->CX();
        shard->mY = piece->CY();
        shard->mDX = 16 * ux + 4 * GetEffectsRandFloat();
        shard->mDY = 16 * uy + 4 * GetEffectsRandFloat();
        mPostFXManager->AddEffect(shard);
    }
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

// The curve itself is the state: while it rests, a mystery gem on the grid starts it, and while it
// runs, each call advances it.
void Board::UpdateMysteryReveal() {
    if (!boardapp::IsCurveRunning(mMysteryRevealCurve)) {
        // After the game has ended no new reveal starts, but one already running is carried on.
        if (mGameOverState != 0) return;
        bool anyMystery = false;
        for (auto& row : mGrid)
            for (Piece* piece : row)
                if (piece != nullptr && piece->IsFlagSet(Piece::MYSTERY)) anyMystery = true;
        if (!anyMystery) return;
        mMysteryRevealCurve.SetCurve(kMysteryRevealCurve, nullptr);
    }
    const float before = boardapp::CurveOut(mMysteryRevealCurve);
    boardapp::AdvanceCurve(mMysteryRevealCurve);
    // Comparing the output before and after the advance makes the gems resolve once per reveal,
    // not in every step past the half.
    if (before < kMysteryRevealThreshold && boardapp::CurveOut(mMysteryRevealCurve) >= kMysteryRevealThreshold)
        ResolveMysteryGem();
}

} // namespace Vilo
