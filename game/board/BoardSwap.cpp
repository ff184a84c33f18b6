// Swaps: legality, the timed move queue, the start of a swap, the swaps in
// flight and the questions whether a piece swaps, matches or rests.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

namespace {

constexpr int kSwapCurve = 35;
constexpr int kSwapBackCurve = 36;
constexpr int kSelectorFadeCurve = 288;
constexpr int kGlideCurve = 289;
constexpr int kMaxHoldTicks = 400;
constexpr int kScramblerAttempts = 250;
constexpr int kSwapScaleCurve = 39;
constexpr int kSwapBackScaleCurve = 40;
constexpr int kIllegalMoveDialog = 18;
constexpr int kIllegalMoveTutorial = 19;
// Swaps the player has made in this mode up to which a failed swap explains itself.
constexpr int kFirstMovesHelpSwaps = 2;

// Restarts the curve from the table and scales its step by the swap speed.
void StartSwapCurve(CurvedVal& curve, int index, float speed) {
    boardapp::StartTableCurve(curve, index);
    curve.mInIncrement *= speed;
}

bool OnGrid(int row, int col) {
    return static_cast<unsigned>(row) < Board::kSize && static_cast<unsigned>(col) < Board::kSize;
}

} // namespace

bool Board::IsPieceMatching(Piece* piece) { return piece->mScale.mCurveType == 6; }

bool Board::IsPieceStill(Piece* piece) {
    if (piece->mFallVelocity != 0 || boardapp::CurveOut(piece->mMoveCurve) != 0 || piece->mExplodeDelay != 0) return false;
    if (boardapp::IsCurveRunning(piece->mMoveCurve)) return false;
    if (piece->mY != static_cast<float>(piece->mRow * kCell)) return false;
    if (!piece->mCanMatch && !piece->IsFlagSet(Piece::DIG_TILE)) return false;
    if (piece->IsFlagSet(Piece::MYSTERY) || IsPieceMatching(piece)) return false;
    return !IsPieceSwapping(piece, false, false);
}

bool Board::IsSwapLegal(Piece* piece, int row, int col) {
    if (!mLightningStorms.empty() || piece == nullptr || !piece->mCanSwap) return false;
    Piece* target = OnGrid(row, col) ? mGrid[row][col] : nullptr;
    if (!IsPieceStill(piece) || piece->IsFlagSet(Piece::DOOM)) return false;
    if (target != nullptr && target != piece &&
        (!target->mCanSwap || !IsPieceStill(target) || target->IsFlagSet(Piece::DOOM)))
        return false;
    if (!mDeferredTutorials.empty()) return false; // a tutorial waits to be shown
    const int distance = std::abs(row - piece->mRow) + std::abs(col - piece->mCol);
    return piece->IsButton() ? distance == 0 : distance == 1;
}

bool Board::QueueSwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget) {
    if (piece == nullptr) return false;
    if (playerMove) {
        if (!IsSwapLegal(piece, row, col)) return false;
        for (const QueuedMove& move : mQueuedMoves)
            if (move.mPlayerMove && move.mPieceId == piece->mId && move.mUpdateTick == mUpdateCount) return true;
    }
    mQueuedMoves.push_back({mUpdateCount, piece->mId, row, col, forced, playerMove, destroyTarget});
    return true;
}

