#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "framework/swrender/SWFillerNames.h"

namespace Vilo {

// The ARGB8888 family, table entries 0-31 and 128-159.
VILO_SW_FOR_EACH_FILLER(VILO_SW_DECLARE_FILLER, 8888, )

namespace SWRaster {

// ceil(2^32 / n) for n = 1..256: (x * entry) >> 32 is x / n, truncated,
// exactly for every x below 2^17 (the compositing numerators below).
inline constexpr std::array<uint64_t, 257> kOverReciprocal = [] {
    std::array<uint64_t, 257> table{};
    for (uint64_t n = 1; n <= 256; ++n) table[n] = ((uint64_t(1) << 32) + n - 1) / n;
    return table;
}();

// 32-bit pixels with straight alpha in bits 24-31. Additive draws fill as
// normal ones on this format.
struct Format8888 {
    using Pixel = uint32_t;
    static constexpr int kSlot = 0;
    static constexpr bool kAddsSaturated = false;
    static constexpr bool kFoldsGlobalIntoVertexColours = false;

    static void StoreOpaque(Pixel* pixel, uint32_t colour) { *pixel = 0xFF000000u | colour; }

    // Source channels already scaled by alpha/256 (sr, sg, sb) over the pixel,
    // by the pixel's own alpha: alpha out = a + da - a*da/256, stored less one;
    // colour = (source*256 + (256 - a)*destination*da/256) / alpha out. A
    // quotient of 256 (rounding at tiny alphas) is kept at 255, not wrapped.
    [[gnu::always_inline]] static void Over(Pixel* pixel, uint32_t alpha, uint32_t sr, uint32_t sg, uint32_t sb) {
        const uint32_t d = *pixel;
        const uint32_t da = d >> 24;
        const uint32_t inverse = 256 - alpha;
        const uint32_t outA = 256 - ((inverse * (256 - da)) >> 8);
        const uint64_t reciprocal = kOverReciprocal[outA];
        auto channel = [&](uint32_t source, uint32_t destination) {
            const uint64_t numerator = source * 256 + inverse * ((destination * da) >> 8);
            return std::min<uint32_t>(static_cast<uint32_t>((numerator * reciprocal) >> 32), 255);
        };
        *pixel = ((outA - 1) << 24) | (channel(sr, (d >> 16) & 0xFF) << 16) | (channel(sg, (d >> 8) & 0xFF) << 8) |
                 channel(sb, d & 0xFF);
    }

    template <bool kPremultiplied>
    static void Blend(Pixel* pixel, uint32_t colour, uint32_t alpha) {
        const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
        if constexpr (kPremultiplied)
            Over(pixel, alpha, r, g, b);
        else
            Over(pixel, alpha, (r * alpha) >> 8, (g * alpha) >> 8, (b * alpha) >> 8);
    }

    // Untextured source terms keep the fractions of red (16 bits) and green
    // (8 bits) in the product with alpha.
    static void BlendShaded(Pixel* pixel, uint32_t alpha, uint32_t r, uint32_t g, uint32_t b) {
        Over(pixel, alpha, (r * alpha) >> 24, (((g >> 8) * alpha) >> 16) & 0xFF, (((b >> 16) * alpha) >> 8) & 0xFF);
    }
};

} // namespace SWRaster

} // namespace Vilo
