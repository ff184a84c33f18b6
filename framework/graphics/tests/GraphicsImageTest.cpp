/*
 * Checks which device blit a graphics context picks for each way of drawing an image, and with
 * what position, source rectangle and clip. Plain and mirrored blits are clipped by the context,
 * which narrows the source; stretched, rotated, matrix and triangle blits hand the clip to the
 * device instead. The tests go from single images through scaling and transforms to cels,
 * nine-part boxes and triangles, and end with the area a box is known to cover opaquely. Most of
 * them compare the recording device's log with exact strings, in which the order of calls counts
 * too.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "framework/foundation/Transform.h"
#include "framework/foundation/ViloMatrix.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/VisibleCells.h"
#include "framework/graphics/tests/RecordingDevice.h"

namespace Vilo::testing {
namespace {

using Calls = std::vector<std::string>;

// The colour logged for image blits while the context is not colorizing images.
constexpr const char* kWhite = "(255,255,255,255)";

class GraphicsImageTest : public ::testing::Test {
protected:
    RecordingApp mApp;
    TargetImage mScreen{200, 200};
    Graphics mG{&mScreen};

    // The clip is smaller than the 200 by 200 target, so a logged clip of 100 by 100 shows that
    // the context's clip was used and not the target's bounds.
    GraphicsImageTest() { mG.SetClipRect(0, 0, 100, 100); }
    RecordingDevice& Device() { return mApp.Device(); }
    Calls CallsNamed(const std::string& name) {
        Calls named;
        for (const std::string& call : Device().Calls())
            if (call.rfind(name + " ", 0) == 0) named.push_back(call);
        return named;
    }
};

TEST_F(GraphicsImageTest, PlainBlitIsClippedHereWithTheSourceNarrowed) {
    SourceImage image(32, 32);
    // Eight columns fall off the left side. The plain blit therefore starts its source at 8, while
    // the mirrored one shows the image's right side on the left and loses source columns there,
    // keeping 0 to 23.
    mG.DrawImage(&image, -8, 0);
    mG.DrawImageMirror(&image, -8, 0);
    mG.DrawImage(&image, 90, 95, TRect<int>(4, 4, 16, 16));
    // Only 10 of 16 columns fit before the clip ends at 100. Mirrored, the visible part is the
    // right end of the source, so its x becomes 4 + 16 - 10 = 10.
    mG.DrawImageMirror(&image, 90, 95, TRect<int>(4, 4, 16, 16), true);
    mG.DrawImage(&image, 200, 0); // fully clipped
    EXPECT_EQ(Device().Calls(), (Calls{
                                    Fmt("Blt 0,0 (8,0,24,32) %s 0", kWhite),
                                    Fmt("BltMirror 0,0 (0,0,24,32) %s 0", kWhite),
                                    Fmt("Blt 90,95 (4,4,10,5) %s 0", kWhite),
                                    Fmt("BltMirror 90,95 (10,4,10,5) %s 0", kWhite),
                                }));
}

TEST_F(GraphicsImageTest, SourcesOutsideTheImageDrawNothing) {
    SourceImage image(16, 16);
    const int big = std::numeric_limits<int>::max();
    const TRect<int> sources[] = {{8, 8, 16, 16}, {0, 0, 17, 1},       {-1, 0, 4, 4},
                                  {0, -3, 4, 4},  {big - 1, 0, 3, 1}, {0, big, 1, 2}}; // the last two end past 2^31
    // A source that reaches beyond the image is rejected whole, not trimmed: 8 + 16 = 24 exceeds
    // 16. The entries near the int maximum would look valid if the sum of position and size
    // wrapped round to a negative number.
    for (const TRect<int>& source : sources) {
        mG.DrawImage(&image, 0, 0, source);
        mG.DrawImageMirror(&image, 0, 0, source, true);
    }
    mG.DrawImage(nullptr, 0, 0, TRect<int>(0, 0, 1, 1));
    EXPECT_TRUE(Device().Calls().empty());
}

// Positions at the ends of the int range (text clamps absurd glyph offsets
// there), also moved further out by the translation, are clipped whole.
TEST_F(GraphicsImageTest, PositionsAtTheEndsOfTheIntRangeAreClippedAway) {
    SourceImage image(16, 16);
    const int low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // The shifts push the extreme positions past the int range in both directions: the minimum
    // minus 5 and the maximum plus 5 do not fit an int. If such a sum wrapped, a far away image
    // could land inside the clip.
    for (int translation : {0, -5, 5}) {
        mG.Translate(translation, translation);
        // The last pair starts at a position that fits an int, but its right and bottom edges do
        // not.
        for (auto [x, y] : {std::pair{low, 0}, {0, low}, {high, 0}, {high - 4, high - 4}}) {
            mG.DrawImage(&image, x, y);
            mG.DrawImage(&image, x, y, TRect<int>(2, 2, 8, 8));
            mG.DrawImageMirror(&image, x, y, TRect<int>(2, 2, 8, 8), true);
        }
        mG.Translate(-translation, -translation);
    }
    EXPECT_TRUE(Device().Calls().empty());
    // A control draw after the loop: the translation is back at zero and drawing still works, with
    // 4 columns and 2 rows left before the clip ends at 100.
    mG.DrawImage(&image, 96, 98, TRect<int>(2, 2, 8, 8));
    EXPECT_EQ(Device().Calls(), Calls{Fmt("Blt 96,98 (2,2,4,2) %s 0", kWhite)});
}

TEST_F(GraphicsImageTest, ScaledContextStretchesAboutTheScaleOrigin) {
    SourceImage image(16, 16);
    // Scaling about 0,0 moves the position from 10 to 20, while scaling about 10,10 leaves it in
    // place. The size doubles to 32 in both cases.
    mG.SetScale(2, 2, 0, 0);
    mG.DrawImage(&image, 10, 10);
    mG.SetScale(2, 2, 10, 10);
    mG.DrawImage(&image, 10, 10);
    mG.SetFastStretch(true);
    // The scaled rectangle spans 4.5 to 12 across and 1.5 to 4 down. Its left and top edges are
    // truncated to 4 and 1 while the far edges stay, giving a size of 8 by 3. The middle flag of
    // the last three is the fast stretch setting.
    mG.SetScale(1.5f, 0.5f, 0, 0);
    mG.DrawImage(&image, TRect<int>(3, 3, 5, 5), TRect<int>(0, 0, 4, 4));
    EXPECT_EQ(Device().Calls(), (Calls{
                                    Fmt("BltStretched (20,20,32,32) (0,0,16,16) (0,0,100,100) %s 0 0 0", kWhite),
                                    Fmt("BltStretched (10,10,32,32) (0,0,16,16) (0,0,100,100) %s 0 0 0", kWhite),
                                    Fmt("BltStretched (4,1,8,3) (0,0,4,4) (0,0,100,100) %s 0 1 0", kWhite),
                                }));
}

TEST_F(GraphicsImageTest, StretchedFloatRotatedAndMatrixBlitsPassTheClip) {
    SourceImage odd(15, 15);
    // The fractional offset separates the integer paths from the float ones: the stretched blit
    // turns 11.5,22.25 into 11,22, while the float, rotated and matrix blits keep their fractions.
    mG.TranslateF(10.5f, 20.25f);
    mG.SetScale(3, 3, 0, 0); // ignored by all of these
    mG.DrawImage(&odd, 1, 2, 30, 40);
    mG.DrawImageMirror(&odd, TRect<int>(0, 0, 5, 6), TRect<int>(1, 1, 2, 2), true);
    mG.DrawImageF(&odd, 0.5f, 0.25f);
    // The default rotation centre is half the image size. For 15 pixels the integer version gives
    // 7 and the float version 7.5, which is why the image has an odd size.
    mG.DrawImageRotated(&odd, 0, 0, 0.5);
    mG.DrawImageRotatedF(&odd, 0, 0, 0.5);
    ViloMatrix3 matrix;
    matrix.LoadIdentity();
    mG.SetLinearBlend(true);
    mG.DrawImageMatrix(&odd, matrix, TRect<int>(0, 0, 15, 15), 1, 2);
    const std::string rest = Fmt("(0,0,100,100) %s 0", kWhite);
    EXPECT_EQ(Device().Calls(), (Calls{
                                    Fmt("BltStretched (11,22,30,40) (0,0,15,15) %s 0 0", rest.c_str()),
                                    Fmt("BltStretched (10,20,5,6) (1,1,2,2) %s 0 1", rest.c_str()),
                                    Fmt("BltF 11,20.5 (0,0,15,15) %s", rest.c_str()),
                                    Fmt("BltRotated 10.5,20.25 (0,0,15,15) %s 0.5 7,7", rest.c_str()),
                                    Fmt("BltRotated 10.5,20.25 (0,0,15,15) %s 0.5 7.5,7.5", rest.c_str()),
                                    Fmt("BltMatrix 11.5,22.25 %s (0,0,15,15) 1", rest.c_str()),
                                }));
}

TEST_F(GraphicsImageTest, TransformsPickTheSimplestBlit) {
    SourceImage image(10, 10);
    mG.Translate(10, 10);
    Transform translate;
    translate.Translate(3, 4);
    // The position passed in is where the image's centre goes, so half the size comes off, half a
    // pixel is added, and the result is truncated before the translation: 3 - 5 + 0.5 = -1.5
    // becomes -1, then 9.
    mG.DrawImageTransform(&image, translate, 0, 0); // at (-1.5, -0.5) truncated to (-1, 0)
    Transform mirror;
    mirror.Scale(-1, 1);
    mG.DrawImageTransform(&image, mirror, 20, 20);
    Transform mirrorStretch;
    mirrorStretch.Scale(-1, 2);
    // A mirrored stretch keeps its negative width, so the rectangle starts at its right side: 30 +
    // 5 = 35 with width -10. Twice the height puts the top at 30 - 10 = 20.
    mG.DrawImageTransform(&image, mirrorStretch, 20, 20);
    Transform rotate;
    rotate.RotateRad(1);
    mG.DrawImageTransform(&image, rotate, 20, 20);
    Transform complex;
    complex.Scale(2, 2);
    complex.RotateRad(1);
    // Scale combined with rotation fits none of the simpler blits. The matrix blit takes the
    // centre itself, 20 + 10 = 30, with no half size removed.
    mG.DrawImageTransform(&image, complex, 20, 20);
    const std::string rest = Fmt("(0,0,100,100) %s 0", kWhite);
    EXPECT_EQ(Device().Calls(), (Calls{
                                    Fmt("Blt 9,10 (0,0,10,10) %s 0", kWhite),
                                    Fmt("BltMirror 25,25 (0,0,10,10) %s 0", kWhite),
                                    Fmt("BltStretched (35,20,-10,20) (0,0,10,10) %s 0 1", rest.c_str()),
                                    Fmt("BltRotated 25,25 (0,0,10,10) %s 1 5,5", rest.c_str()),
                                    Fmt("BltMatrix 30,30 %s (0,0,10,10) 0", rest.c_str()),
                                }));
}

TEST_F(GraphicsImageTest, FloatTransformGoesThroughTheMatrixOnlyWithA3DExtension) {
    SourceImage image(10, 10);
    Transform translate;
    translate.Translate(3, 4);
    ASSERT_NE(mG.Get3D(), nullptr);
    mG.DrawImageTransformF(&image, translate, TRect<int>(0, 0, 4, 4), 5, 5);

    // Must be set before g2D is built, since that context is the one meant to lack the extension.
    // It still reports Is3D(), so that answer alone does not promise a usable Get3D().
    mApp.mDriver.mOffer3D = false; // the driver's 2D device only: no extension
    Graphics g2D(&mScreen);
    ASSERT_TRUE(g2D.Is3D());
    ASSERT_EQ(g2D.Get3D(), nullptr);
    g2D.Translate(10, 10);
    // Without the extension the pure translation becomes a float blit: 3 - 5 + 0.5 + 10 = 8.5
    // across and 9.5 down. The new context has its own clip, the full 200 by 200 target, not the
    // one set on mG.
    g2D.DrawImageTransformF(&image, translate, 0, 0);
    const std::string rest = Fmt("(0,0,200,200) %s 0", kWhite);
    EXPECT_EQ(Device().Calls(), (Calls{Fmt("BltMatrix 5,5 (0,0,100,100) %s 0 (0,0,4,4) 0", kWhite),
                                       Fmt("BltF 8.5,9.5 (0,0,10,10) %s", rest.c_str())}));
}

TEST_F(GraphicsImageTest, CelsOutsideTheGridDrawNothing) {
    SourceImage sheet(128, 64, 4, 2); // 32 x 32 cels
    // Cels are numbered row by row: with 4 columns, 5 is column 1 of row 1, so the source starts
    // at 32,32.
    mG.DrawImageCel(&sheet, 0, 0, 5);
    // The last argument trims the source on each side, 32 - 2 * 2 = 28, and leaves the destination
    // position alone.
    mG.DrawImageCel(&sheet, 0, 0, 1, 1, 2);
    mG.DrawImageCel(&sheet, TRect<int>(0, 0, 64, 64), 3, 0, 0);
    mG.DrawImageCel(&sheet, 0, 0, 4, 0, 0);  // column == column count
    mG.DrawImageCel(&sheet, 0, 0, 0, -1, 0); // negative row
    mG.DrawImageCel(&sheet, 0, 0, 8);        // past the last cel
    mG.DrawImageCel(&sheet, 0, 0, -1);
    // With zero columns and rows no cel index is valid, so both overloads must return without
    // drawing.
    SourceImage noGrid(32, 32, 0, 0);
    mG.DrawImageCel(&noGrid, 0, 0, 0);
    mG.DrawImageCel(&noGrid, TRect<int>(0, 0, 5, 5), 0);
    EXPECT_EQ(Device().Calls(), (Calls{
                                    Fmt("Blt 0,0 (32,32,32,32) %s 0", kWhite),
                                    Fmt("Blt 0,0 (34,34,28,28) %s 0", kWhite),
                                    Fmt("BltStretched (0,0,64,64) (96,0,32,32) (0,0,100,100) %s 0 0 0", kWhite),
                                }));
}

TEST_F(GraphicsImageTest, TiledBoxDrawsCornersEdgesAndCentreInsideNarrowedClips) {
    SourceImage image(30, 30);
    mG.SetClipRect(0, 0, 200, 200);
    mG.DrawImageBox(TRect<int>(0, 0, 100, 50), &image);
    Calls blits = CallsNamed("Blt");
    // The 30 by 30 image splits into nine 10 by 10 parts. That leaves 80 by 30 pixels between the
    // corners: 8 tiles each for top and bottom, 3 for each side, and 8 * 3 for the centre.
    ASSERT_EQ(blits.size(), 4u + 16u + 6u + 24u);
    const Calls corners(blits.begin(), blits.begin() + 4);
    EXPECT_EQ(corners, (Calls{Fmt("Blt 0,0 (0,0,10,10) %s 0", kWhite), Fmt("Blt 90,0 (20,0,10,10) %s 0", kWhite),
                              Fmt("Blt 0,40 (0,20,10,10) %s 0", kWhite), Fmt("Blt 90,40 (20,20,10,10) %s 0", kWhite)}));
    // Top and bottom tiles alternate, so the even indices from 4 are top tiles and index 19 is the
    // last bottom one. The side tiles alternate left and right in the same way from index 20, and
    // the centre starts at 26.
    EXPECT_EQ(blits[4], Fmt("Blt 10,0 (10,0,10,10) %s 0", kWhite));
    EXPECT_EQ(blits[5], Fmt("Blt 10,40 (10,20,10,10) %s 0", kWhite));
    EXPECT_EQ(blits[19], Fmt("Blt 80,40 (10,20,10,10) %s 0", kWhite));
    EXPECT_EQ(blits[20], Fmt("Blt 0,10 (0,10,10,10) %s 0", kWhite));
    EXPECT_EQ(blits[21], Fmt("Blt 90,10 (20,10,10,10) %s 0", kWhite));
    EXPECT_EQ(blits[26], Fmt("Blt 10,10 (10,10,10,10) %s 0", kWhite));
    EXPECT_EQ(blits[27], Fmt("Blt 10,20 (10,10,10,10) %s 0", kWhite)); // columns outer
    // Drawing the middle parts narrows the clip for a while; the caller's clip must be back
    // afterwards.
    EXPECT_EQ(mG.mClipRect, TRect<int>(0, 0, 200, 200));
}

TEST_F(GraphicsImageTest, TiledBoxCutsTheLastTileAtTheClip) {
    SourceImage image(30, 30);
    mG.DrawImageBox(TRect<int>(0, 0, 45, 30), &image); // 25 pixels between the corners: 3 tiles
    Calls blits = CallsNamed("Blt");
    ASSERT_EQ(blits.size(), 4u + 6u + 2u + 3u);
    // Index 8 is the third top tile. It starts at 30, but the gap between the corners ends at 35,
    // so only 5 columns remain.
    EXPECT_EQ(blits[8], Fmt("Blt 30,0 (10,0,5,10) %s 0", kWhite));
}

TEST_F(GraphicsImageTest, SqueezedBoxStretchesCornersAndDrawsNoCentre) {
    SourceImage image(30, 30);
    // A width of 15 cannot hold two corners of 10, so each is squeezed to 7.5 and drawn 8 wide, at
    // 0 and at 7, sharing column 7. The sides use the same widths, tiled in 3 rows under a clip
    // narrowed to y 10 to 39, and there is no room for a centre.
    mG.DrawImageBox(TRect<int>(0, 0, 15, 50), &image);
    const std::string rest = Fmt("%s 0 0 0", kWhite);
    EXPECT_EQ(Device().Calls(), (Calls{
                                    Fmt("BltStretched (0,0,8,10) (0,0,10,10) (0,0,100,100) %s", rest.c_str()),
                                    Fmt("BltStretched (7,0,8,10) (20,0,10,10) (0,0,100,100) %s", rest.c_str()),
                                    Fmt("BltStretched (0,40,8,10) (0,20,10,10) (0,0,100,100) %s", rest.c_str()),
                                    Fmt("BltStretched (7,40,8,10) (20,20,10,10) (0,0,100,100) %s", rest.c_str()),
                                    Fmt("BltStretched (0,10,8,10) (0,10,10,10) (0,10,15,30) %s", rest.c_str()),
                                    Fmt("BltStretched (7,10,8,10) (20,10,10,10) (0,10,15,30) %s", rest.c_str()),
                                    Fmt("BltStretched (0,20,8,10) (0,10,10,10) (0,10,15,30) %s", rest.c_str()),
                                    Fmt("BltStretched (7,20,8,10) (20,10,10,10) (0,10,15,30) %s", rest.c_str()),
                                    Fmt("BltStretched (0,30,8,10) (0,10,10,10) (0,10,15,30) %s", rest.c_str()),
                                    Fmt("BltStretched (7,30,8,10) (20,10,10,10) (0,10,15,30) %s", rest.c_str()),
                                }));
}

TEST_F(GraphicsImageTest, StretchedBoxDrawsAtMostNinePieces) {
    SourceImage image(30, 30);
    // At 20 by 20 the corners fill the box exactly, so the edges and the centre have no area and
    // are left out.
    mG.DrawImageBoxStretch(TRect<int>(0, 0, 20, 20), &image);
    EXPECT_EQ(CallsNamed("BltStretched").size(), 4u);
    Device().Clear();
    // Each middle part is one stretched blit instead of a row of tiles: 50 - 2 * 10 = 30 wide and
    // 40 - 2 * 10 = 20 high.
    mG.DrawImageBoxStretch(TRect<int>(5, 5, 50, 40), &image);
    const std::string rest = Fmt("(0,0,100,100) %s 0 0 0", kWhite);
    EXPECT_EQ(Device().Calls(), (Calls{
                                    Fmt("BltStretched (5,5,10,10) (0,0,10,10) %s", rest.c_str()),
                                    Fmt("BltStretched (45,5,10,10) (20,0,10,10) %s", rest.c_str()),
                                    Fmt("BltStretched (5,35,10,10) (0,20,10,10) %s", rest.c_str()),
                                    Fmt("BltStretched (45,35,10,10) (20,20,10,10) %s", rest.c_str()),
                                    Fmt("BltStretched (15,5,30,10) (10,0,10,10) %s", rest.c_str()),
                                    Fmt("BltStretched (15,35,30,10) (10,20,10,10) %s", rest.c_str()),
                                    Fmt("BltStretched (5,15,10,20) (0,10,10,10) %s", rest.c_str()),
                                    Fmt("BltStretched (45,15,10,20) (20,10,10,10) %s", rest.c_str()),
                                    Fmt("BltStretched (15,15,30,20) (10,10,10,10) %s", rest.c_str()),
                                }));
    Device().Clear();
    // A first rectangle with zero width or zero height draws nothing, even though the second one
    // has area.
    mG.DrawImageBox(TRect<int>(0, 0, 0, 5), TRect<int>(0, 0, 50, 50), &image);
    mG.DrawImageBoxStretch(TRect<int>(0, 0, 5, 0), TRect<int>(0, 0, 50, 50), &image);
    EXPECT_TRUE(Device().Calls().empty());
}

TEST_F(GraphicsImageTest, TrianglesTakeTheContextStateUnlessGivenTheirOwn) {
    SourceImage image(8, 8);
    mG.TranslateF(1.5f, 2.5f);
    mG.SetColor(Color(1, 2, 3, 4));
    mG.SetColorizeImages(true);
    mG.SetDrawMode(DRAW_MODE_ADDITIVE);
    // The short form takes colour, draw mode, translation and clip from the context. The vertices
    // are passed untranslated, with 1.5,2.5 as a separate offset.
    mG.DrawTriangleTex(&image, ViloVertex2D(3, 4, 0, 0), ViloVertex2D(5, 4, 1, 0), ViloVertex2D(3, 6, 0, 1));
    const ViloVertex2D v(9, 9, 0, 0);
    const ViloVertex2D triangles[2][3] = {{v, v, v}, {v, v, v}};
    // Here the explicit arguments win: red instead of the context's colour, mode 0 instead of
    // additive, offset 7,8, and a null clip that reaches the device as null.
    mG.DrawTrianglesTex(&image, triangles, 2, Color::Red, 0, 7, 8, true, nullptr);
    EXPECT_EQ(Device().Calls(), (Calls{"BltTriangles 1 first(3,4) (1,2,3,4) 1 1.5,2.5 0 (0,0,100,100)",
                                       "BltTriangles 2 first(9,9) (255,0,0,255) 0 7,8 1 null"}));
}

// A box of an image with a transparent margin of 20 pixels round an opaque
// middle is opaque inside, inset by the first whole number of cells past
// the margin and the step a filtered sample reaches; without its cells
// known, or squeezed narrower than its corners, nothing is known opaque.
TEST_F(GraphicsImageTest, TiledBoxIsOpaqueInsideTheImagesOpaqueMiddle) {
    constexpr int kSize = 96;
    std::vector<uint32_t> bits(size_t(kSize) * kSize, 0);
    for (int y = 20; y < kSize - 20; ++y)
        for (int x = 20; x < kSize - 20; ++x) bits[size_t(y) * kSize + size_t(x)] = 0xFF405060u;
    MemoryImage image;
    image.Create(kSize, kSize);
    // The image has no cells yet, so the answer is the empty rectangle; the same call gives an
    // area only after mVisibleCells is set.
    EXPECT_EQ(Graphics::ImageBoxOpaqueRect(TRect<int>(10, 10, 300, 200), &image), TRect<int>());
    auto cells = std::make_shared<VisibleCells>(kSize, kSize, true);
    cells->NotePixels(0, 0, kSize, kSize, bits.data(), kSize);
    image.mVisibleCells = cells;
    // The result is inset by 32 on every side: 10 + 32 = 42, 300 - 64 = 236 and 200 - 64 = 136.
    EXPECT_EQ(Graphics::ImageBoxOpaqueRect(TRect<int>(10, 10, 300, 200), &image), TRect<int>(42, 42, 236, 136));
    // The corners are 96 / 3 = 32 wide and two of them need 64, so a box 50 wide squeezes them and
    // reports nothing opaque, although its height would be enough.
    EXPECT_EQ(Graphics::ImageBoxOpaqueRect(TRect<int>(10, 10, 50, 200), &image), TRect<int>());
}

} // namespace
} // namespace Vilo::testing