bool Board::TrySwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget) {
    if (piece == nullptr || !OnGrid(row, col)) return false;
    if (playerMove) {
        if (!IsSwapLegal(piece, row, col)) return false;
        mLastSwapColor = piece->mColor;
    }
    if (mReplayOffered && !mInReplay) mMovesSinceOffer = mReplayButtonPressed ? 3 : mMovesSinceOffer + 1;
    if (playerMove) {
        mHintTicks = 0;
        piece->mSelected = false;
        boardapp::StartTableCurve(piece->mSelectorAlpha, kSelectorFadeCurve);
    }
    const int moveId = mMoveCounter;
    if (piece->IsFlagSet(Piece::SCRAMBLER)) {
        mPreMoveSnapshot.Clear();
        SaveGame(mPreMoveSnapshot);
    } else if (Serialiser snapshot; SaveGame(snapshot)) {
        mPreMoveSnapshot = snapshot;
    }
    PushMoveData(piece, row, col);
    Piece* target = mGrid[row][col];
    piece->mMoveCreditId = moveId;
    if (target != nullptr) target->mMoveCreditId = moveId;

    if (piece->IsFlagSet(Piece::SCRAMBLER)) {
        ScramblerTap(piece, row, col, moveId);
        return true;
    }
    if (target != nullptr && target != piece &&
        (piece->IsFlagSet(Piece::HYPERCUBE) || target->IsFlagSet(Piece::HYPERCUBE))) {
        Piece* cube = piece;
        Piece* other = target;
        if (!piece->IsFlagSet(Piece::HYPERCUBE)) std::swap(cube, other);
        if (!other->mCanDestroy) return false;
        DoHypercube(cube, other);
        return true;
    }

    if (playerMove) boardapp::PlaySound(SOUND_START_ROTATE);
    piece->mMoveTick = mUpdateCount;
    if (target != nullptr) target->mMoveTick = mUpdateCount - 1;
    SwapData swap;
    swap.mPiece1 = piece;
    swap.mPiece2 = target == piece ? nullptr : target;
    swap.mSwapDir[0] = col - piece->mCol;
    swap.mSwapDir[1] = row - piece->mRow;
    StartSwapCurve(swap.mSwapCurve, kSwapCurve, GetSwapSpeed());
    if (gIs3D) StartSwapCurve(swap.mScaleCurve, kSwapScaleCurve, GetSwapSpeed());
    swap.mForced = forced;
    swap.mDestroyTarget = destroyTarget;
    mSwapData.push_back(swap);
    return true;
}

void Board::ScramblerTap(Piece* scrambler, int row, int col, int moveId) {
    std::vector<Piece*> candidates = CollectScrambleCandidates();
    if (mIdleTicks == 0 || candidates.size() < 10 || mScrambleTicks >= 150) {
        boardapp::PlaySound(SOUND_START_ROTATE);
        return;
    }
    PushMoveData(scrambler, row, col);
    StartScrambleGlide(candidates);
    for (int attempt = 0; attempt <= kScramblerAttempts; ++attempt) {
        auto pairs = DrawScramblePairs(candidates, moveId);
        if (HasSet(nullptr) || attempt == kScramblerAttempts) break;
        UndoScramblePairs(pairs);
    }
    if (--mScramblerUses == 0) DeletePiece(scrambler, true);
}

std::vector<Piece*> Board::CollectScrambleCandidates() {
    std::vector<Piece*> candidates;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->mCanScramble || piece->IsButton()) continue;
            // Still, counting only swap records whose pieces are not exchanged.
            if (!IsPieceStill(piece)) continue;
            candidates.push_back(piece);
        }
    return candidates;
}

void Board::StartScrambleGlide(const std::vector<Piece*>& candidates) {
    for (Piece* piece : candidates) {
        piece->mMoveToCol = piece->mCol;
        piece->mMoveToRow = piece->mRow;
        boardapp::StartTableCurve(piece->mMoveCurve, kGlideCurve);
    }
    mLastMatchIdleTicks = mIdleTicks;
    boardapp::PlaySound(SOUND_SCRAMBLE);
}

std::vector<std::pair<Piece*, Piece*>> Board::DrawScramblePairs(const std::vector<Piece*>& candidates, int moveId) {
    const PieceSet candidateSet(candidates.begin(), candidates.end());
    std::vector<std::pair<Piece*, Piece*>> pairs;
    for (Piece* a : candidates) {
        for (int draw = 0; draw < 1000; ++draw) {
            ++mDrawCount;
            Piece* b = mGrid[a->mRow][mRand.Next() & 7];
            if (b != nullptr && b != a && candidateSet.count(b) != 0) {
                pairs.emplace_back(a, b);
                break;
            }
        }
    }
    for (auto [a, b] : pairs) {
        ExchangeCells(a, b);
        a->mMoveCreditId = moveId;
    }
    return pairs;
}

void Board::UndoScramblePairs(const std::vector<std::pair<Piece*, Piece*>>& pairs) {
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) ExchangeCells(it->first, it->second);
}

