#pragma once

#include <cstdint>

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

    // The top bits of each channel of a 0x??RRGGBB colour.
    static constexpr uint32_t Pack(uint32_t colour) {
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
