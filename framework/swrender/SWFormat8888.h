#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/swrender/SWCompose.h"
#include "framework/swrender/SWFillerNames.h"

namespace Vilo {

// The ARGB8888 family, table entries 0-31 and 128-159.
VILO_SW_DECLARE_FAMILY(8888)

namespace SWRaster {

// Format8888's span compositing eight pixels at a time; only where
// gComposesEight holds.
void ComposeSpanEight8888(uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied);

// 32-bit pixels with straight alpha in bits 24-31. Additive draws fill as
// normal ones on this format. A source of alpha a (1..254) with channels
// already scaled by a/256 goes over a pixel by the pixel's own alpha da:
// alpha out = a + da - a*da/256 (256 - (256 - a)*(256 - da)/256, truncated),
// stored less one; each channel = (source*256 + (256 - a)*destination*da/256)
// / alpha out, truncated at each step and kept at 255 at most (rounding at
// tiny alphas can reach 256).
struct Format8888 {
    using Pixel = uint32_t;
    static constexpr int kSlot = 0;
    static constexpr bool kAddsSaturated = false;
    static constexpr bool kFoldsGlobalIntoVertexColours = false;

    static void StoreOpaque(Pixel* pixel, uint32_t colour) { *pixel = 0xFF000000u | colour; }

    // Untextured source terms keep the fractions of red (16 bits) and green
    // (8 bits) in the product with alpha.
    static uint32_t ShadedCode(uint32_t alpha, uint32_t r, uint32_t g, uint32_t b) {
        return alpha << 24 | ((r * alpha) >> 24) << 16 | ((((g >> 8) * alpha) >> 16) & 0xFF) << 8 |
               ((((b >> 16) * alpha) >> 8) & 0xFF);
    }

    using Lanes = ComposeLanes;

    // Spans of codes eight pixels at a time where the processor can, else
    // four at a time.
    template <bool kPremultiplied, typename CodesFn>
    [[gnu::always_inline]] static void ComposeCodes(Pixel* pixels, int count, CodesFn&& codes) {
        ComposeByEight<Format8888, kPremultiplied, ComposeSpanEight8888>(pixels, count, codes);
    }

    template <bool kPremultiplied>
    static void ComposeSpan(Pixel* pixels, const uint32_t* codes, int count) {
        ComposeArrayByEight<Format8888, kPremultiplied, ComposeSpanEight8888>(pixels, codes, count);
    }

    template <bool kPremultiplied, typename CodesFn>
    [[gnu::always_inline]] static void ComposeCodesByFour(Pixel* pixels, int count, CodesFn&& codes) {
        ComposeByFour<Format8888, kPremultiplied>(pixels, count, codes);
    }

private:
    using Ints = int32_t __attribute__((vector_size(16)));
    using Words = uint16_t __attribute__((vector_size(16)));
    using Floats = float __attribute__((vector_size(16)));

    // Two channels of each pixel as 16-bit words: blue and red, or (from the
    // pixels shifted down by 8) green and alpha.
    static Words Pair(Lanes pixels) { return Words(pixels & 0xFF00FFu); }

    // The numerators high * 256 + low of the word pairs (high < 2^15, low <
    // 2^8) of pixels 0 and 1 (lo) or 2 and 3 (hi), a channel a lane.
    template <bool kHi>
    static Ints Numerators(Words high, Words low) {
        const Words mixed = kHi ? __builtin_shufflevector(high, low, 4, 12, 5, 13, 6, 14, 7, 15)
                                : __builtin_shufflevector(high, low, 0, 8, 1, 9, 2, 10, 3, 11);
#if defined(__SSE2__)
        return Ints(_mm_madd_epi16(__m128i(mixed), __m128i(Words{256, 1, 256, 1, 256, 1, 256, 1})));
#else
        return Ints(Lanes(mixed) & 0xFFFF) * 256 + Ints(Lanes(mixed) >> 16);
#endif
    }

    // The quotients of two lanes of numerators each (as Numerators gives
    // them) as words in the places of the pairs, kept at 255 at most.
    static Words Limited(Ints first, Ints second) {
#if defined(__SSE2__)
        return Words(_mm_min_epi16(_mm_packs_epi32(__m128i(first), __m128i(second)), _mm_set1_epi16(255)));
#else
        const Lanes a = SelectLanes(Lanes(first > 255), Lanes{} + 255, Lanes(first));
        const Lanes b = SelectLanes(Lanes(second > 255), Lanes{} + 255, Lanes(second));
        return __builtin_convertvector(__builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7), Words);
#endif
    }