// A piece swapped towards an empty cell moves there; a piece that has fallen
// into that cell meanwhile takes the moving piece's cell instead of being
// dropped from the grid.
void Board::MoveLonePiece(Piece* piece, int row, int col) {
    Piece* occupant = mGrid[row][col];
    if (occupant != nullptr && occupant != piece) {
        occupant->mRow = piece->mRow;
        occupant->mCol = piece->mCol;
        mGrid[piece->mRow][piece->mCol] = occupant;
    } else if (mGrid[piece->mRow][piece->mCol] == piece) {
        mGrid[piece->mRow][piece->mCol] = nullptr;
    }
    piece->mRow = row;
    piece->mCol = col;
    mGrid[row][col] = piece;
}

bool Board::IsCellAwaitingLonePiece(int row, int col) {
    for (const SwapData& swap : mSwapData)
        if (swap.mPiece1 != nullptr && swap.mPiece2 == nullptr && swap.mForward && !swap.mExchanged &&
            swap.mPiece1->mRow + swap.mSwapDir[1] == row && swap.mPiece1->mCol + swap.mSwapDir[0] == col)
            return true;
    return false;
}

void Board::ExchangeCells(Piece* a, Piece* b) {
    std::swap(a->mCol, b->mCol);
    std::swap(a->mRow, b->mRow);
    std::swap(a->mX, b->mX);
    std::swap(a->mY, b->mY);
    mGrid[a->mRow][a->mCol] = a;
    mGrid[b->mRow][b->mCol] = b;
}

// The first pass puts the pieces on their new cells, the second takes them back.
void Board::ExchangeForSwap(SwapData& swap, bool firstPass) {
    Piece* piece = swap.mPiece1;
    const int sign = firstPass ? 1 : -1;
    const int toCol = piece->mCol + sign * swap.mSwapDir[0];
    const int toRow = piece->mRow + sign * swap.mSwapDir[1];
    if (!OnGrid(toRow, toCol)) return;
    if (firstPass && swap.mDestroyTarget && swap.mPiece2 != nullptr) {
        PieceDestroyedInSwap(swap.mPiece2);
        Piece* doomed = swap.mPiece2;
        swap.mPiece2 = nullptr;
        mGrid[doomed->mRow][doomed->mCol] = nullptr;
        DeletePiece(doomed, false);
    }
    if (swap.mPiece2 == nullptr) {
        MoveLonePiece(piece, toRow, toCol);
    } else {
        Piece* other = swap.mPiece2;
        std::swap(piece->mCol, other->mCol);
        std::swap(piece->mRow, other->mRow);
        mGrid[piece->mRow][piece->mCol] = piece;
        mGrid[other->mRow][other->mCol] = other;
    }
    swap.mExchanged = firstPass;
    piece->mSwapTick = mUpdateCount;
    if (swap.mPiece2 != nullptr) swap.mPiece2->mSwapTick = mUpdateCount;
    mComboCountSaved = mComboCount;
}

void Board::UpdateSwapping() {
    for (size_t i = 0; i < mSwapData.size();) {
        SwapData& swap = mSwapData[i];
        if (swap.mPiece1 == nullptr) {
            mSwapData.erase(mSwapData.begin() + static_cast<long>(i));
            continue;
        }
        bool running = false;
        if (swap.mScaleCurve.mInIncrement != 0) boardapp::AdvanceCurve(swap.mScaleCurve);
        if (swap.mSwapCurve.mInIncrement != 0) running = boardapp::AdvanceCurve(swap.mSwapCurve, 1.4f);

        const int dx = swap.mSwapDir[0], dy = swap.mSwapDir[1];
        const float mx = static_cast<float>(dx * 64 + swap.mPiece1->mCol * kCell);
        const float my = static_cast<float>(dy * 64 + swap.mPiece1->mRow * kCell);
        const float out = swap.mSwapCurve.GetOutVal();
        swap.mPiece1->mX = mx - out * 64 * static_cast<float>(dx);
        swap.mPiece1->mY = my - out * 64 * static_cast<float>(dy);
        if (!swap.mDestroyTarget && swap.mPiece2 != nullptr) {
            swap.mPiece2->mX = mx + out * 64 * static_cast<float>(dx);
            swap.mPiece2->mY = my + out * 64 * static_cast<float>(dy);
        }
        if (running) {
            ++i;
            continue;
        }
        if (!swap.mForward) {
            mSwapData.erase(mSwapData.begin() + static_cast<long>(i));
            continue;
        }
        if (EvaluateSwap(i)) mSwapData.erase(mSwapData.begin() + static_cast<long>(i));
        else ++i;
    }
}

