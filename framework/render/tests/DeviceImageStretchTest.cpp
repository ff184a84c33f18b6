#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/render/DeviceImage.h"
#include "framework/render/tests/TestGraphicsDriver.h"

namespace Vilo::testing {
namespace {

constexpr int kW = 14, kH = 11;

// w x h pixels with opaque, transparent and partly transparent ones.
std::vector<uint32_t> Sprite(int w, int h) {
    static const uint32_t alphas[5] = {255, 0, 128, 255, 60};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(alphas[size_t(x + 2 * y) % 5] << 24 | uint32_t(30 + x * 25) << 16 |
                             uint32_t(220 - y * 30) << 8 | uint32_t(x * 20));
    return pixels;
}

std::vector<uint32_t> Turned(const std::vector<uint32_t>& pixels, int w, int h) {
    std::vector<uint32_t> out(pixels.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[size_t(y * w + x)] = pixels[size_t(y * w + w - 1 - x)];
    return out;
}

class DeviceImageStretch : public ::testing::TestWithParam<SurfaceFormat> {};

// Nearest-pixel stretches, forward and mirrored, agree with the memory
// image's fast stretch of the same (for mirrored blits: the turned) source,
// within two steps of each channel's width plus 3. Doubling writes each
// source column twice; halving uses every second one.
TEST_P(DeviceImageStretch, NearestPixelMatchesTheMemoryImage) {
    struct Case {
        const char* name;
        int sw, sh;
        TRect<int> dest, clip;
        bool mirror, palette;
    };
    const TRect<int> all(0, 0, kW, kH);
    const Case cases[] = {
        {"doubled", 5, 4, TRect<int>(1, 1, 10, 8), all, false, false},
        {"halved", 10, 6, TRect<int>(2, 3, 5, 3), all, false, false},
        {"doubled palette", 5, 4, TRect<int>(1, 1, 10, 8), all, false, true},
        {"clipped", 5, 4, TRect<int>(-3, 5, 10, 8), TRect<int>(0, 0, 9, 9), false, false},
        {"mirrored", 5, 4, TRect<int>(1, 1, 10, 8), all, true, false},
        {"mirrored palette", 5, 4, TRect<int>(1, 1, 10, 8), all, true, true},
        {"mirrored clipped", 5, 4, TRect<int>(6, 2, 10, 8), TRect<int>(0, 0, 12, 9), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwinImages twin(GetParam(), kW, kH, Backdrop(kW, kH));
        const std::vector<uint32_t> pixels = Sprite(c.sw, c.sh);
        auto source = twin.mApp.Reference(c.sw, c.sh, pixels);
        auto reference = twin.mApp.Reference(c.sw, c.sh, c.mirror ? Turned(pixels, c.sw, c.sh) : pixels);
        if (c.palette) {
            ASSERT_TRUE(source->Palletize());
            ASSERT_TRUE(reference->Palletize());
        }
        const TRect<int> rect(0, 0, c.sw, c.sh);
        // A mirrored blit is nearest-pixel whatever the fast flag says.
        twin.mDevice->BltStretched(source.get(), c.dest, rect, c.clip, Color::White, 0, !c.mirror, c.mirror);
        twin.mMemory->BltStretched(reference.get(), c.dest, rect, c.clip, Color::White, 0, true, false);
        EXPECT_TRUE(twin.Matches());
        EXPECT_TRUE(twin.Surface().PaddingIntact());
        EXPECT_EQ(twin.mDevice->mBits, nullptr);
        EXPECT_EQ(twin.mDevice->lockCount, 0);
        EXPECT_TRUE(source->mUsedAsSource);
    }
}

// At scale 1 a nearest-pixel stretch is a plain blit: modulated and additive
// stretches agree with the memory image's blit, within three steps plus 3.
// Every draw mode but 0 is additive here.
TEST_P(DeviceImageStretch, ColoursAndModesMatchThePlainBlit) {
    struct Case {
        Color color;
        int mode, referenceMode;
        bool mirror;
    };
    const Case cases[] = {
        {Color(200, 100, 50, 180), 0, 0, false}, {Color(128, 128, 128), 0, 0, true},
        {Color::White, 1, 1, false},             {Color(90, 200, 255, 200), 1, 1, true},
        {Color(90, 200, 255, 200), 2, 1, false}, {Color(255, 255, 255, 0), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.mirror ? " mirrored" : ""));
        TwinImages twin(GetParam(), kW, kH, Backdrop(kW, kH));
        const std::vector<uint32_t> pixels = Sprite(6, 5);
        auto source = twin.mApp.Reference(6, 5, pixels);
        auto reference = twin.mApp.Reference(6, 5, c.mirror ? Turned(pixels, 6, 5) : pixels);
        const TRect<int> rect(0, 0, 6, 5);
        twin.mDevice->BltStretched(source.get(), TRect<int>(4, 3, 6, 5), rect, TRect<int>(0, 0, kW, kH), c.color,
                                   c.mode, true, c.mirror);
        twin.mMemory->Blt(reference.get(), 4, 3, rect, c.color, c.referenceMode);
        EXPECT_TRUE(twin.Matches(3));
    }
}

// Filtered stretches that are not mirrored: onto the surface through a
// stretched temporary image, or, for a destination with transparency,
// exactly as the memory image draws them.
TEST_P(DeviceImageStretch, FilteredStretches) {
    TwinImages twin(GetParam(), kW, kH, Backdrop(kW, kH));
    auto source = twin.mApp.Reference(5, 4, Sprite(5, 4));
    const TRect<int> rect(0, 0, 5, 4), dest(1, 2, 12, 7), clip(0, 0, kW, kH);
    twin.Both([&](RenderDevice& d) { d.BltStretched(source.get(), dest, rect, clip, Color::White, 0, false, false); });
    EXPECT_TRUE(twin.Matches(3));
    EXPECT_EQ(twin.mDevice->mBits, nullptr);

    std::vector<uint32_t> holed = Backdrop(kW, kH);
    holed[0] = 0x80FFFFFF;
    auto translucent = twin.mApp.Image(kW, kH, holed);
    auto reference = twin.mApp.Reference(kW, kH, holed);
    for (RenderDevice* d : {static_cast<RenderDevice*>(translucent.get()), static_cast<RenderDevice*>(reference.get())})
        d->BltStretched(source.get(), dest, rect, clip, Color(10, 20, 30, 40), 0, false, false);
    EXPECT_EQ(translucent->deviceSurface, nullptr);
    EXPECT_EQ(PixelsOf(*translucent),
              PixelsOf(*reference));
}

// A forward fast stretch of an opaque device image asks the surface to do
// it first; only when the surface declines do the software loops draw.
TEST(DeviceImageStretchSurface, SurfaceStretchComesFirst) {
    SurfaceApp app(k565);
    auto source = app.Image(2, 2, 0xFFFFFFFF);
    auto image = app.Image(4, 4, 0xFF000000);
    MemorySurface& surface = SurfaceOf(*image);
    surface.mStretchAnswer = true;
    const TRect<int> dest(0, 0, 4, 4), rect(0, 0, 2, 2);
    image->BltStretched(source.get(), dest, rect, dest, Color::White, 0, true, false);
    EXPECT_EQ(surface.mStretchCalls, 1);
    EXPECT_EQ(surface.Get(3, 3), 0u) << "the surface did the work";
    EXPECT_EQ(image->mBits, nullptr);

    // Not asked for a modulated or additive stretch, or a mirrored one.
    image->BltStretched(source.get(), dest, rect, dest, Color::White, 1, true, false);
    image->BltStretched(source.get(), dest, rect, dest, Color::White, 0, true, true);
    EXPECT_EQ(surface.mStretchCalls, 1);
    EXPECT_EQ(surface.Get(3, 3), 0xFFFFu);

    surface.Fill(0);
    surface.mStretchAnswer = false;
    image->BltStretched(source.get(), dest, rect, dest, Color::White, 0, true, false);
    EXPECT_EQ(surface.mStretchCalls, 2);
    EXPECT_EQ(surface.Get(3, 3), 0xFFFFu);
}

// Without a lockable surface nearest-pixel stretches draw nothing and keep
// the bits, while filtered ones are drawn by the memory image.
TEST(DeviceImageStretchSurface, WithoutASurface) {
    SurfaceApp app(k8888);
    app.mDriver.mIs3D = true;
    app.mDriver.mCreateSurfaces = false;
    auto source = app.Reference(5, 4, Sprite(5, 4));
    const TRect<int> rect(0, 0, 5, 4), dest(1, 2, 12, 7), clip(0, 0, kW, kH);
    auto image = app.Image(kW, kH, Backdrop(kW, kH));
    image->BltStretched(source.get(), dest, rect, clip, Color::White, 0, true, false);
    image->BltStretched(source.get(), dest, rect, clip, Color::White, 0, false, true);
    ASSERT_NE(image->mBits, nullptr);
    EXPECT_EQ(PixelsOf(*image), Backdrop(kW, kH));

    auto reference = app.Reference(kW, kH, Backdrop(kW, kH));
    image->BltStretched(source.get(), dest, rect, clip, Color::White, 0, false, false);
    reference->BltStretched(source.get(), dest, rect, clip, Color::White, 0, false, false);
    EXPECT_EQ(PixelsOf(*image),
              PixelsOf(*reference));

    // A 24-bit surface: locked and unlocked, nothing drawn, copies dropped.
    ExpectNothingDrawnOn24Bits(
        [&](DeviceImage& image) {
            image.BltStretched(source.get(), TRect<int>(0, 0, 4, 4), rect, TRect<int>(0, 0, 4, 4), Color::White, 0,
                               true, false);
        },
        false);
}

INSTANTIATE_TEST_SUITE_P(Formats, DeviceImageStretch, DrawnFormats(), FormatName);

} // namespace
} // namespace Vilo::testing
