/*
 * Checks the exact 32-bit results of the 0888 fill code, from the format's blend and additive
 * stores up to the draw functions that feed them vertex, texel and global colours. Blending and
 * covering write 0xFF into the top byte, whereas additive drawing and skipped pixels keep what was
 * there, so the starting pixels often carry a marker in that byte. With eight bits per channel
 * every truncation is visible, and the expected values fix how many of them a path makes.
 */
#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

using Case = PixelCase<uint32_t>;
using SWRaster::Format0888;

// Source and destination are each scaled and shifted by 8 separately, with weights that add up to
// 255 rather than 256. White over white at alpha 8 is therefore 255 * 8 >> 8 = 7 plus 255 * 247 >>
// 8 = 246, which makes 253. In the last row red is 200 * 128 >> 8 = 100 plus 100 * 127 >> 8 = 49,
// or 0x95.
TEST(Fill0888, BlendStoreWeighsTheDestinationBy255MinusAlpha) {
    const struct {
        uint32_t dest, colour, alpha, expected;
    } cases[] = {
        {0x00FFFFFF, 0xFFFFFF, 8, 0xFFFDFDFD},   {0x00FFFFFF, 0xFFFFFF, 128, 0xFFFDFDFD},
        {0x12FFFFFF, 0xFFFFFF, 240, 0xFFFDFDFD}, {0x00000000, 0xFFFFFF, 240, 0xFFEFEFEF},
        {0x00FFFFFF, 0x000000, 240, 0xFF0E0E0E}, {0x00646464, 0xC86400, 128, 0xFF956331},
    };
    for (auto c : cases) {
        uint32_t pixel = c.dest;
        Format0888::Blend<false>(&pixel, c.colour, c.alpha);
        EXPECT_EQ(c.expected, pixel) << std::hex << c.dest << " " << c.colour << " " << std::dec << c.alpha;
    }
}

// Channels clamp separately: 0xC0 + 0x80 passes 255 and becomes 0xFF, while 0x40 and 0x20 rise to
// 0xC0 and 0xA0. The top byte takes no part in the sum and must come back as it was, even when
// every channel below it overflows.
TEST(Fill0888, AdditiveStoreSaturatesEachChannelAndKeepsTheTopByte) {
    const struct {
        uint32_t dest, source, expected;
    } cases[] = {
        {0x00C04020, 0x808080, 0x00FFC0A0},
        {0x7F102030, 0x101010, 0x7F203040},
        {0xAAFFFFFF, 0xFFFFFF, 0xAAFFFFFF},
        {0x55123456, 0x000000, 0x55123456},
    };
    for (auto c : cases) {
        uint32_t pixel = c.dest;
        Format0888::StoreAdditive(&pixel, c.source);
        EXPECT_EQ(c.expected, pixel) << std::hex << c.dest;
    }
}

// The limits compare the full 16.16 alpha, but the blend uses its whole part: 0x80001 passes the
// limit and then weighs white with 8, giving 255 * 8 >> 8 = 7. Covering skips that multiplication,
// so 0xF00001 stores white exactly.
TEST(Fill0888, VertexColourIsStoredOpaqueOrBlendedWithFFInTheTopByte) {
    const auto gouraud = DrawTriangle_0888_TEX0_TALPHA0_MOD1_GLOB0_BLEND0;
    SWVertex half = Alpha(0xFF0000, 0);
    // 0x128000 is 18.5 in 16.16 fixed point. Alpha is 255, so the colour is stored unscaled and
    // the row shows the fraction being cut off, not rounded up to 19.
    half.r = 0x128000;
    const Case cases[] = {
        {"alpha 240.0 blends", gouraud, 0x00000000, Alpha(0xF00000, 0xFFFFFF), kWhite, 0xFFEFEFEF},
        {"alpha above 240.0 covers", gouraud, 0x00000000, Alpha(0xF00001, 0xFFFFFF), kWhite, 0xFFFFFFFF},
        {"alpha 8.0 leaves the pixel", gouraud, 0x00000000, Alpha(0x80000, 0xFFFFFF), kWhite, 0x00000000},
        {"alpha just above 8.0 blends with 8", gouraud, 0x00000000, Alpha(0x80001, 0xFFFFFF), kWhite, 0xFF070707},
        {"alpha below zero leaves the pixel", gouraud, 0x00123456, Alpha(-9, 0xFFFFFF), kWhite, 0x00123456},
        {"red 18.5 stores 18", gouraud, 0x00000000, half, kWhite, 0xFF120000},
        {"global alpha 128 makes weight 127", DrawTriangle_0888_TEX0_TALPHA0_MOD1_GLOB1_BLEND0, 0, Values(0xFFFFFFFF),
         Global(128), 0xFF7E7E7E},
        {"global alpha 8 leaves the pixel", DrawTriangle_0888_TEX0_TALPHA1_MOD1_GLOB1_BLEND1_ADDITIVE, 0x00000001,
         Values(0xFFFFFFFF), Global(8), 0x00000001},
    };
    CheckPixels(cases);
}

