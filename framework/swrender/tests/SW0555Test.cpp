/*
 * Pins down, bit for bit, what the 0555 fill code leaves in a 16-bit pixel when it packs, covers,
 * blends, adds or skips. Each table row pairs a draw function with the pixel beforehand, the
 * vertex values, the global colour and the pixel expected afterwards. CheckPixels runs rows
 * against one shared texture or none, while CheckTexels rows each bring their own texel colour,
 * placed before the starting pixel. The expected values include truncation losses, so a change in
 * rounding or in the order of multiplications shows up as a field that is off by one.
 */
#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

using Case = PixelCase<uint16_t>;
using SWRaster::Format0555;

// Red sits at bit 10, green at bit 5 and blue at bit 0, each being the channel shifted right by 3.
// For 0xFF123456 the channels 18, 52 and 86 become 2, 6 and 10, giving 0x0800 | 0x00C0 | 0x000A =
// 0x08CA. The two white rows differ only in alpha and must pack alike.
TEST(Fill0555, PackingKeepsFiveBitsPerChannelAndClearsBit15) {
    const struct {
        uint32_t colour;
        uint16_t pixel;
    } cases[] = {{0xFF123456, 0x08CA}, {0xFFFFFFFF, 0x7FFF}, {0x00FFFFFF, 0x7FFF}, {0x80808080, 0x4210}};
    for (auto c : cases) EXPECT_EQ(c.pixel, Format0555::Pack(c.colour)) << std::hex << c.colour;
}

// Vertex alpha is 16.16 fixed point and its fraction counts at both limits: 0x80000 (8.0) leaves
// the pixel, bit 15 included, while 0x80001 blends; 0xF00000 (240.0) still blends, while 0xF00001
// stores the colour whole.
TEST(Fill0555, UntexturedMembersWeighTheDestinationInThirtySeconds) {
    const auto shaded = DrawTriangle_0555_TEX0_TALPHA1_MOD1_GLOB0_BLEND0;
    // Red 128 over white: the source gives 255 * 128 >> 8 = 127, or 15 in five bits. The
    // destination keeps (255 - 128) >> 3 = 15 thirty-seconds, and 31 * 15 >> 5 = 14. Red is 15 +
    // 14 = 29, green and blue are 14, hence 0x75CE with bit 15 dropped.
    const Case cases[] = {
        {"opaque", shaded, 0x0000, Values(0xFFFF8000), kWhite, 0x7E00},
        {"red 128 over white", shaded, 0x7FFF, Values(0x80FF0000), kWhite, 0x75CE},
        {"red 128 over white with bit 15", shaded, 0xFFFF, Values(0x80FF0000), kWhite, 0x75CE},
        {"alpha 240.0 blends", shaded, 0x7FFF, Alpha(0xF00000, 0xFFFFFF), kWhite, 0x77BD},
        {"alpha above 240.0 covers", shaded, 0x7FFF, Alpha(0xF00001, 0xFFFFFF), kWhite, 0x7FFF},
        {"alpha 8.0 leaves the pixel", shaded, 0xFFFF, Alpha(0x80000, 0xFFFFFF), kWhite, 0xFFFF},
        {"alpha just above 8.0", shaded, 0x7FFF, Alpha(0x80001, 0x000000), kWhite, 0x77BD},
        {"global alpha 255 keeps vertex 255 opaque", DrawTriangle_0555_TEX0_TALPHA0_MOD1_GLOB1_BLEND1_ADDITIVE, 0,
         Values(0xFFFFFFFF), Global(255, 255, 255, 0), 0x7FE0},
    };
    CheckPixels(cases);
}

