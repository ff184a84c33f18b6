#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The span loops of the formats that composite four pixels at a time: the
// pixels of a span sit in the 32-bit lanes of a vector (16-bit pixels
// widened), their source codes in the lanes of another.
namespace Vilo::SWRaster {

using ComposeLanes = uint32_t __attribute__((vector_size(16)));
// Four 16-bit pixels.
using HalfLanes = uint16_t __attribute__((vector_size(8)));

template <typename Pixel>
[[gnu::always_inline]] inline ComposeLanes LoadFour(const Pixel* pixels) {
    if constexpr (sizeof(Pixel) == 4) {
        ComposeLanes four;
        std::memcpy(&four, pixels, sizeof four);
        return four;
    } else {
        static_assert(sizeof(Pixel) == 2);
        HalfLanes four;
        std::memcpy(&four, pixels, sizeof four);
        return __builtin_convertvector(four, ComposeLanes);
    }
}

template <typename Pixel>
[[gnu::always_inline]] inline void StoreFour(Pixel* pixels, ComposeLanes four) {
    if constexpr (sizeof(Pixel) == 4) {
        std::memcpy(pixels, &four, sizeof four);
    } else {
        static_assert(sizeof(Pixel) == 2);
        const HalfLanes narrow = __builtin_convertvector(four, HalfLanes);
        std::memcpy(pixels, &narrow, sizeof narrow);
    }
}

// The last one to three pixels of a span, rest of them from pixels on, in
// the first lanes: lanes past them repeat the last one. Loads and stores
// go by index, not by loops over rest: short spans end at every count, so
// loops there would mispredict.
template <typename Pixel>
[[gnu::always_inline]] inline ComposeLanes LoadRest(const Pixel* pixels, int rest) {
    const int last = rest - 1;
    return ComposeLanes{pixels[0], pixels[std::min(1, last)], pixels[std::min(2, last)], 0};
}

template <typename Pixel>
[[gnu::always_inline]] inline void StoreRest(Pixel* pixels, int rest, ComposeLanes four) {
    const int last = rest - 1;
    // From the highest lane down, so the last pixel ends with its own lane.
    for (int i = 2; i >= 0; --i) pixels[std::min(i, last)] = static_cast<Pixel>(four[std::min(i, last)]);
}

// The span's pixels of format P through step(codes, pixels), which gives
// the four results, four at a time: codes(k, n) gives the codes of pixels k
// to k + n - 1 (n is 4 but for the last one to three) in its first n lanes.
// The last pixels go through the same step as four, the missing ones with
// code 0 (which must leave a pixel as it is).
// A step, like every lambda of the span loops that must be inlined, takes
// always_inline in its GNU spelling after its parameters, where g++ and
// clang both read it in C++20 (the standard one before them is C++23's).
template <typename P, typename CodesFn, typename StepFn>
[[gnu::always_inline]] inline void StepByFour(typename P::Pixel* pixels, int count, CodesFn&& codes, StepFn step) {
    int k = 0;
    for (; k + 4 <= count; k += 4) StoreFour(pixels + k, step(codes(k, 4), LoadFour(pixels + k)));
    const int rest = count - k;
    if (rest == 0) return;
    const ComposeLanes present = ComposeLanes{0, 1, 2, 3} < uint32_t(rest);
    StoreRest(pixels + k, rest, step(codes(k, rest) & present, LoadRest(pixels + k, rest)));
}

// The span's pixels take their source codes through
// P::ComposeFour<kPremultiplied>(codes, pixels).
template <typename P, bool kPremultiplied, typename CodesFn>
[[gnu::always_inline]] inline void ComposeByFour(typename P::Pixel* pixels, int count, CodesFn&& codes) {
    StepByFour<P>(pixels, count, codes, [](ComposeLanes code, ComposeLanes dest) __attribute__((always_inline)) {
        return P::template ComposeFour<kPremultiplied>(code, dest);
    });
}

// The span's pixels add sources with saturation through P::AddFour(sources,
// pixels).
template <typename P, typename CodesFn>
[[gnu::always_inline]] inline void AddByFour(typename P::Pixel* pixels, int count, CodesFn&& codes) {
    StepByFour<P>(pixels, count, codes, [](ComposeLanes source, ComposeLanes dest) __attribute__((always_inline)) {
        return P::AddFour(source, dest);
    });
}

// The span's pixels of format P covered by codes that all have alpha 255,
// four at a time: P::CoverFour(codes) gives the four pixels, codes(k, n) as
// for ComposeByFour. The destination is not read.
template <typename P, typename CodesFn>
[[gnu::always_inline]] inline void CoverByFour(typename P::Pixel* pixels, int count, CodesFn&& codes) {
    int k = 0;
    for (; k + 4 <= count; k += 4) StoreFour(pixels + k, P::CoverFour(codes(k, 4)));
    const int rest = count - k;
    if (rest == 0) return;
    StoreRest(pixels + k, rest, P::CoverFour(codes(k, rest)));
}

// Whether the processor runs the formats' eight-pixel compose steps (it has
// AVX2); set before main.
extern const bool gComposesEight;

// A 32-bit format's span compose step eight pixels at a time, compiled for
// AVX2 in its own translation unit; called only where gComposesEight holds.
using ComposeEightFn = void (*)(uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied);

// The span's 32-bit pixels of format P take their source codes, eight at a
// time through kComposeEight where the processor can (the codes formed
// first, a block at a time), else four at a time (ComposeByFour); both give
// the same pixels. Spans shorter than eight go four at a time.
template <typename P, bool kPremultiplied, ComposeEightFn kComposeEight, typename CodesFn>
[[gnu::always_inline]] inline void ComposeByEight(uint32_t* pixels, int count, CodesFn&& codes) {
    if (!gComposesEight || count < 8) {
        ComposeByFour<P, kPremultiplied>(pixels, count, codes);
        return;
    }
    constexpr int kBlock = 64;
    uint32_t block[kBlock + 4];
    for (int k = 0; k < count; k += kBlock) {
        const int n = std::min(count - k, kBlock);
        for (int i = 0; i < n; i += 4) {
            const ComposeLanes four = codes(k + i, std::min(n - i, 4));
            std::memcpy(block + i, &four, sizeof four);
        }
        kComposeEight(pixels + k, block, n, kPremultiplied);
    }
}

// The codes of a span read from an array, for ComposeByFour.
struct CodesFrom {
    const uint32_t* codes;

