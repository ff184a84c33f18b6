#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/render/DeviceImage.h"
#include "framework/render/tests/TestGraphicsDriver.h"

namespace Vilo::testing {
namespace {

constexpr int kW = 12, kH = 10;
constexpr int kSW = 7, kSH = 5;

// A source with runs of every alpha class: opaque, transparent, half and faint.
std::vector<uint32_t> Sprite(bool withAlpha) {
    static const uint32_t alphas[kSW] = {255, 255, 0, 0, 128, 40, 255};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kSH; ++y)
        for (int x = 0; x < kSW; ++x) {
            const uint32_t a = withAlpha ? alphas[(x + y) % kSW] : 255;
            pixels.push_back(a << 24 | uint32_t(40 + x * 30) << 16 | uint32_t(200 - y * 35) << 8 | uint32_t(x * y * 9));
        }
    return pixels;
}

// The sprite turned left to right: what a mirrored blit should look like.
std::vector<uint32_t> Mirrored(const std::vector<uint32_t>& pixels) {
    std::vector<uint32_t> out(pixels.size());
    for (int y = 0; y < kSH; ++y)
        for (int x = 0; x < kSW; ++x) out[size_t(y * kSW + x)] = pixels[size_t(y * kSW + kSW - 1 - x)];
    return out;
}

enum class Kind { kDirect, kPalette, kVolatile, kOpaque };

std::unique_ptr<MemoryImage> MakeSource(SurfaceApp& app, Kind kind, const std::vector<uint32_t>& pixels) {
    auto source = app.Reference(kSW, kSH, pixels);
    if (kind == Kind::kPalette) {
        EXPECT_TRUE(source->Palletize());
    }
    if (kind == Kind::kVolatile) source->SetVolatile(true);
    return source;
}

struct BltCase {
    Kind kind;
    Color color;
    int drawMode;
    bool mirror;
};

std::string Describe(const BltCase& c) {
    static const char* kinds[] = {"direct", "palette", "volatile", "opaque"};
    return std::string(kinds[int(c.kind)]) + (c.mirror ? " mirrored" : "") + " mode " + std::to_string(c.drawMode) +
           " colour " + std::to_string(c.color.mRed) + "," + std::to_string(c.color.mGreen) + "," +
           std::to_string(c.color.mBlue) + "," + std::to_string(c.color.mAlpha);
}

class DeviceImageBlt : public ::testing::TestWithParam<SurfaceFormat> {};

// Every pass, colour kind and draw mode, plain and mirrored, agrees with the
// memory image's blit of the same (for mirrored blits: the turned) source,
// within three steps of each channel's width plus 3 (the 16-bit passes blend
// with 5-bit weights).
TEST_P(DeviceImageBlt, MatchesTheMemoryImage) {
    const Color grey(128, 128, 128), colour(200, 100, 50, 180), greyHalf(128, 128, 128, 128);
    std::vector<BltCase> cases;
    for (bool mirror : {false, true}) {
        for (Kind kind : {Kind::kDirect, Kind::kPalette})
            for (const Color& c : {Color::White, grey, colour, greyHalf, Color(255, 255, 255, 0)})
                for (int mode : {0, 1}) cases.push_back({kind, c, mode, mirror});
        cases.push_back({Kind::kVolatile, Color::White, 0, mirror});
        cases.push_back({Kind::kOpaque, Color::White, 0, mirror});
        cases.push_back({Kind::kOpaque, colour, 0, mirror});
    }
    for (const BltCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        TwinImages twin(GetParam(), kW, kH, Backdrop(kW, kH));
        const std::vector<uint32_t> pixels = Sprite(c.kind != Kind::kOpaque);
        auto source = MakeSource(twin.mApp, c.kind, pixels);
        auto reference = MakeSource(twin.mApp, c.kind, c.mirror ? Mirrored(pixels) : pixels);
        const TRect<int> rect(0, 0, kSW, kSH);
        if (c.mirror)
            twin.mDevice->BltMirror(source.get(), 3, 2, rect, c.color, c.drawMode);
        else
            twin.mDevice->Blt(source.get(), 3, 2, rect, c.color, c.drawMode);
        twin.mMemory->Blt(reference.get(), 3, 2, rect, c.color, c.drawMode);
        EXPECT_TRUE(twin.Matches(3));
        EXPECT_TRUE(source->mUsedAsSource);
        EXPECT_TRUE(twin.Surface().PaddingIntact());
        EXPECT_EQ(twin.mDevice->mBits, nullptr) << "the surface alone holds the drawn pixels";
        EXPECT_EQ(twin.mDevice->lockCount, 0);
    }
}

// A source rectangle that starts inside a run and a blit that reaches the
// image's edges draw only what lies inside, plain and mirrored.
TEST_P(DeviceImageBlt, PartRectanglesAndEdges) {
    TwinImages twin(GetParam(), kW, kH, Backdrop(kW, kH));
    const std::vector<uint32_t> pixels = Sprite(true);
    auto source = MakeSource(twin.mApp, Kind::kDirect, pixels);
    auto turned = MakeSource(twin.mApp, Kind::kDirect, Mirrored(pixels));
    twin.mDevice->Blt(source.get(), 8, 7, TRect<int>(1, 1, 6, 4), Color::White, 0);
    twin.mMemory->Blt(source.get(), 8, 7, TRect<int>(1, 1, 6, 4), Color::White, 0);
    // The turned source's columns 0..4 are the source's columns 6..2.
    twin.mDevice->BltMirror(source.get(), -2, 0, TRect<int>(2, 0, 5, 3), Color(90, 200, 30), 1);
    twin.mMemory->Blt(turned.get(), -2, 0, TRect<int>(0, 0, 5, 3), Color(90, 200, 30), 1);
    EXPECT_TRUE(twin.Matches(3));
    EXPECT_TRUE(twin.Surface().PaddingIntact());
}

// Values the formulas give at their edges.
TEST(DeviceImageBltValues, EdgeValues) {
    struct Case {
        SurfaceFormat format;
        uint32_t dest;     // the surface's pixel before
        uint32_t source;   // 0xAARRGGBB
        bool isVolatile;
        uint32_t expected; // the surface's pixel after
    };
    const Case cases[] = {
        {k565, 0x0000, 0xFFFFFFFF, true, 0xF7DE},
        {k8888, 0xFF000000, 0xFFFFFFFF, true, 0x00FDFDFD},
        {k565, 0x0000, 0x80FFFFFF, true, 0x7BEF},
        {k8888, 0xFF000000, 0x80FFFFFF, true, 0x007F7F7F},
        {k565, 0xFFFF, 0x00FFFFFF, true, 0xFFFF},
        {k8888, 0xFFFFFFFF, 0x00000000, true, 0x00FFFFFF},
        {k565, 0xFFFF, 0x80000000, false, 0x7BEF},
        // An opaque source is copied with its native value, alpha included.
        {k8888, 0x00000000, 0xFF123456, false, 0xFF123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format.name) + " " + Hex(c.source));
        SurfaceApp app(c.format);
        auto image = app.Image(1, 1, 0xFF000000);
        MemorySurface& surface = SurfaceOf(*image);
        surface.Set(0, 0, c.dest);
        auto source = app.Reference(1, 1, {c.source});
        source->SetVolatile(c.isVolatile);
        image->Blt(source.get(), 0, 0, TRect<int>(0, 0, 1, 1), Color::White, 0);
        EXPECT_EQ(surface.Get(0, 0), c.expected);
    }
}

