#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/render/DeviceImage.h"
#include "framework/render/tests/TestGraphicsDriver.h"

namespace Vilo::testing {
namespace {

constexpr int kW = 16, kH = 14;

std::vector<uint32_t> Sprite() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(uint32_t((x + y) % 4 == 0 ? 90 : 255) << 24 | uint32_t(40 + x * 25) << 16 |
                             uint32_t(250 - y * 30) << 8 | uint32_t(x * y * 5));
    return pixels;
}

std::vector<uint32_t> SurfacePixels(MemorySurface& surface) {
    std::vector<uint32_t> out;
    for (int y = 0; y < surface.mHeight; ++y)
        for (int x = 0; x < surface.mWidth; ++x) out.push_back(surface.Get(x, y));
    return out;
}

class DeviceImageRotate : public ::testing::TestWithParam<SurfaceFormat> {};

// Turned, filtered blits agree with the memory image's rotated blit of the
// same scene on every pixel both draw, within three steps of each channel's
// width plus 3; the two may differ by a pixel along the outline, which is
// cut rather than anti-aliased.
TEST_P(DeviceImageRotate, MatchesTheMemoryImageInside) {
    struct Case {
        double angle;
        Color color;
        int mode;
    };
    const Case cases[] = {
        {0.6, Color::White, 0},
        {-2.2, Color(200, 120, 60, 190), 0},
        {1.1, Color(80, 160, 240, 200), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TwinImages twin(GetParam(), kW, kH, Backdrop(kW, kH));
        auto source = twin.mApp.Reference(8, 6, Sprite());
        twin.Both([&](RenderDevice& d) {
            d.BltRotated(source.get(), 4.0f, 4.0f, TRect<int>(0, 0, 8, 6), TRect<int>(0, 0, kW, kH), c.color, c.mode,
                         c.angle, 4.0f, 3.0f);
        });
        // Keep only the pixels both images drew; count those only one drew.
        MemorySurface& surface = twin.Surface();
        uint32_t* reference = twin.mMemory->GetBits();
        const MemorySurface probe(GetParam(), 0);
        const std::vector<uint32_t> before = Backdrop(kW, kH);
        int both = 0, one = 0;
        for (int i = 0; i < kW * kH; ++i) {
            // The starting pixel as the memory image and as the surface hold it.
            const uint32_t start = probe.Decode(probe.Encode(before[size_t(i)])) | 0xFF000000;
            const uint32_t original = probe.Encode(start);
            const bool deviceDrew = (surface.Get(i % kW, i / kW) & 0xFFFFFF) != (original & 0xFFFFFF);
            const bool memoryDrew = reference[i] != start;
            if (deviceDrew && memoryDrew) {
                ++both;
            } else {
                one += deviceDrew != memoryDrew;
                surface.Set(i % kW, i / kW, original);
                reference[i] = start;
            }
        }
        EXPECT_GT(both, 15);
        EXPECT_LT(one, both / 2);
        EXPECT_TRUE(twin.Matches(3));
    }
}

// BltF is a rotated blit by angle 0 about (0, 0), and a palette source draws
// as its direct twin.
TEST_P(DeviceImageRotate, BltFAndPaletteSources) {
    SurfaceApp app(GetParam());
    auto direct = app.Reference(8, 6, Sprite());
    auto palette = app.Reference(8, 6, Sprite());
    ASSERT_TRUE(palette->Palletize());
    auto a = app.Image(kW, kH, Backdrop(kW, kH)), b = app.Image(kW, kH, Backdrop(kW, kH));
    const TRect<int> rect(0, 0, 8, 6), clip(0, 0, kW, kH);
    a->BltF(direct.get(), 3.5f, 2.25f, rect, clip, Color(200, 100, 50), 0);
    b->BltRotated(palette.get(), 3.5f, 2.25f, rect, clip, Color(200, 100, 50), 0, 0.0, 0.0f, 0.0f);
    EXPECT_EQ(SurfacePixels(SurfaceOf(*a)), SurfacePixels(SurfaceOf(*b)));
    EXPECT_EQ(a->mBits, nullptr);
    EXPECT_TRUE(direct->mUsedAsSource);
}

// Angle 0 at an integer position: the block covers source columns 1 to W - 2
// and rows 0 to H - 2, each pixel sampled exactly, opaque white giving 253
// of 255 (coverage 254) and the full masks on 16-bit surfaces.
TEST(DeviceImageRotateValues, AngleZero) {
    struct Case {
        SurfaceFormat format;
        uint32_t white;
    };
    for (const Case& c : {Case{k8888, 0x00FDFDFD}, Case{k565, 0xFFFF}, Case{k555, 0x7FFF}}) {
        SCOPED_TRACE(c.format.name);
        SurfaceApp app(c.format);
        auto image = app.Image(10, 8, 0xFF000000);
        MemorySurface& surface = SurfaceOf(*image);
        const uint32_t black = surface.Get(0, 0);
        auto source = app.Reference(5, 4, std::vector<uint32_t>(20, 0xFFFFFFFF));
        image->BltRotated(source.get(), 2.0f, 1.0f, TRect<int>(0, 0, 5, 4), TRect<int>(0, 0, 10, 8), Color::White,
                          0, 0.0, 0.0f, 0.0f);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= 3 && x <= 5 && y >= 1 && y <= 3;
                EXPECT_EQ(surface.Get(x, y), inside ? c.white : black) << x << "," << y;
            }
    }
}

TEST(DeviceImageRotateValues, AdditiveAndModes) {
    SurfaceApp app(k0888);
    auto source = app.Reference(8, 6, Sprite());
    const TRect<int> rect(0, 0, 8, 6), clip(0, 0, kW, kH);
    // Colour alpha 0 adds nothing.
    auto image = app.Image(kW, kH, Backdrop(kW, kH));
    MemorySurface& surface = SurfaceOf(*image);
    const std::vector<uint32_t> before = SurfacePixels(surface);
    image->BltRotated(source.get(), 4.0f, 4.0f, rect, clip, Color(255, 255, 255, 0), 1, 0.7, 4.0f, 3.0f);
    EXPECT_EQ(SurfacePixels(surface), before);

    // Every draw mode but 0 is additive.
    auto one = app.Image(kW, kH, Backdrop(kW, kH)), two = app.Image(kW, kH, Backdrop(kW, kH));
    one->BltRotated(source.get(), 4.0f, 4.0f, rect, clip, Color(100, 200, 50), 1, 0.7, 4.0f, 3.0f);
    two->BltRotated(source.get(), 4.0f, 4.0f, rect, clip, Color(100, 200, 50), 7, 0.7, 4.0f, 3.0f);
    EXPECT_EQ(SurfacePixels(SurfaceOf(*one)), SurfacePixels(SurfaceOf(*two)));
    EXPECT_NE(SurfacePixels(SurfaceOf(*one)), before);
}

TEST(DeviceImageRotateValues, WhatIsNotDrawn) {
    SurfaceApp app(k8888);
    auto source = app.Reference(8, 6, Sprite());
    const TRect<int> rect(0, 0, 8, 6), clip(0, 0, kW, kH);

    // A 3D driver: exactly the memory image's rotated blit.
    app.mDriver.mIs3D = true;
    auto gpu = app.Image(kW, kH, Backdrop(kW, kH));
    auto reference = app.Reference(kW, kH, Backdrop(kW, kH));
    gpu->BltRotated(source.get(), 4.0f, 4.0f, rect, clip, Color::White, 0, 0.5, 4.0f, 3.0f);
    reference->BltRotated(source.get(), 4.0f, 4.0f, rect, clip, Color::White, 0, 0.5, 4.0f, 3.0f);
    EXPECT_EQ(PixelsOf(*gpu),
              PixelsOf(*reference));
    EXPECT_EQ(gpu->deviceSurface, nullptr);

    // Surface access off: nothing, whatever the driver.
    gpu->surfaceAccessDisabled = true;
    const std::vector<uint32_t> drawn = PixelsOf(*gpu);
    gpu->BltRotated(source.get(), 0.0f, 0.0f, rect, clip, Color::White, 0, 0.0, 0.0f, 0.0f);
    EXPECT_EQ(PixelsOf(*gpu), drawn);

    // A missing source or a turn that misses the clip: no lock, bits kept.
    app.mDriver.mIs3D = false;
    auto image = app.Image(kW, kH, Backdrop(kW, kH));
    MemorySurface& surface = SurfaceOf(*image);
    image->BltRotated(nullptr, 4.0f, 4.0f, rect, clip, Color::White, 0, 0.5, 4.0f, 3.0f);
    image->BltRotated(source.get(), 40.0f, 4.0f, rect, clip, Color::White, 0, 0.5, 4.0f, 3.0f);
    EXPECT_EQ(surface.mLocks, 1) << "only the lock that made the surface";
    EXPECT_NE(image->mBits, nullptr);

    // A 24-bit surface: nothing drawn, the lock released, the copies dropped.
    ExpectNothingDrawnOn24Bits(
        [&](DeviceImage& image) {
            image.BltRotated(source.get(), 0.0f, 0.0f, rect, TRect<int>(0, 0, 4, 4), Color::White, 0, 0.0, 0.0f,
                             0.0f);
        },
        false);
}

INSTANTIATE_TEST_SUITE_P(Formats, DeviceImageRotate, DrawnFormats(), FormatName);

} // namespace
} // namespace Vilo::testing
