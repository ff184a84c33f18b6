#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/foundation/ViloTransform.h"
#include "framework/graphics/VisibleCells.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "framework/swrender/SWTri.h"

namespace Vilo::testing {
namespace {

class GLBlits : public ::testing::TestWithParam<GLApi> {};

// A smooth image: colour ramps across and down, alpha from 64 to 255.
std::unique_ptr<DeviceImage> Gradient(int width, int height) {
    std::vector<uint32_t> bits(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t a = 64 + uint32_t(191 * x / (width - 1)), r = uint32_t(8 * x), g = uint32_t(8 * y),
                           b = uint32_t(200 - 4 * (x + y));
            bits[size_t(y) * size_t(width) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    auto image = FilledImage(1, 1, 0);
    image->SetBits(bits.data(), width, height, true);
    return image;
}

TEST_P(GLBlits, BltMatchesSoftwareInBothDrawModesAndColours) {
    GLDevice gl(GetParam(), 48, 40);
    ASSERT_TRUE(gl.ok());
    auto software = gl.SoftwareTarget();
    auto image = Gradient(24, 16);
    struct Draw {
        int x, y;
        Color color;
        int mode;
    };
    const Draw draws[] = {{1, 2, Color::White, 0},
                          {20, 10, Color(200, 100, 255, 180), 0},
                          {4, 22, Color::White, 1},
                          {14, 18, Color(255, 128, 64, 200), 1}};
    for (const Draw& d : draws) {
        gl.device().Blt(image.get(), d.x, d.y, TRect<int>(0, 0, 24, 16), d.color, d.mode);
        software->Blt(image.get(), d.x, d.y, TRect<int>(0, 0, 24, 16), d.color, d.mode);
    }
    EXPECT_EQ(CountDifferences(gl.Pixels(), software->GetBits(), gl.width(), gl.height(), 4), 0);
    gl.device().RemoveImageRenderData(image.get());
}

// Rotation about the centre: the software rotator samples at pixel corners
// and GL at pixel centres, so on a smooth image they differ by half a
// pixel's slope; the outermost ring of pixels is left out.
TEST_P(GLBlits, RotatedBltMatchesSoftware) {
    GLDevice gl(GetParam(), 48, 48);
    ASSERT_TRUE(gl.ok());
    auto software = gl.SoftwareTarget();
    std::vector<uint32_t> bits(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) bits[size_t(y) * 32 + size_t(x)] = 0xFF000000u | uint32_t(6 * x) << 16 | uint32_t(6 * y) << 8 | 90;
    auto image = FilledImage(1, 1, 0);
    image->SetBits(bits.data(), 32, 32, true);
    const TRect<int> all(0, 0, 48, 48);
    const double angle = 0.5;
    gl.device().BltRotated(image.get(), 8, 8, TRect<int>(0, 0, 32, 32), all, Color::White, 0, angle, 16, 16);
    software->BltRotated(image.get(), 8, 8, TRect<int>(0, 0, 32, 32), all, Color::White, 0, angle, 16, 16);
    const auto pixels = gl.Pixels();
    const float c = std::cos(float(angle)), s = std::sin(float(angle));
    int compared = 0, differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // The pixel centre in source space (the inverse of the blit's rotation).
            const float dx = float(x) + 0.5f - 24, dy = float(y) + 0.5f - 24;
            const float u = c * dx - s * dy + 16, v = s * dx + c * dy + 16;
            if (u < 2 || v < 2 || u > 30 || v > 30) continue;
            ++compared;
            differing += RgbDistance(gl.Pixel(pixels, x, y), software->GetBits()[size_t(y) * 48 + size_t(x)]) > 8;
        }
    EXPECT_GT(compared, 400);
    EXPECT_EQ(differing, 0);
    // A positive angle turns counter-clockwise on screen: the source's top-right corner moves up and left.
    const float tx = c * 14 + s * -14 + 24, ty = -s * 14 + c * -14 + 24;
    EXPECT_LT(ty, 10.0f);
    EXPECT_GT(RgbDistance(gl.Pixel(pixels, int(tx) - 1, int(ty) + 1), 0xFF000000), 100);
    gl.device().RemoveImageRenderData(image.get());
}

// Stretching, mirroring and clipping of a 2 x 2 block image (blocks of one colour, so the result is exact).
TEST_P(GLBlits, StretchedMirroredAndClippedBlits) {
    GLDevice gl(GetParam(), 64, 32);
    ASSERT_TRUE(gl.ok());
    const std::vector<uint32_t> bits = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    auto image = FilledImage(1, 1, 0);
    image->SetBits(bits.data(), 2, 2, true);
    gl.With([](auto& device) { device.SetTextureLinearFilter(0, false); });
    const TRect<int> all(0, 0, 64, 32);
    gl.device().BltStretched(image.get(), TRect<int>(0, 0, 16, 16), TRect<int>(0, 0, 2, 2), all, Color::White, 0, true,
                             false);
    gl.device().BltStretched(image.get(), TRect<int>(16, 0, 16, 16), TRect<int>(0, 0, 2, 2), all, Color::White, 0,
                             false, true);
    gl.device().BltMirror(image.get(), 40, 0, TRect<int>(0, 0, 2, 2), Color::White, 0);
    // A clip that cuts the destination: only the clipped part is drawn.
    gl.device().BltF(image.get(), 44.0f, 20.0f, TRect<int>(0, 0, 2, 2), TRect<int>(45, 0, 10, 21), Color::White, 0);
    const auto pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(gl.Pixel(pixels, 12, 3), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(pixels, 3, 12), 0xFF0000FFu);
    EXPECT_EQ(gl.Pixel(pixels, 15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(gl.Pixel(pixels, 16, 0), 0xFF00FF00u); // mirrored: the right column on the left
    EXPECT_EQ(gl.Pixel(pixels, 31, 0), 0xFFFF0000u);
    EXPECT_EQ(gl.Pixel(pixels, 40, 0), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(pixels, 41, 1), 0xFF0000FFu);
    EXPECT_EQ(gl.Pixel(pixels, 44, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(gl.Pixel(pixels, 45, 20), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(pixels, 45, 21) & 0xFFFFFF, 0u);
    gl.device().RemoveImageRenderData(image.get());
}

// Large images of opaque pixels are drawn without blending, plainly and
// through a transform; an image with fully transparent pixels (holes, but no
// partial alpha) still blends, so that what lies under the holes shows.
TEST_P(GLBlits, LargeImagesReplaceWhatTheyCoverOnlyWhereOpaque) {
    constexpr int kW = 256, kH = 200; // over the size from which blending is skipped
    GLDevice gl(GetParam(), kW, kH);
    ASSERT_TRUE(gl.ok());
    std::vector<uint32_t> opaque(size_t(kW) * kH), holed(size_t(kW) * kH);
    for (size_t i = 0; i < opaque.size(); ++i) {
        opaque[i] = 0xFF000000u | uint32_t(i * 2654435761u) % 0xFFFFFF;
        holed[i] = i % 7 == 0 ? 0x00000000u : opaque[i];
    }
    for (const bool transformed : {false, true})
        for (const bool holes : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (transformed ? "transformed" : "plain") << (holes ? ", holes" : ""));
            auto image = FilledImage(1, 1, 0);
            image->SetBits((holes ? holed : opaque).data(), kW, kH, true);
            gl.Clear(0xFF204060);
            ViloTransform2D shift;
            shift.Translate(0, 0);
            if (transformed) gl.device().PushTransform(shift, false);
            gl.device().Blt(image.get(), 0, 0, TRect<int>(0, 0, kW, kH), Color::White, 0);
            if (transformed) gl.device().PopTransform();
            const auto pixels = gl.Pixels();
            int bad = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const size_t i = size_t(y) * kW + size_t(x);
                    const uint32_t want = holes && i % 7 == 0 ? 0xFF204060u : opaque[i];
                    if (gl.Pixel(pixels, x, y) != want && bad++ < 3)
                        ADD_FAILURE() << x << ", " << y << ": " << std::hex << gl.Pixel(pixels, x, y);
                }
            EXPECT_EQ(bad, 0);
            gl.device().RemoveImageRenderData(image.get());
        }
}

// A large image that is mostly empty (a frame of partial alpha round
// transparent pixels whose colour channels are not zero, an opaque patch
// inside, drawn without blending where drawn plainly at full alpha) is drawn
// only where its cells can show: plainly, turned and scaled (filtered samples across the
// cells' edges), additively and tinted, the pixels are those of the whole
// rectangle drawn, and far fewer are covered. The parts are quads of their
// own, whose texture coordinates the rasteriser interpolates from their own
// corners: a sample may land a rounding step away, which on this smooth
// image moves a channel by a step or so. The ES 1.1 device, whose vertices
// are fixed-point, draws the whole rectangle.
TEST_P(GLBlits, OnlyTheVisibleCellsOfALargeImageAreDrawn) {
    constexpr int kW = 256, kH = 200, kBorder = 12;
    const bool trims = GetParam() == GLApi::ES2;
    GLDevice gl(GetParam(), 320, 260);
    ASSERT_TRUE(gl.ok());
    std::vector<uint32_t> bits(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int edge = std::min({x, y, kW - 1 - x, kH - 1 - y});
            const bool patch = x / 40 == 3 && y / 40 == 2; // an opaque patch inside
            const uint32_t alpha = patch ? 255 : edge < kBorder ? uint32_t(255 - 9 * edge) : 0;
            bits[size_t(y) * kW + size_t(x)] = alpha != 0 ? alpha << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x80u : 0x00FF30C0u;
        }
    auto cells = std::make_shared<VisibleCells>(kW, kH, true);
    cells->NotePixels(0, 0, kW, kH, bits.data(), kW);
    auto image = FilledImage(1, 1, 0);
    image->SetBits(bits.data(), kW, kH, true);
    ViloTransform2D turned;
    turned.Scale(1.15f, 1.1f);
    turned.RotateRad(0.3f);
    const TRect<int> all(0, 0, 320, 260);
    const struct {
        const char* name;
        bool transformed;
        int mode;
        Color color;
    } draws[] = {{"plain", false, 0, Color::White},
                 {"turned", true, 0, Color::White},
                 {"additive", false, 1, Color::White},
                 {"turned, tinted additive", true, 1, Color(255, 160, 90, 200)}};
    for (const auto& d : draws) {
        SCOPED_TRACE(d.name);
        std::vector<uint32_t> pixels[2];
        double covered[2];
        for (const bool withCells : {false, true}) {
            image->mVisibleCells = withCells ? cells : nullptr;
            gl.Clear(0xFF204060);
            if (d.transformed)
                gl.device().BltMatrix(image.get(), 160, 130, turned, all, d.color, d.mode, TRect<int>(0, 0, kW, kH), true);
            else
                gl.device().Blt(image.get(), 30, 25, TRect<int>(0, 0, kW, kH), d.color, d.mode);
            pixels[withCells] = gl.Pixels();
            gl.With([](auto& device) { device.FramePresented(); });
            covered[withCells] = gl.device().GetOverdraw().lastFrame;
        }
        EXPECT_EQ(CountDifferences(pixels[1], pixels[0].data(), gl.width(), gl.height(), 3), 0);
        if (trims)
            EXPECT_LT(covered[1], covered[0] * 0.5);
        else
            EXPECT_EQ(covered[1], covered[0]);
    }
    gl.device().RemoveImageRenderData(image.get());
}

// The opaque part of a large image is drawn without blending only when it is
// large itself: a small one is blended with the rest of the image, in the
// same batch. Either way the pixels are the image's.
TEST_P(GLBlits, OnlyLargeOpaquePartsAreDrawnWithoutBlending) {
    if (GetParam() != GLApi::ES2) GTEST_SKIP() << "the ES 1.1 device draws the whole rectangle";
    constexpr int kW = 256, kH = 200;
    GLDevice gl(GetParam(), kW, kH);
    ASSERT_TRUE(gl.ok());
    const double screen = double(kW) * kH;
    // Opaque squares on cell edges: their opaque cells (the square less the ring
    // of cells a filtered sample reaches past it) are 32 x 32 and 96 x 96.
    for (const int patch : {64, 128}) {
        SCOPED_TRACE(patch);
        std::vector<uint32_t> bits(size_t(kW) * kH, 0x00000000u);
        for (int y = 0; y < patch; ++y)
            for (int x = 0; x < patch; ++x) bits[size_t(y + 48) * kW + size_t(x + 64)] = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y);
        auto image = FilledImage(1, 1, 0);
        image->SetBits(bits.data(), kW, kH, true);
        auto cells = std::make_shared<VisibleCells>(kW, kH, true);
        cells->NotePixels(0, 0, kW, kH, bits.data(), kW);
        image->mVisibleCells = cells;
        const RenderDevice3D::Overdraw before = gl.device().GetOverdraw();
        gl.Clear(0xFF204060);
        gl.device().Blt(image.get(), 0, 0, TRect<int>(0, 0, kW, kH), Color::White, 0);
        const auto pixels = gl.Pixels();
        gl.With([](auto& device) { device.FramePresented(); });
        const RenderDevice3D::Overdraw after = gl.device().GetOverdraw();
        const double blended = after.meanBlended * double(after.frames) - before.meanBlended * double(before.frames);
        const double unblended = after.lastFrame - blended;
        EXPECT_NEAR(unblended, patch == 128 ? 96.0 * 96.0 / screen : 0.0, 1e-6);
        EXPECT_EQ(gl.Pixel(pixels, 64 + patch / 2, 48 + patch / 2), bits[size_t(48 + patch / 2) * kW + size_t(64 + patch / 2)]);
        EXPECT_EQ(gl.Pixel(pixels, 10, 190), 0xFF204060u);
        gl.device().RemoveImageRenderData(image.get());
    }
}

// A frame's ring round a transparent middle: a source rectangle of any size
// wholly in its empty cells, plain or turned, covers no pixel and leaves the
// screen as it was; one that reaches the ring is drawn.
TEST_P(GLBlits, SourcesInEmptyCellsAreNotDrawn) {
    constexpr int kW = 96, kH = 96;
    GLDevice gl(GetParam(), kW, kH);
    ASSERT_TRUE(gl.ok());
    std::vector<uint32_t> bits(size_t(kW) * kH, 0x00FFFFFFu);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (std::min({x, y, kW - 1 - x, kH - 1 - y}) < 12) bits[size_t(y) * kW + size_t(x)] = 0xFF8040C0u;
    auto image = FilledImage(1, 1, 0);
    image->SetBits(bits.data(), kW, kH, true);
    auto cells = std::make_shared<VisibleCells>(kW, kH, true);
    cells->NotePixels(0, 0, kW, kH, bits.data(), kW);
    image->mVisibleCells = cells;
    ViloTransform2D turned;
    turned.RotateRad(0.4f);
    const struct {
        TRect<int> source;
        bool transformed;
        bool drawn;
    } cases[] = {{{36, 36, 20, 20}, false, false}, {{36, 36, 20, 20}, true, false},
                 {{16, 32, 64, 32}, false, false}, {{4, 36, 20, 20}, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source.x << ", " << c.source.width << (c.transformed ? " turned" : ""));
        gl.Clear(0xFF204060);
        if (c.transformed)
            gl.device().BltMatrix(image.get(), 48, 48, turned, TRect<int>(0, 0, kW, kH), Color::White, 0, c.source, true);
        else
            gl.device().Blt(image.get(), 30, 30, c.source, Color::White, 0);
        const auto pixels = gl.Pixels();
        gl.With([](auto& device) { device.FramePresented(); });
        EXPECT_EQ(gl.device().GetOverdraw().lastFrame > 0, c.drawn);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF204060u) == long(pixels.size()), !c.drawn);
    }
    gl.device().RemoveImageRenderData(image.get());
}

// Triangles drawn to the screen wholly inside the occluded rectangle are
// left out; those reaching past it are drawn whole, and once the rectangle
// is cleared every triangle shows again on the next frame.
TEST_P(GLBlits, TrianglesInsideTheOccludedRectangleAreLeftOut) {
    if (GetParam() != GLApi::ES2) GTEST_SKIP() << "the ES 1.1 device's screen takes the screen matrix of a driver";
    constexpr int kW = 64, kH = 48;
    GLDevice gl(GetParam(), kW, kH);
    ASSERT_TRUE(gl.ok());
    gl.With([&](auto& device) { device.SetBackbufferImage(&gl.target()); });
    const TRect<int> inside(12, 10, 20, 16), across(30, 10, 20, 16);
    for (const bool occluded : {true, false}) {
        SCOPED_TRACE(occluded ? "occluded" : "cleared");
        gl.device().SetOccluded(occluded ? TRect<int>(8, 8, 32, 24) : TRect<int>());
        gl.Clear(0xFF000000);
        gl.device().FillRect(inside, Color(200, 40, 40, 128), 0);
        gl.device().FillRect(across, Color(40, 200, 40, 128), 0);
        const auto pixels = gl.Pixels();
        EXPECT_EQ(gl.Pixel(pixels, 20, 18) == 0xFF000000u, occluded);
        EXPECT_NE(gl.Pixel(pixels, 35, 18), 0xFF000000u);
        EXPECT_NE(gl.Pixel(pixels, 45, 18), 0xFF000000u);
        gl.With([](auto& device) { device.FramePresented(); });
    }
    gl.device().SetOccluded({});
}

// A blend the caller set holds for large opaque images too: an additive
// one adds them onto what they cover instead of replacing it.
TEST_P(GLBlits, ABlendTheCallerSetAppliesToLargeOpaqueImages) {
    constexpr int kW = 256, kH = 200;
    GLDevice gl(GetParam(), kW, kH);
    ASSERT_TRUE(gl.ok());
    const std::vector<uint32_t> bits(size_t(kW) * kH, 0xFF402010u);
    auto image = FilledImage(1, 1, 0);
    image->SetBits(bits.data(), kW, kH, true);
    auto cells = std::make_shared<VisibleCells>(kW, kH, true);
    cells->NotePixels(0, 0, kW, kH, bits.data(), kW);
    for (const bool withCells : {false, true}) {
        SCOPED_TRACE(withCells ? "with cells" : "whole");
        image->mVisibleCells = withCells ? cells : nullptr;
        gl.Clear(0xFF102030);
        gl.device().SetBlend(Graphics3D::BLEND_SRC_ALPHA, Graphics3D::BLEND_ONE);
        gl.device().Blt(image.get(), 0, 0, TRect<int>(0, 0, kW, kH), Color::White, 0);
        gl.device().SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
        const auto pixels = gl.Pixels();
        EXPECT_EQ(RgbDistance(gl.Pixel(pixels, kW / 2, kH / 2), 0xFF504040u), 0);
    }
    gl.device().RemoveImageRenderData(image.get());
}

// An image wider than one texture is drawn from its pieces without a seam.
TEST(GLBlitsES2, ASourceAcrossTwoPiecesIsDrawnWhole) {
    GLDevice gl(GLApi::ES2, 200, 2);
    ASSERT_TRUE(gl.ok());
    std::vector<uint32_t> bits(5000 * 2);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = 0xFF000000u | uint32_t(i * 2654435761u) % 0xFFFFFF;
    auto image = FilledImage(1, 1, 0);
    image->SetBits(bits.data(), 5000, 2, true);
    gl.device().Blt(image.get(), 0, 0, TRect<int>(4000, 0, 200, 2), Color::White, 0);
    const auto pixels = gl.Pixels();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(gl.Pixel(pixels, x, y), bits[size_t(y) * 5000 + 4000 + size_t(x)]) << x << ", " << y;
    gl.device().RemoveImageRenderData(image.get());
}

TEST_P(GLBlits, TrianglesUseVertexOrDrawColour) {
    GLDevice gl(GetParam(), 32, 16);
    ASSERT_TRUE(gl.ok());
    auto white = FilledImage(4, 4, 0xFFFFFFFF);
    const ViloVertex2D triangles[2][3] = {
        {ViloVertex2D(0, 0, 0, 0), ViloVertex2D(16, 0, 1, 0), ViloVertex2D(0, 16, 0, 1)},
        {ViloVertex2D(16, 0, 0, 0, 0x80FF0000), ViloVertex2D(32, 0, 1, 0, 0x80FF0000),
         ViloVertex2D(16, 16, 0, 1, 0x80FF0000)}};
    gl.device().BltTriangles(white.get(), triangles, 2, Color(0, 255, 0, 255), 0, 0, 0, false, nullptr);
    const auto pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 2, 2), 0xFF00FF00u);
    EXPECT_LE(RgbDistance(gl.Pixel(pixels, 18, 2), 0xFF800000u), 1);
    EXPECT_EQ(gl.Pixel(pixels, 14, 14) & 0xFFFFFF, 0u);
    gl.device().RemoveImageRenderData(white.get());
}

