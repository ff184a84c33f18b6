// The board's game step and its match finder, headless and without an
// application (no resources: the rules only).
//   game_step            one game step of a scripted, cascade-heavy game from
//                        seed 42 (a move queued whenever the board rests);
//                        counters: mean and worst step in microseconds of
//                        thread CPU time over the run. The budget of a step is 10 ms; the aim is
//                        under 100 us.
//   findsets/rest        Board::FindSets on a dealt board at rest (no run)
//   findsets/runs        Board::FindSets on a board with two runs of three
//                        (re-laid before each call, outside the timing)
//   plainscan/rest, plainscan/runs
//                        the reference: a plain scan for runs of three or more
//                        over an 8 x 8 colour array, same boards

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardGameKit.h"

namespace {

using namespace Vilo;
using gametest::LayOut;
using gametest::MoveScript;
using gametest::SeededBoard;

using gametest::kA;
using gametest::kB;
constexpr const char* kRest[] = {kA, kB, kA, kB, kA, kB, kA, "obobobob"};
constexpr const char* kRuns[] = {kA, kB, kA, kB, kA, kB, "pppyrwgy", "obobooob"};

void LayOutRows(Board& board, const char* const (&rows)[8]) {
    LayOut(board, {rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7]});
}

// CPU time of this thread: the worst step is not the one the machine preempted.
double ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void GameStep(benchmark::State& state) {
    auto board = std::make_unique<SeededBoard>(42);
    gametest::StartGame(*board);
    MoveScript script;
    double total = 0, worst = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        if (board->mGameOverState != 0) {
            state.PauseTiming();
            board = std::make_unique<SeededBoard>(42 + static_cast<int>(steps));
            gametest::StartGame(*board);
            state.ResumeTiming();
        }
        const double start = ThreadMicros();
        script.Step(*board);
        const double us = ThreadMicros() - start;
        total += us;
        worst = std::max(worst, us);
        ++steps;
    }
    state.counters["mean_us"] = steps > 0 ? total / static_cast<double>(steps) : 0;
    state.counters["worst_us"] = worst;
    state.counters["moves"] = script.moves;
}
BENCHMARK(GameStep)->Name("game_step")->Iterations(30000);

void FindSetsBench(benchmark::State& state, const char* const (&rows)[8], bool relay) {
    Board board;
    LayOutRows(board, rows);
    int found = 0;
    for (auto _ : state) {
        if (relay) {
            state.PauseTiming();
            LayOutRows(board, rows);
            state.ResumeTiming();
        }
        found += board.FindSets(false, nullptr, nullptr);
    }
    benchmark::DoNotOptimize(found);
}

// The reference: runs of three or more in rows, then columns, of a colour array.
int PlainScan(const int (&grid)[8][8]) {
    int runs = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int line = 0; line < 8; ++line) {
            int length = 0, color = -1;
            for (int k = 0; k <= 8; ++k) {
                const int c = k < 8 ? (pass == 0 ? grid[line][k] : grid[k][line]) : -2;
                if (c == color && c >= 0) {
                    ++length;
                    continue;
                }
                if (length >= 3) ++runs;
                color = c;
                length = 1;
            }
        }
    return runs;
}

void PlainScanBench(benchmark::State& state, const char* const (&rows)[8]) {
    Board board;
    LayOutRows(board, rows);
    int grid[8][8];
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) grid[row][col] = board.mGrid[row][col]->mColor;
    int found = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid);
        found += PlainScan(grid);
    }
    benchmark::DoNotOptimize(found);
}

BENCHMARK_CAPTURE(FindSetsBench, rest, kRest, false)->Name("findsets/rest");
BENCHMARK_CAPTURE(FindSetsBench, runs, kRuns, true)->Name("findsets/runs");
BENCHMARK_CAPTURE(PlainScanBench, rest, kRest)->Name("plainscan/rest");
BENCHMARK_CAPTURE(PlainScanBench, runs, kRuns)->Name("plainscan/runs");

} // namespace
