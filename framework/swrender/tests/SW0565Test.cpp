/*
 * Checks the exact 16-bit results of the 0565 fill code, first by calling the format's pack, blend
 * and additive stores directly, then through the draw functions that take vertex, texel and global
 * colours. The direct tests fix the arithmetic of a single store; the later tables add the alpha
 * limits and the losses that tinting and filtering bring in before that store. Green has six bits,
 * so it reveals losses that red and blue hide.
 */
#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

using Case = PixelCase<uint16_t>;
using SWRaster::Format0565;

// Red and blue lose three bits and green two: 0x123456 becomes 2, 13 and 10, or 0x11AA, whatever
// the alpha byte holds. 0x070307 is the largest colour that packs to zero, and 0x080408 the
// smallest that sets one step in every field.
TEST(Fill0565, PackingKeepsTheTopBitsOfEachChannel) {
    const struct {
        uint32_t colour;
        uint16_t pixel;
    } cases[] = {
        {0x80123456, 0x11AA}, {0x00123456, 0x11AA}, {0x00FFFFFF, 0xFFFF}, {0x00070307, 0x0000}, {0x00080408, 0x0821}};
    for (auto c : cases) EXPECT_EQ(c.pixel, Format0565::Pack(c.colour)) << std::hex << c.colour;
}

// The destination weight is (255 - alpha) >> 3 in thirty-seconds. At alpha 128 that is 15, so
// white keeps 31 * 15 >> 5 = 14 in red and blue and 63 * 15 >> 5 = 29 in green. White source at
// 127 adds 15, 31 and 15, which makes 29, 60, 29, or 0xEF9D. The weights fall short of a whole, so
// white over white darkens slightly.
TEST(Fill0565, BlendKeepsThirtySecondsOfTheDestination) {
    const struct {
        uint16_t dest;
        uint32_t colour, alpha;
        bool premultiplied;
        uint16_t expected;
    } cases[] = {
        {0x0000, 0xFFFFFF, 239, false, 0xEF7D}, {0xFFFF, 0x000000, 239, false, 0x0861},
        {0xFFFF, 0xFFFFFF, 128, false, 0xEF9D}, {0x0000, 0xFFFFFF, 128, false, 0x7BEF},
        {0xFFFF, 0x000000, 128, false, 0x73AE}, {0xFFFF, 0x808080, 128, true, 0xF7BE},
    };
    for (auto c : cases) {
        // The store reads and overwrites the pixel through the pointer, so it works on a copy and
        // c.dest is still there for the failure message.
        uint16_t pixel = c.dest;
        // The flag is a template argument and must be a constant, hence two calls. A premultiplied
        // colour is not scaled by alpha again: 0x80 goes in as 16, 32, 16 on top of the 14, 29, 14
        // kept from white, giving 0xF7BE.
        if (c.premultiplied)
            Format0565::Blend<true>(&pixel, c.colour, c.alpha);
        else
            Format0565::Blend<false>(&pixel, c.colour, c.alpha);
        // std::hex stays in force on the stream, so std::dec is needed before the alpha for it to
        // print as the table writes it.
        EXPECT_EQ(c.expected, pixel) << std::hex << c.dest << " " << c.colour << " " << std::dec << c.alpha;
    }
}

// Each field must clamp on its own without carrying into its neighbour: 0x8410 plus 0x808080 makes
// 32, 64, 32, which saturates to 31, 63, 31. The last three rows fill a single field and check
// that the other two stay empty.
TEST(Fill0565, AdditiveStoreSaturatesEachField) {
    const struct {
        uint16_t dest;
        uint32_t source;
        uint16_t expected;
    } cases[] = {
        {0x8410, 0x808080, 0xFFFF}, {0x0000, 0x080408, 0x0821}, {0x1234, 0x000000, 0x1234},
        {0x0000, 0x070307, 0x0000}, {0x0000, 0xFFFFFF, 0xFFFF}, {0xFFFF, 0xFFFFFF, 0xFFFF},
        {0xF800, 0xFF0000, 0xF800}, {0x07E0, 0x00FF00, 0x07E0}, {0x001F, 0x0000FF, 0x001F},
    };
    for (auto c : cases) {
        uint16_t pixel = c.dest;
        Format0565::StoreAdditive(&pixel, c.source);
        EXPECT_EQ(c.expected, pixel) << std::hex << c.dest << " " << c.source;
    }
}

