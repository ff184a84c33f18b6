// The match finder: runs of three or more, their readiness, the special gems
// they make, their points and sounds; and the speed chain of a matching swap.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/graphics/Graphics.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

constexpr int kRemovalFromSwapCurve = 279;
constexpr int kRemovalBulgeCurve = 280;
constexpr int kRemovalCurve = 281;
constexpr int kBulgeCurve = 282;
// The same value as the colour of a colourless piece, so such pieces can never form a run in
// FindSets.
constexpr int kNoColor = -1;

// Pointers to the sound ids, so the value is read at the moment of playing. The index is capped at
// 8, the last of the nine entries.
const int* const kSpeedMatchSounds[] = {&SOUND_SPEEDMATCH1, &SOUND_SPEEDMATCH2, &SOUND_SPEEDMATCH3,
                                        &SOUND_SPEEDMATCH4, &SOUND_SPEEDMATCH5, &SOUND_SPEEDMATCH6,
                                        &SOUND_SPEEDMATCH7, &SOUND_SPEEDMATCH8, &SOUND_SPEEDMATCH9};
// Seven entries; the index is capped at 6.
const int* const kComboSounds[] = {&SOUND_COMBO_1, &SOUND_COMBO_2, &SOUND_COMBO_3, &SOUND_COMBO_4,
                                   &SOUND_COMBO_5, &SOUND_COMBO_6, &SOUND_COMBO_7};

} // namespace

// The state of one FindSets call.
struct Board::MatchScan {
    // A special gem to be made from a run. The partner takes over if the chosen piece has become a
    // star by the time FinishSets gets to it.
    struct Request {
        Piece* mPiece;
        int mLength;
        Piece* mPartner;
    };
    bool mFromSwap = false;
    bool mForcedPending = false;
    // Pieces being removed, pieces whose run must wait, pieces kept as special gems, pieces of
    // sets held back by a tutorial, and crossings that are to become stars or flames.
    PieceSet mMatched, mWaiting, mKeep, mDeferred, mStarCandidates;
    std::vector<Request> mRequests;
    // Filled while runs are handled and carried out in FinishSets, so explosions do not disturb
    // the scan.
    std::vector<Piece*> mDetonations;
    std::vector<MatchSet> mSets;
    // Runs parallel to mSets: both are appended together, and index s means the same set in each.
    std::vector<bool> mSetFromSwap;
    // A set, so a move with several matches in this call has its cascade count raised once.
    std::set<int> mCreditMoves;
    int mCascadeSets = 0;
    bool mSetWaited = false;
    // Per cell, fixed for the call (the grid does not change in it): whether
    // the piece rests and whether it may show its colour unless matched; and
    // the matched and waiting marks, mirrored from the sets for the scan.
    bool mStill[kSize][kSize] = {};
    bool mEligible[kSize][kSize] = {};
    bool mMatchedCell[kSize][kSize] = {};
    bool mWaitingCell[kSize][kSize] = {};
};

// A piece that is not at rest but has nothing else against matching, such as one still falling.
// HandleSet waits for these.
bool Board::IsArriving(Piece* piece) {
    return !IsPieceStill(piece) && piece->mScale.mCurveType != 6 && !IsPieceSwapping(piece, false, true) &&
           piece->mCanMatch && piece->mExplodeDelay == 0 && boardapp::CurveOut(piece->mMoveCurve) == 0 &&
           !piece->IsFlagSet(Piece::MYSTERY);
}

namespace {
// What a piece that may show its colour and a piece at rest share: not in a
// move, not exploding, not a mystery gem, not matching, not swapping.
bool Unoccupied(Board& board, Piece* piece) {
    // The empty test comes first and saves the search through the swaps for every cell when none
    // is running.
    return piece->mScale.mCurveType != 6 && piece->mExplodeDelay == 0 && !piece->IsFlagSet(Piece::MYSTERY) &&
           boardapp::CurveOut(piece->mMoveCurve) == 0 && (board.mSwapData.empty() || !board.IsPieceSwapping(piece, false, true));
}
} // namespace

