/*
 * Draws single pixels with the 32-bit ARGB triangle fillers and compares the results bit for bit,
 * so the losses by truncation are pinned down too. A case gives the filler, the destination's old
 * pixel, the interpolated vertex values (colour, then u and v in texels) and the diffuse colour.
 * Cases that share a texture go through CheckPixels as a table; those with a texture of their own
 * call DrawPixel.
 */
#include <cstdint>

#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

using ArgbCase = PixelCase<uint32_t>;

TEST(Fill8888, VertexColourIsWrittenOpaqueOrBlendedOverTheDestinationAlpha) {
    const auto gouraud = DrawTriangle_8888_TEX0_TALPHA0_MOD1_GLOB0_BLEND0;
    // Over opaque blue, alpha 128 gives red 200 * 128 / 256 = 100 and blue 25 + 127 = 152 (0x98).
    // At alpha 9 over a transparent pixel, red 200 shrinks to 7 and comes back as 7 * 256 / 9 =
    // 199, and green 100 shrinks to 3 and comes back as 85. The bounds are sharp in 16.16: 8.0
    // leaves the pixel, 240.0 still blends, one unit more is opaque.
    const ArgbCase cases[] = {
        {"alpha 128 over transparent", gouraud, 0x00000000, Values(0x80C86432), kWhite, 0x7FC86432},
        {"alpha 128 over opaque blue", gouraud, 0xFF0000FF, Values(0x80C86432), kWhite, 0xFF643298},
        {"black 128 over white 128", gouraud, 0x80FFFFFF, Values(0x80000000), kWhite, 0xBF545454},
        {"alpha 9 shows the truncations", gouraud, 0x00000000, Values(0x09C86432), kWhite, 0x08C7551C},
        {"alpha 240.0 blends", gouraud, 0xFF000000, Alpha(0xF00000, 0xFFFFFF), kWhite, 0xFFEFEFEF},
        {"alpha above 240.0 is opaque", gouraud, 0xFF000000, Alpha(0xF00001, 0xFFFFFF), kWhite, 0xFFFFFFFF},
        {"alpha 8.0 leaves the pixel", gouraud, 0x12345678, Alpha(0x80000, 0xFFFFFF), kWhite, 0x12345678},
        {"alpha just below zero leaves the pixel", gouraud, 0x12345678, Alpha(-9, 0xFFFFFF), kWhite, 0x12345678},
        {"diffuse 255 scales 255 to 254", DrawTriangle_8888_TEX0_TALPHA0_MOD1_GLOB1_BLEND0, 0, Values(0xFFFFFFFF),
         Global(255, 255, 255, 255), 0xFFFEFEFE},
        {"additive twin draws the same", DrawTriangle_8888_TEX0_TALPHA1_MOD1_GLOB0_BLEND1_ADDITIVE, 0xFF0000FF,
         Values(0x80C86432), kWhite, 0xFF643298},
    };
    CheckPixels(cases);
}