TEST(Fill0565, UntexturedMembersShadeWithTheInterpolatedAlpha) {
    const auto shaded = DrawTriangle_0565_TEX0_TALPHA0_MOD1_GLOB0_BLEND0;
    // The colour stays at 10 while alpha is set to a hair under zero in 16.16 fixed point. Read as
    // unsigned, -9 would lie far above the covering limit, so the comparison has to be signed for
    // the pixel to survive.
    SWVertex below = Values(0x000A0A0A);
    below.a = -9;
    // Global 128 folded into vertex alpha 255 gives 255 * 128 >> 8 = 127, not 128. The destination
    // weight then rises from 15 to 16 thirty-seconds, so white over white comes to 0xF7DE, where
    // the unfolded alpha 128 gives 0xEF9D. The row for the ADDITIVE name expects that same blended
    // 0xEF9D, not a saturated sum.
    const Case cases[] = {
        {"opaque white", shaded, 0x0000, Values(0xFFFFFFFF), kWhite, 0xFFFF},
        {"opaque red", shaded, 0x0000, Values(0xFFFF0000), kWhite, 0xF800},
        {"alpha 240 blends", shaded, 0xFFFF, Values(0xF0FFFFFF), kWhite, 0xEF9D},
        {"alpha 8 leaves the pixel", shaded, 0x1234, Values(0x08FFFFFF), kWhite, 0x1234},
        {"alpha 9", shaded, 0xFFFF, Values(0x09FFFFFF), kWhite, 0xF7BE},
        {"alpha 128 over black", shaded, 0x0000, Values(0x80FFFFFF), kWhite, 0x7BEF},
        {"black 128 over white", shaded, 0xFFFF, Values(0x80000000), kWhite, 0x73AE},
        {"alpha below zero leaves the pixel", shaded, 0x1234, below, kWhite, 0x1234},
        {"additive twin blends too", DrawTriangle_0565_TEX0_TALPHA0_MOD1_GLOB0_BLEND0_ADDITIVE, 0xFFFF,
         Values(0x80FFFFFF), kWhite, 0xEF9D},
        {"global 128 folded", DrawTriangle_0565_TEX0_TALPHA0_MOD1_GLOB1_BLEND0, 0xFFFF, Values(0xFFFFFFFF), Global(128),
         0xF7DE},
        {"global without blue on red", DrawTriangle_0565_TEX0_TALPHA1_MOD1_GLOB1_BLEND1, 0x0000, Values(0xFFFF0000),
         Global(255, 255, 255, 0), 0xF800},
    };
    CheckPixels(cases);
}

TEST(Fill0565, TexturedMembersTintAndStore) {
    const SWVertex centre = Values(0, 0.5, 0.5);
    const Texture mixed(1, {0x80123456});
    CheckPixels<uint16_t>({{"no tint ignores texel alpha", DrawTriangle_0565_TEX1_TALPHA0_MOD0_GLOB0_BLEND0, 0xFFFF,
                            centre, kWhite, 0x11AA}},
                          mixed.Info());
    const Texture white(1, 1, 0xFFFFFFFF);
    const Texture nearWhite(1, 1, 0xFFFDFDFD);
    const auto nearestGlobal = DrawTriangle_0565_TEX1_TALPHA0_MOD0_GLOB1_BLEND0;
    const auto bilinearGlobal = DrawTriangle_0565_TEX1_TALPHA0_MOD0_GLOB1_BLEND1;
    // Unlike the nearest member, the bilinear one still scales by alpha at global 241, storing 29,
    // 59, 29 over black. White under white vertices comes out of the filter as 0xFFDF: the small
    // losses cost green one step, while red and blue stay at 31. The vertex colour 0x80, 0x40,
    // 0x20 lands one step below its packed value in each field, at 15, 15 and 3.
    CheckPixels<uint16_t>(
        {
            {"global 128 over white", nearestGlobal, 0xFFFF, centre, Global(128), 0xF7DE},
            {"global 128 over black", nearestGlobal, 0x0000, centre, Global(128), 0x7BEF},
            {"global 0 leaves the pixel", nearestGlobal, 0xFFFF, centre, Global(0), 0xFFFF},
            {"bilinear global 241", bilinearGlobal, 0x0000, centre, Global(241), 0xEF7D},
            {"bilinear global 240 over white", bilinearGlobal, 0xFFFF, centre, Global(240), 0xF7DE},
            {"bilinear global 240 over black", bilinearGlobal, 0x0000, centre, Global(240), 0xEF7D},
            {"white vertices, bilinear", DrawTriangle_0565_TEX1_TALPHA0_MOD1_GLOB0_BLEND1, 0,
             Values(0xFFFFFFFF, 0.5, 0.5), kWhite, 0xFFDF},
            {"vertex alpha 241, bilinear", DrawTriangle_0565_TEX1_TALPHA0_MOD1_GLOB0_BLEND1, 0,
             Values(0xF1FFFFFF, 0.5, 0.5), kWhite, 0xEF7D},
            {"vertex alpha 128 over white", DrawTriangle_0565_TEX1_TALPHA0_MOD1_GLOB0_BLEND0, 0xFFFF,
             Values(0x80FFFFFF, 0.5, 0.5), kWhite, 0xF7DE},
            {"vertex colour", DrawTriangle_0565_TEX1_TALPHA0_MOD1_GLOB0_BLEND0, 0, Values(0xFF804020, 0.5, 0.5), kWhite,
             0x79E3},
            {"global folded into white vertices", DrawTriangle_0565_TEX1_TALPHA0_MOD1_GLOB1_BLEND1, 0,
             Values(0xFFFFFFFF, 0.5, 0.5), Global(255), 0xFFDF},
            {"global 128 folded, opaque texel", DrawTriangle_0565_TEX1_TALPHA1_MOD1_GLOB1_BLEND0, 0xFFFF,
             Values(0xFFFFFFFF, 0.5, 0.5), Global(128), 0xF7DE},
            {"global red halved", DrawTriangle_0565_TEX1_TALPHA0_MOD1_GLOB1_BLEND0, 0, Values(0xFFFFFFFF, 0.5, 0.5),
             Global(255, 128, 255, 255), 0x7FFF},
        },
        white.Info());
    // A green of 253 can lose only one before its six-bit field drops from 63 to 62, so 0xFFFF at
    // global 241 proves the texel is stored nearly untouched. One alpha step lower it blends, and
    // green falls to 58 over black.
    CheckPixels<uint16_t>({{"nearest global 241", nearestGlobal, 0x0000, centre, Global(241), 0xFFFF},
                           {"nearest global 240 over white", nearestGlobal, 0xFFFF, centre, Global(240), 0xF7BE},
                           {"nearest global 240 over black", nearestGlobal, 0x0000, centre, Global(240), 0xEF5D},
                           {"global red only", nearestGlobal, 0x0000, centre, Global(255, 255, 0, 0), 0xF800}},
                          nearWhite.Info());
}

