// The spider of the Butterflies board: its walk to the butterfly nearest the
// top, its wanders and idle grabs, the pull of a grabbed butterfly back to
// the top, and the escape that carries a butterfly into the web and ends the
// game.
#include <cmath>

#include "framework/foundation/MTRand.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// Columns moved per call. With the reach of 0.25 below, one leg out from the origin takes 20
// calls, since 19 x 0.013 is 0.247 and still short of it.
constexpr float kWanderStep = 0.013f;
constexpr float kWanderReach = 0.25f;
constexpr int kIdleGrabSteps = 100;
// From an offset of 0 the descent takes 59 steps, because 59 x 1.2 = 70.8 is the first sum past
// the depth of 70.
constexpr float kDescendStep = 1.2f;
constexpr float kDescendDepth = 70;
constexpr float kClimbStep = 8;

} // namespace

void ButterflyBoard::PlaySpider(const char* label) {
    if (mSpider != nullptr) mSpider->Play(label, true);
}

// Runs one step of the spider. A wander or idle grab in progress comes first, then a walk under
// way; a new target is picked only when neither is active, so a walk is never redirected midway.
void ButterflyBoard::MoveSpider() {
    if (mRandomMoveActive) {
        DoSpiderRandomMove();
        return;
    }
    if (boardapp::IsCurveRunning(mSpiderWalk)) {
        const float increment = mSpiderWalk.mInIncrement;
        mSpiderWalk.IncInVal(increment);
        // A zero increment would leave the curve running for ever, so it counts as arrival.
        // Arrival assigns the exact column, which the inequality test in PickSpiderTarget relies
        // on to see that the walk is over.
        if (increment == 0 || !boardapp::IsCurveRunning(mSpiderWalk)) {
            mSpiderCol = mWalkTargetCol;
            PlaySpider("IDLE");
        } else {
            // Blends the two columns by the curve's output: from column 2 to column 6, an output
            // of 0.25 gives 0.25 x 6 + 0.75 x 2 = 3.
            const float out = mSpiderWalk.GetOutVal();
            mSpiderCol = out * mWalkTargetCol + (1 - out) * mWalkStartCol;
        }
        return;
    }
    PickSpiderTarget();
}

void ButterflyBoard::PickSpiderTarget() {
    // The first row holding a butterfly, from the web down; in it the one
    // nearest to the spider, the lower column on a tie.
    const int lastRow = mGameTicks < kEarlyTargetTicks ? kSize - 1 : 4;
    Piece* target = nullptr;
    // Row -1 is an extra pass over row 0 that accepts only butterflies with a negative mMoveToRow,
    // so one that is leaving the board wins over a nearer one that is not.
    for (int row = -1; row <= lastRow && target == nullptr; ++row) {
        float best = 0;
        for (int col = 0; col < kSize; ++col) {
            Piece* piece = mGrid[row < 0 ? 0 : row][col];
            if (piece == nullptr || !piece->IsFlagSet(Piece::BUTTERFLY) || (row < 0 && piece->mMoveToRow >= 0))
                continue;
            const float distance = std::fabs(static_cast<float>(col) - mSpiderCol);
            if (target == nullptr || distance < best) {
                target = piece;
                best = distance;
            }
        }
    }
    if (target == nullptr || !mSpiderReady) return;

    const int col = target->mCol;
    // With a grab on record and the target below the top row, the butterfly can be brought back
    // up. The test for row 1 or lower also keeps the scan's first index, mRow - 1, from going
    // negative.
    if (mGrabTick >= 0 && target->mRow >= 1 && (target->mMoveToRow < 0 || target->mMoveToRow > kSize)) {
        bool inSet = false;
        for (int row = target->mRow - 1; row < kSize && !inSet; ++row)
            inSet = mGrid[row][col] != nullptr && HasSet(mGrid[row][col]);
        if (!inSet) {
            // The grabbed butterfly is pulled to the top; the pieces above it move down one cell.
            for (int row = target->mRow; row > 0; --row) {
                mGrid[row][col] = mGrid[row - 1][col];
                if (mGrid[row][col] != nullptr) mGrid[row][col]->mRow = row;
            }
            mGrid[0][col] = target;
            target->mRow = 0;
            if (mGrid[0][0] != nullptr) target->mY = mGrid[0][0]->mY;
            if (mDyingPieceId == target->mId) mDyingPieceId = -1;
            --target->mCounter;
            // Clearing the tick ends this pull and lets EscapeStep record a new grab.
            mGrabTick = -1;
        }
    }

    const float targetCol = static_cast<float>(target->mCol);
    // The first appearance skips the walk and drops straight over the target. Clearing
    // mSpiderReady makes later calls return early until it is set again.
    if (mSpiderNotYetDropped) {
        mSpiderCol = targetCol;
        PlaySpider("DROP");
        mSpiderNotYetDropped = false;
        mSpiderReady = false;
        return;
    }
    // A wander can end a fraction away from its column; this exact comparison then starts a short
    // walk that lines the spider up again.
    if (mSpiderCol != targetCol) {
        PlaySpider("WALK");
        mWalkStartCol = mSpiderCol;
        mWalkTargetCol = targetCol;
        boardapp::StartTableCurve(mSpiderWalk, kWalkCurve);
        // Farther and lower targets are approached more slowly: 3 columns away in row 2 gives 1.8
        // - 0.3 - 0.2 = 1.3 times the curve's own increment.
        const double speed = 1.8 - 0.1 * std::fabs(double{targetCol} - mSpiderCol) - 0.1 * target->mRow;
        mSpiderWalk.mInIncrement = static_cast<float>(mSpiderWalk.mInIncrement * speed);
        return;
    }
    if (target->mMoveToRow >= 0 && Rand() % 500 == 0) {
        const unsigned long n = Rand(4);
        mRandomMoveActive = true;
        if (target->mRow == 0 && n >= 1) {
            PlaySpider("GRAB");
            mGrabWait = kIdleGrabSteps;
            mRandomMoveState = 3;
        } else {
            PlaySpider("WALK");
            mRandomMoveState = 0;
            mWanderOrigin = mSpiderCol;
        }
    }
    if (target->mMoveToRow != -1) {
        if (Rand() % 1500 == 0) PlaySpider("IDLE");
    } else {
        EscapeStep(target);
    }
}

