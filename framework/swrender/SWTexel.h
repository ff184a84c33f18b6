#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Texel words as 16-bit lanes: two texels' channels (blue, green, red,
// alpha each), or four pixels' channel pairs.
using TexelWords = uint16_t __attribute__((vector_size(16)));

// (a * b) >> 16 in each 16-bit lane.
inline TexelWords MulHigh(TexelWords a, TexelWords b) {
#if defined(__SSE2__)
    return TexelWords(_mm_mulhi_epu16(__m128i(a), __m128i(b)));
#else
    using Wide = uint32_t __attribute__((vector_size(32)));
    return __builtin_convertvector(
        (__builtin_convertvector(a, Wide) * __builtin_convertvector(b, Wide)) >> 16, TexelWords);
#endif
}

// The four texels around (u, v), each weighted by its bilinear share and by
// its own alpha. The result's colour is premultiplied by those alphas and its
// alpha is the sum of the four weights (at most 254: the weights are never
// renormalised). Neighbours are found by linear index, so the texel right of a
// row's end is the next row's first one.
//   share00 = ((1 - fx) * (1 - fy)) >> 16, share10 = (fx * (1 - fy)) >> 16,
//   share01 = ((1 - fx) * fy) >> 16, share11 = (fx * fy) >> 16 (16-bit
//   fractions); weight = (texel alpha * share) >> 16; channel = (sum of
//   channel * weight) >> 8.
// Both texel pairs side by side go through the products as 16-bit lanes, a
// texel's four channels at once; no product or sum reaches 65536.
[[gnu::always_inline]] inline uint32_t FetchTexelBilinear(const SWHelper::SWTextureInfo& texture, int32_t u,
                                                          int32_t v) {
    const int32_t uu = WrapSub(u, 0x8000);
    const int32_t vv = WrapSub(v, 0x8000);
    const int32_t fu = FixedFloor(uu);
    const int32_t fv = FixedFloor(vv);
    const uint32_t base = static_cast<uint32_t>(fv >> 16) * texture.width + static_cast<uint32_t>(fu >> 16);
    // Odd fractions 1..0xFFFF, so that no share is 0 or a whole texel.
    const uint16_t fx = static_cast<uint16_t>((static_cast<uint32_t>(uu - fu) & 0xFFFE) + 1);
    const uint16_t fy = static_cast<uint16_t>((static_cast<uint32_t>(vv - fv) & 0xFFFE) + 1);
    const uint16_t gx = static_cast<uint16_t>(0x10000 - fx), gy = static_cast<uint16_t>(0x10000 - fy);

    // The texel pairs of the two rows: (00, 10) and (01, 11).
    uint32_t texels[4];
    if (uint64_t(base) + texture.width + 1 < texture.texelCount) {
        std::memcpy(texels, texture.bits + base, 8);
        std::memcpy(texels + 2, texture.bits + base + texture.width, 8);
    } else {
        texels[0] = Texel(texture, base);
        texels[1] = Texel(texture, base + 1);
        texels[2] = Texel(texture, base + texture.width);
        texels[3] = Texel(texture, base + texture.width + 1);
    }
    using Bytes = uint8_t __attribute__((vector_size(8)));
    Bytes top, bottom;
    std::memcpy(&top, texels, 8);
    std::memcpy(&bottom, texels + 2, 8);
    const TexelWords top16 = __builtin_convertvector(top, TexelWords);
    const TexelWords bottom16 = __builtin_convertvector(bottom, TexelWords);

    const TexelWords across{gx, gx, gx, gx, fx, fx, fx, fx};
    const TexelWords shareTop = MulHigh(across, TexelWords{} + gy);
    const TexelWords shareBottom = MulHigh(across, TexelWords{} + fy);
    auto alphas = [](TexelWords t) { return __builtin_shufflevector(t, t, 3, 3, 3, 3, 7, 7, 7, 7); };
    const TexelWords weightTop = MulHigh(alphas(top16), shareTop);
    const TexelWords weightBottom = MulHigh(alphas(bottom16), shareBottom);
    const TexelWords sums = top16 * weightTop + bottom16 * weightBottom;
    const TexelWords weights = weightTop + weightBottom;
    // Lanes 0-3: the channel sums of all four texels; lane 3 the weights'.
    const TexelWords total = sums + __builtin_shufflevector(sums, sums, 4, 5, 6, 7, 4, 5, 6, 7);
    const Bytes channels = __builtin_convertvector(total >> 8, Bytes);
    uint32_t colour;
    std::memcpy(&colour, &channels, sizeof colour);
    return static_cast<uint32_t>(weights[3] + weights[7]) << 24 | (colour & 0xFFFFFF);
}

