#include <cstdint>
#include <vector>

#include "framework/swrender/SWTexel.h"
#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

using SWRaster::FetchTexelBilinear;
using SWRaster::FetchTexelBilinearFour;
using SWRaster::FetchTexelNearest;
using SWRaster::TexelIndexFactors;
using SWRaster::TexelLanes;
using SWRaster::TexelSpanInside;
using SWRaster::TexelSpansInside;

// Row 0: four opaque colours; row 1: opaque black, opaque white, white of
// alpha 0x80, white of alpha 0; row 2: opaque white.
const Texture& Fixture() {
    static const Texture texture(4, {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, //
                                     0xFF000000, 0xFFFFFFFF, 0x80FFFFFF, 0x00FFFFFF, //
                                     0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    return texture;
}

TEST(TexelFetch, NearestTakesTheTexelWhoseSquareHoldsThePoint) {
    const struct {
        int32_t u, v;
        uint32_t expected;
    } cases[] = {
        {0x2FFFF, 0x10000, 0x80FFFFFF},
        {0x30000, 0x10000, 0x00FFFFFF},
        {0x2C000, 0x4000, 0xFF778899},
        {0x40000, 0x00000, 0xFF000000}, // u of the width: the next row's first texel
        {0x00000, 0x30000, 0},          // below the last row
        {-1, 0x10000, 0},               // column 0xFFFF
    };
    for (auto c : cases) EXPECT_EQ(c.expected, FetchTexelNearest(*Fixture().Info(), c.u, c.v)) << c.u << "," << c.v;
}

TEST(TexelFetch, BilinearWeighsFourTexelsByShareAndAlpha) {
    const struct {
        int32_t u, v;
        uint32_t expected;
    } cases[] = {
        {0x18000, 0x18000, 0xFEFDFDFD}, // centre of opaque white: weights never add to 255
        {0x28000, 0x18000, 0x7F7E7E7E}, // centre of alpha 0x80
        {0x38000, 0x18000, 0x00000000}, // centre of alpha 0
        {0x10000, 0x18000, 0xFE7E7E7E}, // halfway black to white
        {0x40000, 0x18000, 0x7F7E7E7E}, // right of the row's end: next row's first texel
        {0x18000, 0x30000, 0x7F7E7E7E}, // halfway to the row below the texture
        {0x18000, 0x40000, 0x00000000}, // all four below
        {0x08000, 0x08000, 0xFE102132}, // centre of texel 0: the floors are 0
        {0x04000, 0x18000, 0xFE292E32}, // left of column 0: the row above's last texel
        {0x20000, 0x20000, 0xDCDBDBDB}, // where four meet, one of them of alpha 0x80
        {0x18000, 0x2C000, 0xBFBEBEBE}, // three quarters down the last row
    };
    for (auto c : cases) EXPECT_EQ(c.expected, FetchTexelBilinear(*Fixture().Info(), c.u, c.v)) << c.u << "," << c.v;

    const Texture white(2, 2, 0xFFFFFFFF);
    EXPECT_EQ(0xFCFBFBFBu, FetchTexelBilinear(*white.Info(), 0x10000, 0x10000));
    EXPECT_EQ(0xFBFAFAFAu, FetchTexelBilinear(*white.Info(), 0x8302, 0xD554));
    const Texture empty(4, {});
    EXPECT_EQ(0u, FetchTexelBilinear(*empty.Info(), 0x8000, 0x8000));
}

// The bilinear sample written out channel by channel, from 32-bit products.
uint32_t BilinearOneChannelAtATime(const SWTextureInfo& texture, int32_t u, int32_t v) {
    const uint32_t uu = uint32_t(u) - 0x8000, vv = uint32_t(v) - 0x8000;
    const uint32_t base = uint32_t(int32_t(vv) >> 16) * texture.width + uint32_t(int32_t(uu) >> 16);
    const uint32_t fx = (uu & 0xFFFE) + 1, fy = (vv & 0xFFFE) + 1;
    auto texel = [&](uint32_t index) { return index < texture.texelCount ? texture.bits[index] : 0u; };
    const uint32_t t[4] = {texel(base), texel(base + 1), texel(base + texture.width),
                           texel(base + texture.width + 1)};
    const uint32_t share[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                               ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16};
    uint32_t weightSum = 0, sums[3] = {};
    for (int i = 0; i < 4; ++i) {
        const uint32_t weight = ((t[i] >> 24) * share[i]) >> 16;
        weightSum += weight;
        for (int c = 0; c < 3; ++c) sums[c] += ((t[i] >> (8 * c)) & 0xFF) * weight;
    }
    return weightSum << 24 | (sums[2] >> 8) << 16 | (sums[1] >> 8) << 8 | (sums[0] >> 8);
}

TEST(TexelFetch, BilinearMatchesTheChannelByChannelFormulaAcrossATexture) {
    // Texels of every alpha and colour; points inside, on the edges and
    // around the texture, on a grid finer than the texels and off it.
    std::vector<uint32_t> texels(7 * 5);
    uint32_t state = 0x1234567;
    for (uint32_t& t : texels) {
        state = state * 1664525u + 1013904223u;
        t = state;
    }
    texels[3] |= 0xFF000000u;
    texels[4] &= 0x00FFFFFFu;
    const SWTextureInfo texture{texels.data(), 7, uint32_t(texels.size())};
    for (int32_t v = -0x18000; v < 0x70000; v += 0x1F35)
        for (int32_t u = -0x18000; u < 0x90000; u += 0x1A7B)
            ASSERT_EQ(BilinearOneChannelAtATime(texture, u, v), FetchTexelBilinear(texture, u, v)) << u << "," << v;
    for (int32_t far : {INT32_MIN, -0x10000, INT32_MAX})
        EXPECT_EQ(BilinearOneChannelAtATime(texture, far, far), FetchTexelBilinear(texture, far, far)) << far;
}

// Texels of every alpha and colour, 7 x 5.
std::vector<uint32_t> RandomTexels() {
    std::vector<uint32_t> texels(7 * 5);
    uint32_t state = 0x7654321;
    for (uint32_t& t : texels) {
        state = state * 1664525u + 1013904223u;
        t = state;
    }
    return texels;
}

TEST(TexelFetch, BilinearAtFourPointsMatchesOnePointAtATime) {
    const std::vector<uint32_t> texels = RandomTexels();
    const SWTextureInfo texture{texels.data(), 7, uint32_t(texels.size())};
    const int32_t far[] = {INT32_MIN, -0x10000, INT32_MAX, 0x10000};
    for (int32_t v = -0x18000; v < 0x70000; v += 0x1F35)
        for (int32_t u = -0x18000; u < 0x90000; u += 0x4A7B) {
            const TexelLanes us{uint32_t(u), uint32_t(u + 0x1A7B), uint32_t(far[(u >> 8) & 3]), uint32_t(u + 0x8000)};
            const TexelLanes vs{uint32_t(v), uint32_t(v + 0x3301), uint32_t(v), uint32_t(far[(v >> 8) & 3])};
            const TexelLanes four = FetchTexelBilinearFour<false>(texture, TexelIndexFactors(texture), us, vs);
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(FetchTexelBilinear(texture, int32_t(us[i]), int32_t(vs[i])), four[i]) << us[i] << "," << vs[i];
        }
}

// Spans of four points from every start around the texture, steps of every
// direction and size: where TexelSpanInside holds, every point's texels lie
// inside (so the fetch's bounds checks never apply) and the unchecked fetch
// samples what the checked one does; it holds for most spans well inside.
// TexelSpansInside, with its box in front, answers as it does.
TEST(TexelFetch, SpansInsideTheTextureReadOnlyTexelsInsideIt) {
    const std::vector<uint32_t> texels = RandomTexels();
    const SWTextureInfo texture{texels.data(), 7, uint32_t(texels.size())};
    const TexelSpansInside<false> nearestSpans(texture);
    const TexelSpansInside<true> filteredSpans(texture);
    const int32_t steps[] = {0, 0x4000, -0x4000, 0x13333, -0x13333, 0x7FFFFFFF};
    int inside[2] = {};
    for (int32_t v = -0x28000; v < 0x70000; v += 0x3F35)
        for (int32_t u = -0x28000; u < 0x90000; u += 0x3A7B)
            for (int32_t du : steps)
                for (int32_t dv : steps) {
                    const TexelLanes ramp{0, 1, 2, 3};
                    const TexelLanes us = uint32_t(u) + ramp * uint32_t(du), vs = uint32_t(v) + ramp * uint32_t(dv);
                    ASSERT_EQ(TexelSpanInside<true>(texture, u, v, du, dv, 3), filteredSpans(u, v, du, dv, 3));
                    ASSERT_EQ(TexelSpanInside<false>(texture, u, v, du, dv, 3), nearestSpans(u, v, du, dv, 3));
                    if (TexelSpanInside<true>(texture, u, v, du, dv, 3)) {
                        ++inside[1];
                        const TexelLanes four = FetchTexelBilinearFour<true>(texture, TexelIndexFactors(texture), us, vs);
                        for (int i = 0; i < 4; ++i) {
                            const uint32_t uu = us[i] - 0x8000, vv = vs[i] - 0x8000;
                            const uint32_t base = uint32_t(int32_t(vv) >> 16) * 7 + uint32_t(int32_t(uu) >> 16);
                            ASSERT_LT(uint64_t(base) + 7 + 1, texture.texelCount) << u << "," << v << " " << i;
                            ASSERT_EQ(FetchTexelBilinear(texture, int32_t(us[i]), int32_t(vs[i])), four[i]);
                        }
                    }
                    if (TexelSpanInside<false>(texture, u, v, du, dv, 3)) {
                        ++inside[0];
                        for (int i = 0; i < 4; ++i)
                            ASSERT_LT((vs[i] >> 16) * 7 + (us[i] >> 16), texture.texelCount) << u << "," << v << " " << i;
                    }
                }
    EXPECT_GT(inside[0], 200);
    EXPECT_GT(inside[1], 100);
}

} // namespace
} // namespace Vilo::SWTest