TEST(Fill0565, AdditiveMembersAddTruncatedChannels) {
    const SWVertex centre = Values(0, 0.5, 0.5);
    // The untinted additive member takes one off each channel before packing: 8, 4, 8 become 7, 3,
    // 7 and add nothing, while 9, 5, 9 become 8, 4, 8 and add a step each. With texel alpha in
    // use, white at alpha 9 weighs 255 * 9 >> 8 = 8, which is one step in red and blue but two in
    // green, hence 0x0841.
    const TexelCase<uint16_t> cases[] = {
        {"white", DrawTriangle_0565_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, 0xFFFFFFFF, 0, centre, kWhite, 0xFFFF},
        {"8,4,8 lose a step", DrawTriangle_0565_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, 0xFF080408, 0, centre, kWhite,
         0x0000},
        {"9,5,9 add a step", DrawTriangle_0565_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, 0xFF090509, 0, centre, kWhite,
         0x0821},
        {"texel alpha 0 adds too", DrawTriangle_0565_TEX1_TALPHA0_MOD0_GLOB0_BLEND0_ADDITIVE, 0x00FF0000, 0, centre,
         kWhite, 0xF800},
        {"global white", DrawTriangle_0565_TEX1_TALPHA0_MOD0_GLOB1_BLEND0_ADDITIVE, 0xFFFFFFFF, 0, centre, Global(255),
         0xFFFF},
        {"global alpha 0", DrawTriangle_0565_TEX1_TALPHA0_MOD0_GLOB1_BLEND1_ADDITIVE, 0xFFFFFFFF, 0x1234, centre,
         Global(0), 0x1234},
        {"white vertices, bilinear", DrawTriangle_0565_TEX1_TALPHA0_MOD1_GLOB0_BLEND1_ADDITIVE, 0xFFFFFFFF, 0,
         Values(0xFFFFFFFF, 0.5, 0.5), kWhite, 0xFFDF},
        {"alpha 9", DrawTriangle_0565_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0x09FFFFFF, 0, centre, kWhite, 0x0841},
        {"alpha 8", DrawTriangle_0565_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0x08FFFFFF, 0x1234, centre, kWhite,
         0x1234},
        {"grey 0x80", DrawTriangle_0565_TEX1_TALPHA1_MOD0_GLOB0_BLEND0_ADDITIVE, 0xFF808080, 0, centre, kWhite, 0x7BEF},
        {"bilinear alpha 0x80", DrawTriangle_0565_TEX1_TALPHA1_MOD0_GLOB0_BLEND1_ADDITIVE, 0x80FFFFFF, 0, centre,
         kWhite, 0x7BEF},
        {"folded global 128", DrawTriangle_0565_TEX1_TALPHA1_MOD1_GLOB1_BLEND0_ADDITIVE, 0xFFFFFFFF, 0,
         Values(0xFFFFFFFF, 0.5, 0.5), Global(128), 0x7BEF},
    };
    CheckTexels(cases);
}

} // namespace
} // namespace Vilo::SWTest
