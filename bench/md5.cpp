// MD5 throughput of our digest against OpenSSL's on the same data.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/Ratios.h"
#include "framework/foundation/MD5.h"

namespace {

// The generator is reseeded with 1 on each refill, so a given size gives the same bytes to both
// digests. The reference is to one shared buffer: a later call with another size overwrites what
// an earlier caller still holds.
const std::vector<unsigned char>& Data(size_t size) {
    static std::vector<unsigned char> data;
    if (data.size() != size) {
        data.resize(size);
        std::mt19937 rng(1);
        for (auto& b : data) b = static_cast<unsigned char>(rng());
    }
    return data;
}

void BM_Md5_Ours(benchmark::State& state) {
    const auto& data = Data(static_cast<size_t>(state.range(0)));
    unsigned char digest[16];
    for (auto _ : state) {
        // MD5Final ends a digest, so each iteration needs its own context and MD5Init.
        Vilo::MD5Context context;
        Vilo::MD5Init(&context);
        Vilo::MD5Update(&context, data.data(), static_cast<unsigned>(data.size()));
        Vilo::MD5Final(digest, &context);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Md5_OpenSSL(benchmark::State& state) {
    const auto& data = Data(static_cast<size_t>(state.range(0)));
    unsigned char digest[16];
    unsigned int length = 0;
    for (auto _ : state) {
        // One call does the whole init, update and final, so it spans the same work as the three
        // calls timed above.
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The two must agree before their speeds are worth comparing.
void BM_Md5_CrossCheck(benchmark::State& state) {
    const auto& data = Data(static_cast<size_t>(state.range(0)));
    unsigned char ours[16], theirs[16];
    unsigned int length = 0;
    for (auto _ : state) {
        Vilo::MD5Context context;
        Vilo::MD5Init(&context);
        Vilo::MD5Update(&context, data.data(), static_cast<unsigned>(data.size()));
        Vilo::MD5Final(ours, &context);
        EVP_Digest(data.data(), data.size(), theirs, &length, EVP_md5(), nullptr);
        if (std::memcmp(ours, theirs, 16) != 0) state.SkipWithError("digests differ");
    }
}

} // namespace

BENCHMARK(BM_Md5_Ours)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Md5_OpenSSL)->Arg(64)->Arg(4096)->Arg(1 << 20);
// The 1000 bytes are 15 blocks of 64 and a tail of 40, so partial-block padding is compared too.
// The input is fixed, hence one iteration.
BENCHMARK(BM_Md5_CrossCheck)->Arg(1000)->Iterations(1);

// Names must match the registered ones, with the argument in decimal: 1 << 20 is 1048576.
// PrintRatios silently drops a pair whose name has no recorded run.
const bool kRatiosShown = qv3bench::ShowRatios({{"BM_Md5_Ours/64", "BM_Md5_OpenSSL/64"},
                                                {"BM_Md5_Ours/4096", "BM_Md5_OpenSSL/4096"},
                                                {"BM_Md5_Ours/1048576", "BM_Md5_OpenSSL/1048576"}});
