// Touches and keys become selections and queued swaps. Nothing here changes
// the grid: every move goes through QueueSwap and runs at its game step.
#include <algorithm>
#include <cstdlib>

#include "framework/app/WidgetManager.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

constexpr int kSelectorFadeCurve = 288;

// Key codes of the keyboard driver.
constexpr KeyCode kKeyEscape = 27;
// These constants are compared with the key code that KeyDown receives, and the letter keys are
// compared there as capitals ('A', 'D', 'W', 'S').
constexpr KeyCode kKeySpace = 32;
constexpr KeyCode kKeyLeft = 37;
constexpr KeyCode kKeyUp = 38;
constexpr KeyCode kKeyRight = 39;
constexpr KeyCode kKeyDown = 40;

// Pixels to board units; 0 while the screen has no height.
int ToUnits(int pixels) {
    // The height is read on every call, so a resized screen takes effect at once. Widening to 64
    // bits before the multiplication keeps the product from overflowing an int. At a height of
    // 600, pixel 300 becomes 300 * 1200 / 600 = 600 units.
    const int height = boardapp::ScreenHeight();
    return height > 0 ? static_cast<int>(int64_t{pixels} * 1200 / height) : 0;
}

// The selection is stored on the piece itself and found again by GetSelectedPiece. Callers
// deselect the old piece first, or two pieces would be marked and the scan would return the first
// one.
void Select(Piece* piece) {
    piece->mSelected = true;
    piece->mSelectorAlpha.SetConstant(1);
}

// Null is accepted, so the result of GetSelectedPiece can be passed straight in.
void Deselect(Piece* piece) {
    if (piece == nullptr) return;
    piece->mSelected = false;
    piece->mSelectorAlpha.SetConstant(0);
}

// The piece stops being selected at once and only its selector lingers for the curve. Unlike
// Deselect, this needs a piece that is not null.
void DeselectWithFade(Piece* piece) {
    piece->mSelected = false;
    boardapp::StartTableCurve(piece->mSelectorAlpha, kSelectorFadeCurve);
}

// The counters of one piece added to a run's evaluation.
void CountPiece(const Piece* piece, Board::MoveAssistEval& eval) {
    // A piece adds to one counter at most, tested in this order: one that is both FLAME and STAR
    // counts as a flame.
    if (piece->IsFlagSet(Piece::FLAME)) ++eval.mFlames;
    else if (piece->IsFlagSet(Piece::STAR)) ++eval.mStars;
    else if (piece->IsFlagSet(Piece::MULTIPLIER)) ++eval.mMultipliers;
}

} // namespace

// True when the screen is wider than 3:2. 1920 x 1080 passes (3840 > 3240), while exactly 3:2 such
// as 1200 x 800 does not (2400 > 2400 is false).
bool Board::IsTallScreen() { return gApp != nullptr && gApp->mHeight > 0 && gApp->mWidth * 2 > gApp->mHeight * 3; }

// Scans the grid row by row, so a marked piece that is no longer in mGrid is not found. Null means
// that nothing is selected.
Piece* Board::GetSelectedPiece() {
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && piece->mSelected) return piece;
    return nullptr;
}

// The piece's edges are converted to pixels and compared with the point. Right and bottom are
// excluded and are scaled from the summed position, so two adjoining pieces share one edge and
// never both claim a pixel.
bool Board::PointInPiece(Piece* piece, int x, int y) {
    const int64_t h = boardapp::ScreenHeight();
    const int64_t sx = static_cast<int64_t>(piece->GetScreenX());
    const int64_t sy = static_cast<int64_t>(piece->GetScreenY());
    const int64_t left = h * sx / 1200, top = h * sy / 1200;
    const int64_t right = h * (sx + kCell) / 1200, bottom = h * (sy + kCell) / 1200;
    return left <= x && x < right && top <= y && y < bottom;
}

