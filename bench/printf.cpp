// Our printf engine against the C library's snprintf on the same formats:
// into a caller's buffer (xsnprintf / snprintf) and into a new string
// (StrFormat / snprintf with a retry on the heap, the same strategy).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/xprintf.h"

namespace {

// Built on the first call and kept, so the long case times formatting alone and not the making of
// its argument.
const std::string& LongText() {
    static const std::string text(200, 'w');
    return text;
}

// One call per case; ours and the reference take the same arguments. The
// positional case uses the POSIX "%2$s" form in the reference.
template <class F>
int Run(int which, F format) {
    // Both format strings go to the callable, which uses one and ignores the other, so the two
    // sides can't drift apart in their arguments. Case 1 counts arguments from 0 in our form and
    // from 1 in the POSIX one; both give "items 42". The default case yields 202 characters: 200
    // of text, the bar and the 7.
    switch (which) {
    case 0: return format("%d %s %.2f", "%d %s %.2f", 42, "items", 3.14159);
    case 1: return format("%{1:s} %{0:d}", "%2$s %1$d", 42, "items");
    case 2: return format("%5d|%-8x|%08.3f|%c", "%5d|%-8x|%08.3f|%c", 1234, 0xbeef, -2.5, 'z');
    default: return format("%s|%d", "%s|%d", LongText().c_str(), 7);
    }
}

// Indexed by the same number as the cases of Run, so the order here must follow the switch.
const char* const kNames[] = {"mixed", "positional", "widths", "long200"};

void BM_Buffer_Xprintf(benchmark::State& state) {
    char buffer[512];
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Run(which, [&](const char* ours, const char*, auto... args) {
            return xprintf::xsnprintf(buffer, sizeof(buffer), ours, args...);
        }));
        // Makes the compiler assume the buffer is read here, so the formatted characters count as
        // used and not just the returned length.
        benchmark::ClobberMemory();
    }
    state.SetLabel(kNames[which]);
}

void BM_Buffer_Snprintf(benchmark::State& state) {
    char buffer[512];
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Run(which, [&](const char*, const char* reference, auto... args) {
            return std::snprintf(buffer, sizeof(buffer), reference, args...);
        }));
        benchmark::ClobberMemory();
    }
    state.SetLabel(kNames[which]);
}

void BM_String_StrFormat(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The string is built and destroyed inside the callable, so its allocation and release are
        // part of the time. The 0 only satisfies Run's int return.
        Run(which, [&](const char* ours, const char*, auto... args) {
            std::string text = Vilo::StrFormat(ours, args...);
            benchmark::DoNotOptimize(text.data());
            return 0;
        });
    }
    state.SetLabel(kNames[which]);
}

void BM_String_Snprintf(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Run(which, [&](const char*, const char* reference, auto... args) {
            char first[161];
            const int length = std::snprintf(first, sizeof(first), reference, args...);
            std::string text;
            // snprintf returns the full length without the terminator, even when it cuts the text.
            // A length of 160 still fits the 161 bytes; 161 does not. Only the long case, at 202,
            // formats again, into 203 bytes.
            if (length < static_cast<int>(sizeof(first))) {
                text.assign(first, static_cast<size_t>(length));
            } else {
                std::vector<char> heap(static_cast<size_t>(length) + 1);
                std::snprintf(heap.data(), heap.size(), reference, args...);
                text.assign(heap.data(), static_cast<size_t>(length));
            }
            benchmark::DoNotOptimize(text.data());
            return 0;
        });
    }
    state.SetLabel(kNames[which]);
}

void BM_Wide_Xprintf(benchmark::State& state) {
    wchar_t buffer[256];
    for (auto _ : state) {
        // The size is in wide characters, not bytes, so sizeof(buffer) would be wrong here.
        benchmark::DoNotOptimize(xprintf::wxsnprintf(buffer, 256, L"%d %s %.2f", 42, L"items", 3.14159));
        benchmark::ClobberMemory();
    }
}

void BM_Wide_Swprintf(benchmark::State& state) {
    wchar_t buffer[256];
    for (auto _ : state) {
        // Standard wide formats need %ls for a wchar_t string, where our engine is given %s.
        benchmark::DoNotOptimize(std::swprintf(buffer, 256, L"%d %ls %.2f", 42, L"items", 3.14159));
        benchmark::ClobberMemory();
    }
}

} // namespace

// DenseRange includes both ends, so the cases are 0 to 3, one for each entry of kNames.
BENCHMARK(BM_Buffer_Xprintf)->DenseRange(0, 3);
BENCHMARK(BM_Buffer_Snprintf)->DenseRange(0, 3);
BENCHMARK(BM_String_StrFormat)->DenseRange(0, 3);
BENCHMARK(BM_String_Snprintf)->DenseRange(0, 3);
BENCHMARK(BM_Wide_Xprintf);
BENCHMARK(BM_Wide_Swprintf);

const bool kRatiosShown = qv3bench::ShowRatios([] {
    std::vector<qv3bench::Ratio> ratios;
    // Each name must equal the registered one, argument suffix included, such as
    // "BM_Buffer_Xprintf/0"; a new case needs this bound and the ranges above raised together.
    for (int i = 0; i < 4; ++i) {
        const std::string arg = "/" + std::to_string(i);
        ratios.push_back({"BM_Buffer_Xprintf" + arg, "BM_Buffer_Snprintf" + arg});
        ratios.push_back({"BM_String_StrFormat" + arg, "BM_String_Snprintf" + arg});
    }
    ratios.push_back({"BM_Wide_Xprintf", "BM_Wide_Swprintf"});
    return ratios;
}());
