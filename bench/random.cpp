// MTRand draws against std::mt19937 (the same generator, cut to 31 bits).
#include <benchmark/benchmark.h>

#include <random>

#include "framework/foundation/MTRand.h"

namespace {

constexpr int kDraws = 10'000'000;

void BM_Random_MTRand(benchmark::State& state) {
    // Created once, outside the timed loop, so seeding is not measured and the sequence runs on
    // from one iteration to the next.
    Vilo::MTRand rand;
    for (auto _ : state) {
        unsigned long sum = 0;
        for (int i = 0; i < kDraws; ++i) sum += rand.Next();
        // Handing the sum over keeps the compiler from dropping the draws as unused work.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDraws);
}

void BM_Random_StdMt19937(benchmark::State& state) {
    std::mt19937 rand(4357);
    for (auto _ : state) {
        unsigned long sum = 0;
        // The mask clears the top bit, so 0xFFFFFFFF becomes 0x7FFFFFFF.
        for (int i = 0; i < kDraws; ++i) sum += rand() & 0x7FFFFFFFu;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDraws);
}

void BM_Random_MTRandRange(benchmark::State& state) {
    Vilo::MTRand rand;
    for (auto _ : state) {
        unsigned long sum = 0;
        // The ul suffix makes the argument exactly unsigned long, so no conversion takes part in
        // choosing the overload.
        for (int i = 0; i < kDraws; ++i) sum += rand.Next(7ul);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDraws);
}

} // namespace

BENCHMARK(BM_Random_MTRand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Random_StdMt19937)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Random_MTRandRange)->Unit(benchmark::kMillisecond);
