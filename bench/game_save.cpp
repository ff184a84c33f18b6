// The board's saved game, headless and without an application.
//   save/board        Board::SaveGame into a serialiser: a busy mid-game board
//                     of seed 42 (pieces falling, move records pending)
//   load/board        Board::LoadGame of those bytes into a second board
//   save/plain, load/plain
//                     the reference: the same values (every piece's record
//                     fields and the board's counters) written and read with
//                     plain Buffer calls, no pair headers and no checks
// Aim: the board's save and load within 2x of the plain ones.

#include <benchmark/benchmark.h>

#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardGameKit.h"

namespace {

using namespace Vilo;

// A board of seed 42 caught in motion after some hundred scripted moves.
std::unique_ptr<Board> BusyBoard() {
    auto board = std::make_unique<gametest::SeededBoard>(42);
    gametest::StartGame(*board);
    gametest::MoveScript script;
    for (int i = 0; i < 3000 || board->IsBoardStill() || !board->mLightningStorms.empty(); ++i) script.Step(*board);
    return board;
}

void PlainCurve(Buffer& b, const CurvedVal& c) {
    b.WriteByte(2);
    b.WriteString(c.mCache.curveText);
    for (float v : {c.mInIncrement, c.mOutMin, c.mOutMax, c.mLastOut, c.mOutBeforeStep, c.mInMin, c.mInMax, c.mPrevIn,
                    c.mInVal})
        b.WriteFloat(v);
    b.WriteLong(c.mStartUpdate);
    for (bool f : {c.mNoClip, c.mSingleTrigger, c.mOutputDrives, c.mTriggered, c.mHermite, c.mTimeDriven})
        b.WriteBoolean(f);
}

void PlainWrite(Board& board, Buffer& b) {
    b.Clear();
    for (auto& row : board.mGrid)
        for (Piece* p : row) {
            b.WriteBoolean(p != nullptr);
            if (p == nullptr) continue;
            for (int v : {p->mRow, p->mCol, p->mId, p->mCreatedTick, p->mImmuneTicks, p->mMoveCreditId,
                          p->mLastMoveCreditId, p->mMatchId, p->mMoveToCol, p->mMoveToRow, p->mChangeTick,
                          p->mSwapTick, p->mMoveTick, p->mOldColor, p->mColor, p->mFlags, p->mExplodeDelay,
                          p->mDestroyerId, p->mDestroyerFlags, p->mCounter, p->mModeData})
                b.WriteLong(v);
            for (float v : {p->mX, p->mY, p->mFallVelocity, p->mRotPct, p->mButterflyValue, p->mShakeX, p->mShakeY,
                            p->mShakeAmount, p->mShakeAngle, p->mFlipPhase, p->mFlipSpeed})
                b.WriteFloat(v);
            for (bool v : {p->mSpecialFired, p->mExplodeHit, p->mCanMatch, p->mCanScramble, p->mTallied,
                           p->mCanDestroy, p->mBulging, p->mCanSwap, p->mSelected})
                b.WriteBoolean(v);
            for (const CurvedVal* c : {&p->mScale, &p->mAlpha, &p->mSelectorAlpha, &p->mMoveCurve}) PlainCurve(b, *c);
        }
    b.WriteString(board.mRand.Serialize());
    for (int v : board.mGameStats) b.WriteLong(v);
    for (int v : {board.mPoints, board.mLevel, board.mLevelPointsTotal, board.mPointMultiplier, board.mMoveCounter,
                  board.mMatchCount, board.mGameTicks, board.mIdleTicks, board.mNextPieceId, board.mScrambleTicks})
        b.WriteLong(v);
}

// Reads back what PlainWrite wrote into scratch values.
int64_t PlainRead(const Buffer& b) {
    b.SeekReadByte(0);
    int64_t sum = 0;
    for (int cell = 0; cell < 64; ++cell) {
        if (!b.ReadBoolean()) continue;
        for (int i = 0; i < 21; ++i) sum += b.ReadLong();
        for (int i = 0; i < 11; ++i) sum += static_cast<int64_t>(b.ReadFloat());
        for (int i = 0; i < 9; ++i) sum += b.ReadBoolean();
        for (int c = 0; c < 4; ++c) {
            sum += b.ReadByte();
            sum += static_cast<int64_t>(b.ReadString().size());
            for (int i = 0; i < 9; ++i) sum += static_cast<int64_t>(b.ReadFloat());
            sum += b.ReadLong();
            for (int i = 0; i < 6; ++i) sum += b.ReadBoolean();
        }
    }
    MTRand rand;
    rand.SRand(b.ReadString());
    for (int i = 0; i < Board::kNumStats + 10; ++i) sum += b.ReadLong();
    return sum;
}

void SaveBoard(benchmark::State& state) {
    auto board = BusyBoard();
    Serialiser s;
    for (auto _ : state) {
        board->SaveGame(s);
        benchmark::DoNotOptimize(s.GetDataPtr());
    }
    state.counters["bytes"] = s.GetDataLen();
}
BENCHMARK(SaveBoard)->Name("save/board");

void LoadBoard(benchmark::State& state) {
    auto board = BusyBoard();
    Serialiser s;
    board->SaveGame(s);
    auto target = std::make_unique<gametest::SeededBoard>(1);
    target->mContentLoaded = true;
    for (auto _ : state) {
        if (!target->LoadGame(s, true)) state.SkipWithError("load failed");
    }
}
BENCHMARK(LoadBoard)->Name("load/board");

void SavePlain(benchmark::State& state) {
    auto board = BusyBoard();
    Buffer b;
    for (auto _ : state) {
        PlainWrite(*board, b);
        benchmark::DoNotOptimize(b.GetDataPtr());
    }
    state.counters["bytes"] = b.GetDataLen();
}
BENCHMARK(SavePlain)->Name("save/plain");

void LoadPlain(benchmark::State& state) {
    auto board = BusyBoard();
    Buffer b;
    PlainWrite(*board, b);
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(b));
}
BENCHMARK(LoadPlain)->Name("load/plain");

} // namespace
