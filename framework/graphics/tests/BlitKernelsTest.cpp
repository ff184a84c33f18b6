/*
 * Checks the blend kernels by comparing whole spans with their one-pixel arithmetic, and checks
 * separately that palette sources are looked up through their indices. The comparison helper makes
 * the pixels, computes the expected span with Scalar, then runs BlendSpan under each vector width
 * on a copy of the same destination.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/graphics/BlitKernels.h"
#include "framework/graphics/tests/VectorWidths.h"

namespace Vilo::testing {
namespace {

using namespace PixelOps;

// The eight- and four-pixel paths of every kernel must give exactly the
// pixels of its one-pixel path: spans of random pixels (alphas biased to 0,
// 255 and the values in between, destinations opaque or not) are run through
// BlendSpan, with and without the eight-pixel forms, and compared with the
// kernel applied pixel by pixel.
template <class Kernel>
void ExpectSpanMatchesPixels(const Kernel& kernel, const char* name, bool opaqueSources = false) {
    // The fixed seed is set anew in each call, so a failing pixel comes back at the same index on
    // the next run.
    std::mt19937 random(1234);
    auto pixel = [&](bool opaque) {
        uint32_t rgb = random() & 0x00FFFFFF;
        uint32_t alphas[] = {0, 255, 1, 128, 254, uint32_t(random() & 255)};
        uint32_t a = opaque ? 255 : alphas[random() % 6];
        return a << 24 | rgb;
    };
    for (bool opaqueDest : {true, false}) {
        // 1031 is 8 x 128 + 7, a multiple of neither 8 nor 4, so the span can't be covered by
        // whole groups and the leftover pixels are checked too.
        std::vector<uint32_t> source(1031), dest(1031);
        for (uint32_t& p : source) p = pixel(opaqueSources);
        for (uint32_t& p : dest) p = pixel(opaqueDest);
        std::vector<uint32_t> expected(dest);
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = kernel.Scalar(source[i], expected[i]);
        ForEachVectorWidth([&] {
            // BlendSpan writes over its destination, so each width needs its own copy of the
            // untouched pixels.
            std::vector<uint32_t> out(dest);
            BlendSpan(out.data(), DirectPixels{source.data()}, 0, int(out.size()), kernel);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], expected[i]) << name << " pixel " << i << std::hex << " source " << source[i]
                                               << " eight-pixel forms " << gEightPixelForms;
        });
    }
}

// The kernels for opaque sources get only sources with alpha 255, as their results need not match
// for other alphas. The constant alphas cover full, half and nearly none.
TEST(BlitKernels, VectorPathsMatchTheOnePixelArithmetic) {
    ExpectSpanMatchesPixels(OwnAlphaOntoOpaque{}, "own alpha");
    ExpectSpanMatchesPixels(WhiteBlend{}, "white");
    for (uint32_t ca : {255u, 128u, 1u}) {
        ExpectSpanMatchesPixels(GreyBlend{200, ca}, "grey");
        ExpectSpanMatchesPixels(GreyBlend{255, ca}, "grey 255");
        ExpectSpanMatchesPixels(ColourBlend{255, 200, 100, ca}, "colour");
        ExpectSpanMatchesPixels(ColourBlend{0, 255, 7, ca}, "colour");
        ExpectSpanMatchesPixels(OfOpaque<GreyBlend>{{200, ca}}, "grey of opaque", true);
        ExpectSpanMatchesPixels(OfOpaque<ColourBlend>{{255, 200, 100, ca}}, "colour of opaque", true);
    }
    ExpectSpanMatchesPixels(AdditiveBlend<false, true>{}, "additive weighted");
    ExpectSpanMatchesPixels(AdditiveOfOpaque{}, "additive of opaque", true);
    ExpectSpanMatchesPixels(AdditiveBlend<false, false>{}, "additive");
    for (uint32_t m : {255u, 127u, 0u}) {
        ExpectSpanMatchesPixels(AdditiveBlend<true, true>{m, 255 - m, 3}, "additive colour weighted");
        ExpectSpanMatchesPixels(AdditiveBlend<true, false>{255 - m, m, 3}, "additive colour");
    }
}

TEST(BlitKernels, PaletteSourcesReadThroughTheirIndices) {
    const uint32_t palette[2] = {0x80FF0000, 0xFF00FF00};
    const uint8_t indices[6] = {0, 1, 1, 0, 1, 0};
    std::vector<uint32_t> dest(6, 0xFF000000);
    BlendSpan(dest.data(), PalettePixels{palette, indices}, 0, 6, AdditiveBlend<false, false>{});
    // The additive kernel used here does not weight by alpha: 0x80FF0000 added to opaque black
    // gives the full red 0xFF, not half of it, and the destination stays opaque.
    EXPECT_EQ(dest, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000}));
}

} // namespace
} // namespace Vilo::testing