// Four 32-bit lanes: texel words, or positions and indices of four pixels.
using TexelLanes = uint32_t __attribute__((vector_size(16)));

// Whether the fetches at u + k du, v + k dv (k = 0..n, each sum wrapping
// around) all find their texels inside the texture: the nearest texel or,
// when kFiltered, the four around the point. Rows, columns and width must
// also fit signed 16-bit words. The positions (less half a texel when
// filtered, as signed numbers; else as unsigned ones) then run without
// wrapping, so rows and columns run between those of the ends. Formed
// without branches but at the end: spans ask it one by one.
template <bool kFiltered>
[[gnu::always_inline]] inline bool TexelSpanInside(const SWHelper::SWTextureInfo& texture, int32_t u, int32_t v,
                                                   int32_t du, int32_t dv, int n) {
    auto start = [](int32_t p) { return kFiltered ? int64_t(WrapSub(p, 0x8000)) : int64_t(uint32_t(p)); };
    const int64_t u0 = start(u), v0 = start(v);
    const int64_t u1 = u0 + int64_t(du) * n, v1 = v0 + int64_t(dv) * n;
    // Filtered, the ends stay signed 32-bit numbers (whose integer parts fit
    // 16 bits); else they lie in [0, 2^31), whose integer parts do.
    const bool inRange = kFiltered ? int32_t(u1) == u1 && int32_t(v1) == v1 : ((u0 | u1 | v0 | v1) >> 31) == 0;
    const int64_t width = texture.width, reach = kFiltered ? width + 1 : 0;
    const int64_t low = (std::min(v0, v1) >> 16) * width + (std::min(u0, u1) >> 16);
    const int64_t high = (std::max(v0, v1) >> 16) * width + (std::max(u0, u1) >> 16) + reach;
    return inRange & (width <= INT16_MAX) & (low >= 0) & (high < int64_t(texture.texelCount));
}

// TexelSpanInside asked span by span of one texture, most spans answered by
// a cheaper test set up once: whether the positions at both ends (as
// TexelSpanInside forms them) lie in the box of those whose texels (the
// nearest, or the four around) sit in the texture's whole rows and columns.
// The box is a rectangle, so the positions between the ends lie in it too;
// their rows and columns then keep every index inside the whole rows, and
// the box is smaller than 2^31 on each side. So where it holds,
// TexelSpanInside holds as well; spans that leave it take that test.
template <bool kFiltered>
class TexelSpansInside {
public:
    explicit TexelSpansInside(const SWHelper::SWTextureInfo& texture) : mTexture(texture) {
        const int64_t width = texture.width, rows = width > 0 ? texture.texelCount / width : 0;
        // Filtered, a point's four texels reach one column and row further.
        const int64_t reach = kFiltered ? 1 : 0;
        if (width <= INT16_MAX) {
            mEndU = std::min(std::max(width - reach, int64_t(0)) << 16, int64_t(1) << 31);
            mEndV = std::min(std::max(rows - reach, int64_t(0)) << 16, int64_t(1) << 31);
        }
    }

    [[gnu::always_inline]] bool operator()(int32_t u, int32_t v, int32_t du, int32_t dv, int n) const {
        const int64_t u0 = Start(u), v0 = Start(v);
        const int64_t u1 = u0 + int64_t(du) * n, v1 = v0 + int64_t(dv) * n;
        // Negative positions wrap to large unsigned ones, outside the box.
        const bool inBox = (uint64_t(u0) < mEndU) & (uint64_t(u1) < mEndU) & (uint64_t(v0) < mEndV) &
                           (uint64_t(v1) < mEndV);
        return inBox || TexelSpanInside<kFiltered>(mTexture, u, v, du, dv, n);
    }

private:
    static int64_t Start(int32_t p) { return kFiltered ? int64_t(WrapSub(p, 0x8000)) : int64_t(uint32_t(p)); }

    SWHelper::SWTextureInfo mTexture;
    // The box: positions from 0 to below these.
    uint64_t mEndU = 0, mEndV = 0;
};

// The factors of TexelIndices for a texture: 1 and the width in the low and
// high words of each lane.
inline TexelWords TexelIndexFactors(const SWHelper::SWTextureInfo& texture) {
    return TexelWords(TexelLanes{} + (texture.width << 16 | 1u));
}

