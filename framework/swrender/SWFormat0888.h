#pragma once

#include <cstdint>

#include "framework/swrender/SWFillerNames.h"
#include "framework/swrender/SWSaturate.h"

namespace Vilo {

// The RGB888 family, table entries 32-63 and 160-191.
VILO_SW_FOR_EACH_FILLER(VILO_SW_DECLARE_FILLER, 0888, )

namespace SWRaster {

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