    // The over operator on four pixels, two channels at a time as 16-bit
    // words (no product reaches 65536). A channel's numerator is its source
    // term times 256 plus the destination's; over opaque pixels alpha out is
    // 256 and the channel is that over 256. Else a numerator N < 2^17 over
    // alpha out D comes from N times a float reciprocal of D raised by
    // 2^-22: the product lies between N/D (1 + 2^-24) and N/D (1 + 2^-21), so
    // above an integer quotient by less than 1/16 and below the next integer
    // by at least 1/D - 1/(16 D) otherwise; truncation gives N/D exactly.
    template <bool kPremultiplied>
    [[gnu::always_inline]] static Lanes OverFour(Lanes code, Lanes dest, Lanes alpha, bool destOpaque) {
        const Lanes destAlpha = dest >> 24;
        const Words pairAlpha = Words(alpha | alpha << 16), pairDestAlpha = Words(destAlpha | destAlpha << 16);
        const Words inverse = 256 - pairAlpha;
        auto sourceTerms = [&](Lanes pixels) {
            const Words s = Pair(pixels);
            return kPremultiplied ? s : Words((s * pairAlpha) >> 8);
        };
        auto destTerms = [&](Lanes pixels) { return Words(inverse * ((Pair(pixels) * pairDestAlpha) >> 8)); };
        const Words destRB = destTerms(dest), destGA = destTerms(dest >> 8);
        // The numerators over 256 (below 2^9) and their remainders.
        const Words highRB = sourceTerms(code) + (destRB >> 8), highGA = sourceTerms(code >> 8) + (destGA >> 8);
        if (destOpaque) {
            auto saturated = [](Words sum) { return Lanes(sum | -(sum >> 8)) & 0xFF00FFu; };
            return saturated(highRB) | saturated(highGA) << 8 | 0xFF000000u;
        }
        const Words lowRB = destRB & 0xFF, lowGA = destGA & 0xFF;
        const Lanes outAlpha = 256 - ((Lanes(Words(inverse * (256 - pairDestAlpha))) & 0xFFFF) >> 8);
        const Floats reciprocal = (1.0f / __builtin_convertvector(Ints(outAlpha), Floats)) * (1.0f + 0x1p-22f);
        // Pixels 0 and 1, or 2 and 3, each reciprocal in two lanes.
        const Floats reciprocalLo = __builtin_shufflevector(reciprocal, reciprocal, 0, 0, 1, 1);
        const Floats reciprocalHi = __builtin_shufflevector(reciprocal, reciprocal, 2, 2, 3, 3);
        auto quotients = [](Ints numerators, Floats reciprocals) {
            return __builtin_convertvector(__builtin_convertvector(numerators, Floats) * reciprocals, Ints);
        };
        auto channels = [&](Words high, Words low) {
            return Limited(quotients(Numerators<false>(high, low), reciprocalLo),
                           quotients(Numerators<true>(high, low), reciprocalHi));
        };
        return (outAlpha - 1) << 24 | Lanes(channels(highRB, lowRB)) | (Lanes(channels(highGA, lowGA)) & 0xFFu) << 8;
    }

public:
    // Four pixels covered by codes of alpha 255.
    [[gnu::always_inline]] static Lanes CoverFour(Lanes code) { return code; }

    // Four pixels take their codes: 0 leaves a pixel, alpha 255 covers it,
    // the others blend.
    template <bool kPremultiplied>
    [[gnu::always_inline]] static Lanes ComposeFour(Lanes code, Lanes dest) {
        const Lanes alpha = code >> 24;
        const Lanes opaque = Lanes(alpha == 255), left = Lanes(alpha == 0);
        if (!AnyLane(~opaque)) return CoverFour(code); // all covered
        const bool destOpaque = !AnyLane(~(opaque | left) & Lanes((dest >> 24) != 255));
        return SelectLanes(opaque, code, SelectLanes(left, dest, OverFour<kPremultiplied>(code, dest, alpha, destOpaque)));
    }
};

} // namespace SWRaster

} // namespace Vilo