// The linear indices row * width + column of four pixels whose column and
// row words (the integer parts of their positions, of which TexelSpanInside
// holds) sit in the low and high words of their lanes.
inline TexelLanes TexelIndices(TexelWords factors, TexelLanes columnRow) {
#if defined(__SSE2__)
    return TexelLanes(_mm_madd_epi16(__m128i(columnRow), __m128i(factors)));
#else
    using Signed = int32_t __attribute__((vector_size(16)));
    return TexelLanes((Signed(columnRow) >> 16) * Signed(TexelLanes(factors) >> 16) + (Signed(columnRow << 16) >> 16));
#endif
}

// FetchTexelBilinear at four points, a lane each, with the same arithmetic
// laid out across the pixels: a vector holds one of the four neighbours of
// every pixel, its channels as pairs of 16-bit words (blue and red, green and
// alpha), and the shares and weights sit in both words of a pixel's lane.
// kInside: the points are known to pass TexelSpanInside, so the texels are
// read without bounds checks.
// indexFactors: TexelIndexFactors(texture).
template <bool kInside>
[[gnu::always_inline]] inline TexelLanes FetchTexelBilinearFour(const SWHelper::SWTextureInfo& texture,
                                                                TexelWords indexFactors, TexelLanes u, TexelLanes v) {
    using Signed = int32_t __attribute__((vector_size(16)));
    using Pairs = uint64_t __attribute__((vector_size(16)));
    const TexelLanes uu = u - 0x8000u, vv = v - 0x8000u;
    const TexelLanes base = kInside ? TexelIndices(indexFactors, (uu >> 16) | (vv & 0xFFFF0000u))
                                    : TexelLanes(Signed(vv) >> 16) * texture.width + TexelLanes(Signed(uu) >> 16);
    // The texel pairs (00, 10) and (01, 11) of each pixel.
    uint64_t top[4], bottom[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        const uint32_t at = base[i];
        if (kInside || uint64_t(at) + texture.width + 1 < texture.texelCount) {
            std::memcpy(&top[i], texture.bits + at, 8);
            std::memcpy(&bottom[i], texture.bits + at + texture.width, 8);
        } else {
            top[i] = uint64_t(Texel(texture, at + 1)) << 32 | Texel(texture, at);
            bottom[i] = uint64_t(Texel(texture, at + texture.width + 1)) << 32 | Texel(texture, at + texture.width);
        }
    }
    auto neighbours = [](const uint64_t* pairs, TexelLanes& left, TexelLanes& right) {
        const TexelLanes first = TexelLanes(Pairs{pairs[0], pairs[1]});
        const TexelLanes second = TexelLanes(Pairs{pairs[2], pairs[3]});
        left = __builtin_shufflevector(first, second, 0, 2, 4, 6);
        right = __builtin_shufflevector(first, second, 1, 3, 5, 7);
    };
    TexelLanes texels[4]; // 00, 10, 01, 11
    neighbours(top, texels[0], texels[1]);
    neighbours(bottom, texels[2], texels[3]);

    // Odd fractions 1..0xFFFF in both words of each lane.
    auto fraction = [](TexelLanes position) {
        const TexelWords words = TexelWords(position);
        return __builtin_shufflevector(words, words, 0, 0, 2, 2, 4, 4, 6, 6) | 1u;
    };
    const TexelWords fx = fraction(uu), fy = fraction(vv);
    const TexelWords gx = TexelWords{} - fx, gy = TexelWords{} - fy;
    const TexelWords shares[4] = {MulHigh(gx, gy), MulHigh(fx, gy), MulHigh(gx, fy), MulHigh(fx, fy)};
    TexelWords sumRB{}, sumGA{}, sumWeights{};
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        const TexelWords rb = TexelWords(texels[k] & 0xFF00FFu), ga = TexelWords(texels[k] >> 8 & 0xFF00FFu);
        const TexelWords weight = MulHigh(__builtin_shufflevector(ga, ga, 1, 1, 3, 3, 5, 5, 7, 7), shares[k]);
        sumRB += rb * weight;
        sumGA += ga * weight;
        sumWeights += weight;
    }
    // Each word's sum over 256 is its high byte: blue and red shift down
    // within their words, green stays in place; the weights' sum (at most
    // 254, in both words) shifts up to alpha.
    return TexelLanes(sumRB >> 8) | (TexelLanes(sumGA) & 0xFF00u) | TexelLanes(sumWeights) << 24;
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
