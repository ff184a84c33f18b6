// A game step of the Ice Storm main mode against Classic's, headless and
// without an application (the rules only), on the same seed and script: a
// move queued whenever the board rests, a new game of the next seed when one
// ends.
//   icestorm_step/classic   the reference: the Classic board
//   icestorm_step/icestorm  the Ice Storm board, levels of eight columns
//                           (all of them active once the first seconds pass)
// Counters: mean and worst step in microseconds of thread CPU time, and the
// mean number of active columns. The aim is a step within twice Classic's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "framework/foundation/MTRand.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/tests/SeededMode.h"

namespace {

using namespace Vilo;
using gametest::Seeded;

double ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

template <class B>
std::unique_ptr<B> Make(int seed) {
    SRand(static_cast<unsigned long>(seed));
    std::srand(static_cast<unsigned>(seed));
    auto board = std::make_unique<Seeded<B>>(seed);
    if constexpr (std::is_same_v<B, InfernoBoard>) {
        board->mIsPerpetual = true;
        board->mQuestId = 1002;
        board->mParams["Level1"] = L"0,8,0.002,600,1";
        board->mParams["Level2"] = L"0,8,0.003,600,1";
        board->mParams["MatchPushStr"] = L"0.05";
        board->mParams["ColCountBonus"] = L"0,0,100,200,300";
        board->mParams["FireSpeedMult"] = L"1";
        board->mParams["FreezeMax"] = L"100";
        board->mParams["SecondsUntilLose"] = L"10";
    }
    gametest::StartGame(*board);
    return board;
}

int ActiveColumns(Board& board) {
    auto* ice = dynamic_cast<InfernoBoard*>(&board);
    if (ice == nullptr) return 0;
    int singles = 0, doubles = 0;
    ice->GetActiveColCounts(singles, doubles);
    return singles + doubles;
}

template <class B>
void Step(benchmark::State& state) {
    int seed = 42;
    std::unique_ptr<B> board = Make<B>(seed);
    gametest::MoveScript script;
    double total = 0, worst = 0, columns = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        if (board->mGameOverState != 0 || board->mGameOver) {
            state.PauseTiming();
            board = Make<B>(++seed);
            state.ResumeTiming();
        }
        const double start = ThreadMicros();
        script.Step(*board);
        const double us = ThreadMicros() - start;
        total += us;
        worst = std::max(worst, us);
        columns += ActiveColumns(*board);
        ++steps;
    }
    state.counters["mean_us"] = steps > 0 ? total / static_cast<double>(steps) : 0;
    state.counters["worst_us"] = worst;
    state.counters["columns"] = steps > 0 ? columns / static_cast<double>(steps) : 0;
}

constexpr int kSteps = 20000;

BENCHMARK(Step<ClassicBoard>)->Name("icestorm_step/classic")->Iterations(kSteps);
BENCHMARK(Step<InfernoBoard>)->Name("icestorm_step/icestorm")->Iterations(kSteps);

} // namespace
