#pragma once

#include <cstdint>

#include "framework/swrender/SWCompose.h"
#include "framework/swrender/SWSaturate.h"

namespace Vilo::SWRaster {

// 16-bit pixels: 5 bits of red at kRedShift, kGreenBits of green at bit 5 and
// 5 bits of blue at bit 0. Colours reach 5 or 6 bits by truncation; the
// destination keeps (255 - alpha) >> 3 thirty-seconds of each field in a
// blend; additive draws add the truncated source with per-field saturation.
template <int kSlotOfFormat, int kRedShift, int kGreenBits, bool kFoldsGlobal>
struct FormatRGB16 {
    using Pixel = uint16_t;
    static constexpr int kSlot = kSlotOfFormat;
    static constexpr bool kAddsSaturated = true;
    static constexpr bool kFoldsGlobalIntoVertexColours = kFoldsGlobal;

    static constexpr uint32_t kGreenMax = (1u << kGreenBits) - 1;
    static constexpr uint32_t kRedBlueMask = (0x1Fu << kRedShift) | 0x1F;
    static constexpr uint32_t kGreenMask = kGreenMax << 5;

    // The top bits of each channel of a 0x??RRGGBB colour (or of the
    // colours in the lanes of a vector).
    template <typename Colour>
    static constexpr Colour Pack(Colour colour) {
        return ((colour >> (19 - kRedShift)) & (0x1Fu << kRedShift)) | ((colour >> (11 - kGreenBits)) & kGreenMask) |
               ((colour >> 3) & 0x1F);
    }

    static void StoreOpaque(Pixel* pixel, uint32_t colour) { *pixel = static_cast<Pixel>(Pack(colour)); }

    template <bool kPremultiplied>
    static void Blend(Pixel* pixel, uint32_t colour, uint32_t alpha) {
        const uint32_t source = kPremultiplied ? colour
                                               : ((((colour & 0xFF00FF) * alpha) >> 8) & 0xFF00FF) |
                                                     ((((colour & 0xFF00) * alpha) >> 8) & 0xFF00);
        const uint32_t d = *pixel;
        const uint32_t weight = (255 - alpha) >> 3;
        const uint32_t dest =
            ((((d & kRedBlueMask) * weight) >> 5) & kRedBlueMask) | ((((d & kGreenMask) * weight) >> 5) & kGreenMask);
        *pixel = static_cast<Pixel>(Pack(source) + dest);
    }

    // Spans of codes, four pixels at a time with Blend's arithmetic, each
    // field of the destination weighed on its own (no product reaches
    // 65536, so the products are formed on 16-bit words).
    template <bool kPremultiplied, typename CodesFn>
    [[gnu::always_inline]] static void ComposeCodes(Pixel* pixels, int count, CodesFn&& codes) {
        ComposeByFour<FormatRGB16, kPremultiplied>(pixels, count, codes);
    }

    // Four pixels covered by codes of alpha 255.
    [[gnu::always_inline]] static ComposeLanes CoverFour(ComposeLanes code) { return Pack(code); }

    template <bool kPremultiplied>
    [[gnu::always_inline]] static ComposeLanes ComposeFour(ComposeLanes code, ComposeLanes dest) {
        using Words = uint16_t __attribute__((vector_size(16)));
        auto times = [](ComposeLanes a, ComposeLanes b) { return ComposeLanes(Words(a) * Words(b)); };
        const ComposeLanes alpha = code >> 24;
        const ComposeLanes opaque = ComposeLanes(alpha == 255u);
        if (!AnyLane(~opaque)) return CoverFour(code); // all covered
        const ComposeLanes pairAlpha = alpha | alpha << 16;
        const ComposeLanes source =
            kPremultiplied ? code : (times(code & 0xFF00FFu, pairAlpha) >> 8 & 0xFF00FFu) |
                                        (times(code >> 8 & 0xFFu, pairAlpha) >> 8) << 8;
        const ComposeLanes weight = (255u - alpha) >> 3;
        auto weighed = [&](int shift, uint32_t max) { return (times(dest >> shift & max, weight) >> 5) << shift; };
        const ComposeLanes blended = Pack(source) + (weighed(kRedShift, 0x1F) | weighed(5, kGreenMax) | weighed(0, 0x1F));
        return SelectLanes(opaque, Pack(code), SelectLanes(ComposeLanes(alpha == 0u), dest, blended));
    }

    template <bool kPremultiplied>
    static void ComposeSpan(Pixel* pixels, const uint32_t* codes, int count) {
        ComposeCodes<kPremultiplied>(pixels, count, CodesFrom{codes});
    }

    static void StoreAdditive(Pixel* pixel, uint32_t source) {
        const auto& saturate5 = kSaturate<31, 63>;
        const auto& saturateGreen = kSaturate<kGreenMax, 2 * kGreenMax + 1>;
        const uint32_t d = *pixel;
        const uint32_t r = saturate5[((d >> kRedShift) & 0x1F) + ((source >> 19) & 0x1F)];
        const uint32_t g = saturateGreen[((d >> 5) & kGreenMax) + ((source >> (16 - kGreenBits)) & kGreenMax)];
        const uint32_t b = saturate5[(d & 0x1F) + ((source >> 3) & 0x1F)];
        *pixel = static_cast<Pixel>((r << kRedShift) | (g << 5) | b);
    }
};

} // namespace Vilo::SWRaster
