#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/swrender/SWCompose.h"
#include "framework/swrender/SWFillerNames.h"
#include "framework/swrender/SWSaturate.h"

namespace Vilo {

// The RGB888 family, table entries 32-63 and 160-191.
VILO_SW_DECLARE_FAMILY(0888)

namespace SWRaster {

// Format0888's span compositing eight pixels at a time; only where
// gComposesEight holds.
void ComposeSpanEight0888(uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied);

// 32-bit pixels of a target without alpha: colour in the ARGB8888 places.
// Covered and blended pixels get 0xFF in bits 24-31; additive draws keep them.
struct Format0888 {
    using Pixel = uint32_t;
    static constexpr int kSlot = 1;
    static constexpr bool kAddsSaturated = true;
    static constexpr bool kFoldsGlobalIntoVertexColours = false;

    static void StoreOpaque(Pixel* pixel, uint32_t colour) { *pixel = 0xFF000000u | colour; }

    // Source weighted by alpha/256 plus destination by (255 - alpha)/256, red
    // and blue in one product, green in another.
    template <bool kPremultiplied>
    static void Blend(Pixel* pixel, uint32_t colour, uint32_t alpha) {
        const uint32_t sourceRB = kPremultiplied ? colour & 0xFF00FF : (((colour & 0xFF00FF) * alpha) >> 8) & 0xFF00FF;
        const uint32_t sourceG = kPremultiplied ? colour & 0xFF00 : (((colour & 0xFF00) * alpha) >> 8) & 0xFF00;
        const uint32_t d = *pixel;
        const uint32_t weight = 255 - alpha;
        const uint32_t destRB = (((d & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
        const uint32_t destG = (((d & 0xFF00) * weight) >> 8) & 0xFF00;
        *pixel = 0xFF000000u | ((sourceRB | sourceG) + (destRB | destG));
    }

    // Spans of codes with Blend's arithmetic, eight pixels at a time where
    // the processor can, else four: red and blue, and green, as 16-bit words
    // (no product reaches 65536).
    template <bool kPremultiplied, typename CodesFn>
    [[gnu::always_inline]] static void ComposeCodes(Pixel* pixels, int count, CodesFn&& codes) {
        ComposeByEight<Format0888, kPremultiplied, ComposeSpanEight0888>(pixels, count, codes);
    }

    // Four pixels covered by codes of alpha 255.
    [[gnu::always_inline]] static ComposeLanes CoverFour(ComposeLanes code) { return code; }

    template <bool kPremultiplied>
    [[gnu::always_inline]] static ComposeLanes ComposeFour(ComposeLanes code, ComposeLanes dest) {
        using Words = uint16_t __attribute__((vector_size(16)));
        const ComposeLanes alpha = code >> 24;
        const ComposeLanes opaque = ComposeLanes(alpha == 255u);
        if (!AnyLane(~opaque)) return CoverFour(code); // all covered
        const Words pairAlpha = Words(alpha | alpha << 16);
        const Words weight = Words(ComposeLanes{} + 0xFF00FFu) - pairAlpha;
        auto scaled = [](ComposeLanes pairs, Words factor) { return ComposeLanes((Words(pairs) * factor) >> 8); };
        const ComposeLanes sourceRB = kPremultiplied ? code & 0xFF00FFu : scaled(code & 0xFF00FFu, pairAlpha);
        const ComposeLanes sourceG = kPremultiplied ? code & 0xFF00u : scaled(code >> 8 & 0xFFu, pairAlpha) << 8;
        const ComposeLanes destRB = scaled(dest & 0xFF00FFu, weight), destG = scaled(dest >> 8 & 0xFFu, weight) << 8;
        const ComposeLanes blended = 0xFF000000u | ((sourceRB | sourceG) + (destRB | destG));
        return SelectLanes(opaque, code, SelectLanes(ComposeLanes(alpha == 0u), dest, blended));
    }

    template <bool kPremultiplied>
    static void ComposeSpan(Pixel* pixels, const uint32_t* codes, int count) {
        ComposeArrayByEight<Format0888, kPremultiplied, ComposeSpanEight0888>(pixels, codes, count);
    }

    // Four pixels add the channels of four sources with saturation; their
    // top bytes stay.
    [[gnu::always_inline]] static ComposeLanes AddFour(ComposeLanes source, ComposeLanes dest) {
#if defined(__SSE2__)
        return ComposeLanes(_mm_adds_epu8(__m128i(dest), __m128i(source & 0xFFFFFFu)));
#else
        using Bytes = uint8_t __attribute__((vector_size(16)));
        const Bytes sum = Bytes(dest) + Bytes(source & 0xFFFFFFu);
        return ComposeLanes(sum | Bytes(sum < Bytes(dest)));
#endif
    }

    static void StoreAdditive(Pixel* pixel, uint32_t source) {
        const auto& saturate = kSaturate<255, 512>;
        const uint32_t d = *pixel;
        *pixel = (d & 0xFF000000u) | (uint32_t(saturate[((d >> 16) & 0xFF) + ((source >> 16) & 0xFF)]) << 16) |
                 (uint32_t(saturate[((d >> 8) & 0xFF) + ((source >> 8) & 0xFF)]) << 8) |
                 saturate[(d & 0xFF) + (source & 0xFF)];
    }
};

} // namespace SWRaster

} // namespace Vilo
