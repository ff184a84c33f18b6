// Scoring and statistics: points in chunks with level progress, the 41 game
// statistics kept for the game, the profile and each move, and the tally.
#include <algorithm>
#include <cmath>

#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/Points.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"
#include "game/player/Profile.h"

namespace Vilo {

namespace {

// An award of 1,000,025 points is booked as one chunk of 25 and then as chunks of 10, so at most
// 100,000 small chunks follow the big one.
constexpr int64_t kBulkThreshold = 1000000;
// The smoking fragments of a cleared counter gem: their number, their
// largest starting speed and their fall, in board units per step.
constexpr int kCounterFragments = 20;
constexpr float kFragmentSpeed = 12;
constexpr float kFragmentGravity = 0.5f;

// The live counters of the current player, or null when no profile is loaded, so the result must
// be tested before use.
int* ProfileStats() {
    Profile* profile = boardapp::CurrentProfile();
    return profile != nullptr ? profile->GetLiveStats() : nullptr;
}

} // namespace

// Books the amount for the game, the profile and the credited move. The unsigned comparison turns
// away negative indices along with those that are too large.
void Board::AddToStat(int index, int amount, int moveId, bool toProfile) {
    if (static_cast<unsigned>(index) >= kNumStats) return;
    mGameStats[index] = Saturate(int64_t{mGameStats[index]} + amount);
    // A replay shows moves that were already counted, so it leaves the player's lifetime counters
    // alone.
    if (toProfile && !mInReplay)
        if (int* stats = ProfileStats()) {
            // Summed in 64 bits so it cannot wrap: a counter at kMaxInt - 1 that gains 5 stops at
            // kMaxInt.
            const int64_t sum = int64_t{stats[index]} + amount;
            stats[index] = sum < 0 || sum > kMaxInt ? kMaxInt : static_cast<int>(sum);
        }
    // A credit of -1 belongs to no move; an id that is no longer in the list changes nothing here.
    if (moveId != -1)
        for (MoveData& move : mMoveDataVector)
            if (move.mMoveId == moveId) move.mStats[index] = Saturate(int64_t{move.mStats[index]} + amount);
}

void Board::MaxStat(int index, int value, int moveId) {
    if (static_cast<unsigned>(index) >= kNumStats) return;
    mGameStats[index] = std::max(mGameStats[index], value);
    // A replay plays only the captured moves, so its cascades can differ
    // from the game's: its maxima are not the player's.
    if (!mInReplay)
        if (int* stats = ProfileStats()) stats[index] = std::max(stats[index], value);
    if (moveId != -1)
        for (MoveData& move : mMoveDataVector)
            if (move.mMoveId == moveId) move.mStats[index] = std::max(move.mStats[index], value);
}

// The fallback covers both a bad index and a move that is not in the list, so callers need no
// check of their own.
int Board::GetMoveStat(int moveId, int index, int fallback) {
    if (static_cast<unsigned>(index) >= kNumStats) return fallback;
    for (const MoveData& move : mMoveDataVector)
        if (move.mMoveId == moveId) return move.mStats[index];
    return fallback;
}

// Adds up four counters of one move and keeps the best sum of the game in statistic 38: counts of
// 2, 1, 0 and 0 offer 3.
void Board::UpdateSpecialRazeStats(int moveId) {
    const int64_t sum = int64_t{GetMoveStat(moveId, 12, 0)} + GetMoveStat(moveId, 13, 0) +
                        GetMoveStat(moveId, 14, 0) + GetMoveStat(moveId, 31, 0);
    MaxStat(38, Saturate(sum));
}

// Runs once per piece, guarded by mTallied. With count false the coin and counter effects still
// happen, but no statistic or multiplier changes.
void Board::TallyPiece(Piece* piece, bool count) {
    if (piece == nullptr || piece->mTallied) return;
    piece->mTallied = true;
    PieceTallied(piece);
    if (!count) return;
    if (!piece->IsFlagSet(Piece::DIG_TILE)) {
        const int credit = piece->mMoveCreditId;
        AddToStat(4, 1, credit);
        // Colours 0 to 6 use statistics 5 to 11; a colourless piece (-1) counts only in the total,
        // statistic 4.
        if (piece->mColor >= 0 && piece->mColor <= 6) AddToStat(5 + piece->mColor, 1, credit);
        if (credit != -1) {
            // These maxima read the move's own counters, so they must come after the AddToStat
            // calls above, or this gem would be left out.
            MaxStat(25, GetMoveStat(credit, 1, 0));
            MaxStat(33, GetMoveStat(credit, 4, 0));
            UpdateSpecialRazeStats(credit);
        }
    }
    if (piece->IsFlagSet(Piece::MULTIPLIER)) IncPointMult(piece);
}

void Board::PieceTallied(Piece* piece) {
    if (piece->IsFlagSet(Piece::COIN)) {
        piece->mAlpha.SetConstant(0);
        CollectCoin(piece);
    }
    if (piece->IsFlagSet(Piece::COUNTER_OVERLAY) && mBombExplodePiece == nullptr) {
        boardapp::PlaySound(SOUND_GEM_COUNTDOWN_DESTROYED);
        const Color color = GemColor(piece->mColor);
        mPostFXManager->AddSteamExplosion(piece->CX(), piece->CY(), color);
        BumpColumn(piece, 2);
        // Smoking fragments fly off from the gem's centre (presentation
        // only: their spread draws from the shared generator, never mRand).
        for (int i = 0; i < kCounterFragments; ++i) {
            Effect* fragment = mPostFXManager->AllocEffect(Effect::TYPE_SMOKING_FRAGMENT);
            fragment->mX = piece->CX();
            fragment->mY = piece->CY();
            fragment->mColor = color;
            fragment->mDX = GetEffectsRandFloat() * kFragmentSpeed;
            // Shifted by -6, which is upward as y grows downward, so the spread leans up before
            // gravity pulls the fragments back.
            fragment->mDY = GetEffectsRandFloat() * kFragmentSpeed - kFragmentSpeed / 2;
            fragment->mGravity = kFragmentGravity;
            mPostFXManager->AddEffect(fragment);
        }
    }
}

// The breakdown entry takes the real change of mPoints, so it includes the multipliers and leaves
// out whatever was cut off at kMaxInt. Kinds outside 0 to 4 are not recorded.
Points* Board::AddPoints(int x, int y, int points, Color color, int matchId, bool levelProgress, bool useMultiplier,
                         int moveCreditId, bool force, int breakdown) {
    const int before = mPoints;
    Points* popup =
        DoAddPoints(x, y, points, color, matchId, levelProgress, useMultiplier, moveCreditId, force, breakdown);
    if (!mPointBreakdown.empty() && breakdown >= 0 && breakdown < 5) {
        int& entry = mPointBreakdown.back()[static_cast<size_t>(breakdown)];
        entry = Saturate(int64_t{entry} + mPoints - before);
    }
    return popup;
}

Points* Board::DoAddPoints(int x, int y, int points, Color color, int matchId, bool levelProgress, bool useMultiplier,
                           int moveCreditId, bool force, int) {
    // A forced award of zero skips the loop, scoring nothing, but still gets its popup.
    if (points < 1 && !force) return nullptr;
    int64_t total = (useMultiplier ? int64_t{mPointMultiplier} : 1) * points;
    const double modeMultiplier = GetModePointMultiplier();
    const double speed = GetGameSpeed();
    while (total > 0 && mPoints < kMaxInt) {
        // A huge award goes in as one closed-form chunk down to the last
        // million, so the step never loops through hundreds of millions of chunks.
        const int64_t chunk = total > kBulkThreshold ? total - kBulkThreshold : std::min<int64_t>(total, 10);
        if (levelProgress) {
            // The move's points are read before this chunk is added, so each chunk continues along
            // a flattening curve. With a mode multiplier of 1, the first 10 points of a move give
            // 18 level points and the next 10 give 14. If no move matches the credit, every chunk
            // counts as a first one.
            const int moved = GetMoveStat(moveCreditId, 1, 0);
            const double before = std::floor(moved / modeMultiplier);
            const double gain =
                std::floor(3 * (std::pow(static_cast<double>(chunk) + before, 0.8) - std::pow(before, 0.8)));
            mLevelPointsTotal = Saturate(mLevelPointsTotal + static_cast<int64_t>(gain));
        }
        const int scaled = Saturate(static_cast<int64_t>(std::floor(modeMultiplier * static_cast<double>(chunk))));
        AddToStat(1, scaled, moveCreditId);
        mPoints = Saturate(int64_t{mPoints} + scaled);
        // Rank points follow the game speed and the plain chunk, not the mode multiplier.
        mRankPoints = Saturate(int64_t{mRankPoints} + static_cast<int64_t>(static_cast<double>(chunk) * speed));
        total -= chunk;
    }
    return mPointsManager->Add(x, y, points, color, matchId, useMultiplier, moveCreditId, force);
}

void Board::UpdatePoints() {
    if (mUpdateCount % 4 != 0) return;
    const int64_t difference = int64_t{mPoints} - mDispPoints;
    if (difference != 0) {
        // Closes a fifth of the gap plus one every fourth update: a gap of 100 shrinks by 21, then
        // 79 by 16. The extra one lets the last few points arrive.
        const int64_t step = static_cast<int64_t>(0.2 * static_cast<double>(difference)) + (difference > 0 ? 1 : -1);
        mDispPoints = Saturate(mDispPoints + (std::llabs(step) > std::llabs(difference) ? difference : step));
    }
    if (mCoinDisplay < mCoinDisplayTarget) {
        mCoinDisplay += (mCoinDisplayTarget - mCoinDisplay) / 2 + 1;
        if (mCoinDisplay >= mCoinDisplayTarget) {
            mCoinDisplay = mCoinDisplayTarget;
            mCoinFlag = false;
        }
    }
}

void Board::CollectCoin(Piece* piece) {
    boardapp::PlaySound(SOUND_DIAMOND_MINE_TREASUREFIND);
    // A coin on a piece whose special already fired still counts as found but scores nothing. The
    // points carry no move credit.
    if (!piece->mSpecialFired)
        AddPoints(static_cast<int>(piece->CX()), static_cast<int>(piece->CY()), 250, GemColor(piece->mColor),
                  piece->mMatchId, true, true, -1, false, 1);
    ++mCoinsFound;
    mCoinFlag = true;
    mCoinJustCollected = true;
}

void Board::UpdateCoinGlow() {
    // The glow needs about 143 calls to climb from 0 to 4. Once time is up it holds its level
    // while the multiplier is not zero.
    if (mCoinJustCollected) mCoinGlow = std::min(4.0, mCoinGlow + 0.028);
    else if (!(mTimeUp && mPointMultiplier != 0)) mCoinGlow = std::max(0.0, mCoinGlow - 0.028);
}

void Board::ResetCoinCollection() {
    if (mCoinJustCollected && mGameOverState == 0 && !mInReplay && IsBoardStill()) mCoinJustCollected = false;
}

// Moves one found coin to the balance by raising only the target; UpdatePoints then counts the
// display up to it.
void Board::DepositCoin() {
    mCoinDisplayTarget += 100;
    if (mCoinAnimCount >= 1) mCoinAnimCount = 4;
    --mCoinsFound;
}

void Board::CoinBalanceChanged() { mCoinDisplay = mCoinDisplayTarget = 0; }

} // namespace Vilo