// Tinting scales the texel before it covers or blends, and each such multiplication truncates. The
// red textures make this visible over a red of 100: an even mix with 200 would be 150 but gives
// 148, and with 202 it would be 151 but gives 149.
TEST(Fill0888, TexturedMembersModulateThenCoverOrBlend) {
    const SWVertex centre = Values(0, 0.5, 0.5);
    const Texture red200(1, 1, 0xFFC80000);
    const Texture red202(1, 1, 0xFFCA0000);
    CheckPixels<uint32_t>({{"global 128, nearest", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB1_BLEND0, 0x00640000, centre,
                            Global(128), 0xFF940000}},
                          red200.Info());
    CheckPixels<uint32_t>({{"global 128, bilinear", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB1_BLEND1, 0x00640000,
                            centre, Global(128), 0xFF950000}},
                          red202.Info());

    const Texture white(1, 1, 0xFFFFFFFF);
    // Scaling 255 by 255 with a shift of 8 yields 254, so one tint turns white into 0xFE and a
    // second, vertex then global, into 0xFD. Without a tint white stays exact. Going from global
    // 241 to 240 drops the result from 254 to 237, because the texel is then weighted by alpha. A
    // sample outside the texture counts as opaque black, not as a hole.
    const Case onWhite[] = {
        {"no tint covers", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB0_BLEND0, 0x12345678, centre, kWhite, 0xFFFFFFFF},
        {"global 241 covers", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB1_BLEND0, 0, centre, Global(241), 0xFFFEFEFE},
        {"global 240 blends", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB1_BLEND0, 0, centre, Global(240), 0xFFEDEDED},
        {"global 0 leaves the pixel", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB1_BLEND0, 0x00FFFFFF, centre, Global(0),
         0x00FFFFFF},
        {"white vertices", DrawTriangle_0888_TEX1_TALPHA0_MOD1_GLOB0_BLEND0, 0, Values(0xFFFFFFFF, 0.5, 0.5), kWhite,
         0xFFFEFEFE},
        {"white vertices and global", DrawTriangle_0888_TEX1_TALPHA0_MOD1_GLOB1_BLEND0, 0, Values(0xFFFFFFFF, 0.5, 0.5),
         Global(255), 0xFFFDFDFD},
        {"outside the texture is black", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB0_BLEND0, 0x00FFFFFF,
         Values(0, 1.5, 0.5), kWhite, 0xFF000000},
    };
    CheckPixels(onWhite, white.Info());
}

// Texel alpha covers from 240 upwards, unlike vertex and global alpha, which still blend at 240.
// The lower limit is the shared one: 8 leaves the pixel and 9 draws.
TEST(Fill0888, TextureAlphaLeavesBlendsOrCoversThePixel) {
    const SWVertex centre = Values(0, 0.5, 0.5);
    const auto nearest = DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB0_BLEND0;
    const auto bilinear = DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB0_BLEND1;
    // At alpha 9, white keeps 255 * 246 >> 8 = 245 under a black texel, while a red texel adds
    // only 8 over black. The filter turns alpha 0x80 into 127, so the destination keeps slightly
    // more than in the unfiltered row. Where texels meet, the expected 174 lies below the 176 of
    // the texel centre, so the rounding depends on the sample position.
    const TexelCase<uint32_t> cases[] = {
        {"alpha 8", nearest, 0x08FFFFFF, 0x00123456, centre, kWhite, 0x00123456},
        {"alpha 9 red over black", nearest, 0x09FF0000, 0, centre, kWhite, 0xFF080000},
        {"alpha 9 black over white", nearest, 0x09000000, 0x00FFFFFF, centre, kWhite, 0xFFF5F5F5},
        {"alpha 239 over black", nearest, 0xEFFFFFFF, 0, centre, kWhite, 0xFFEEEEEE},
        {"alpha 240 covers", nearest, 0xF0806040, 0x00FFFFFF, centre, kWhite, 0xFF806040},
        {"alpha 128 over grey", nearest, 0x80C86400, 0x00646464, centre, kWhite, 0xFF956331},
        {"filtered alpha 127 over grey", bilinear, 0x80FFFFFF, 0x00646464, centre, kWhite, 0xFFB0B0B0},
        {"where four meet", bilinear, 0x80FFFFFF, 0x00646464, Values(0, 2, 2), kWhite, 0xFFAEAEAE, 4},
        {"global 128 on alpha 128", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB1_BLEND0, 0x80C80000, 0x00640000, centre,
         Global(128), 0xFF7B0000},
        {"global 0 leaves the pixel", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB1_BLEND1, 0xC8FFFFFF, 0x00FFFFFF, centre,
         Global(0), 0x00FFFFFF},
        {"vertex alpha 0 leaves the pixel", DrawTriangle_0888_TEX1_TALPHA1_MOD1_GLOB0_BLEND0, 0xC8FFFFFF, 0x00FFFFFF,
         Values(0x00FFFFFF, 0.5, 0.5), kWhite, 0x00FFFFFF},
        {"vertex and global colour once", DrawTriangle_0888_TEX1_TALPHA1_MOD1_GLOB1_BLEND0, 0xFFFFFFFF, 0,
         Values(0xFFFFFFFF, 0.5, 0.5), Global(128), 0xFF7C7C7C},
    };
    CheckTexels(cases);
}