// States 0, 1 and 2 swing the spider right, left and back to the origin, and a change of state
// uses up a call without movement. State 3, the idle grab, falls to the default case and just
// counts mGrabWait down.
void ButterflyBoard::DoSpiderRandomMove() {
    switch (mRandomMoveState) {
    case 0:
        if (mSpiderCol < mWanderOrigin + kWanderReach) mSpiderCol += kWanderStep;
        else mRandomMoveState = 1;
        break;
    case 1:
        if (mSpiderCol > mWanderOrigin - kWanderReach) mSpiderCol -= kWanderStep;
        else mRandomMoveState = 2;
        break;
    case 2:
        if (mSpiderCol < mWanderOrigin) {
            mSpiderCol += kWanderStep;
        } else {
            mRandomMoveActive = false;
            PlaySpider("IDLE");
        }
        break;
    default:
        if (--mGrabWait <= 0) {
            mRandomMoveActive = false;
            PlaySpider("IDLE");
        }
        break;
    }
}

void ButterflyBoard::EscapeStep(Piece* target) {
    for (Qv3Button* button : {mToolButton, mSuperToolButton})
        if (button != nullptr) button->SetDisabled(true);
    if (!mGameOver && gApp != nullptr) gApp->DisableOptionsButtons(true);
    // The grab waits until the butterfly's move curve has reached 0.3, and the recorded tick keeps
    // it from being repeated on the next call.
    if (mLevelCompleteTicks == 0 && mGrabTick == -1 && target->mMoveCurve.GetOutVal() >= 0.3f) {
        PlaySpider("GRAB");
        mGrabTick = mGameTicks;
    }
    if (mGameOver || boardapp::IsCurveRunning(target->mMoveCurve)) return;
    if (!mDeathSoundPlayed) {
        mDeathSoundPlayed = true;
        boardapp::PlaySound(SOUND_BUTTERFLY_DEATH1);
        mDyingPieceId = target->mId;
        mDyingY = target->mY;
    }
    if (mGameOverState != 0) return;
    // Holds the ending back while a piece not bound for the web still carries a move credit and
    // every web-bound piece is in row 0.
    bool creditedOnBoard = false, allInTopRow = true;
    for (int row = 0; row < kSize; ++row)
        for (Piece* piece : mGrid[row]) {
            if (piece == nullptr) continue;
            if (IntoWeb(piece)) allInTopRow = allInTopRow && row == 0;
            else if (piece->mMoveCreditId != -1) creditedOnBoard = true;
        }
    if (creditedOnBoard && allInTopRow) return;
    if (mSpiderDescending) {
        // The spider's offset and the butterfly's height change by equal amounts, here and in the
        // climb, so the two stay together.
        mSpiderDropOffset += kDescendStep;
        mDyingY += kDescendStep;
        if (mSpiderDropOffset > kDescendDepth) mSpiderDescending = false;
    } else {
        mSpiderDropOffset -= kClimbStep;
        mDyingY -= kClimbStep;
    }
    GameOver(true);
}

} // namespace Vilo