// Particle quads as the effects draw them (the particle's colour at every
// corner and as the call's colour), normally and additively, and an additive
// quad whose corners have no colour of their own, over a grey screen: the
// software device draws them as GL does, a corner's colour taken once and
// additive light added onto what is there.
TEST_P(GLBlits, ParticleQuadsMatchSoftwareInBothDrawModes) {
    GLDevice gl(GetParam(), 48, 16);
    ASSERT_TRUE(gl.ok());
    SWTri_AddAllDrawTriFuncs();
    auto software = gl.SoftwareTarget();
    auto glow = FilledImage(4, 4, 0xC0FFC080);
    const TRect<int> all(0, 0, 48, 16);
    gl.device().FillRect(all, Color(64, 64, 64), 0);
    software->FillRect(all, Color(64, 64, 64), 0);
    struct Quad {
        float x;
        uint32_t corners;
        Color color;
        int mode;
    };
    const Quad quads[] = {{0, 0x80FF8040, Color::FromInt(0x80FF8040), 0},
                          {16, 0xC0FFFFFF, Color::FromInt(0xC0FFFFFF), 1},
                          {32, 0, Color(128, 255, 255, 192), 1}};
    for (const Quad& q : quads) {
        const ViloVertex2D quad[4] = {{q.x, 0, 0, 0, q.corners},
                                      {q.x + 16, 0, 1, 0, q.corners},
                                      {q.x, 16, 0, 1, q.corners},
                                      {q.x + 16, 16, 1, 1, q.corners}};
        gl.device().BltQuad(glow.get(), quad, q.color, q.mode, 0, 0, false, nullptr);
        software->BltQuad(glow.get(), quad, q.color, q.mode, 0, 0, false, nullptr);
    }
    const auto pixels = gl.Pixels();
    EXPECT_EQ(CountDifferences(pixels, software->GetBits(), gl.width(), gl.height(), 3), 0);
    // The additive quads brighten the grey in every channel.
    for (int x : {24, 40}) {
        SCOPED_TRACE(x);
        for (int shift : {16, 8, 0}) EXPECT_GT(int(software->GetBits()[8 * 48 + x] >> shift & 255), 100);
    }
    gl.device().RemoveImageRenderData(glow.get());
}