bool Board::MayShowColor(Piece* piece) { return piece->mCanMatch && Unoccupied(*this, piece); }

int Board::MatchColor(Piece* piece, bool inMatched, bool eligible) {
    if (piece == nullptr || (!inMatched && !eligible)) return kNoColor;
    // A piece changed in this tick still shows its former colour. That lets the second pass find a
    // run through a gem the first pass has already matched.
    return piece->mChangeTick == mUpdateCount ? piece->mOldColor : piece->mColor;
}

// Scans the columns, then the rows, passes runs of three or more to HandleSet and settles them in
// FinishSets. Returns 2 if a swapped piece belongs to a waiting run, otherwise 1 if a set was made
// and 0 if none was.
int Board::FindSets(bool fromSwap, Piece* piece1, Piece* piece2) {
    MatchScan scan;
    scan.mFromSwap = fromSwap;
    // While a forced swap is still moving, no run counts as ready; the runs found are put in the
    // waiting set.
    for (const SwapData& swap : mSwapData)
        if (swap.mForced && boardapp::IsCurveRunning(swap.mSwapCurve)) scan.mForcedPending = true;
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col)
            if (Piece* piece = mGrid[row][col]; piece != nullptr && Unoccupied(*this, piece)) {
                // IsPieceStill and MayShowColor, sharing their common tests.
                scan.mEligible[row][col] = piece->mCanMatch;
                scan.mStill[row][col] = piece->mFallVelocity == 0 && !boardapp::IsCurveRunning(piece->mMoveCurve) &&
                                        piece->mY == static_cast<float>(piece->mRow * kCell) &&
                                        (piece->mCanMatch || piece->IsFlagSet(Piece::DIG_TILE));
            }

    // One run buffer for every line: a line holds at most kSize cells.
    std::vector<GridCell> run;
    run.reserve(kSize + 1);
    for (int pass = 0; pass < 2; ++pass)
        for (int line = 0; line < kSize; ++line) {
            run.clear();
            int runColor = kNoColor;
            bool runReady = false;
            // The extra step at kSize has no colour, so it closes a run that reaches the edge of
            // the board.
            for (int k = 0; k <= kSize; ++k) {
                Piece* piece = nullptr;
                int color = kNoColor;
                bool ready = false;
                const GridCell cell = pass == 0 ? GridCell{k, line} : GridCell{line, k};
                if (k < kSize) {
                    piece = mGrid[cell.row][cell.col];
                    const bool matched = scan.mMatchedCell[cell.row][cell.col];
                    // A piece matched in the first pass counts as ready. One that is waiting does
                    // not, so a row crossing a waiting column waits as well.
                    ready = piece != nullptr && (scan.mStill[cell.row][cell.col] || matched) &&
                            !scan.mWaitingCell[cell.row][cell.col];
                    color = MatchColor(piece, matched, scan.mEligible[cell.row][cell.col]);
                }
                if (k < kSize && color != kNoColor && color == runColor) {
                    run.push_back(cell);
                    // One unready piece holds back the whole run.
                    if (!ready) runReady = false;
                    continue;
                }
                if (run.size() >= 3 && runColor != kNoColor)
                    HandleSet(scan, run, runColor, pass == 0, runReady && !scan.mForcedPending);
                // The cell that ended the run starts the next one. With colours 2 2 2 5, the 5
                // hands over a run of three and becomes a run of one.
                run.assign(1, cell);
                runColor = color;
                runReady = ready;
            }
        }

    FinishSets(scan);
    // Tested before the ordinary result, so a waiting swap is reported as 2 even if other sets
    // were made in the same call.
    if (fromSwap && scan.mSetWaited &&
        (scan.mWaiting.count(piece1) != 0 || (piece2 != nullptr && scan.mWaiting.count(piece2) != 0)))
        return 2;
    return scan.mSets.empty() ? 0 : 1;
}

