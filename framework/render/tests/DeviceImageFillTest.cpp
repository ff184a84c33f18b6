#include <gtest/gtest.h>

#include <vector>

#include "framework/foundation/ViloMatrix.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/tests/TestGraphicsDriver.h"

namespace Vilo::testing {
namespace {

constexpr int kW = 12, kH = 10;

class DeviceImageFill : public ::testing::TestWithParam<SurfaceFormat> {};

// Fills, lines and coverage spans drawn into the surface agree with the
// memory image's drawing of the same scene: within two steps of each
// channel's width plus 3, three steps for anti-aliased lines, whose 16-bit
// blends use 5-bit weights.
TEST_P(DeviceImageFill, MatchesTheMemoryImage) {
    struct Case {
        const char* name;
        int steps;
        void (*draw)(RenderDevice&);
    };
    static const Case cases[] = {
        {"opaque fill", 2, [](RenderDevice& d) { d.FillRect(TRect<int>(1, 2, 5, 4), Color(200, 40, 90), 0); }},
        {"translucent fill", 2,
         [](RenderDevice& d) { d.FillRect(TRect<int>(3, 1, 7, 8), Color(30, 220, 140, 100), 0); }},
        {"invisible fill", 2,
         [](RenderDevice& d) { d.FillRect(TRect<int>(0, 0, kW, kH), Color(255, 255, 255, 0), 0); }},
        {"x-major line", 2,
         [](RenderDevice& d) { d.DrawLine(0.5, 1.25, 11.0, 6.75, Color(250, 250, 10), 0, false); }},
        {"y-major line", 2,
         [](RenderDevice& d) { d.DrawLine(9.7, 9.0, 2.2, 0.4, Color(10, 90, 250, 160), 0, false); }},
        {"horizontal line", 2, [](RenderDevice& d) { d.DrawLine(10.5, 3.0, 2.0, 3.0, Color(0, 0, 0), 0, false); }},
        {"vertical line", 2,
         [](RenderDevice& d) { d.DrawLine(4.0, 8.5, 4.0, 1.0, Color(255, 0, 0, 128), 0, false); }},
        {"anti-aliased x-major", 3,
         [](RenderDevice& d) { d.DrawLine(0.3, 2.6, 11.2, 7.1, Color(255, 255, 255), 0, true); }},
        {"anti-aliased y-major", 3,
         [](RenderDevice& d) { d.DrawLine(8.6, 0.2, 3.1, 9.4, Color(20, 200, 60, 180), 0, true); }},
        {"coverage spans", 2,
         [](RenderDevice& d) {
             static const unsigned char coverage[3 * 6] = {0,  40,  80,  120, 160, 200, 255, 255, 255,
                                                           10, 128, 250, 30,  60,  90,  120, 150, 180};
             RenderDevice::Span spans[3] = {{2, 3, 6}, {3, 3, 6}, {4, 5, 4}};
             d.FillScanLinesWithCoverage(spans, 3, Color(240, 30, 200, 230), 0, coverage, 3, 2, 6, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwinImages twin(GetParam(), kW, kH, Backdrop(kW, kH));
        twin.Both(c.draw);
        EXPECT_TRUE(twin.Matches(c.steps));
        EXPECT_TRUE(twin.Surface().PaddingIntact());
        EXPECT_EQ(twin.mDevice->mBits, nullptr) << "the surface alone holds the drawn pixels";
        EXPECT_EQ(twin.mDevice->lockCount, 0);
    }
}

// Additive fills and lines add the colour scaled by its alpha to every
// channel, saturating at the channel's largest value.
TEST_P(DeviceImageFill, AdditiveDrawingSaturates) {
    const SurfaceFormat format = GetParam();
    TwinImages twin(format, kW, kH, Backdrop(kW, kH));
    MemorySurface& surface = twin.Surface();
    const Color colour(255, 60, 0, 200);
    std::vector<uint32_t> before(size_t(kW * kH));
    for (int i = 0; i < kW * kH; ++i) before[size_t(i)] = surface.Get(i % kW, i / kW);

    twin.mDevice->FillRect(TRect<int>(0, 0, 6, kH), colour, DRAW_MODE_ADDITIVE);
    twin.mDevice->DrawLine(6.0, 0.0, 11.0, 9.0, colour, DRAW_MODE_ADDITIVE, false);
    const uint32_t masks[3] = {format.red, format.green, format.blue};
    const int add8[3] = {255 * 200 / 255, 60 * 200 / 255, 0};
    auto added = [&](uint32_t d) {
        uint32_t value = 0;
        for (int k = 0; k < 3; ++k) {
            const uint32_t bits = BitsOf(masks[k]), shift = ShiftOf(masks[k]);
            const uint32_t sum = ((d & masks[k]) >> shift) + (uint32_t(add8[k]) >> (8 - bits));
            value |= std::min(sum, (1u << bits) - 1) << shift;
        }
        return value;
    };
    int changedOnLine = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t was = before[size_t(y * kW + x)], now = surface.Get(x, y);
            if (x < 6) {
                EXPECT_EQ(now, added(was)) << x << "," << y;
            } else if (now != was) {
                EXPECT_EQ(now, added(was)) << x << "," << y;
                ++changedOnLine;
            }
        }
    EXPECT_GE(changedOnLine, 5) << "the line reaches the right half";
}

// Exact values that the formulas give at their edges.
TEST_P(DeviceImageFill, EdgeValues) {
    const SurfaceFormat format = GetParam();
    const bool wide = format.bitsPerPixel == 32;
    SurfaceApp app(format);
    auto image = app.Image(4, 3, 0xFF000000);
    MemorySurface& surface = SurfaceOf(*image);

    // Opaque white: 32-bit surfaces store 254 and drop the top byte, 16-bit
    // ones the full masks.
    image->FillRect(TRect<int>(0, 0, 4, 3), Color::White, DRAW_MODE_NORMAL);
    const uint32_t white = wide ? 0x00FEFEFEu : (format.red | format.green | format.blue);
    EXPECT_EQ(surface.Get(3, 2), white);

    // Alpha 0 leaves the pixels, a draw mode other than 0 and 1 draws nothing,
    // and anti-aliased additive lines are not drawn.
    image->FillRect(TRect<int>(0, 0, 4, 3), Color(0, 0, 0, 0), DRAW_MODE_NORMAL);
    image->FillRect(TRect<int>(0, 0, 4, 3), Color::Black, 2);
    image->DrawLine(0.0, 0.0, 3.0, 2.0, Color::Black, DRAW_MODE_ADDITIVE, true);
    image->DrawLine(0.0, 0.0, 3.0, 2.0, Color::Black, 2, false);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(surface.Get(i % 4, i / 4), white);

    // A horizontal line with fractional ends covers the truncated columns.
    auto wideImage = app.Image(6, 7, 0xFF000000);
    MemorySurface& row = SurfaceOf(*wideImage);
    const uint32_t rowBlack = row.Get(0, 0);
    wideImage->DrawLine(3.2, 5.7, 1.9, 5.7, Color::White, DRAW_MODE_NORMAL, false);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(row.Get(x, y), (y == 5 && x >= 1 && x <= 3) ? white : rowBlack) << x << "," << y;

    // An anti-aliased line whose ends share a pixel draws it twice and no more.
    auto dot = app.Image(3, 3, 0xFF000000);
    MemorySurface& dotSurface = SurfaceOf(*dot);
    const uint32_t black = dotSurface.Get(0, 0);
    dot->DrawLine(1.0, 1.0, 1.5, 1.5, Color::White, DRAW_MODE_NORMAL, true);
    for (int i = 0; i < 9; ++i)
        if (i != 4) {
            EXPECT_EQ(dotSurface.Get(i % 3, i / 3), black) << i;
        }
    EXPECT_NE(dotSurface.Get(1, 1), black);

    // Full coverage at full alpha keeps 1/256 of the destination.
    auto covered = app.Image(1, 1, 0xFFFFFFFF);
    MemorySurface& coveredSurface = SurfaceOf(*covered);
    const unsigned char full = 255;
    RenderDevice::Span span{0, 0, 1};
    covered->FillScanLinesWithCoverage(&span, 1, Color(0, 0, 0), 0, &full, 0, 0, 1, 1);
    EXPECT_EQ(coveredSurface.Get(0, 0), 0u) << "255 x 1/256 rounds to 0 in every channel";
}

// An anti-aliased line and an opaque fill on a 32-bit surface clear the top byte.
TEST(DeviceImageFillSurface, ThirtyTwoBitWritesClearTheTopByte) {
    SurfaceApp app(k8888);
    auto image = app.Image(8, 8, 0xFF404040);
    MemorySurface& surface = SurfaceOf(*image);
    ASSERT_EQ(surface.Get(0, 0) >> 24, 0xFFu);
    image->DrawLine(0.5, 0.5, 7.5, 5.0, Color(200, 100, 50, 140), DRAW_MODE_NORMAL, true);
    image->FillRect(TRect<int>(0, 7, 8, 1), Color(1, 2, 3), DRAW_MODE_NORMAL);
    int touched = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((surface.Get(x, y) & 0xFFFFFF) != 0x404040) {
                EXPECT_EQ(surface.Get(x, y) >> 24, 0u) << x << "," << y;
                ++touched;
            }
    EXPECT_GT(touched, 10);
}

// When the software routines do not apply, the memory image draws, or
// nothing is drawn and the image keeps its pixels.
TEST(DeviceImageFillSurface, FallsBackOrDrawsNothing) {
    // A semi-transparent pixel sends fills and lines to the memory image.
    SurfaceApp app(k565);
    std::vector<uint32_t> pixels(16, 0xFF000000);
    pixels[5] = 0x80FFFFFF;
    auto translucent = app.Image(4, 4, pixels);
    auto reference = app.Reference(4, 4, pixels);
    for (RenderDevice* d :
         {static_cast<RenderDevice*>(translucent.get()), static_cast<RenderDevice*>(reference.get())}) {
        d->FillRect(TRect<int>(0, 0, 3, 3), Color(10, 200, 30, 150), DRAW_MODE_NORMAL);
        d->DrawLine(0.0, 3.0, 3.0, 0.5, Color::White, DRAW_MODE_NORMAL, true);
    }
    EXPECT_EQ(translucent->deviceSurface, nullptr);
    EXPECT_EQ(PixelsOf(*translucent), PixelsOf(*reference));

    // A 3D driver: the memory image draws too.
    app.mDriver.mIs3D = true;
    auto gpu = app.Image(2, 2, 0xFF000000);
    gpu->FillRect(TRect<int>(0, 0, 1, 1), Color::White, DRAW_MODE_NORMAL);
    EXPECT_EQ(gpu->GetBits()[0], 0xFFFFFFFFu);
    EXPECT_EQ(gpu->deviceSurface, nullptr);

    // No surface can be made: nothing is drawn, the bits stay.
    app.mDriver.mIs3D = false;
    app.mDriver.mCreateSurfaces = false;
    auto bare = app.Image(2, 2, 0xFF000000);
    bare->FillRect(TRect<int>(0, 0, 2, 2), Color::White, DRAW_MODE_NORMAL);
    bare->DrawLine(0.0, 0.0, 1.0, 1.5, Color::White, DRAW_MODE_NORMAL, false);
    ASSERT_NE(bare->mBits, nullptr);
    EXPECT_EQ(bare->mBits[0], 0xFF000000u);

    // A 24-bit surface: nothing is drawn and the software copies are kept.
    ExpectNothingDrawnOn24Bits(
        [](DeviceImage& image) {
            image.FillRect(TRect<int>(0, 0, 2, 2), Color::White, DRAW_MODE_NORMAL);
            image.DrawLine(0.0, 0.0, 1.0, 1.5, Color::White, DRAW_MODE_NORMAL, true);
            image.DrawLine(0.0, 0.0, 1.0, 1.5, Color::White, DRAW_MODE_ADDITIVE, false);
            const unsigned char full = 255;
            RenderDevice::Span span{0, 0, 2};
            image.FillScanLinesWithCoverage(&span, 1, Color::White, 0, &full, 0, 0, 1, 1);
        },
        true);
}

// Matrix and triangle blits go through the software rasteriser in the
// surface's own format.
TEST_P(DeviceImageFill, MatrixAndTriangleBlitsMatchTheMemoryImage) {
    SurfaceApp app(GetParam());
    std::vector<uint32_t> texels;
    for (int i = 0; i < 16; ++i) texels.push_back(0xFF000000 | uint32_t(i * 16) << 16 | uint32_t(255 - i * 16));
    auto texture = app.Reference(4, 4, texels);
    TwinImages twin(GetParam(), kW, kH, Backdrop(kW, kH));
    ViloMatrix3 matrix;
    matrix.LoadIdentity();
    matrix.m[0][0] = 2.0f;
    matrix.m[1][1] = 2.0f;
    const TRect<int> clip(0, 0, kW, kH);
    twin.Both([&](RenderDevice& d) {
        d.BltMatrix(texture.get(), 6.0f, 5.0f, matrix, clip, Color::White, 0, TRect<int>(0, 0, 4, 4), false);
    });
    EXPECT_TRUE(twin.Matches());
    EXPECT_TRUE(texture->mUsedAsSource);

    ViloVertex2D tri[1][3];
    tri[0][0] = ViloVertex2D(0.0f, 0.0f, 0.0f, 0.0f);
    tri[0][1] = ViloVertex2D(10.0f, 0.0f, 1.0f, 0.0f);
    tri[0][2] = ViloVertex2D(0.0f, 8.0f, 0.0f, 1.0f);
    twin.Both([&](RenderDevice& d) {
        d.BltTriangles(texture.get(), tri, 1, Color::White, 0, 1.0f, 1.0f, false, &clip);
    });
    EXPECT_TRUE(twin.Matches());
}

INSTANTIATE_TEST_SUITE_P(Formats, DeviceImageFill, DrawnFormats(), FormatName);

} // namespace
} // namespace Vilo::testing