// A pushed transform moves plain blits onto the transformed path; popping restores them.
TEST_P(GLBlits, TransformStackAppliesToBlits) {
    GLDevice gl(GetParam(), 32, 16);
    ASSERT_TRUE(gl.ok());
    auto image = FilledImage(2, 2, 0xFF445566);
    ViloTransform2D a, b;
    a.Translate(10, 0);
    b.Translate(0, 5);
    gl.device().PushTransform(a, false);
    gl.device().PushTransform(b, true);
    gl.device().Blt(image.get(), 1, 1, TRect<int>(0, 0, 2, 2), Color::White, 0);
    ViloMatrix3 popped;
    gl.device().PopTransform(popped);
    EXPECT_FLOAT_EQ(popped.m[0][2], 10.0f);
    EXPECT_FLOAT_EQ(popped.m[1][2], 5.0f);
    gl.device().PopTransform();
    gl.device().PopTransform(popped); // empty: the identity
    EXPECT_FLOAT_EQ(popped.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(popped.m[0][2], 0.0f);
    gl.device().Blt(image.get(), 1, 1, TRect<int>(0, 0, 2, 2), Color::White, 0);
    const auto pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 11, 6), 0xFF445566u);
    EXPECT_EQ(gl.Pixel(pixels, 12, 7), 0xFF445566u);
    EXPECT_EQ(gl.Pixel(pixels, 1, 1), 0xFF445566u);
    EXPECT_EQ(gl.Pixel(pixels, 13, 8) & 0xFFFFFF, 0u);
    gl.device().RemoveImageRenderData(image.get());
}