// Probes the point itself and then eight points shifted by the margin, in pixels, along the axes
// and diagonals. One hit is enough.
bool Board::PointInPiece(Piece* piece, int x, int y, int margin) {
    if (PointInPiece(piece, x, y)) return true;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if ((i != 0 || j != 0) && PointInPiece(piece, x + i * margin, y + j * margin)) return true;
    return false;
}

void Board::MouseDown(int x, int y, int buttonNum, int) {
    // Nothing may be recorded before this test: a touch during a replay or pause must not leave
    // mTouchDown set for MouseDrag.
    if (mInReplay || mPaused || !CanPlay()) return;
    // A touch on an open tooltip closes it and goes no further.
    if (gApp != nullptr && gApp->TouchedToolTip(x + mX, y + mY)) return;
    // A touch takes over from the keyboard cursor. With -1 here the next arrow key starts again
    // near the middle, and KeyChar may use the space bar for pausing.
    mCursorCol = mCursorRow = -1;
    mTouchDown = true;
    // The origin of the drag, which MouseDrag measures from. MoveAssistedPiece reads these fields
    // too, so they must be stored before it is called.
    mTouchDownX = x;
    mTouchDownY = y;
    const int bx = ToUnits(x), by = ToUnits(y);
    int col = GetColAt(bx - GetBoardX());
    int row = GetRowAt(by - GetBoardY());
    Piece* selected = GetSelectedPiece();
    if (buttonNum != 0) {
        Deselect(selected);
        return;
    }
    Piece* piece = GetPieceAtScreenXY(bx, by);
    // The second try is shifted by 64 screen pixels, not board units, before the conversion.
    if (piece == nullptr && IsTallScreen()) piece = GetPieceAtScreenXY(bx, ToUnits(y + 64));
    // Touching the selected piece changes nothing yet; MouseUp decides whether to drop it. The
    // test also ends a touch that found no piece while nothing is selected, so from here on a null
    // piece implies a selection.
    if (piece == selected) return;

    bool blocked = false;
    bool emptyCell = false;
    if (piece != nullptr) {
        col = piece->mCol;
        row = piece->mRow;
        if (Piece* assisted = MoveAssistedPiece(piece, x, y, selected)) {
            piece = assisted;
            col = piece->mCol;
            row = piece->mRow;
        }
        // The test runs on the piece the assist chose, not on the one first touched.
        blocked = !piece->mCanSwap;
    } else if (col >= 0 && row >= 0) {
        // The point hit no piece, but the cell under it may still own one that is drawn elsewhere.
        // Such a cell is blocked; a cell without a piece can be a swap target.
        blocked = mGrid[row][col] != nullptr;
        emptyCell = !blocked;
    } else {
        emptyCell = true;
    }
    if (blocked || (piece != nullptr && piece == selected)) {
        Deselect(selected);
        return;
    }
    if (selected == nullptr) {
        if (emptyCell) return;
        if (piece->IsButton()) {
            // A button is never selected. It is queued as a swap with its own cell, so one touch
            // sets it off.
            QueueSwap(piece, piece->mRow, piece->mCol, false, true, false);
        } else {
            Select(piece);
            boardapp::PlaySound(SOUND_SELECT);
        }
        return;
    }
    // While a storm runs, a second touch neither swaps nor moves the selection. A first piece can
    // still be selected, as that branch has returned above.
    if (!mLightningStorms.empty()) return;
    // A refused swap, for example with a piece too far away, turns the touch into a new selection.
    // After an accepted one the selection is left as it is here.
    if (QueueSwap(selected, row, col, false, true, false)) return;
    Deselect(selected);
    if (!emptyCell) Select(piece);
}