TEST(DeviceImageBltValues, WhatIsAndIsNotDrawn) {
    SurfaceApp app(k565);
    auto source = app.Reference(3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});

    // A mirrored blit of one column writes column x alone; of three, the
    // source's first column lands on the last.
    auto image = app.Image(4, 1, 0xFF000000);
    MemorySurface& surface = SurfaceOf(*image);
    image->BltMirror(source.get(), 1, 0, TRect<int>(0, 0, 1, 1), Color::White, 0);
    EXPECT_EQ(surface.Get(0, 0), 0u);
    EXPECT_EQ(surface.Get(1, 0), 0xF800u);
    EXPECT_EQ(surface.Get(2, 0), 0u);
    image->BltMirror(source.get(), 1, 0, TRect<int>(0, 0, 3, 1), Color::White, 0);
    EXPECT_EQ(surface.Get(1, 0), 0x001Fu);
    EXPECT_EQ(surface.Get(3, 0), 0xF800u);

    // Draw mode 2 draws nothing and drops nothing.
    auto untouched = app.Image(3, 1, 0xFF000000);
    SurfaceOf(*untouched);
    untouched->Blt(source.get(), 0, 0, TRect<int>(0, 0, 3, 1), Color::White, 2);
    untouched->BltMirror(source.get(), 0, 0, TRect<int>(0, 0, 3, 1), Color::White, 2);
    EXPECT_NE(untouched->mBits, nullptr);
    EXPECT_EQ(SurfaceOf(*untouched).Get(0, 0), 0u);

    // An additive blit of a source without colour changes nothing.
    auto dark = app.Reference(3, 1, {0xFF000000, 0x80000000, 0x00000000});
    auto lit = app.Image(3, 1, 0xFF404040);
    MemorySurface& litSurface = SurfaceOf(*lit);
    const uint32_t before = litSurface.Get(1, 0);
    lit->Blt(dark.get(), 0, 0, TRect<int>(0, 0, 3, 1), Color::White, 1);
    lit->BltMirror(dark.get(), 0, 0, TRect<int>(0, 0, 3, 1), Color(10, 20, 30), 1);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(litSurface.Get(x, 0), before);

    // An opaque source that has a surface of its own is drawn only when it
    // is a render target and the destination is not.
    auto owned = app.Image(1, 1, 0xFFFFFFFF);
    SurfaceOf(*owned);
    auto target = app.Image(1, 1, 0xFF000000);
    MemorySurface& targetSurface = SurfaceOf(*target);
    target->Blt(owned.get(), 0, 0, TRect<int>(0, 0, 1, 1), Color::White, 0);
    EXPECT_EQ(targetSurface.Get(0, 0), 0u);
    owned->AddImageFlags(IMGFLAG_RENDERTARGET);
    target->Blt(owned.get(), 0, 0, TRect<int>(0, 0, 1, 1), Color::White, 0);
    EXPECT_EQ(targetSurface.Get(0, 0), 0xFFFFu);
}

