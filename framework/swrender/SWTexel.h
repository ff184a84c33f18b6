#pragma once

#include <cstdint>

#include "framework/swrender/SWFixed.h"
#include "framework/swrender/SWHelper.h"

// Texel fetches and colour arithmetic shared by every textured filler. Colours
// are 0x??RRGGBB words; a channel scaled by a factor is (channel * factor) >> 8
// in its own byte, so 255 scaled by 255 is 254.
namespace Vilo::SWRaster {

// The texel at a linear index, or 0 (transparent black) when the index is not
// below the texel count.
inline uint32_t Texel(const SWHelper::SWTextureInfo& texture, uint32_t index) {
    return index < texture.texelCount ? texture.bits[index] : 0u;
}

// The texel whose square holds (u, v); coordinates are neither clamped nor
// wrapped, only the linear index is bounded.
inline uint32_t FetchTexelNearest(const SWHelper::SWTextureInfo& texture, int32_t u, int32_t v) {
    uint32_t column = static_cast<uint32_t>(u) >> 16;
    uint32_t row = static_cast<uint32_t>(v) >> 16;
    return Texel(texture, row * texture.width + column);
}

// The four texels around (u, v), each weighted by its bilinear share and by
// its own alpha. The result's colour is premultiplied by those alphas and its
// alpha is the sum of the four weights (at most 254: the weights are never
// renormalised). Neighbours are found by linear index, so the texel right of a
// row's end is the next row's first one.
inline uint32_t FetchTexelBilinear(const SWHelper::SWTextureInfo& texture, int32_t u, int32_t v) {
    const int32_t uu = WrapSub(u, 0x8000);
    const int32_t vv = WrapSub(v, 0x8000);
    const int32_t fu = FixedFloor(uu);
    const int32_t fv = FixedFloor(vv);
    const uint32_t base = static_cast<uint32_t>(fv >> 16) * texture.width + static_cast<uint32_t>(fu >> 16);
    const uint32_t t00 = Texel(texture, base);
    const uint32_t t10 = Texel(texture, base + 1);
    const uint32_t t01 = Texel(texture, base + texture.width);
    const uint32_t t11 = Texel(texture, base + texture.width + 1);
    // Odd fractions 1..0xFFFF, so that no share is 0 or a whole texel.
    const uint32_t fx = (static_cast<uint32_t>(uu - fu) & 0xFFFE) + 1;
    const uint32_t fy = (static_cast<uint32_t>(vv - fv) & 0xFFFE) + 1;
    const uint32_t w00 = ((t00 >> 24) * (((0x10000 - fx) * (0x10000 - fy)) >> 16)) >> 16;
    const uint32_t w10 = ((t10 >> 24) * ((fx * (0x10000 - fy)) >> 16)) >> 16;
    const uint32_t w01 = ((t01 >> 24) * (((0x10000 - fx) * fy) >> 16)) >> 16;
    const uint32_t w11 = ((t11 >> 24) * ((fx * fy) >> 16)) >> 16;
    auto channel = [&](uint32_t mask) {
        return (((t00 & mask) * w00 + (t10 & mask) * w10 + (t01 & mask) * w01 + (t11 & mask) * w11) >> 8) & mask;
    };
    return ((w00 + w10 + w01 + w11) << 24) | channel(0xFF0000) | channel(0xFF00) | channel(0xFF);
}

// Each channel of a colour scaled by its own factor; the alpha byte drops out.
inline uint32_t Modulate(uint32_t colour, uint32_t red, uint32_t green, uint32_t blue) {
    return ((((colour & 0xFF0000) * red) >> 8) & 0xFF0000) | ((((colour & 0xFF00) * green) >> 8) & 0xFF00) |
           ((((colour & 0xFF) * blue) >> 8) & 0xFF);
}

inline uint32_t ScaleColour(uint32_t colour, uint32_t factor) { return Modulate(colour, factor, factor, factor); }

// The colour made of the integer parts of three 16.16 channels.
inline uint32_t IntegerColour(uint32_t r, uint32_t g, uint32_t b) {
    return (r & 0xFF0000) | ((g >> 8) & 0xFF00) | ((b >> 16) & 0xFF);
}

} // namespace Vilo::SWRaster