// The colour is weighted first and added second, and the saturation comes last. For alpha 128 over
// 0x202020, red is 255 * 128 >> 8 = 127 plus 32 = 0x9F and green is 64 * 128 >> 8 = 32 plus 32 =
// 0x40, with 0xAA kept on top.
TEST(Fill0888, AdditiveMembersAddTheWeightedColour) {
    const SWVertex centre = Values(0, 0.5, 0.5);
    // The first two rows chain: the 0x00FEFEFE left by one white draw is the starting pixel of the
    // next, which saturates. In the filtered rows the alpha 0x81 drops to 128, so 0x80, 0x40, 0x20
    // are halved to 0x40, 0x20, 0x10. Adding global 128 halves them once more and truncates,
    // leaving 0x1F, 0x0F, 0x07.
    const TexelCase<uint32_t> cases[] = {
        {"176 white on black", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, 0x00FFFFFF, 0, centre, kWhite,
         0x00FEFEFE},
        {"176 white again", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, 0x00FFFFFF, 0x00FEFEFE, centre,
         kWhite, 0x00FFFFFF},
        {"178 global 128", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB1_BLEND0_ADDITIVE, 0xFFFFFFFF, 0, centre,
         Global(128), 0x007E7E7E},
        {"178 global alpha 0 adds nothing", DrawTriangle_0888_TEX1_TALPHA0_MOD0_GLOB1_BLEND0_ADDITIVE, 0xFFFFFFFF,
         0x11223344, centre, Global(0), 0x11223344},
        {"184 alpha 128 keeps the top byte", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0x80FF4000,
         0xAA202020, centre, kWhite, 0xAA9F4020},
        {"184 alpha 8 leaves the pixel", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0x08FFFFFF,
         0x00101010, centre, kWhite, 0x00101010},
        {"184 alpha 9 adds 8", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0x09FFFFFF, 0, centre, kWhite,
         0x00080808},
        {"184 opaque white saturates", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0xFFFFFFFF,
         0x00F0F0F0, centre, kWhite, 0x00FFFFFF},
        {"185 filtered alpha 128", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB0_BLEND1_ADDITIVE, 0x80FFFFFF, 0x00C80000,
         centre, kWhite, 0x00FF7E7E},
        {"185 filtered alpha 128 premultiplied", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB0_BLEND1_ADDITIVE, 0x81804020,
         0, centre, kWhite, 0x00402010},
        {"186 global 128", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB1_BLEND0_ADDITIVE, 0xFFFF0000, 0, centre,
         Global(128), 0x007E0000},
        {"186 global 128 on alpha 128", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB1_BLEND0_ADDITIVE, 0x80FF0000, 0,
         centre, Global(128), 0x003F0000},
        {"187 global 128", DrawTriangle_0888_TEX1_TALPHA1_MOD0_GLOB1_BLEND1_ADDITIVE, 0x81804020, 0, centre,
         Global(128), 0x001F0F07},
    };
    CheckTexels(cases);
    const Texture white(1, 1, 0xFFFFFFFF);
    // On black the destination contributes nothing, so the channels match the 0x7C of the blending
    // member given the same vertices and global; only the top byte differs, staying 0 instead of
    // becoming 0xFF.
    EXPECT_EQ(0x007C7C7Cu, DrawPixel<uint32_t>(DrawTriangle_0888_TEX1_TALPHA1_MOD1_GLOB1_BLEND0_ADDITIVE, 0,
                                               Values(0xFFFFFFFF, 0.5, 0.5), white.Info(), Global(128)));
}

} // namespace
} // namespace Vilo::SWTest