// First decides whether the run must wait, then collects multipliers and coins, marks the pieces
// for removal and notes which special gem to make. Special gems, points and sounds follow in
// FinishSets, when both passes are known.
void Board::HandleSet(MatchScan& scan, const std::vector<GridCell>& runCells, int runColor, bool vertical, bool ready) {
    std::vector<Piece*> run;
    for (const GridCell& cell : runCells) run.push_back(mGrid[cell.row][cell.col]);

    MatchSet set;
    // The id is used up even if the run turns out to wait.
    set.mSetId = mMoveCounter++;
    bool extendable = false;
    bool setFromSwap = false;
    int credit = -1, lastCredit = -1;
    for (Piece* piece : run) {
        // Same-coloured gems still on their way into the line make the set wait.
        const int dirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        int acrossMet = 0;
        bool acrossArriving = false;
        for (const auto& dir : dirs) {
            // dir holds a row step and a column step, so no column step means along a vertical
            // run.
            const bool alongAxis = vertical ? dir[1] == 0 : dir[0] == 0;
            for (int step = 1; step <= 7; ++step) {
                const int row = piece->mRow + dir[0] * step, col = piece->mCol + dir[1] * step;
                Piece* other = GetPieceAtRowCol(row, col);
                // The first gap or other colour ends the look in this direction; only an unbroken
                // line of the same colour counts.
                if (other == nullptr || other->mColor != runColor) break;
                const bool arriving = IsArriving(other);
                if (alongAxis) {
                    // One arriving gem in line with the run is enough to wait: a run of three may
                    // become four.
                    if (arriving) extendable = true;
                } else {
                    ++acrossMet;
                    acrossArriving |= arriving;
                }
            }
        }
        // Across the run, two gems are needed to complete a crossing line of three. They may lie
        // on one side or one on each, and at least one must still be arriving.
        if (acrossArriving && acrossMet >= 2) extendable = true;
        // A piece that has already changed colour in this tick is part of the run but not listed
        // in the set.
        if (piece->mColor == runColor) {
            set.mPieces.push_back(piece);
            if (piece->mSwapTick == mUpdateCount) setFromSwap = true;
        }
        // The highest move id wins, so the set belongs to the latest move among its pieces. The
        // last credits serve only if no piece has a current one.
        credit = std::max(credit, piece->mMoveCreditId);
        lastCredit = std::max(lastCredit, piece->mLastMoveCreditId);
    }
    if (credit == -1) credit = lastCredit;
    set.mMoveCreditId = credit;

    if (!ready || extendable) {
        for (Piece* piece : run) {
            // Credit is handed to all pieces of a waiting run too, so the move is still known when
            // they match later.
            piece->mMoveCreditId = credit;
            scan.mWaiting.insert(piece);
            scan.mWaitingCell[piece->mRow][piece->mCol] = true;
        }
        scan.mSetWaited = true;
        return;
    }

    for (Piece* piece : run)
        if (piece->IsFlagSet(Piece::MULTIPLIER)) {
            // Must precede the main loop: with the flag cleared, a gem that was only a multiplier
            // counts as plain there and can host a new special gem.
            IncPointMult(piece);
            piece->ClearFlag(Piece::MULTIPLIER);
            mPreFXManager->FreePieceEffect(piece->mId);
            mPostFXManager->FreePieceEffect(piece->mId);
        }

    bool deferredSet = false;
    bool comboDone = false;
    std::vector<Piece*> plain, latest;
    int latestTick = -1;
    for (Piece* piece : run) {
        piece->mMatchId = set.mSetId;
        piece->mMoveCreditId = credit;
        if (piece->IsFlagSet(Piece::COIN)) {
            CollectCoin(piece);
            piece->ClearFlag(Piece::COIN);
        }
        // Asked piece by piece until one call accepts the colour, so a set advances the combo at
        // most once here.
        if (!comboDone) comboDone = ComboProcess(piece->mColor);
        if (piece->IsFlagSet(Piece::FLAME | Piece::BLAST)) scan.mDetonations.push_back(piece);

        if (piece->mChangeTick == mUpdateCount) {
            // Matched by both passes: the crossing of an L, T or + shape.
            const bool colored = piece->mColor >= 0 && piece->mColor <= 6;
            const int flags = piece->mFlags;
            // A crossing must be one of the colours 0 to 6. It may have no flags, or a combination
            // that includes FLAME, BUTTERFLY or TIME_GEM.
            if (!colored || (flags != 0 && !(flags & (Piece::FLAME | Piece::BUTTERFLY | Piece::TIME_GEM)))) continue;
            if (!AllowPowerups()) continue;
            if (WantsTutorial(2)) {
                DeferTutorialDialog(2, piece);
                deferredSet = true;
            } else if (!deferredSet) {
                // Cancels the removal that the first pass started; the crossing stays on the board
                // as a special gem.
                piece->mScale.SetConstant(1);
                piece->mChangeTick = mUpdateCount;
                scan.mKeep.insert(piece);
                piece->mMoveCreditId = credit;
                scan.mStarCandidates.insert(piece);
            }
            continue;
        }
        if (piece->IsFlagSet(Piece::STAR)) {
            // A star matched in both directions gets one storm. It is not marked for removal here,
            // as the storm disposes of it.
            if (FindStorm(piece->mId) == nullptr) {
                AddToStat(13, 1, credit);
                mLightningStorms.push_back(new LightningStorm(this, piece, mStormKind == 0 ? 3 : 2));
            }
            continue;
        }
        boardapp::StartTableCurve(piece->mScale, setFromSwap         ? kRemovalFromSwapCurve
                                                 : WantBulgeCascades() ? kRemovalBulgeCurve
                                                                       : kRemovalCurve);
        if (!gIs3D) piece->mRotPct = 0;
        // Applied after the curve has been started, so it speeds up the curve just chosen.
        piece->mScale.mInIncrement *= GetMatchSpeed();
        // The tick and the old colour must be set together: MatchColor uses them in the second
        // pass, and the test above recognises a crossing by the tick.
        piece->mChangeTick = mUpdateCount;
        piece->mOldColor = piece->mColor;
        scan.mMatched.insert(piece);
        scan.mMatchedCell[piece->mRow][piece->mCol] = true;
        // Pieces that still carry a flag are matched but cannot become the place for a new special
        // gem.
        if (piece->mFlags != 0) continue;
        plain.push_back(piece);
        // Collects the pieces that moved most recently. Move ticks 10, 42, 42, 10 leave the two in
        // the middle.
        if (piece->mMoveTick > latestTick) {
            latest.clear();
            latestTick = piece->mMoveTick;
        }
        if (piece->mMoveTick == latestTick) latest.push_back(piece);
    }

    const int length = static_cast<int>(run.size());
    if (!plain.empty()) {
        // The special gem appears where the player or the fall last moved a piece; of several, the
        // middle one is taken.
        Piece* place = latest[latest.size() / 2];
        for (Piece* piece : plain) {
            Piece* sideA = vertical ? GetPieceAtRowCol(piece->mRow, piece->mCol - 1)
                                    : GetPieceAtRowCol(piece->mRow - 1, piece->mCol);
            Piece* sideB = vertical ? GetPieceAtRowCol(piece->mRow, piece->mCol + 1)
                                    : GetPieceAtRowCol(piece->mRow + 1, piece->mCol);
            // A piece with its own colour on both sides across the run takes precedence over the
            // latest one. If there are several, the last in the run is used.
            if (sideA != nullptr && sideB != nullptr && sideA->mColor == piece->mColor &&
                sideB->mColor == piece->mColor)
                place = piece;
        }
        const int index = static_cast<int>(std::find(run.begin(), run.end(), place) - run.begin());
        // The partner is sought towards the longer side. In a run of 4, index 1 looks right to 2,
        // and index 3 looks back to 2.
        const int towards = index > length - 1 - index ? -1 : 1;
        const auto partnerAt = [&](int i) { return run[std::clamp(i, 0, length - 1)]; };
        Piece* partner = partnerAt(index + towards);
        // A second choice lies two cells away. Its flags are not tested here but in FinishSets.
        if (partner == nullptr || partner->mFlags != 0) partner = partnerAt(index + 2 * towards);
        if (partner == place) partner = nullptr;
        if (AllowPowerups() && length >= 4) {
            const int tutorial = length == 4                                                     ? 1
                                 : length >= 6                                                   ? 6
                                 : place->IsFlagSet(Piece::STAR) || scan.mDeferred.count(place) ? 1
                                                                                                 : 3;
            // While a tutorial is due, the gem is not made and the whole set is held back.
            if (WantsTutorial(tutorial)) {
                DeferTutorialDialog(tutorial, place);
                deferredSet = true;
            } else if (!deferredSet) {
                place->mMoveCreditId = credit;
                if (partner != nullptr) partner->mMoveCreditId = credit;
                scan.mRequests.push_back({place, length, partner});
            }
        }
        // If a power-up was placed, the piece must not shrink away with the others, so its removal
        // curve is replaced.
        if (CreateMatchPowerup(length, place, scan.mMatched)) place->mScale.SetConstant(1);
    }
    // Star crossings from the first pass are withdrawn too; requests are filtered by mDeferred in
    // FinishSets.
    if (deferredSet)
        for (Piece* piece : run) {
            scan.mDeferred.insert(piece);
            scan.mStarCandidates.erase(piece);
        }
    scan.mSets.push_back(set);
    scan.mSetFromSwap.push_back(setFromSwap);
    if (!setFromSwap) ++scan.mCascadeSets;
}