// The texels of ColumnsImage: 8 x 8 in columns of black and white, black
// first, so that filtering between neighbouring texels shows as grey.
uint32_t ColumnTexel(int x) { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; }

std::unique_ptr<DeviceImage> ColumnsImage() {
    std::vector<uint32_t> texels(8 * 8);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = ColumnTexel(int(i % 8));
    auto image = FilledImage(1, 1, 0);
    image->SetBits(texels.data(), 8, 8, true);
    return image;
}

// A blit that lands each texel on one pixel (plainly, or through a whole-pixel
// translation) draws the texels themselves, sampled nearest; placed half a
// pixel off or stretched, and after such a blit, it still filters between
// neighbouring texels.
TEST_P(GLBlits, TexelsLandedOnPixelsAreExactAndOtherPlacingsStillFilter) {
    GLDevice gl(GetParam(), 64, 32);
    ASSERT_TRUE(gl.ok());
    auto image = ColumnsImage();
    const TRect<int> source(0, 0, 8, 8), all(0, 0, 64, 32);
    gl.device().Blt(image.get(), 0, 0, source, Color::White, 0);
    gl.device().BltF(image.get(), 16.5f, 0, source, all, Color::White, 0);
    gl.device().BltStretched(image.get(), TRect<int>(32, 0, 16, 8), source, all, Color::White, 0, false, false);
    ViloTransform2D down;
    down.Translate(0, 16);
    gl.device().PushTransform(down, false);
    gl.device().Blt(image.get(), 0, 0, source, Color::White, 0);
    gl.device().PopTransform();
    gl.device().BltF(image.get(), 16.5f, 16, source, all, Color::White, 0);

    const auto pixels = gl.Pixels();
    const auto grey = [&](int x, int y) { return gl.Pixel(pixels, x, y) & 0xFF; };
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(gl.Pixel(pixels, x, 4), ColumnTexel(x)) << "plain, column " << x;
        EXPECT_EQ(gl.Pixel(pixels, x, 20), ColumnTexel(x)) << "translated, column " << x;
    }
    for (const int y : {4, 20})
        for (int x = 17; x < 24; ++x) EXPECT_NEAR(int(grey(x, y)), 128, 2) << "half a pixel off at " << x << ", " << y;
    // Stretched twice as wide, pixel centres fall a quarter of the way between texel centres.
    for (int x = 33; x < 47; ++x) {
        const int value = int(grey(x, 4));
        EXPECT_TRUE(std::abs(value - 64) <= 3 || std::abs(value - 191) <= 3) << "stretched at " << x << ": " << value;
    }
    gl.device().RemoveImageRenderData(image.get());
}

