// A game step of each mode against Classic's, headless and without an
// application (the rules only), on the same seed and script: a move queued
// whenever the board rests, a new game of the next seed when one ends.
//   mode_step/classic      the reference: the Classic board
//   mode_step/lightning    the Lightning board with a speed.cfg-like entry
//   mode_step/zen          the Zen board
//   mode_step/clear_raze   a CLEAR RAZE quest on a no-lose board
//   mode_step/poker        the Poker board's main game with the skull bar
//   mode_step/diamond_mine the Diamond Mine main mode, endless below a full layout
//   mode_step/icestorm     the Ice Storm main mode, levels of eight columns
//   mode_step/butterflies  the Butterflies main mode with its goal
// Counters: mean and worst step in microseconds of thread CPU time. The aim
// is no mode's step above twice Classic's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

#include "bench/GameBenchKit.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/modes/tests/SeededMode.h"
#include "game/modes/zen/ZenBoard.h"

namespace {

using namespace Vilo;
using gametest::Seeded;

double ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

template <class B>
std::unique_ptr<Board> Make(int seed, std::function<void(B&)> setup) {
    auto board = std::make_unique<Seeded<B>>(seed);
    if (setup) setup(*board);
    gametest::StartGame(*board);
    return board;
}

template <class B>
void ModeStep(benchmark::State& state, std::function<void(B&)> setup) {
    int seed = 42;
    std::unique_ptr<Board> board = Make<B>(seed, setup);
    gametest::MoveScript script;
    double total = 0, worst = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        if (board->mGameOverState != 0) {
            state.PauseTiming();
            board = Make<B>(++seed, setup);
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

constexpr int kSteps = 20000;

void Classic(benchmark::State& state) { ModeStep<ClassicBoard>(state, nullptr); }
void Lightning(benchmark::State& state) {
    ModeStep<SpeedBoard>(state, [](SpeedBoard& b) {
        b.mParams["5SecChanceCurve"] = L"b+0,1,0.02,1,####  ~~###";
        b.mParams["10SecChanceCurve"] = L"b+0,0.5,0.02,1,####  ~~###";
        b.mParams["TimeStep"] = L"1";
    });
}
void Zen(benchmark::State& state) { ModeStep<ZenBoard>(state, nullptr); }
void ClearRaze(benchmark::State& state) {
    ModeStep<NoLoseBoard>(state, [](NoLoseBoard& b) {
        b.mParams["Goal"] = L"CLEAR RAZE";
        b.mParams["Raze"] = L"100000";
        b.mQuestId = 3;
    });
}

void Poker(benchmark::State& state) {
    ModeStep<PokerBoard>(state, [](PokerBoard& b) {
        b.mIsPerpetual = true;
        b.mQuestId = 1000;
        b.mParams["SkullMax"] = L"5";
        b.mParams["HandValues"] = L"10,20,30,40,50,60,70";
        b.mParams["HandBuster"] = L"0.5,0.4,0.3,0.3,0.2,0.2,0.1";
        b.mParams["HandCountdown"] = L"0.6,0.5,0.4,0.3,0.2,0.1,0.05";
    });
}

// Ice Storm: all eight columns active once the first seconds have passed.
void IceStorm(benchmark::State& state) {
    ModeStep<InfernoBoard>(state, [](InfernoBoard& b) {
        b.mIsPerpetual = true;
        b.mQuestId = 1002;
        b.mParams["Level1"] = L"0,8,0.002,600,1";
        b.mParams["Level2"] = L"0,8,0.003,600,1";
        b.mParams["MatchPushStr"] = L"0.05";
        b.mParams["ColCountBonus"] = L"0,0,100,200,300";
        b.mParams["FireSpeedMult"] = L"1";
        b.mParams["FreezeMax"] = L"100";
        b.mParams["SecondsUntilLose"] = L"10";
    });
}

BENCHMARK(Classic)->Name("mode_step/classic")->Iterations(kSteps);
BENCHMARK(Lightning)->Name("mode_step/lightning")->Iterations(kSteps);
BENCHMARK(Zen)->Name("mode_step/zen")->Iterations(kSteps);
BENCHMARK(ClearRaze)->Name("mode_step/clear_raze")->Iterations(kSteps);
BENCHMARK(Poker)->Name("mode_step/poker")->Iterations(kSteps);

// Diamond Mine: the main mode, endless generation below a full layout of rock.
// Its rules place the chest and the timer by their art, which a run without
// the application has not loaded: stand-ins of the art's size take its place.
void DiamondMine(benchmark::State& state) {
    static const std::unique_ptr<MemoryImage> chest = benchkit::Solid(160, 120, 0xFFC08040),
                                              bar = benchkit::Solid(600, 40, 0xFF404040),
                                              timer = benchkit::Solid(48, 48, 0xFFE0E0E0);
    IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_COPY = chest.get();
    IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK = bar.get();
    IMAGE_INGAMEUI_DIAMOND_MINE_TIMER = timer.get();
    ModeStep<DigBoard>(state, [](DigBoard& b) {
        b.mParams["Goal"] = L"DIG";
        b.mParams["TimeLimit"] = L"100000";
        b.mParams["DigCountPerScroll"] = L"2";
        b.mParams["TreasureRange"] = L"1,2,2,3";
        b.mParams["Grids"] = L"00000000 11111111 22222222 33333333 12121212 21212121 13131313 55555555";
        b.mParams["MaxBrickStrPerLevel"] = L"1";
        b.mQuestId = 1003;
        b.mIsPerpetual = true;
    });
}
BENCHMARK(DiamondMine)->Name("mode_step/diamond_mine")->Iterations(kSteps);
BENCHMARK(IceStorm)->Name("mode_step/icestorm")->Iterations(kSteps);

// Butterflies: the main mode with the shipped entry's keys and its goal.
void Butterflies(benchmark::State& state) {
    ModeStep<ButterflyBoard>(state, [](ButterflyBoard& b) {
        b.mIsPerpetual = true;
        b.mQuestId = 1001;
        const char* const keys[][2] = {{"DropCountdown", "3"},       {"MoveCountdown", "3"},
                                       {"SideSpawnChance", "0.1"},   {"SideSpawnChanceMax", "0.5"},
                                       {"SpawnCountMax", "3"},       {"SpawnCountPerLevel", "0.02"}};
        for (const auto& [key, value] : keys) b.mParams[key] = ToWString(value);
        b.mParams["Goal"] = L"CATCH BUTTERFLIES";
    });
}
BENCHMARK(Butterflies)->Name("mode_step/butterflies")->Iterations(kSteps);

} // namespace