TEST(Fill8888, OpaqueTexturesCopyTheSampleOrBlendByTheTint) {
    const Texture grey(1, 1, 0xFF808080);
    const auto nearestGlobal = DrawTriangle_8888_TEX1_TALPHA0_MOD0_GLOB1_BLEND0;
    // Tint alpha 2 is the first here to change the blue, and 240 still blends. At 241 the sample
    // replaces the pixel: no blue is left, and grey 128 comes out as 127.
    const ArgbCase tints[] = {
        {"tint alpha 0", nearestGlobal, 0xFF0000FF, Values(0, 0.5, 0.5), Global(0), 0xFF0000FF},
        {"tint alpha 1", nearestGlobal, 0xFF0000FF, Values(0, 0.5, 0.5), Global(1), 0xFF0000FF},
        {"tint alpha 2", nearestGlobal, 0xFF0000FF, Values(0, 0.5, 0.5), Global(2), 0xFF0000FD},
        {"tint alpha 240", nearestGlobal, 0xFF0000FF, Values(0, 0.5, 0.5), Global(240), 0xFF767686},
        {"tint alpha 241", nearestGlobal, 0xFF0000FF, Values(0, 0.5, 0.5), Global(241), 0xFF7F7F7F},
    };
    CheckPixels(tints, grey.Info());

    const Texture white(2, 2, 0xFFFFFFFF);
    // At the corner (0, 0) three of the four bilinear neighbours lie outside and count as black,
    // so white falls to about a quarter, 62 of 255, yet is written with alpha 255.
    const ArgbCase onWhite[] = {
        {"global 128, nearest", nearestGlobal, 0, Values(0, 0.5, 0.5), Global(128), 0x7EFDFDFD},
        {"global 128, bilinear centre", DrawTriangle_8888_TEX1_TALPHA0_MOD0_GLOB1_BLEND1, 0, Values(0, 0.5, 0.5),
         Global(128), 0x7EFDFDFD},
        {"global 250, nearest", nearestGlobal, 0, Values(0, 0.5, 0.5), Global(250), 0xFFFEFEFE},
        {"global 250, bilinear centre", DrawTriangle_8888_TEX1_TALPHA0_MOD0_GLOB1_BLEND1, 0, Values(0, 0.5, 0.5),
         Global(250), 0xFFF6F6F6},
        {"bilinear centre, no tint", DrawTriangle_8888_TEX1_TALPHA0_MOD0_GLOB0_BLEND1, 0, Values(0, 0.5, 0.5), kWhite,
         0xFFFDFDFD},
        {"bilinear at the corner", DrawTriangle_8888_TEX1_TALPHA0_MOD0_GLOB0_BLEND1, 0, Values(0, 0, 0), kWhite,
         0xFF3E3E3E},
        {"vertex colour", DrawTriangle_8888_TEX1_TALPHA0_MOD1_GLOB0_BLEND0, 0, Values(0xFF804020, 0.5, 0.5), kWhite,
         0xFF7F3F1F},
        {"vertex and global colour", DrawTriangle_8888_TEX1_TALPHA0_MOD1_GLOB1_BLEND0, 0, Values(0xFFFFFFFF, 0.5, 0.5),
         Global(128), 0x7DFBFBFB},
    };
    CheckPixels(onWhite, white.Info());

    const Texture mixed(2, {0x00123456, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000});
    const auto nearest = DrawTriangle_8888_TEX1_TALPHA0_MOD0_GLOB0_BLEND0;
    // The linear texel index decides what is outside, not the column: u = 2, v = 0 gives 0 * 2 + 2
    // = 2, the first texel of the second row. v = 2 gives index 4 of only 4 texels, and u just
    // below 0 floors to -1.
    const ArgbCase samples[] = {
        {"texel alpha 0 is written opaque", nearest, 0, Values(0, 0.5, 0.5), kWhite, 0xFF123456},
        {"u of the width reads the next row", nearest, 0, Values(0, 2, 0), kWhite, 0xFF00FF00},
        {"v of the height reads black", nearest, 0, Values(0, 0, 2), kWhite, 0xFF000000},
        {"u of -1 reads outside", nearest, 0, Values(0, -1.0 / 65536, 0), kWhite, 0xFF000000},
    };
    CheckPixels(samples, mixed.Info());
}

TEST(Fill8888, BilinearSamplesWeighTexelsByAlphaAndPosition) {
    const auto bilinear = DrawTriangle_8888_TEX1_TALPHA0_MOD0_GLOB0_BLEND1;
    struct Case {
        const char* name;
        Texture texture;
        // Texel centres lie at .5, so u = 1.0 is halfway between columns 0 and 1. At u = 0.25
        // column -1 weighs a quarter; in row 1 of a texture two wide that is index 2 - 1 = 1, the
        // red texel, hence red 62 and blue 190.
        double u, v;
        uint32_t expected;
    } cases[] = {
        {"black and white", Texture(2, {0xFF000000, 0xFFFFFFFF}), 1.0, 0.5, 0xFF7E7E7E},
        {"black and transparent white", Texture(2, {0xFF000000, 0x00FFFFFF}), 1.0, 0.5, 0xFF000000},
        {"red and blue", Texture(2, {0xFFFF0000, 0xFF0000FF}), 1.0, 0.5, 0xFF7E007E},
        {"left of column 0 reads the row above", Texture(2, {0xFF00FF00, 0xFFFF0000, 0xFF0000FF, 0xFF00FF00}), 0.25,
         1.5, 0xFF3E00BE},
        {"centre of a grey texel", Texture(1, {0xFF204080}), 0.5, 0.5, 0xFF1F3F7F},
    };
    for (Case& c : cases)
        EXPECT_EQ(c.expected, DrawPixel<uint32_t>(bilinear, 0, Values(0, c.u, c.v), c.texture.Info())) << c.name;
}