void Board::MouseDrag(int x, int y) {
    Qv3Widget::MouseDrag(x, y);
    Piece* selected = GetSelectedPiece();
    if (!CanPlay() || !mTouchDown || selected == nullptr) return;
    const int dx = x - mTouchDownX, dy = y - mTouchDownY;
    // One thirtieth of the screen height, 36 pixels at 1080. Shorter movements on both axes are
    // taken for a tap.
    const int threshold = boardapp::ScreenHeight() / 30;
    if (std::abs(dx) < threshold && std::abs(dy) < threshold) return;
    int row = selected->mRow, col = selected->mCol;
    // The longer axis decides and a tie counts as vertical. The limits 6 and 1 keep the target
    // within cells 0 to 7; a drag off the board asks for no swap.
    if (std::abs(dx) > std::abs(dy)) {
        if (dx > 0 && col <= 6) ++col;
        else if (dx < 0 && col >= 1) --col;
        else return;
    } else {
        if (dy > 0 && row <= 6) ++row;
        else if (dy < 0 && row >= 1) --row;
        else return;
    }
    QueueSwap(selected, row, col, false, true, false);
}

// A second tap on a selected piece drops it. The first release stores the piece's id; on the
// second tap MouseDown returns early, and this release finds the same id and deselects, unless the
// piece is swapping.
void Board::MouseUp(int, int) {
    mTouchDown = false;
    Piece* selected = GetSelectedPiece();
    if (selected != nullptr && selected->mId == mLastReleasedPieceId && !IsPieceSwapping(selected, false, false)) {
        Deselect(selected);
        mLastReleasedPieceId = -1;
    } else {
        mLastReleasedPieceId = selected != nullptr ? selected->mId : -1;
    }
}

// Returns a better neighbour for an imprecise touch, or null to keep the touched piece. The
// touched piece stays if one of its four swaps gives a value of 3 or more, or if it is a
// hypercube.
Piece* Board::MoveAssistedPiece(Piece* piece, const int&, const int&, Piece* selected) {
    if (piece == nullptr) return nullptr;
    static constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int flames = 0, multipliers = 0, stars = 0;
    int best = -1;
    for (const auto& d : kDirs) best = std::max(best, std::max(-1, EvalGemSwap(piece, d[0], d[1], flames, multipliers, stars)));
    if (best >= 3 || piece->IsFlagSet(Piece::HYPERCUBE)) return nullptr;
    const int margin = boardapp::ScreenHeight() * mMoveAssistMargin / 1200;
    Piece* chosen = nullptr;
    int bestScore = 0;
    for (int row = piece->mRow - 1; row <= piece->mRow + 1; ++row)
        for (int col = piece->mCol - 1; col <= piece->mCol + 1; ++col) {
            if ((row == piece->mRow && col == piece->mCol) || row < 0 || row >= kSize || col < 0 || col >= kSize)
                continue;
            Piece* candidate = mGrid[row][col];
            if (candidate == nullptr || candidate == selected ||
                !PointInPiece(candidate, mTouchDownX, mTouchDownY, margin))
                continue;
            // The first hypercube within the margin wins at once, whatever the other neighbours
            // would score.
            if (candidate->IsFlagSet(Piece::HYPERCUBE)) return candidate;
            // EvalGemSwap adds to the counters in its hypercube case and leaves them alone when
            // there is no match, so they must start from zero for every candidate.
            flames = multipliers = stars = 0;
            int value = 0;
            for (const auto& d : kDirs)
                value = std::max(value, EvalGemSwap(candidate, d[0], d[1], flames, multipliers, stars));
            if (value <= 2) continue;
            // Special gems outweigh length: a run of 3 with a flame scores 3 + 6 = 9, with a star
            // 3 + 13 = 16, against 4 for a plain run of 4.
            const int score = value + 6 * flames + 20 * multipliers + 13 * stars;
            // Equal scores keep the candidate met first, going row by row from the upper left.
            if (score > bestScore) {
                bestScore = score;
                chosen = candidate;
            }
        }
    return chosen;
}

