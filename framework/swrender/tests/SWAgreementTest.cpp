/*
 * Draws whole triangles through entries of the filler table and compares the canvases pixel by
 * pixel instead of against fixed values. One test sets the ARGB entries against their additive
 * twins, the other sets the four destination formats against each other after packing the 32-bit
 * colour. Both go through DrawScene, which fills the table before it looks up an entry.
 */
#include <cstdint>

#include "framework/swrender/SWFiller.h"
#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

using SWRaster::Format0555;
using SWRaster::Format0565;
using SWRaster::kFlagAdditive;
using SWRaster::TableIndex;

// A triangle that crosses the texture's edge, with varied vertex colours.
struct Scene {
    SWVertex v[3];
    Texture texture;
    SWDiffuse diffuse;
};

// Vertices, texels and diffuse colour all have full alpha, so blending with the destination can't
// make the formats differ. u and v run from -0.4 to 4.7 over a texture of 4 by 4, which takes
// samples outside on both sides.
Scene OpaqueScene() {
    return Scene{
        {With(At(0.3, 0.2), 0xFFFF2080, -0.4, -0.3), With(At(11.6, 1.7), 0xFF40C020, 4.6, 0.5),
         With(At(2.2, 9.8), 0xFF10FF90, 1.2, 4.7)},
        Texture(4, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFFFFFFF, 0xFF000000, 0xFF804020, 0xFF20C040,
                    0xFF123456, 0xFF654321, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF}),
        kWhite};
}

// Pixel must be the type the entry at index writes: uint32_t for format groups 0 and 1, uint16_t
// for 2 and 3. The canvas size of 12 by 10 is repeated in the loops of the tests.
template <typename Pixel>
Canvas<Pixel> DrawScene(int index, const Scene& scene, Pixel fill) {
    FillTable();
    Canvas<Pixel> canvas(12, 10, fill);
    Draw(gDrawTriFunc[index], canvas, scene.v[0], scene.v[1], scene.v[2], scene.texture.Info(), scene.diffuse);
    return canvas;
}

TEST(FamilyAgreement, AdditiveArgb8888EntriesDrawAsTheNormalOnes) {
    // The texel alphas 0x00, 0x09, 0x80 and 0xF0 reach the skipping, blending and covering cases
    // of the fillers, and the half transparent fill makes the destination's alpha count as well.
    Scene scene{{With(At(0.3, 0.2), 0x80FF2080, -0.4, -0.3), With(At(11.6, 1.7), 0x2040C020, 4.6, 0.5),
                 With(At(2.2, 9.8), 0xF010FF90, 1.2, 4.7)},
                Texture(2, {0x80FF0000, 0x00FFFFFF, 0xF0123456, 0x09ABCDEF}),
                SWDiffuse{200, 255, 128, 64}};
    for (int index = 0; index < 32; ++index) {
        Canvas<uint32_t> normal = DrawScene<uint32_t>(index, scene, 0x80406080);
        // An additive entry lies 128 above the normal one with the same flags, for example 144
        // above 16.
        Canvas<uint32_t> additive = DrawScene<uint32_t>(index + 128, scene, 0x80406080);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) ASSERT_EQ(normal.At(x, y), additive.At(x, y)) << index << " " << x << "," << y;
    }
}

TEST(FamilyAgreement, OpaqueAndAdditiveDrawsMatchAcrossFormatsAfterConversion) {
    const Scene scene = OpaqueScene();
    // Members whose every covered pixel is opaque here, and (from black) the
    // additive ones, do the same arithmetic in every format.
    const struct {
        const char* name;
        // The bits add up: 1 bilinear, 4 vertex colour, 8 texture alpha, 16 textured, so 25 is a
        // textured bilinear draw with texture alpha.
        unsigned flags;
    } members[] = {
        {"vertex colour", 4},
        {"nearest", 16},
        {"bilinear", 17},
        {"nearest, vertex colour", 20},
        {"texture alpha", 24},
        {"add nearest", 16 | kFlagAdditive},
        {"add bilinear, texture alpha", 25 | kFlagAdditive},
    };
    for (auto member : members) {
        const bool additive = member.flags & kFlagAdditive;
        // In group 0 the additive entries draw as the normal ones, so additive members take their
        // reference from group 1.
        Canvas<uint32_t> argb = DrawScene<uint32_t>(TableIndex(additive ? 1 : 0, member.flags), scene, 0);
        Canvas<uint32_t> rgb = DrawScene<uint32_t>(TableIndex(1, member.flags), scene, 0);
        Canvas<uint16_t> rgb565 = DrawScene<uint16_t>(TableIndex(2, member.flags), scene, 0);
        Canvas<uint16_t> rgb555 = DrawScene<uint16_t>(TableIndex(3, member.flags), scene, 0);
        int covered = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const uint32_t colour = argb.At(x, y) & 0xFFFFFF;
                // Counts the drawn pixels, since blank canvases would agree as well; more than 40
                // of the 120 must be covered.
                covered += argb.At(x, y) != 0;
                EXPECT_EQ(colour, rgb.At(x, y) & 0xFFFFFF) << member.name << " " << x << "," << y;
                // Exact equality holds because the canvases start at 0: the colour is packed once,
                // with no earlier rounded value to add to.
                EXPECT_EQ(Format0565::Pack(colour), rgb565.At(x, y)) << member.name << " " << x << "," << y;
                EXPECT_EQ(Format0555::Pack(colour), rgb555.At(x, y)) << member.name << " " << x << "," << y;
            }
        EXPECT_GT(covered, 40) << member.name;
    }
}

} // namespace
} // namespace Vilo::SWTest