// The order matters: explosions and new stars come first, then requests, which look at the flags
// those steps leave. ProcessMatches follows, then points, sounds and the tally of removed pieces.
void Board::FinishSets(MatchScan& scan) {
    for (Piece* piece : scan.mDetonations) {
        piece->mExplodeDelay = 1;
        piece->mDestroyerId = piece->mId;
        piece->mDestroyerFlags |= piece->mFlags;
        // The piece keeps its full size until it explodes instead of shrinking.
        piece->mScale.SetConstant(1);
    }
    for (Piece* piece : scan.mStarCandidates) {
        // The old flame or blast still goes off: its flags are copied to mDestroyerFlags before
        // being cleared for the new gem.
        if (piece->IsFlagSet(Piece::FLAME | Piece::BLAST)) {
            piece->mExplodeDelay = 1;
            piece->mDestroyerId = piece->mId;
            piece->mDestroyerFlags = piece->mFlags;
            piece->mFlags = 0;
        }
        AddToStat(4, 1, piece->mMoveCreditId);
        if (AllowLaserRaze()) {
            AddToStat(18, 1, piece->mMoveCreditId);
            Laserify(piece);
        } else {
            AddToStat(17, 1, piece->mMoveCreditId);
            Flamify(piece);
        }
    }
    // Requests in piece-id order, as a replay rebuilds them.
    std::stable_sort(scan.mRequests.begin(), scan.mRequests.end(),
                     [](const MatchScan::Request& a, const MatchScan::Request& b) { return a.mPiece->mId < b.mPiece->mId; });
    for (const MatchScan::Request& request : scan.mRequests) {
        // The chosen piece had no flags when it was requested, so a star here was gained since,
        // for instance as a crossing. The partner then takes the gem, and if there is none the
        // request lapses.
        Piece* piece = request.mPiece->IsFlagSet(Piece::STAR) ? request.mPartner : request.mPiece;
        if (piece == nullptr || piece->mFlags != 0 || scan.mDeferred.count(piece) != 0) continue;
        scan.mKeep.insert(piece);
        const int credit = piece->mMoveCreditId;
        AddToStat(4, 1, credit);
        // Five give a hypercube, four a flame, and six or more a gem that is both star and flame.
        if (request.mLength == 5) {
            AddToStat(19, 1, credit);
            Hypercubeify(piece, true);
        } else if (request.mLength == 4) {
            Flamify(piece);
            AddToStat(17, 1, credit);
        } else {
            AddToStat(30, 1, credit);
            Laserify(piece);
            Flamify(piece);
        }
        piece->mChangeTick = mUpdateCount;
        // A gem turned colourless keeps its previous mOldColor, so its former colour is not lost.
        if (piece->mColor != -1) piece->mOldColor = piece->mColor;
        piece->mScale.SetConstant(1);
    }
    if (!scan.mSets.empty()) ProcessMatches(scan.mSets, scan.mMatched, scan.mFromSwap);

    double panSum = 0;
    int scored = 0;
    for (size_t s = 0; s < scan.mSets.size(); ++s) {
        MatchSet& set = scan.mSets[s];
        Piece* special = nullptr;
        bool olderStar = false, deferred = false;
        float sumX = 0, sumY = 0;
        for (Piece* piece : set.mPieces) {
            if (scan.mKeep.count(piece) != 0) special = piece;
            // A star not changed in this tick was one before the match, as opposed to one just
            // made.
            if (piece->IsFlagSet(Piece::STAR) && piece->mChangeTick != mUpdateCount) olderStar = true;
            if (scan.mDeferred.count(piece) != 0) deferred = true;
            sumX += piece->GetScreenX();
            sumY += piece->GetScreenY();
        }
        // At blazing speed, the piece of a swap's set that was swapped last explodes too.
        if (scan.mFromSwap && mBlazingSpeedPct > 0 && !set.mPieces.empty()) {
            Piece* latest = set.mPieces[0];
            for (Piece* piece : set.mPieces)
                if (piece->mSwapTick > latest->mSwapTick) latest = piece;
            latest->SetFlag(Piece::EXPLODE_MARK);
            AddToStat(16, 1, latest->mMoveCreditId);
            latest->mExplodeDelay = 1;
            latest->mDestroyerId = latest->mId;
            latest->mDestroyerFlags |= latest->mFlags;
        }
        const int n = static_cast<int>(set.mPieces.size());
        if (n == 0) continue;
        if (deferred) {
            for (Piece* piece : set.mPieces) {
                boardapp::StartTableCurve(piece->mScale, kBulgeCurve);
                // The final loop leaves bulging pieces out of the tally.
                piece->mBulging = piece->mScale.mCurveType != 0;
                if (!piece->mBulging) piece->mScale.SetConstant(1);
                piece->mExplodeDelay = 0;
                piece->mDestroyerId = piece->mId;
                piece->mDestroyerFlags |= piece->mFlags;
                // Takes back a storm that HandleSet may already have started for this piece.
                DeleteStorm(piece->mId);
                scan.mKeep.insert(piece);
            }
            // A held-back set earns no points, statistics or sound.
            continue;
        }
        if (olderStar) {
            for (Piece* piece : set.mPieces) {
                // The set stays at full size and cannot match again while the star's storm is at
                // work.
                piece->mScale.SetConstant(1);
                piece->mCanMatch = false;
            }
        } else if (special != nullptr) {
            for (Piece* piece : set.mPieces)
                if (piece != special) DoCombineAnim(piece, special);
        }
        if (scan.mSetFromSwap[s]) ++mSetsThisMove;
        MaxStat(39, mSetsThisMove);
        AddToStat(26, 1);
        int cascade = 1;
        if (set.mMoveCreditId != -1) {
            bool found = false;
            for (MoveData& move : mMoveDataVector)
                if (move.mMoveId == set.mMoveCreditId) {
                    // Stops at the largest int instead of wrapping. The first move with this id
                    // then gives the cascade, at least 1.
                    move.mStats[26] = move.mStats[26] == kMaxInt ? kMaxInt : move.mStats[26] + 1;
                    if (!found) cascade = std::max(1, move.mStats[26]);
                    found = true;
                }
        }
        const float meanX = sumX / static_cast<float>(n), meanY = sumY / static_cast<float>(n);
        // A loaded move's cascade count can be any int: the set's points stop
        // at the largest.
        const int points = static_cast<int>(
            std::min<int64_t>(50 * (int64_t{n} + cascade) + (n <= 4 ? -150 : 350 * n - 1550), kMaxInt));
        // With cascade 1, three gems give 50 * 4 - 150 = 50 points, four give 100 and five give 50
        // * 6 + 200 = 500. Each further cascade adds 50.
        AddPoints(static_cast<int>(meanX + 64), static_cast<int>(meanY + 56), points, PointColor(set.mPieces[0]->mColor),
                  set.mSetId, true, true, set.mMoveCreditId, false, 0);
        MaxStat(24, n, set.mMoveCreditId);
        panSum += meanX;
        ++scored;
        if (set.mMoveCreditId != -1) scan.mCreditMoves.insert(set.mMoveCreditId);
    }

    if (scored > 0) {
        // The mean position becomes a stereo offset: 448 units from the board's left edge give 0,
        // the edge itself gives -448 / 1024 * 1600 = -700.
        const int pan = static_cast<int>((panSum / scored - GetBoardX() - 448) / 1024 * 1600);
        // Played in addition to the sound chosen below.
        if (scan.mSets.size() > 1) boardapp::PlaySound(SOUND_DOUBLESET, pan, WantsCalmEffects() ? 0.6 : 1.0);
        if (scan.mFromSwap && mSpeedChain > 0) {
            const int sound = mSpeedBonusLevel > 0.01 ? SOUND_FLAMESPEED1 : *kSpeedMatchSounds[std::min(mSpeedChain, 8)];
            boardapp::PlaySound(sound, pan, 1.0, mSpeedBonusLevel);
        } else {
            int maxCascade = 0;
            // Read before the counts are raised at the end of this block, so a move's first match
            // sees 0 and gets the plain sound.
            for (const MoveData& move : mMoveDataVector) maxCascade = std::max(maxCascade, move.mStats[27]);
            if (scan.mCascadeSets > 0 && maxCascade > 0)
                boardapp::PlaySound(*kComboSounds[std::min(maxCascade + 1, 6)], pan);
            else
                boardapp::PlaySound(WantsCalmEffects() ? SOUND_ZEN_COMBO_2 : SOUND_COMBO_2, pan);
        }
        for (int moveId : scan.mCreditMoves) AddToStat(27, 1, moveId);
    }

    // Runs last, when mKeep is complete: a piece kept as a special gem is tallied with false.
    for (Piece* piece : scan.mMatched)
        if (!piece->mBulging) TallyPiece(piece, scan.mKeep.count(piece) == 0);
}

void Board::MatchMade(SwapData* swap) {
    const int idle = mIdleTicks;
    const int last = mLastMatchIdleTicks;
    ++mMatchCount;
    // Forced swaps, and matches without a swap, leave the counters untouched.
    if (swap != nullptr && !swap->mForced) {
        DecrementAllCounterRaze(false, false);
        if (mContinueCount > 0) ++mMatchesSinceContinue;
    }
    if (!AllowSpeedBonus()) return;
    // Measured in idle ticks between two matches: the last at 100 and this one at 130 give 30.
    const int gap = idle - last;
    ++mSpeedMatchCount;
    // Called before the two fields below are updated, so it still finds the values of the previous
    // match in them.
    AdvanceSpeedChain(gap);
    mLastMatchGap = gap;
    mLastMatchIdleTicks = idle;
}

// Colours outside 0 to 6, including the colourless -1, give white instead of reading past the
// table.
Color Board::GemColor(int color) { return color >= 0 && color <= 6 ? gGemColors[color] : Color(255, 255, 255); }

Color Board::PointColor(int color) { return color >= 0 && color <= 6 ? gPointColors[color] : Color(255, 255, 255); }

} // namespace Vilo