// A run of blits landed on pixels samples nearest for each of them, the
// filter committed for one serving the next, and keeps the change out of the
// context's record of state changes, which every switch of contexts replays:
// the record stays as it was and the stage still reads as filtered.
TEST_P(GLBlits, BlitsLandedOnPixelsKeepTheirNearestSamplingOutOfTheContextsRecord) {
    GLDevice gl(GetParam(), 64, 32);
    ASSERT_TRUE(gl.ok());
    auto image = ColumnsImage();
    const TRect<int> source(0, 0, 8, 8);
    gl.With([&](auto& device) {
        auto& state = *device.GetStateManager();
        // The first blit binds the image's texture and the blit's vertex format.
        device.Blt(image.get(), 0, 0, source, Color::White, 0);
        const size_t recorded = state.GetContext()->mJournal.size();
        for (int i = 1; i < 4; ++i) device.Blt(image.get(), 8 * i, 8 * (i % 2), source, Color::White, 0);
        EXPECT_EQ(state.GetContext()->mJournal.size(), recorded);
        EXPECT_TRUE(state.IsTextureLinear(0));
    });
    const auto pixels = gl.Pixels();
    for (int i = 0; i < 4; ++i)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(gl.Pixel(pixels, 8 * i + x, 8 * (i % 2) + 4), ColumnTexel(x)) << "blit " << i << ", column " << x;
    gl.device().RemoveImageRenderData(image.get());
}