    [[gnu::always_inline]] ComposeLanes operator()(int k, int n) const {
        ComposeLanes four{};
        if (n == 4)
            std::memcpy(&four, codes + k, sizeof four);
        else
            for (int i = 0; i < n; ++i) four[i] = codes[k + i];
        return four;
    }
};

// A span's codes read from an array, eight at a time where the processor
// can, else four at a time (as ComposeByEight).
template <typename P, bool kPremultiplied, ComposeEightFn kComposeEight>
inline void ComposeArrayByEight(uint32_t* pixels, const uint32_t* codes, int count) {
    if (gComposesEight)
        kComposeEight(pixels, codes, count, kPremultiplied);
    else
        ComposeByFour<P, kPremultiplied>(pixels, count, CodesFrom{codes});
}

// Whether any lane of the mask is set.
[[gnu::always_inline]] inline bool AnyLane(ComposeLanes mask) {
#if defined(__SSE2__)
    return _mm_movemask_epi8(__m128i(mask)) != 0;
#else
    uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] | halves[1]) != 0;
#endif
}

// The lanes where mask is set take a, the others b.
[[gnu::always_inline]] inline ComposeLanes SelectLanes(ComposeLanes mask, ComposeLanes a, ComposeLanes b) {
    return (mask & a) | (~mask & b);
}

} // namespace Vilo::SWRaster
