#pragma once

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

// The span's pixels of format P take their source codes, four at a time:
// P::ComposeFour<kPremultiplied>(codes, pixels) gives the four results,
// codes(k, n) the codes of pixels k to k + n - 1 (n is 4 but for the last
// one to three) in its first n lanes. The last pixels go through the same
// step as four, the missing ones with code 0.
template <typename P, bool kPremultiplied, typename CodesFn>
[[gnu::always_inline]] inline void ComposeByFour(typename P::Pixel* pixels, int count, CodesFn&& codes) {
    using Pixel = typename P::Pixel;
    int k = 0;
    for (; k + 4 <= count; k += 4)
        StoreFour(pixels + k, P::template ComposeFour<kPremultiplied>(codes(k, 4), LoadFour(pixels + k)));
    const int rest = count - k;
    if (rest == 0) return;
    const ComposeLanes present = ComposeLanes{0, 1, 2, 3} < uint32_t(rest);
    ComposeLanes dest{};
    for (int i = 0; i < rest; ++i) dest[i] = pixels[k + i];
    const ComposeLanes result = P::template ComposeFour<kPremultiplied>(codes(k, rest) & present, dest);
    for (int i = 0; i < rest; ++i) pixels[k + i] = static_cast<Pixel>(result[i]);
}

// The span's pixels of format P covered by codes that all have alpha 255,
// four at a time: P::CoverFour(codes) gives the four pixels, codes(k, n) as
// for ComposeByFour. The destination is not read.
template <typename P, typename CodesFn>
[[gnu::always_inline]] inline void CoverByFour(typename P::Pixel* pixels, int count, CodesFn&& codes) {
    using Pixel = typename P::Pixel;
    int k = 0;
    for (; k + 4 <= count; k += 4) StoreFour(pixels + k, P::CoverFour(codes(k, 4)));
    const int rest = count - k;
    if (rest == 0) return;
    const ComposeLanes result = P::CoverFour(codes(k, rest));
    for (int i = 0; i < rest; ++i) pixels[k + i] = static_cast<Pixel>(result[i]);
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