TEST(Fill8888, TextureAlphaLeavesBlendsOrCoversThePixel) {
    const Texture red128(1, 1, 0x80FF0000);
    const auto nearest = DrawTriangle_8888_TEX1_TALPHA1_MOD0_GLOB0_BLEND0;
    const SWVertex centre = Values(0, 0.5, 0.5);
    // Alphas multiply: texel 128 with vertex 128 leaves about 64, so red over black gives 63. A
    // destination of alpha 0 adds no colour: its green is gone from the result.
    const ArgbCase overRed[] = {
        {"over opaque blue", nearest, 0xFF0000FF, centre, kWhite, 0xFF7F007F},
        {"over transparent", nearest, 0x0000FF00, centre, kWhite, 0x7FFE0000},
        {"vertex alpha 128", DrawTriangle_8888_TEX1_TALPHA1_MOD1_GLOB0_BLEND0, 0xFF000000, Values(0x80FFFFFF, 0.5, 0.5),
         kWhite, 0xFF3F0000},
        {"global alpha 254", DrawTriangle_8888_TEX1_TALPHA1_MOD0_GLOB1_BLEND0, 0xFF000000, centre, Global(254),
         0xFF7E0000},
        {"additive twin draws the same", DrawTriangle_8888_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0xFF0000FF, centre,
         kWhite, 0xFF7F007F},
    };
    CheckPixels(overRed, red128.Info());

    const auto white = [](uint32_t alpha) { return Texture(1, 1, alpha << 24 | 0xFFFFFF); };
    struct Case {
        const char* name;
        DrawTriangleFunc filler;
        // The lower bound of 8 goes by the texel's alpha, not by the product: texel 255 with
        // global alpha 4 still draws.
        uint32_t texelAlpha;
        uint32_t dest;
        SWVertex values;
        SWDiffuse diffuse;
        uint32_t expected;
    } cases[] = {
        {"alpha 8 leaves the pixel", nearest, 8, 0x12345678, centre, kWhite, 0x12345678},
        {"alpha 9 over black", nearest, 9, 0xFF000000, centre, kWhite, 0xFF080808},
        {"alpha 239 over black", nearest, 239, 0xFF000000, centre, kWhite, 0xFFEEEEEE},
        {"global alpha 4 still blends", DrawTriangle_8888_TEX1_TALPHA1_MOD0_GLOB1_BLEND0, 255, 0xFF000000, centre,
         Global(4), 0xFF020202},
        {"global alpha 0 leaves the pixel", DrawTriangle_8888_TEX1_TALPHA1_MOD0_GLOB1_BLEND0, 255, 0x12345678, centre,
         Global(0), 0x12345678},
        {"vertex and global colour once", DrawTriangle_8888_TEX1_TALPHA1_MOD1_GLOB1_BLEND0, 255, 0xFF000000,
         Values(0xFFFFFFFF, 0.5, 0.5), Global(128), 0xFF7C7C7C},
        {"outside the texture leaves the pixel", nearest, 255, 0x12345678, Values(0, 1.5, 0.5), kWhite, 0x12345678},
        // A premultiplied quotient of 256 at a tiny alpha stays white, not black.
        {"tiny alpha does not wrap", DrawTriangle_8888_TEX1_TALPHA1_MOD0_GLOB1_BLEND1, 10, 0, centre, Global(74),
         0x01FFFFFF},
    };
    for (Case& c : cases) {
        Texture texture = white(c.texelAlpha);
        EXPECT_EQ(c.expected, DrawPixel<uint32_t>(c.filler, c.dest, c.values, texture.Info(), c.diffuse)) << c.name;
    }

    // Texel alpha 240 already covers the pixel, where vertex alpha 240.0 still blends.
    const Texture ownColour(1, 1, 0xF0123456);
    EXPECT_EQ(0xFF123456u, DrawPixel<uint32_t>(nearest, 0x80FFFFFF, centre, ownColour.Info()));
    // 1.75 lies a quarter past the last texel centre, so the one texel inside weighs 3/4 * 3/4 =
    // 9/16 and white over black comes to 142.
    const Texture whiteCorner(2, 2, 0xFFFFFFFF);
    EXPECT_EQ(0xFF8E8E8Eu, DrawPixel<uint32_t>(DrawTriangle_8888_TEX1_TALPHA1_MOD0_GLOB0_BLEND1, 0xFF000000,
                                               Values(0, 1.75, 1.75), whiteCorner.Info()));
}

} // namespace
} // namespace Vilo::SWTest