// Without the software path the memory image draws, or nothing is drawn.
TEST(DeviceImageBltValues, HandsOverOrDrawsNothing) {
    SurfaceApp app(k8888);
    const std::vector<uint32_t> pixels = Sprite(true);
    auto source = app.Reference(kSW, kSH, pixels);
    const TRect<int> rect(0, 0, kSW, kSH);

    // A 3D driver: exactly the memory image's blit, no surface made.
    app.mDriver.mIs3D = true;
    auto gpu = app.Image(kW, kH, Backdrop(kW, kH));
    auto reference = app.Reference(kW, kH, Backdrop(kW, kH));
    gpu->Blt(source.get(), 2, 3, rect, Color(100, 200, 250, 200), 0);
    reference->Blt(source.get(), 2, 3, rect, Color(100, 200, 250, 200), 0);
    EXPECT_EQ(PixelsOf(*gpu),
              PixelsOf(*reference));
    EXPECT_EQ(gpu->deviceSurface, nullptr);

    // A destination with a transparent pixel also hands over.
    app.mDriver.mIs3D = false;
    std::vector<uint32_t> holed = Backdrop(kW, kH);
    holed[0] = 0;
    auto cutout = app.Image(kW, kH, holed);
    cutout->Blt(source.get(), 2, 3, rect, Color::White, 0);
    EXPECT_EQ(cutout->deviceSurface, nullptr);
    EXPECT_NE(cutout->GetBits()[size_t(3 * kW + 2)], holed[size_t(3 * kW + 2)]);

    // No surface can be made: mirrored blits draw nothing and keep the bits.
    app.mDriver.mCreateSurfaces = false;
    auto bare = app.Image(kW, kH, Backdrop(kW, kH));
    bare->BltMirror(source.get(), 0, 0, rect, Color::White, 0);
    bare->Blt(source.get(), 0, 0, rect, Color::White, 1);
    ASSERT_NE(bare->mBits, nullptr);
    EXPECT_EQ(PixelsOf(*bare), Backdrop(kW, kH));
    EXPECT_EQ(bare->lockCount, 0);

    // A 24-bit surface: locked and unlocked, nothing drawn.
    ExpectNothingDrawnOn24Bits(
        [&](DeviceImage& image) { image.Blt(source.get(), 0, 0, TRect<int>(0, 0, 2, 2), Color::White, 0); }, false);
}

INSTANTIATE_TEST_SUITE_P(Formats, DeviceImageBlt, DrawnFormats(), FormatName);

} // namespace
} // namespace Vilo::testing