// Tries the swap on the grid and returns the best row run plus the best column run, each counted
// from 3 up. A row of 3 and a column of 4 give 7; no match gives 0.
int Board::EvalGemSwap(const Piece* piece, int dx, int dy, int& flames, int& multipliers, int& stars) {
    const int col = piece->mCol + dx, row = piece->mRow + dy;
    if (col < 0 || col >= kSize || row < 0 || row >= kSize || piece->mCol < 0 || piece->mCol >= kSize ||
        piece->mRow < 0 || piece->mRow >= kSize)
        return 0;
    Piece* neighbour = mGrid[row][col];
    if (neighbour == nullptr) return 0;
    if (neighbour->IsFlagSet(Piece::HYPERCUBE)) {
        // Swapping with a hypercube is valued at the number of pieces on the board. The counters
        // are added to here, while the run cases below overwrite them.
        int count = 0;
        for (auto& line : mGrid)
            for (Piece* other : line) {
                if (other == nullptr) continue;
                ++count;
                flames += other->IsFlagSet(Piece::FLAME);
                multipliers += other->IsFlagSet(Piece::MULTIPLIER);
                stars += other->IsFlagSet(Piece::STAR);
            }
        return count;
    }
    if (neighbour->mColor < 0 || neighbour->mColor > 7) return 0;
    // Only the grid entries trade places; mCol and mRow of the pieces stay. The run search reads
    // mGrid alone, and the second swap must be reached on every path or the board would stay
    // changed.
    std::swap(mGrid[piece->mRow][piece->mCol], mGrid[row][col]);
    MoveAssistEval rowA, rowB, colA, colB;
    const int ra = GetLargestSetAtRow(piece->mRow, &rowA), rb = GetLargestSetAtRow(row, &rowB);
    const int ca = GetLargestSetAtCol(piece->mCol, &colA), cb = GetLargestSetAtCol(col, &colB);
    std::swap(mGrid[piece->mRow][piece->mCol], mGrid[row][col]);
    int value = 0;
    auto take = [&](const MoveAssistEval& eval) {
        flames = eval.mFlames;
        multipliers = eval.mMultipliers;
        stars = eval.mStars;
    };
    if (std::max(ra, rb) >= 3) {
        value = std::max(ra, rb);
        take(ra > rb ? rowA : rowB);
    }
    // Evaluated after the row, so when both have a run the column's counters replace the row's.
    if (std::max(ca, cb) >= 3) {
        value += std::max(ca, cb);
        take(ca > cb ? colA : colB);
    }
    return value;
}

namespace {

// The longest run along a line of eight cells, by the move assist's rules:
// an empty cell breaks the colour but not the count, and colourless pieces
// continue a run of colour -1.
template <class CellAt>
int LargestSet(CellAt cellAt, Board::MoveAssistEval* eval) {
    // best stays -1 until two neighbours match, so a line without a pair returns -1. Colours 3 3 3
    // 1 1 return 3.
    int color = -1, run = 0, best = -1;
    Board::MoveAssistEval counting;
    for (int i = 0; i < Board::kSize; ++i) {
        const Piece* piece = cellAt(i);
        if (piece == nullptr) {
            color = -1;
            if (i == 0) run = 0;
            continue;
        }
        if (i > 0 && piece->mColor <= 7 && piece->mColor == color) {
            ++run;
            best = std::max(best, run);
        } else {
            color = piece->mColor;
            run = 1;
            counting = Board::MoveAssistEval();
            if (i == 0 && piece->mColor == -1) best = 1;
        }
        CountPiece(piece, counting);
        // The counters are copied while the run is at least as long as the best one, so of two
        // equal runs the later one supplies them.
        if (eval != nullptr && run >= best) *eval = counting;
    }
    return best;
}

} // namespace

int Board::GetLargestSetAtRow(int row, MoveAssistEval* eval) {
    if (row < 0 || row >= kSize) return -1;
    return LargestSet([&](int col) { return mGrid[row][col]; }, eval);
}

int Board::GetLargestSetAtCol(int col, MoveAssistEval* eval) {
    if (col < 0 || col >= kSize) return -1;
    return LargestSet([&](int row) { return mGrid[row][col]; }, eval);
}

