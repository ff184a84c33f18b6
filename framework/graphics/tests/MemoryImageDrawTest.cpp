/*
 * Draws into small memory images and compares the resulting 0xAARRGGBB pixels with hand-worked
 * numbers, a per-pixel model or another drawing route. Pixels wraps an image built from a list and
 * committed, and reads it back after the draw. Many expected values are one or two steps below the
 * ideal, because the blends multiply by at most 255 and divide by 256; these roundings are part of
 * what is checked. NormalPixel and AdditivePixel repeat the blit arithmetic for randomly built
 * images. The matrix and triangle tests need the rasteriser's filler table, which their fixture
 * fills first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "framework/foundation/ViloMatrix.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelOps.h"
#include "framework/graphics/tests/VectorWidths.h"
#include "framework/swrender/SWHelper.h"
#include "framework/swrender/SWTri.h"

namespace Vilo::testing {
namespace {

// An image of the given pixels, committed (so its transparency flags are known).
struct Pixels {
    MemoryImage image{nullptr};
    // The list must hold width times height pixels. The last argument commits them, so the blits
    // may rely on the image's transparency flags.
    Pixels(int width, int height, std::vector<uint32_t> bits) { image.SetBits(bits.data(), width, height, true); }
    Pixels(int width, int height, uint32_t fill) : Pixels(width, height, std::vector<uint32_t>(size_t(width * height), fill)) {}
    // Has no bounds check; x and y must lie inside the image.
    uint32_t At(int x, int y) { return image.GetBits()[y * image.mWidth + x]; }
    std::vector<uint32_t> All() {
        const uint32_t* bits = image.GetBits();
        return std::vector<uint32_t>(bits, bits + image.mWidth * image.mHeight);
    }
};

constexpr uint32_t kOpaqueBlack = 0xFF000000;

TEST(MemoryImageFill, OpaqueFillWritesThePackedColourInsideTheRectOnly) {
    Pixels dest(4, 3, 0x00000000);
    // The rectangle is x, y, width and height, so it reaches down to row 5 while the image ends at
    // row 2. The colour 10, 20, 30 packs to 0A 14 1E.
    dest.image.FillRect(TRect<int>(1, 1, 2, 5), Color(10, 20, 30, 255), DRAW_MODE_ADDITIVE);
    EXPECT_EQ(dest.All(), (std::vector<uint32_t>{0, 0, 0, 0,                          //
                                                 0, 0xFF0A141E, 0xFF0A141E, 0,        //
                                                 0, 0xFF0A141E, 0xFF0A141E, 0}));     // clipped to the image
}

TEST(MemoryImageFill, TranslucentFillsBlendNormallyWhateverTheMode) {
    // On opaque black, 200 * 128 >> 8 = 100 (0x64). On a transparent pixel the result's alpha is
    // the colour's own 128, so the weight becomes 255 * 128 / 128 = 255 and the colour stays
    // nearly whole: 200 * 255 >> 8 = 199 (0xC7).
    struct Case {
        uint32_t dest;
        Color color;
        uint32_t expected;
    } cases[] = {
        {0x80112233, Color(200, 100, 50, 0), 0x80112233},   // alpha 0 changes nothing
        {kOpaqueBlack, Color(200, 100, 50, 128), 0xFF643219}, // w = 128 on opaque: half
        {0x00000000, Color(200, 100, 50, 128), 0x80C76331},   // onto transparent: w = 255, new alpha 128
    };
    for (const Case& c : cases) {
        Pixels dest(2, 1, c.dest);
        dest.image.FillRect(TRect<int>(0, 0, 2, 1), c.color, DRAW_MODE_ADDITIVE);
        EXPECT_EQ(dest.At(1, 0), c.expected) << std::hex << c.dest;
    }
}

TEST(MemoryImageFill, ClearAndClearRect) {
    Pixels dest(3, 2, 0xFF123456);
    // Five columns from x = 1 are cut to the two that exist, and the second row stays as it was.
    dest.image.ClearRect(TRect<int>(1, 0, 5, 1));
    EXPECT_EQ(dest.All(), (std::vector<uint32_t>{0xFF123456, 0, 0, 0xFF123456, 0xFF123456, 0xFF123456}));
    Color red(255, 0, 0);
    dest.image.Clear(red); // a memory image ignores a colour clear
    EXPECT_EQ(dest.At(0, 0), 0xFF123456u);
    dest.image.Clear();
    EXPECT_EQ(dest.All(), std::vector<uint32_t>(6, 0));
}

TEST(MemoryImageFill, CoverageScalesEachPixelsOpacity) {
    Pixels dest(4, 2, kOpaqueBlack);
    const unsigned char coverage[] = {255, 0, 255, 9, 9, 9};
    // A span is y, x and width. The second one starts at x = 2 of row 1, where the coverage is 9
    // and gives 255 * 9 >> 8 = 8; its other columns have no coverage byte.
    RenderDevice::Span spans[] = {{0, 0, 3}, {1, 2, 5}};
    // Coverage rows of 3 bytes starting at (0, 0): the second span runs past the
    // map's columns and the image's edge, which draw nothing.
    dest.image.FillScanLinesWithCoverage(spans, 2, Color(255, 255, 255, 255), 0, coverage, 0, 0, 3, 2);
    // (c * 255 + d) >> 8 with d = 0 for coverage 255.
    EXPECT_EQ(dest.All(), (std::vector<uint32_t>{0xFFFEFEFE, kOpaqueBlack, 0xFFFEFEFE, kOpaqueBlack, //
                                                 kOpaqueBlack, kOpaqueBlack, 0xFF080808, kOpaqueBlack}));
    Pixels half(1, 1, kOpaqueBlack);
    RenderDevice::Span one{0, 0, 1};
    // The colour's alpha and the coverage multiply before the blend: 128 with coverage 255 stays
    // 128, and 255 * 128 >> 8 = 127 (0x7F).
    half.image.FillScanLinesWithCoverage(&one, 1, Color(255, 255, 255, 128), 0, coverage, 0, 0, 1, 1);
    EXPECT_EQ(half.At(0, 0), 0xFF7F7F7Fu); // effective alpha 128
}

TEST(MemoryImageLine, StraightLinesAreFillsCoveringBothEnds) {
    Pixels dest(8, 8, 0u);
    // Coordinates are cut to whole pixels, so 2.7 to 6.1 covers columns 2 to 6 with both ends. The
    // vertical line below runs upwards, from y = 6 to 3, and must cover the same pixels as a
    // downward one.
    dest.image.DrawLine(2.7, 5.2, 6.1, 5.2, Color(1, 2, 3, 255), DRAW_MODE_NORMAL, false);
    dest.image.DrawLine(1, 6, 1, 3, Color(1, 2, 3, 255), DRAW_MODE_ADDITIVE, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool onLine = (y == 5 && x >= 2 && x <= 6) || (x == 1 && y >= 3 && y <= 6);
            EXPECT_EQ(dest.At(x, y), onLine ? 0xFF010203u : 0u) << x << "," << y;
        }
}

TEST(MemoryImageLine, SlopedLinesConvertChannelsAndStepByBresenham) {
    Pixels dest(6, 4, 0x00000000);
    // The line crosses six columns and three rows, so x moves at each step and y at every second
    // one: columns 0 and 1 on row 0, 2 and 3 on row 1, 4 and 5 on row 2. Both ends are drawn.
    dest.image.DrawLine(0, 0, 5, 2, Color(100, 200, 50, 255), DRAW_MODE_NORMAL, false);
    const uint32_t L = 0xFF64C732; // 200 becomes 199 on lines
    EXPECT_EQ(dest.All(), (std::vector<uint32_t>{L, L, 0, 0, 0, 0, //
                                                 0, 0, L, L, 0, 0, //
                                                 0, 0, 0, 0, L, L, //
                                                 0, 0, 0, 0, 0, 0}));
    Pixels white(3, 3, 0u);
    white.image.DrawLine(0, 0, 2, 2, Color::White, DRAW_MODE_NORMAL, false);
    EXPECT_EQ(white.At(1, 1), 0xFFFEFEFEu);
}

TEST(MemoryImageLine, AdditiveSlopedLinesSaturateAndOtherModesDrawNothing) {
    Pixels dest(3, 3, 0x40C80A0A);
    // Red 200 + 100 passes 255 and is held there; green and blue become 10 + 100 = 110 (0x6E).
    dest.image.DrawLine(0, 0, 2, 2, Color(100, 100, 100, 255), DRAW_MODE_ADDITIVE, false);
    EXPECT_EQ(dest.At(1, 1), 0xFFFF6E6Eu); // alpha forced to 255, red saturated
    EXPECT_EQ(dest.At(1, 0), 0x40C80A0Au);
    // A sloped line in an unknown mode changes no pixel but still raises the change count by one.
    // A blit in an unknown mode leaves the count alone.
    int changes = dest.image.mBitsChangedCount;
    dest.image.DrawLine(0, 2, 2, 0, Color(100, 100, 100, 255), 2, false);
    EXPECT_EQ(dest.At(1, 1), 0xFFFF6E6Eu);
    EXPECT_EQ(dest.image.mBitsChangedCount, changes + 1);
}

TEST(MemoryImageLine, AntiAliasedLinesStayInsideTheImage) {
    Pixels dest(4, 4, 0u);
    // Both ends lie outside the image, so the line has to be cut at two borders, including the
    // neighbouring pixels that smoothing touches.
    dest.image.DrawLine(-3.5, -1.2, 9.7, 6.1, Color::White, DRAW_MODE_NORMAL, true);
    dest.image.DrawLine(2.2, 2.3, 2.6, 2.9, Color::White, DRAW_MODE_NORMAL, true); // a single cell
    EXPECT_NE(dest.At(2, 2), 0u);
}

// A white source row with alphas 0, 0, 255, 128 onto an opaque destination.
struct BlitRow : ::testing::Test {
    // The transparent pixels are white underneath, so a path that ignored alpha would show up at
    // once.
    Pixels source{4, 1, {0x00FFFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0x80FFFFFF}};
    Pixels dest{4, 1, 0xFF643333};
};

TEST_F(BlitRow, RunLengthPathOntoOpaqueDestination) {
    // An opaque source pixel is copied exactly. For alpha 128, red is (255 * 128 + 100 * 128) >> 8
    // = 177 and green (255 * 128 + 51 * 128) >> 8 = 153. Blue rounds each product down first, 127
    // + 25 = 152, which is why the last two bytes differ.
    dest.image.Blt(&source.image, 0, 0, TRect<int>(0, 0, 4, 1), Color::White, DRAW_MODE_NORMAL);
    // red and green (s * 128 + d * 128) >> 8, blue (s * 128 >> 8) + (d * 128 >> 8)
    EXPECT_EQ(dest.All(), (std::vector<uint32_t>{0xFF643333, 0xFF643333, 0xFFFFFFFF, 0xFFB19998}));
    EXPECT_TRUE(source.image.mUsedAsSource);
}

TEST_F(BlitRow, ColourMultiplierTakesTheGeneralPath) {
    // The last pixel's alpha is 128 * 128 / 255 = 64, leaving 192 for the destination. White
    // scaled by 255 >> 8 is 254, so red is (254 * 64 >> 8) + (100 * 192 >> 8) = 63 + 75 = 138
    // (0x8A).
    dest.image.Blt(&source.image, 0, 0, TRect<int>(0, 0, 4, 1), Color(255, 255, 255, 128), DRAW_MODE_NORMAL);
    // effective alphas 0, 0, 128, 64; grey colours scale red and blue by 255 >> 8
    EXPECT_EQ(dest.All(), (std::vector<uint32_t>{0xFF643333, 0xFF643333, 0xFFB19898, 0xFF8A6565}));
}

TEST_F(BlitRow, TintedBlitMultipliesEachChannel) {
    Pixels white(1, 1, 0xFFFFFFFF);
    Pixels black(1, 1, kOpaqueBlack);
    // Even opaque pixels get weight 255 here, so a full channel passes through two divisions by
    // 256: 255 * 255 * 255 >> 16 = 253 (0xFD). Blue is 255 * 255 * 128 >> 16 = 127.
    black.image.Blt(&white.image, 0, 0, TRect<int>(0, 0, 1, 1), Color(255, 0, 128, 255), DRAW_MODE_NORMAL);
    EXPECT_EQ(black.At(0, 0), 0xFFFD007Fu);
}

TEST_F(BlitRow, BlendingOntoTransparentPixelsKeepsTheSourceColour) {
    Pixels clear(4, 1, 0x00000000);
    // For the last pixel the new alpha is 128 and the weight 255 * 128 / 128 = 255. The black
    // beneath a transparent pixel therefore does not darken the result.
    clear.image.Blt(&source.image, 0, 0, TRect<int>(0, 0, 4, 1), Color::White, DRAW_MODE_NORMAL);
    // w = 255 with iw = 1: even opaque pixels lose one step.
    EXPECT_EQ(clear.All(), (std::vector<uint32_t>{0, 0, 0xFFFEFEFE, 0x80FEFEFE}));
}

TEST_F(BlitRow, AdditiveBlitsKeepTheDestinationAlpha) {
    Pixels translucentDest(4, 1, 0x40643333);
    // The last pixel adds 255 * 128 >> 8 = 127, so red becomes 100 + 127 = 227 (0xE3) and the
    // others 51 + 127 = 178 (0xB2). The opaque pixel adds 254 and saturates.
    translucentDest.image.Blt(&source.image, 0, 0, TRect<int>(0, 0, 4, 1), Color::White, DRAW_MODE_ADDITIVE);
    // translucent source: each channel adds s * A(s) >> 8
    EXPECT_EQ(translucentDest.All(), (std::vector<uint32_t>{0x40643333, 0x40643333, 0x40FFFFFF, 0x40E3B2B2}));

    // Without translucent pixels the colour of transparent pixels is added too.
    Pixels binary(2, 1, {0x00102030, 0xFF808080});
    Pixels onto(2, 1, 0xFF101010);
    // This source has alphas 0 and 255 alone, so alpha is not used as a weight: 0x10 + 0x10 = 0x20
    // even where alpha is 0.
    onto.image.Blt(&binary.image, 0, 0, TRect<int>(0, 0, 2, 1), Color::White, DRAW_MODE_ADDITIVE);
    EXPECT_EQ(onto.All(), (std::vector<uint32_t>{0xFF203040, 0xFF909090}));
    // Draws over the previous result. The multiplier for red and blue is 255 * 128 / 255 = 128,
    // which adds 64: 0x90 + 0x40 = 0xD0. Green is multiplied by 0 and stays 0x90.
    onto.image.Blt(&binary.image, 0, 0, TRect<int>(0, 0, 2, 1), Color(255, 0, 255, 128), DRAW_MODE_ADDITIVE);
    EXPECT_EQ(onto.At(1, 0), 0xFFD090D0u); // 128 * 128 >> 8 added to red and blue
}

TEST_F(BlitRow, UnknownModesAndMissingSourcesDrawNothing) {
    // The count must not move, since a refused blit must not make the image look changed.
    int changes = dest.image.mBitsChangedCount;
    dest.image.Blt(&source.image, 0, 0, TRect<int>(0, 0, 4, 1), Color::White, 2);
    dest.image.Blt(nullptr, 0, 0, TRect<int>(0, 0, 4, 1), Color::White, DRAW_MODE_NORMAL);
    Image notMemory;
    dest.image.Blt(&notMemory, 0, 0, TRect<int>(0, 0, 4, 1), Color::White, DRAW_MODE_ADDITIVE);
    EXPECT_EQ(dest.image.mBitsChangedCount, changes);
    EXPECT_EQ(dest.At(2, 0), 0xFF643333u);
}

TEST(MemoryImageBlit, SourceAndDestinationAreClippedToTheirImages) {
    Pixels source(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    Pixels dest(3, 3, kOpaqueBlack);
    // Cutting the source on the left has to shift the destination by the same amount, or the
    // pixels would land one column off. The source's second row would fall on row 3, below the
    // image.
    dest.image.Blt(&source.image, -1, 2, TRect<int>(-1, 0, 5, 5), Color::White, DRAW_MODE_NORMAL);
    // Source column -1 would land at x = -1: source (0,0) and (1,0) land at (0,2) and (1,2).
    const uint32_t B = kOpaqueBlack;
    EXPECT_EQ(dest.All(), (std::vector<uint32_t>{B, B, B, B, B, B, 0xFF000001, 0xFF000002, B}));
    dest.image.Blt(&source.image, 1, 0, TRect<int>(1, 1, 1, 1), Color::White, DRAW_MODE_NORMAL);
    EXPECT_EQ(dest.At(1, 0), 0xFF000004u);
}

TEST(MemoryImageBlit, PaletteSourcesDrawLikeTheirPixels) {
    // Two distinct colours, one of them translucent, so the palette has to carry alpha as well:
    // 255 * 128 >> 8 = 127 over black.
    Pixels source(3, 1, {0xFF102030, 0x80FFFFFF, 0xFF102030});
    ASSERT_TRUE(source.image.Palletize());
    Pixels dest(3, 1, kOpaqueBlack);
    dest.image.Blt(&source.image, 0, 0, TRect<int>(0, 0, 3, 1), Color::White, DRAW_MODE_NORMAL);
    EXPECT_EQ(dest.All(), (std::vector<uint32_t>{0xFF102030, 0xFF7F7F7F, 0xFF102030}));
    EXPECT_EQ(source.image.mBits, nullptr) << "drawing reads the palette form without rebuilding the store";
}

// A mirrored blit draws what the plain blit draws of the source turned left
// to right, in each mode and colour, and a destination cut on the left takes
// its columns off the right of the source rectangle.
TEST(MemoryImageBlit, MirroredBlitsDrawTheTurnedSource) {
    const std::vector<uint32_t> rows = {0xFF102030, 0x80FF0000, 0x00000000, 0xFF00FF00,
                                        0xFFFFFFFF, 0xFF0000FF, 0x40FFFFFF, 0xFF808080};
    std::vector<uint32_t> turned;
    // Reverses the columns of each row, which makes a plain blit of the result the reference for
    // the mirrored one.
    for (int y = 0; y < 2; ++y)
        for (int x = 3; x >= 0; --x) turned.push_back(rows[size_t(y * 4 + x)]);
    Pixels source(4, 2, rows), reference(4, 2, turned);
    for (int mode : {DRAW_MODE_NORMAL, DRAW_MODE_ADDITIVE})
        for (const Color& color : {Color::White, Color(200, 100, 50, 180)}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " colour " << color.ToInt());
            Pixels mirrored(6, 3, 0xFF204060), expected(6, 3, 0xFF204060);
            mirrored.image.BltMirror(&source.image, 1, 1, TRect<int>(0, 0, 4, 2), color, mode);
            expected.image.Blt(&reference.image, 1, 1, TRect<int>(0, 0, 4, 2), color, mode);
            EXPECT_EQ(mirrored.All(), expected.All());
            // Guards against an empty pass: two untouched images would agree as well.
            EXPECT_NE(mirrored.All(), Pixels(6, 3, 0xFF204060).All()) << "nothing drawn";
        }
    // Source columns 1 to 3 turned: column 3 would land at x = -1 and is cut,
    // so columns 2 and 1 land at x = 0 and 1.
    Pixels cut(3, 1, kOpaqueBlack), cutExpected(3, 1, kOpaqueBlack), kept(2, 1, {rows[2], rows[1]});
    cut.image.BltMirror(&source.image, -1, 0, TRect<int>(1, 0, 3, 1), Color::White, DRAW_MODE_NORMAL);
    cutExpected.image.Blt(&kept.image, 0, 0, TRect<int>(0, 0, 2, 1), Color::White, DRAW_MODE_NORMAL);
    EXPECT_EQ(cut.All(), cutExpected.All());
    // Source column 2 is fully transparent, so x = 0 stays black in both images. Column 1,
    // half-transparent red at x = 1, is what shows that something was drawn.
    EXPECT_NE(cut.At(1, 0), kOpaqueBlack);
}

// The blits' per-pixel arithmetic written out pixel by pixel, for sources
// made of runs of transparent, opaque and translucent pixels (some longer
// than the 255 pixels a run byte holds), started in the middle of a run.
uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 255; }

// Red and green in the joint form, blue in the split form.
uint32_t Lanes(uint32_t s, uint32_t d, uint32_t w, uint32_t iw) {
    // Red and blue share one product, 16 bits apart. Red's fraction bits from both terms lie
    // between the two and can carry into red, while blue's are shifted out before the addition.
    // With weights of 128, 255 over 51 gives 153 in red and green but 152 in blue.
    uint64_t rb = ((((s & 0x00FF00FFull) * w) >> 8) + (((d & 0x00FF00FFull) * iw) >> 8)) & 0x00FF00FF;
    uint64_t g = ((((s & 0xFF00ull) * w) >> 8) + (((d & 0xFF00ull) * iw) >> 8)) & 0xFF00;
    return uint32_t(rb | g);
}

// Expected result of a normal blit for one pixel. It models two paths that round differently: the
// run-length path for white onto an opaque destination, and the general path for the rest.
uint32_t NormalPixel(uint32_t s, uint32_t d, PixelOps::Rgba c, bool white, bool runLengthPath) {
    if (runLengthPath) {
        uint32_t a = s >> 24;
        // Runs of transparent pixels are skipped and opaque runs copied unchanged. In the general
        // path an opaque pixel gets weight 255 and loses a step.
        if (a == 0 || a == 255) return a == 0 ? d : s;
        return 0xFF000000 | Lanes(s, d, a, 256 - a);
    }
    uint32_t a = white ? s >> 24 : (s >> 24) * c.a / 255;
    if (a == 0) return d;
    uint32_t da = d >> 24;
    // The new alpha is how much the two layers cover together: destination 64 and source 128 give
    // 64 + 191 * 128 / 255 = 159.
    uint32_t na = da == 255 ? 255 : da + (255 - da) * a / 255;
    // The source's weight is its share of the new alpha, here 255 * 128 / 159 = 205, and the
    // destination gets the other 51 of 256. There is no division by zero, because a is above 0
    // here and so is na.
    uint32_t w = da == 255 ? a : 255 * a / na, iw = 256 - w;
    if (white) return na << 24 | Lanes(s, d, w, iw);
    if (c.r == c.g && c.g == c.b) {
        // With a grey colour, red and blue are scaled and cut to 8 bits before the blend, while
        // green keeps its fraction through both products. The channels can therefore differ by one
        // for a grey source.
        uint32_t scaled = (((s & 0x00FF00FF) * c.r) >> 8) & 0x00FF00FF;
        uint32_t g = (((Ch(s, 8) * c.r * w) >> 8) + Ch(d, 8) * iw) >> 8;
        return na << 24 | (Lanes(scaled, d, w, iw) & 0x00FF00FF) | g << 8;
    }
    // Red and green add the destination's share before the last shift; blue shifts both parts
    // separately and may come out one lower.
    uint32_t r = (((Ch(s, 16) * w * c.r) >> 8) + Ch(d, 16) * iw) >> 8;
    uint32_t g = (((Ch(s, 8) * w * c.g) >> 8) + Ch(d, 8) * iw) >> 8;
    uint32_t b = ((Ch(s, 0) * w * c.b) >> 16) + ((Ch(d, 0) * iw) >> 8);
    return na << 24 | r << 16 | g << 8 | b;
}

// Expected result of an additive blit for one pixel. The flag weighted says whether the source
// image has translucent pixels; without them the source alpha plays no part.
uint32_t AdditivePixel(uint32_t s, uint32_t d, PixelOps::Rgba c, bool weighted) {
    // The colour's alpha is folded into the channel multipliers once, so it costs no further step
    // per pixel.
    uint32_t a = s >> 24, m[3] = {c.r * c.a / 255, c.g * c.a / 255, c.b * c.a / 255};
    bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    // An additive blit leaves the destination's alpha as it was.
    uint32_t out = d & 0xFF000000;
    for (int k = 0; k < 3; ++k) {
        int shift = 16 - 8 * k;
        // With a tint and weighting, red and green multiply three factors and shift once, while
        // blue shifts after each product. A channel of 3 with multiplier and alpha 255 adds 2 in
        // red but 1 in blue.
        uint32_t sc = Ch(s, shift), add;
        if (white)
            add = weighted ? (sc * a) >> 8 : sc;
        else if (!weighted)
            add = (sc * m[k]) >> 8;
        else
            add = k < 2 ? (sc * m[k] * a) >> 16 : (((sc * m[k]) >> 8) * a) >> 8;
        out |= std::min(Ch(d, shift) + add, 255u) << shift;
    }
    return out;
}

TEST(MemoryImageBlit, EveryPathMatchesThePerPixelArithmetic) {
    // The fixed seed repeats the same images on each run, so a failing position can be found
    // again.
    std::mt19937 random(99);
    auto runsOf = [&](bool translucent) {
        std::vector<uint32_t> bits;
        // Runs ignore row ends, so some cross from one row into the next and have to be split
        // there by the code that draws them.
        while (bits.size() < 3 * 301) {
            uint32_t kind = random() % (translucent ? 3 : 2);
            // About a quarter of the runs are 200 to 399 pixels long; the others have 1 to 9.
            size_t length = random() % 4 == 0 ? 200 + random() % 200 : 1 + random() % 9;
            for (size_t k = 0; k < length; ++k) {
                // Transparent pixels keep a random colour, which exposes a path that blends them
                // by mistake.
                uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : 1 + random() % 254;
                bits.push_back(a << 24 | (random() & 0x00FFFFFF));
            }
        }
        bits.resize(3 * 301);
        return bits;
    };
    auto destOf = [&](bool opaque) {
        std::vector<uint32_t> bits(3 * 301);
        for (uint32_t& p : bits) p = (opaque ? 255 : random() & 255) << 24 | (random() & 0x00FFFFFF);
        return bits;
    };
    // Chosen to reach the branches of the model: plain white, a full tint, a grey, a tint with a
    // zero channel, a colour with alpha 0, and white with reduced alpha.
    const Color colours[] = {Color::White, Color(255, 200, 100, 200), Color(200, 200, 200, 128),
                             Color(0, 255, 7, 255), Color(90, 90, 90, 0), Color(255, 255, 255, 77)};
    // Destination columns 5 to 294 take source columns 7 to 296. The different offsets keep a
    // mix-up of source and destination positions from passing unnoticed.
    const TRect<int> rect(7, 0, 290, 3);
    // A source changed since its last commit is drawn without its run table.
    auto check = [&](bool committedSource, bool translucentSource, bool opaqueDest, int mode, const Color& colour) {
        std::vector<uint32_t> sourceBits = runsOf(translucentSource), destBits = destOf(opaqueDest);
        Pixels source(301, 3, sourceBits), dest(301, 3, destBits);
        // The change makes the commit stale. The expected pixels stay the same, so the path
        // without a run table must also copy opaque pixels exactly.
        if (!committedSource) source.image.BitsChanged();
        dest.image.Blt(&source.image, 5, 0, rect, colour, mode);
        PixelOps::Rgba c = PixelOps::ClampColor(colour);
        bool white = colour == Color::White;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 301; ++x) {
                uint32_t d = destBits[size_t(y * 301 + x)];
                // Columns outside 5 to 294 are compared with the original destination, so writing
                // past the rectangle fails too.
                if (x >= 5 && x < 5 + rect.width) {
                    uint32_t s = sourceBits[size_t(y * 301 + x - 5 + rect.x)];
                    d = mode == DRAW_MODE_NORMAL ? NormalPixel(s, d, c, white, white && opaqueDest)
                                                 : AdditivePixel(s, d, c, source.image.mAnyTranslucent);
                }
                ASSERT_EQ(dest.At(x, y), d) << "mode " << mode << " colour " << std::hex << colour.ToInt() << std::dec
                                            << " at " << x << "," << y << " translucent source " << translucentSource
                                            << " opaque destination " << opaqueDest << " committed source "
                                            << committedSource << " eight-pixel forms "
                                            << PixelOps::gEightPixelForms;
            }
    };
    // With eight-pixel forms some blits take other paths (whole rows instead
    // of alpha runs); both must give the same pixels.
    ForEachVectorWidth([&] {
        // The loops make 96 combinations for each vector width, and each builds new random images.
        for (bool committedSource : {true, false})
            for (bool translucentSource : {true, false})
                for (bool opaqueDest : {true, false})
                    for (int mode : {DRAW_MODE_NORMAL, DRAW_MODE_ADDITIVE})
                        for (const Color& colour : colours)
                            check(committedSource, translucentSource, opaqueDest, mode, colour);
    });
}

TEST(MemoryImageRotated, AngleZeroDropsEdgeColumnsAndTurns255Into253) {
    Pixels source(4, 4, 0xFFFFFFFF);
    Pixels dest(6, 6, 0u);
    dest.image.BltF(&source.image, 0, 0, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 6, 6), Color::White,
                    DRAW_MODE_NORMAL);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // At angle 0 the rotated path leaves out columns 0 and 3 and the bottom row of a 4 x 4
            // source, and white comes out as 253. The test holds these results as they are, so a
            // change in the sampling shows here.
            bool drawn = x >= 1 && x <= 2 && y <= 2;
            EXPECT_EQ(dest.At(x, y), drawn ? 0xFFFDFDFDu : 0u) << x << "," << y;
        }
}

TEST(MemoryImageRotated, ModesColoursAndCels) {
    // A sheet of two cels side by side on two rows; the second row's right cel is green.
    std::vector<uint32_t> sheet(8 * 8, 0xFFFF0000);
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x) sheet[size_t(y * 8 + x)] = 0xFF00FF00;
    Pixels source(8, 8, sheet);
    Pixels dest(4, 4, 0xFF101010);
    // Source rectangle (4, 4, 4, 4) is the green cel. Unlike Blt, which refuses mode 2, the
    // rotated path adds in that mode. Pixel (1, 1) is read because the edge columns are not drawn.
    dest.image.BltRotated(&source.image, 0, 0, TRect<int>(4, 4, 4, 4), TRect<int>(0, 0, 4, 4), Color::White, 2, 0.0,
                          0, 0);
    EXPECT_EQ(dest.At(1, 1), 0xFF10FF10u); // mode 2 adds like mode 1: green saturates
    Pixels tinted(4, 4, kOpaqueBlack);
    tinted.image.BltRotated(&source.image, 0, 0, TRect<int>(4, 4, 4, 4), TRect<int>(0, 0, 4, 4),
                            Color(255, 128, 255, 255), DRAW_MODE_NORMAL, 0.0, 0, 0);
    EXPECT_EQ(tinted.At(1, 1), 0xFF007E00u); // weights scaled by alpha, green by (128 + 1)
}

TEST(MemoryImageRotated, QuarterTurnAboutTheCentre) {
    // An 8x8 source, left half red, right half blue, turned by 90 degrees about its centre.
    std::vector<uint32_t> bits(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) bits[size_t(y * 8 + x)] = x < 4 ? 0xFFFF0000 : 0xFF0000FF;
    Pixels source(8, 8, bits);
    Pixels dest(16, 16, kOpaqueBlack);
    // The source's centre (4, 4) lies at screen (4 + 4, 4 + 4) = (8, 8), and the formula below
    // maps (8, 8) back to (4, 4).
    dest.image.BltRotated(&source.image, 4, 4, TRect<int>(0, 0, 8, 8), TRect<int>(0, 0, 16, 16), Color::White,
                          DRAW_MODE_NORMAL, std::numbers::pi / 2, 4, 4);
    // Screen (x, y) samples the source at (12 - y, x - 4): the left half lands below the centre.
    EXPECT_EQ(dest.At(8, 10), 0xFFFD0000u);
    // Screen (8, 6) samples (6, 4), in the blue half, and (8, 10) samples (2, 4), in the red half.
    // The corners (1, 1) and (14, 14) map to (11, -3) and (-2, 10), outside the source.
    EXPECT_EQ(dest.At(8, 6), 0xFF0000FDu);
    EXPECT_EQ(dest.At(1, 1), kOpaqueBlack);
    EXPECT_EQ(dest.At(14, 14), kOpaqueBlack);
}

TEST(MemoryImageRotated, SourceRectanglesOutsideTheSourceAreClipped) {
    Pixels source(4, 4, 0xFFFFFFFF);
    Pixels dest(8, 8, 0u);
    // The rectangle is far larger than the 4 x 4 source and the rotation centre lies well outside
    // it, so sampling has to stop at the real image.
    dest.image.BltRotated(&source.image, 0, 0, TRect<int>(-100, -100, 1000, 1000), TRect<int>(0, 0, 8, 8),
                          Color::White, DRAW_MODE_NORMAL, 0.3, 500, 500);
    // Here the position is far off the image and the clip rectangle goes past it on each side, so
    // the clip itself must be cut to the destination.
    dest.image.BltRotated(&source.image, 1e9f, -1e9f, TRect<int>(0, 0, 4, 4), TRect<int>(-5, -5, 100, 100),
                          Color::White, DRAW_MODE_ADDITIVE, 1.0, 0, 0);
    SUCCEED(); // nothing read or written outside the images (checked by the sanitizer build)
}

TEST(MemoryImageStretch, ClipHelpersMapTheCutBackToTheSource) {
    TRect<float> sourceOut;
    TRect<int> destOut;
    // The destination spans x = 10 to 110 and the clip starts at 60, leaving the right half, 50
    // pixels wide. At 50 source pixels for 100 on screen, the cut of 50 moves the source start to
    // 25 and leaves a width of 25.
    ASSERT_TRUE(MemoryImage::StretchBltClipHelper(TRect<int>(0, 0, 50, 50), TRect<int>(60, 0, 1000, 1000),
                                                  TRect<int>(10, 10, 100, 100), sourceOut, destOut));
    EXPECT_EQ(destOut, TRect<int>(60, 10, 50, 100));
    EXPECT_FLOAT_EQ(sourceOut.x, 25);
    EXPECT_FLOAT_EQ(sourceOut.y, 0);
    EXPECT_FLOAT_EQ(sourceOut.width, 25);
    EXPECT_FLOAT_EQ(sourceOut.height, 50);
    // The same cut in a mirrored stretch removes the source's right half, because that half is
    // drawn on the left. The source therefore still starts at 0.
    ASSERT_TRUE(MemoryImage::StretchBltMirrorClipHelper(TRect<int>(0, 0, 50, 50), TRect<int>(60, 0, 1000, 1000),
                                                        TRect<int>(10, 10, 100, 100), sourceOut, destOut));
    EXPECT_FLOAT_EQ(sourceOut.x, 0);
    EXPECT_FALSE(MemoryImage::StretchBltClipHelper(TRect<int>(0, 0, 50, 50), TRect<int>(500, 0, 10, 10),
                                                   TRect<int>(10, 10, 100, 100), sourceOut, destOut));
    // A destination of zero width must be refused before the scale is worked out, as that divides
    // by the width.
    EXPECT_FALSE(MemoryImage::StretchBltClipHelper(TRect<int>(0, 0, 50, 50), TRect<int>(0, 0, 10, 10),
                                                   TRect<int>(0, 0, 0, 10), sourceOut, destOut));
}

TEST(MemoryImageStretch, SlowStretchAveragesAndIgnoresTheColour) {
    Pixels source(2, 1, {0xFFFF0000, 0xFF0000FF});
    // A faint red tint and plain white must give the same pixel. Red and blue come out as 126
    // (0x7E), about half of 255 after the rounding.
    for (Color color : {Color::White, Color(255, 0, 0, 40)}) {
        Pixels dest(1, 1, kOpaqueBlack);
        dest.image.BltStretched(&source.image, TRect<int>(0, 0, 1, 1), TRect<int>(0, 0, 2, 1), TRect<int>(0, 0, 1, 1),
                                color, DRAW_MODE_NORMAL, false, false);
        EXPECT_EQ(dest.At(0, 0), 0xFF7E007Eu);
    }
}

TEST(MemoryImageStretch, SlowStretchEnlargesBetweenNeighbours) {
    Pixels source(2, 1, {0xFF000000, 0xFFFFFFFF});
    Pixels dest(3, 1, 0xFF000000);
    dest.image.BltStretched(&source.image, TRect<int>(0, 0, 3, 1), TRect<int>(0, 0, 2, 1), TRect<int>(0, 0, 3, 1),
                            Color::White, DRAW_MODE_NORMAL, false, false);
    // The first pixel must stay pure black. The middle one may lie anywhere from 101 to 159,
    // around the halfway value, and the last has to stay close to white.
    EXPECT_EQ(dest.At(0, 0), 0xFF000000u);
    EXPECT_GT(dest.At(1, 0) & 0xFF, 100u);
    EXPECT_LT(dest.At(1, 0) & 0xFF, 160u);
    EXPECT_GT(dest.At(2, 0) & 0xFF, 240u);
}

TEST(MemoryImageStretch, FastStretchSamplesNearestAndDrawsOnlyWithWhite) {
    Pixels source(2, 2, {0xFF100000, 0xFF200000, 0xFF300000, 0x00400000});
    Pixels dest(4, 4, kOpaqueBlack);
    // Each source pixel fills a 2 x 2 block, and the transparent fourth one leaves its block
    // black.
    dest.image.BltStretched(&source.image, TRect<int>(0, 0, 4, 4), TRect<int>(0, 0, 2, 2), TRect<int>(0, 0, 4, 4),
                            Color::White, DRAW_MODE_NORMAL, true, false);
    // Opaque pixels blend with w = 255: each channel loses one step.
    const uint32_t a = 0xFF0F0000, b = 0xFF1F0000, c = 0xFF2F0000, B = kOpaqueBlack;
    EXPECT_EQ(dest.All(), (std::vector<uint32_t>{a, a, b, b, a, a, b, b, c, c, B, B, c, c, B, B}));
    Pixels faded(2, 2, kOpaqueBlack);
    // Alpha 254 is one step from white, and that is enough for the fast stretch to draw nothing.
    faded.image.BltStretched(&source.image, TRect<int>(0, 0, 2, 2), TRect<int>(0, 0, 2, 2), TRect<int>(0, 0, 2, 2),
                             Color(255, 255, 255, 254), DRAW_MODE_NORMAL, true, false);
    EXPECT_EQ(faded.At(0, 0), kOpaqueBlack);
}

TEST(MemoryImageStretch, MirroredStretchDrawsNothingAndLeavesTheSourceUnmarked) {
    Pixels source(2, 2, 0xFFFFFFFF);
    Pixels dest(2, 2, kOpaqueBlack);
    // The last argument asks for mirroring. The call must return before it marks the source as
    // used, as well as before it draws.
    dest.image.BltStretched(&source.image, TRect<int>(0, 0, 2, 2), TRect<int>(0, 0, 2, 2), TRect<int>(0, 0, 2, 2),
                            Color::White, DRAW_MODE_NORMAL, true, true);
    EXPECT_EQ(dest.At(0, 0), kOpaqueBlack);
    EXPECT_FALSE(source.image.mUsedAsSource);
}

TEST(MemoryImageStretch, SourcesOutsideTheImageReadNothingOutside) {
    Pixels source(4, 4, 0xFFFFFFFF);
    Pixels dest(8, 8, 0u);
    for (bool fast : {true, false}) {
        // Reaches past the source on all four sides and past the destination on two. The next call
        // starts inside the source and runs 60 columns to the right.
        dest.image.BltStretched(&source.image, TRect<int>(-3, -3, 20, 20), TRect<int>(-10, -10, 50, 50),
                                TRect<int>(0, 0, 8, 8), Color::White, DRAW_MODE_NORMAL, fast, false);
        dest.image.BltStretched(&source.image, TRect<int>(0, 0, 8, 8), TRect<int>(3, 3, 60, 2),
                                TRect<int>(0, 0, 8, 8), Color::White, DRAW_MODE_NORMAL, fast, false);
    }
    SUCCEED(); // checked by the sanitizer build
}

// Matrix and triangle blits draw through the software rasteriser, whose
// filler table the application fills at start-up.
struct MemoryImageRasterised : ::testing::Test {
    MemoryImageRasterised() { SWTri_AddAllDrawTriFuncs(); }
};

TEST_F(MemoryImageRasterised, MatrixBlitPlacesTheSourceCentredOnThePosition) {
    Pixels source(4, 4, 0xFFFF0000);
    Pixels dest(10, 10, kOpaqueBlack);
    ViloMatrix3 identity;
    identity.LoadIdentity();
    // Centred on (5, 5), the 4 x 4 source covers about 3 to 6 in both directions, so (4, 4) and
    // (5, 5) lie inside and the corners well outside. The colour limits are loose, leaving room
    // for the rasteriser's rounding.
    dest.image.BltMatrix(&source.image, 5, 5, identity, TRect<int>(0, 0, 10, 10), Color::White,
                         DRAW_MODE_NORMAL, TRect<int>(0, 0, 4, 4), false);
    for (uint32_t inside : {dest.At(4, 4), dest.At(5, 5)}) {
        EXPECT_GT(inside >> 16 & 255, 200u);
        EXPECT_LT(inside & 0xFFFF, 0x1F1Fu);
    }
    EXPECT_EQ(dest.At(0, 0), kOpaqueBlack);
    EXPECT_EQ(dest.At(9, 9), kOpaqueBlack);
    EXPECT_TRUE(source.image.mUsedAsSource);
}

TEST_F(MemoryImageRasterised, TrianglesWithoutClipStayInsideTheImage) {
    // A white texture, vertices without colours of their own: the call's colour tints it.
    Pixels texture(4, 4, 0xFFFFFFFF);
    Pixels dest(6, 6, kOpaqueBlack);
    // The long edge runs along x + y = 20, and the far corner of the 6 x 6 image is well inside
    // it, so the triangle covers the whole image.
    const ViloVertex2D tris[1][3] = {{{-20, -20, 0, 0}, {40, -20, 1, 0}, {-20, 40, 0, 1}}};
    int changes = dest.image.mBitsChangedCount;
    // A null clip leaves the image's own bounds as the limit, although the corners lie up to 34
    // pixels outside. The call counts as one change.
    dest.image.BltTriangles(&texture.image, tris, 1, Color(0, 255, 0, 255), DRAW_MODE_NORMAL, 0, 0, false, nullptr);
    for (uint32_t p : dest.All()) {
        EXPECT_GT(p >> 8 & 255, 200u);
        EXPECT_LT(p >> 16 & 255, 30u);
    }
    EXPECT_EQ(dest.image.mBitsChangedCount, changes + 1);
    EXPECT_TRUE(texture.image.mUsedAsSource);
}

// Particle quads (two triangles sharing an edge, in the particle drawer's
// order), drawn by BltQuad, by BltTriangles, which hands triangles inside the
// clip to the rasteriser two at a time, and each triangle alone through the
// shape front end: the pixels agree, over sizes, sub-pixel corners, texture
// cels, turns, clipping, colours (a last corner without one too), modes and
// filtering.
TEST_F(MemoryImageRasterised, ParticleQuadsDrawAsEachTriangleAlone) {
    std::mt19937 random(51);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto pick = [&](int below) { return int(random() % unsigned(below)); };
    // Textures: opaque white, and texels of every kind of alpha.
    std::vector<uint32_t> texels(64);
    for (uint32_t& t : texels) t = uint32_t(std::array{0, 8, 9, 100, 239, 240, 255}[size_t(pick(7))]) << 24 | (random() & 0xFFFFFF);
    Pixels white(8, 8, 0xFFFFFFFF), mixed(8, 8, texels);
    // Destinations: opaque, and pixels of every alpha.
    std::vector<uint32_t> ground(64 * 48);
    // Bands of four rows alternate between opaque pixels and pixels of varying alpha, so one quad
    // can cross both kinds.
    for (size_t i = 0; i < ground.size(); ++i) ground[i] = (i / 64 % 8 < 4 ? 0xFF000000u : uint32_t(i * 37) << 24) | uint32_t(i * 2654435761u >> 8);
    // Zero stands for a vertex without a colour of its own, so the first entry tests quads that
    // take their colour from the call alone.
    const uint32_t colours[] = {0, 0xFFFFFFFF, 0xFFFF8040, 0xC84080FF, 0x40FFFFFF, 0x10203040, 0x01FFFFFF};
    const TRect<int> clips[] = {TRect<int>(0, 0, 64, 48), TRect<int>(5, 7, 40, 30)};
    int drawn = 0;
    for (int round = 0; round < 600; ++round) {
        Pixels& texture = round % 2 ? mixed : white;
        const bool turned = round % 5 == 4;
        const float half = std::array{1.5f, 4.0f, 4.0f, 5.3f, 12.7f}[size_t(pick(5))];
        // Every fifth round is turned. The values c and s are the half side already rotated; at
        // angle 0, s is 0 and the corners are simply x and y plus or minus half.
        const float angle = turned ? uniform(0, 6.3f) : 0, c = std::cos(angle) * half, s = std::sin(angle) * half;
        // Centres may lie up to 8 pixels outside the 64 x 48 image, so some quads are cut at its
        // edges or miss it.
        const float x = uniform(-8, 72), y = uniform(-8, 56);
        // A whole texture or a cel of it.
        const float u0 = pick(2) ? 0 : 0.25f, v0 = pick(2) ? 0 : 0.5f, u1 = u0 + (pick(2) ? 0.75f : 0.25f), v1 = v0 + 0.5f;
        // In about one round of eight the last corner has no colour, so the second triangle mixes
        // coloured and uncoloured corners while the first does not.
        const uint32_t colour = colours[pick(7)], lastColour = pick(8) == 0 ? 0 : colour;
        const ViloVertex2D quad[4] = {{x - c + s, y - s - c, u0, v0, colour}, {x + c + s, y + s - c, u1, v0, colour},
                                      {x - c - s, y - s + c, u0, v1, colour}, {x + c - s, y + s + c, u1, v1, lastColour}};
        // Corners 1 and 2 form the shared edge and belong to both triangles. Drawing it twice or
        // leaving a gap would show most clearly with translucent colours.
        const ViloVertex2D triangles[2][3] = {{quad[0], quad[1], quad[2]}, {quad[1], quad[2], quad[3]}};
        const Color tint = pick(3) ? Color::FromInt(colour) : Color::White;
        const int mode = pick(4) == 0 ? DRAW_MODE_ADDITIVE : DRAW_MODE_NORMAL;
        const bool filtered = pick(4) == 0;
        const TRect<int>& clip = clips[pick(2)];
        const float offsetX = pick(2) ? 0.0f : 0.5f, offsetY = pick(2) ? 0.0f : -0.25f;

        // Three copies of the same ground, one for each way of drawing, so differences come from
        // the drawing alone.
        Pixels pairs(64, 48, ground), alone(64, 48, ground), quads(64, 48, ground);
        pairs.image.BltTriangles(&texture.image, triangles, 2, tint, mode, offsetX, offsetY, filtered, &clip);
        quads.image.BltQuad(&texture.image, quad, tint, mode, offsetX, offsetY, filtered, &clip);
        // Each triangle as the image hands it over: a corner without a colour
        // takes the call's where another has one, and the call's colour then
        // applies to no corner; additive draws add through the opaque format.
        for (const auto& triangle : triangles) {
            SWHelper::XYZStruct points[3];
            bool vertexColours = false;
            // One coloured corner is enough to switch the whole triangle to vertex colours.
            for (const ViloVertex2D& v : triangle) vertexColours |= v.color != 0;
            for (int k = 0; k < 3; ++k) {
                const ViloVertex2D& v = triangle[k];
                const uint32_t own = v.color != 0 ? v.color : uint32_t(tint.ToInt());
                // The offset is added here because this call takes none, whereas the image's own
                // calls receive it as an argument.
                points[k] = {v.x + offsetX, v.y + offsetY, v.u, v.v, vertexColours ? int64_t(own) : 0};
            }
            const int format = mode == DRAW_MODE_ADDITIVE ? SWHelper::kFormatRGB888 : SWHelper::kFormatARGB8888;
            // When the vertices carry colours the call's colour is replaced by white, or it would
            // tint the triangle a second time. The row length is given in bytes: 64 pixels of 4.
            SWHelper::SWDrawShape(points, 3, &texture.image, vertexColours ? Color::White : tint, mode, clip,
                                  alone.image.GetBits(), 64 * 4, format, filtered, vertexColours);
        }
        // Stops at the first round that differs and names it; with the fixed seed the same round
        // can be run again.
        ASSERT_EQ(alone.All(), pairs.All()) << "round " << round;
        ASSERT_EQ(quads.All(), pairs.All()) << "round " << round;
        // Counts the rounds that changed at least one pixel. Quads off the image or fully
        // transparent change none, and the final check asks for more than 200 of 600, so agreement
        // between untouched images cannot carry the test.
        drawn += alone.All() != ground;
    }
    EXPECT_GT(drawn, 200);
}

} // namespace
} // namespace Vilo::testing