TEST(Fill0555, TexturedMembersTintAndStore) {
    // Vertex colour and alpha are 0 here, so a MOD0 member that read them by mistake would not
    // produce the white results below. The coordinates count in texels, which puts 0.5, 0.5 at the
    // middle of the first one.
    const SWVertex centre = Values(0, 0.5, 0.5);
    const Texture white(1, 1, 0xFFFFFFFF);
    const auto nearestGlobal = DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB1_BLEND0;
    // Global 128 gives 15 per field over black and 30 over white, so the destination supplies 15,
    // one more than in the untextured red row. The pixel type is spelled out because a nested
    // braced list gives the template nothing to deduce it from.
    CheckPixels<uint16_t>(
        {
            {"global 128 over white", nearestGlobal, 0x7FFF, centre, Global(128), 0x7BDE},
            {"global 128 over black", nearestGlobal, 0x0000, centre, Global(128), 0x3DEF},
            {"global red", nearestGlobal, 0x0000, centre, Global(255, 255, 0, 0), 0x7C00},
            {"global 241 covers", nearestGlobal, 0x0000, centre, Global(241), 0x7FFF},
            {"global 240 blends", nearestGlobal, 0x7FFF, centre, Global(240), 0x7BDE},
            {"global 0 leaves the pixel", nearestGlobal, 0x7FFF, centre, Global(0), 0x7FFF},
            {"no tint covers", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND0, 0x1234, centre, kWhite, 0x7FFF},
            {"outside the texture is black", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND0, 0x1234,
             Values(0, -0.25, 0), kWhite, 0x0000},
            {"bilinear centre", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND1, 0x1234, centre, kWhite, 0x7FFF},
            {"white vertices and global per pixel", DrawTriangle_0555_TEX1_TALPHA0_MOD1_GLOB1_BLEND1, 0,
             Values(0xFFFFFFFF, 0.5, 0.5), Global(255), 0x7FFF},
        },
        white.Info());

    // Filtering costs a little brightness: 0x80 is 16 in five bits when read directly, but comes
    // out as 15 once filtered. White hides the loss, since 248 to 255 all pack to 31.
    const Texture grey(1, 1, 0xFF808080);
    CheckPixels<uint16_t>(
        {{"bilinear grey", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND1, 0, centre, kWhite, 0x3DEF},
         {"nearest grey", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND0, 0, centre, kWhite, 0x4210}},
        grey.Info());
    // At 1, 1 the four texels weigh the same, and each channel is full in two of them, so the
    // average is about 127 and packs to 15.
    const Texture primaries(2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    CheckPixels<uint16_t>(
        {{"where four meet", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND1, 0, Values(0, 1, 1), kWhite, 0x3DEF}},
        primaries.Info());
    // A texture with no texels still draws: the pixel becomes black instead of keeping 0x1234.
    const Texture empty(1, {});
    CheckPixels<uint16_t>({{"no texels", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND1, 0x1234, centre, kWhite, 0}},
                          empty.Info());
}

// The filter lowers texel alpha by one before the limit of 8 applies: 0x09 then counts as 8 and is
// skipped, and 0x0A counts as 9 and adds 255 * 9 >> 8 = 8, one step per field. Unfiltered, 0x09
// already adds that step.
TEST(Fill0555, TextureAlphaAndAdditiveMembers) {
    const SWVertex centre = Values(0, 0.5, 0.5);
    // Skipping and adding nothing differ in bit 15: filtered alpha 8 leaves 0x8000 alone, but
    // adding black, or drawing under global 0, turns 0x8421 into 0x0421. In the 0x1CE7 rows 128
    // acts as both colour and alpha, so white drops to about a quarter, 63, and 63 >> 3 = 7.
    const TexelCase<uint16_t> cases[] = {
        {"alpha 8 keeps bit 15", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND0, 0x08FFFFFF, 0xFFFF, centre, kWhite,
         0xFFFF},
        {"white 128 over white", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND0, 0x80FFFFFF, 0x7FFF, centre, kWhite,
         0x77BD},
        {"global 0 leaves the pixel", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB1_BLEND0, 0xFFFFFFFF, 0x7FFF, centre,
         Global(0), 0x7FFF},
        {"filtered red 128 over white", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND1, 0x80FF0000, 0x7FFF, centre,
         kWhite, 0x79EF},
        {"filtered red 128 over black", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND1, 0x80FF0000, 0x0000, centre,
         kWhite, 0x3C00},
        {"filtered alpha 8 leaves the pixel", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND1, 0x09FFFFFF, 0xFFFF,
         centre, kWhite, 0xFFFF},
        {"add white of any alpha", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, 0x00FFFFFF, 0x0000,
         centre, kWhite, 0x7FFF},
        {"add one step saturates", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, 0xFF101010, 0x7BDE,
         centre, kWhite, 0x7FFF},
        {"add black clears bit 15", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, 0xFF000000, 0x8421,
         centre, kWhite, 0x0421},
        {"add white of alpha 9", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0x09FFFFFF, 0x0000, centre,
         kWhite, 0x0421},
        {"red's low bit is not green", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0xFF070707, 0x0400,
         centre, kWhite, 0x0400},
        {"filtered grey under white global", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB1_BLEND1_ADDITIVE, 0xFF848484,
         0x0000, centre, Global(255), 0x4210},
        {"filtered transparent adds nothing", DrawTriangle_0555_TEX1_TALPHA0_MOD0_GLOB0_BLEND1_ADDITIVE, 0x00FFFFFF,
         0x1234, centre, kWhite, 0x1234},
        {"filtered alpha 8 is skipped", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND1_ADDITIVE, 0x09FFFFFF, 0x8000,
         centre, kWhite, 0x8000},
        {"filtered alpha 9 adds one", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND1_ADDITIVE, 0x0AFFFFFF, 0x0000,
         centre, kWhite, 0x0421},
        {"filtered red 128", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB0_BLEND1_ADDITIVE, 0x80FF0000, 0x4210, centre,
         kWhite, 0x7E10},
        {"global 0 still clears bit 15", DrawTriangle_0555_TEX1_TALPHA1_MOD0_GLOB1_BLEND1_ADDITIVE, 0xFFFFFFFF, 0x8421,
         centre, Global(0), 0x0421},
        {"vertex colours 128, filtered", DrawTriangle_0555_TEX1_TALPHA0_MOD1_GLOB0_BLEND1_ADDITIVE, 0xFFFFFFFF, 0,
         Values(0x80808080, 0.5, 0.5), kWhite, 0x1CE7},
        {"white vertices under global 128", DrawTriangle_0555_TEX1_TALPHA1_MOD1_GLOB1_BLEND1_ADDITIVE, 0xFFFFFFFF, 0,
         Values(0xFFFFFFFF, 0.5, 0.5), Global(128, 128, 128, 128), 0x1CE7},
    };
    CheckTexels(cases);
}

} // namespace
} // namespace Vilo::SWTest