// Frame after frame of two images drawn by turns into a render target whose
// context lives on: its record of state changes, which every switch to it
// replays, holds no more than the first frames left in it, and each frame's
// blits land their own texels.
TEST_P(GLBlits, TexturesTakenByTurnsKeepALongLivedTargetsRecordBounded) {
    GLDevice gl(GetParam(), 64, 32);
    ASSERT_TRUE(gl.ok());
    auto columns = ColumnsImage();
    auto plain = FilledImage(8, 8, 0xFF336699);
    const TRect<int> source(0, 0, 8, 8);
    const auto journalSize = [&] {
        return gl.With([](auto& device) { return device.GetStateManager()->GetContext()->mJournal.size(); });
    };
    size_t settled = 0;
    for (int frame = 0; frame < 50; ++frame) {
        for (int i = 0; i < 8; ++i) gl.device().Blt(i % 2 ? plain.get() : columns.get(), 8 * i, 8, source, Color::White, 0);
        const auto pixels = gl.Pixels();
        for (int i = 0; i < 8; ++i)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(gl.Pixel(pixels, 8 * i + x, 12), i % 2 ? 0xFF336699u : ColumnTexel(x))
                    << "frame " << frame << ", blit " << i << ", column " << x;
        if (frame == 1) settled = journalSize();
    }
    EXPECT_EQ(journalSize(), settled);
    gl.device().RemoveImageRenderData(columns.get());
    gl.device().RemoveImageRenderData(plain.get());
}

INSTANTIATE_TEST_SUITE_P(Devices, GLBlits, ::testing::Values(GLApi::ES2, GLApi::ES1), ApiName);

} // namespace
} // namespace Vilo::testing