bool Board::EvaluateSwap(size_t index) {
    const bool forced = mSwapData[index].mForced || ForceSwaps();
    ExchangeForSwap(mSwapData[index], true);
    SwapData* swap = &mSwapData[index];
    const int result = FindSets(true, swap->mPiece1, swap->mPiece2);
    swap = &mSwapData[index];
    const auto bulging = [&] {
        return swap->mPiece1->mBulging || (swap->mPiece2 != nullptr && swap->mPiece2->mBulging);
    };
    bool hold = false;
    if (result == 0 && !forced) {
        FailSwap(*swap);
        return false;
    }
    if ((result == 2 && !forced) || bulging()) hold = true;
    bool matched = result != 0;
    if (hold) {
        const int before = swap->mHoldTicks++;
        if (before < kMaxHoldTicks) {
            ExchangeForSwap(*swap, false);
            if (bulging()) ++swap->mHoldTicks;
            return false;
        }
        swap->mHoldTicks = 0;
        matched = false;
    }
    if (matched) MatchMade(swap);
    else if (forced) DecrementAllDoomRaze(false);
    if (mComboCount == mComboCountSaved && swap->mPiece1->mColor == mLastSwapColor) ComboFailed();
    AddToStat(15, 1, -1, !mInReplay);
    AddToStat(20, 1, -1, !mInReplay);
    SwapSucceeded(swap);
    return true;
}

void Board::FailSwap(SwapData& swap) {
    AddToStat(15, 1, -1, !mInReplay);
    mReplayCapturePending = false;
    SwapFailed(&swap);
    Profile* profile = boardapp::CurrentProfile();
    if (profile != nullptr && !mInReplay && profile->GetLiveStats()[20] <= kFirstMovesHelpSwaps &&
        !profile->HasClearedTutorial(kIllegalMoveTutorial))
        ShowIllegalMoveDialog(swap);
    boardapp::PlaySound(SOUND_START_ROTATE);
    swap.mHoldTicks = 0;
    swap.mForward = false;
    StartSwapCurve(swap.mSwapCurve, kSwapBackCurve, GetSwapSpeed());
    if (gIs3D) StartSwapCurve(swap.mScaleCurve, kSwapBackScaleCurve, GetSwapSpeed());
    ExchangeForSwap(swap, false);
}

void Board::ShowIllegalMoveDialog(SwapData& swap) {
    if (gApp == nullptr) return;
    if (gApp->mTooltipManager != nullptr) gApp->mTooltipManager->ClearTooltipsWithAnimation();
    mFirstMovesHelpShown = true;
    Qv3Dialog* dialog = gApp->DoDialog(
        kIllegalMoveDialog, true, Localised(114, L"Illegal Move"),
        Localised(115, L"Each swap must create a row of three or more identical raze."), Localised(3671, L"CONTINUE"),
        3, 5, 5);
    if (dialog == nullptr) return;
    if (FONT_SUBHEADER != nullptr) dialog->SetMessageFont(FONT_SUBHEADER);
    if (auto* button = dynamic_cast<Qv3Button*>(dialog->mFirstButton)) button->SetType(5);
    if (GetPreferredOSLang().rfind("de", 0) == 0) dialog->EnableDialogExtraPadding();
    if (Qv3Widget* pause = PauseMenu()) pause->Transition_SlideOut();
    dialog->mOverlayPriority = 1;
    for (Piece* piece : {swap.mPiece1, swap.mPiece2})
        if (piece != nullptr) boardapp::StartTableCurve(piece->mSelectorAlpha, kSelectorFadeCurve);
    // Below the gem in the upper half of the board, above it in the lower half.
    const int height = boardapp::ScreenHeight();
    const int x = static_cast<int>(int64_t{height} * (GetBoardX() + 512) / 1200) - dialog->mWidth / 2;
    const int gemY = static_cast<int>(swap.mPiece1->CY() * static_cast<float>(height) / 1200);
    const int y = swap.mPiece1->mRow <= 3 ? gemY + height * 220 / 1200 : gemY - dialog->mHeight - height * 220 / 1200;
    dialog->mTargetX = x;
    dialog->Widget::Resize(x, y, dialog->mWidth, dialog->mHeight);
}

} // namespace Vilo