void Board::KeyDown(KeyCode key) {
    if (mInReplay) return;
    int dx = 0, dy = 0;
    bool cursorKey = false, pickKey = false;
    switch (key) {
    case kKeyEscape:
        // Handled before the CanPlay test, so escape also works while the board accepts no moves.
        if (!mExiting) ButtonDepress(1);
        return;
    case kKeySpace:
        // With a piece selected, space drops it and does nothing else, even when CanPlay would
        // refuse a move.
        if (Piece* selected = GetSelectedPiece()) {
            Deselect(selected);
            return;
        }
        pickKey = true;
        break;
    case kKeyLeft: dx = -1, cursorKey = true; break;
    case kKeyUp: dy = -1, cursorKey = true; break;
    case kKeyRight: dx = 1, cursorKey = true; break;
    case kKeyDown: dy = 1, cursorKey = true; break;
    // The letters act on the piece under the cursor or the mouse and leave the cursor where it is.
    // The arrows move the cursor and also swap a piece that is already selected.
    case 'A': dx = -1, pickKey = true; break;
    case 'D': dx = 1, pickKey = true; break;
    case 'W': dy = -1, pickKey = true; break;
    case 'S': dy = 1, pickKey = true; break;
    default: return;
    }
    if (mTimeUp || !CanPlay()) return;
    const bool hasDirection = dx != 0 || dy != 0;
    const bool hasCursor = mCursorCol >= 0 && mCursorRow >= 0;
    Piece* button = nullptr;
    if (pickKey && GetSelectedPiece() == nullptr) {
        Piece* found = nullptr;
        if (hasCursor) {
            // The point lies 64 units inside the cursor's cell. Without a cursor the last mouse
            // position is used.
            found = GetPieceAtScreenXY(GetBoardX() + mCursorCol * kCell + 64, GetBoardY() + mCursorRow * kCell + 64);
        } else if (mManager != nullptr) {
            found = GetPieceAtScreenXY(ToUnits(mManager->mLastMouseX), ToUnits(mManager->mLastMouseY));
        }
        if (found != nullptr && found->IsButton()) {
            // Buttons need the cursor; the mouse position alone does not set one off from the
            // keyboard.
            if (hasCursor) button = found;
        } else if (found != nullptr && (hasDirection || hasCursor) && !IsPieceSwapping(found, true, false)) {
            // A direction key goes on to the swap below in the same call, so 'D' over a gem
            // selects it and moves it right. Space has no direction and stops at selecting.
            Select(found);
        }
    }
    if (hasDirection || button != nullptr) {
        if (Piece* moving = button != nullptr ? button : GetSelectedPiece()) {
            if (IsGameSuspended() ||
                !QueueSwap(moving, moving->mRow + dy, moving->mCol + dx, false, true, false)) {
                // A refused move also returns before the cursor is updated, so an arrow key leaves
                // it in place.
                DeselectWithFade(moving);
                return;
            }
        }
    }
    if (!cursorKey) return;
    if (!hasCursor) {
        // The first arrow key places the cursor instead of stepping it: right gives column 4, row
        // 3, while left gives column 3, row 3.
        mCursorCol = 3 + std::max(dx, 0);
        mCursorRow = 3 + std::max(dy, 0);
    } else {
        mCursorCol = std::clamp(mCursorCol + dx, 0, kSize - 1);
        mCursorRow = std::clamp(mCursorRow + dy, 0, kSize - 1);
    }
}

// Space pauses only while there is no keyboard cursor; with one, KeyDown uses the key to pick. An
// existing pause can be ended even if WantsHideOnPause is false.
void Board::KeyChar(wchar_t ch) {
    if (ch != L' ' || mInReplay || mCursorCol >= 0) return;
    if (WantsHideOnPause() || mPaused) mPaused = !mPaused;
}

} // namespace Vilo
