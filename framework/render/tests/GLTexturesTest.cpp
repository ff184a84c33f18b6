/*
 * Follows an image from its bits to GL textures: how it is split into pieces, how the texels are
 * padded, uploaded and refreshed, and what happens when GL refuses them. Most checks go through a
 * real draw and read-back, with the device's TextureData record inspected for what pixels cannot
 * show, such as texture names and formats. Images get their record on first use, and the tests
 * take it back before the image is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/render/tests/GLDeviceTestKit.h"

namespace Vilo::testing {
namespace {

template <class Device>
typename Device::TextureData* RecordOf(Image& image) {
    return static_cast<typename Device::TextureData*>(image.GetRenderData());
}

class GLTextures : public ::testing::TestWithParam<GLApi> {};

// The grid of texture pieces for an image, with each device's limits.
TEST(GLTextureGrid, PiecesAndCoordinateExtents) {
    // max limits both width and height. pieces lists the expected texture sizes in order, and maxU
    // and maxV are the image size divided by the size of the first piece, so a value above 1 means
    // that the image continues into further pieces.
    struct Case {
        GLApi api;
        bool pow2;
        int max;
        int width, height;
        uint32_t flags;
        std::vector<std::pair<int, int>> pieces;
        float maxU, maxV;
    };
    // For example, 5000 x 100 with a limit of 4096 gives pieces 4096 and 904 wide, and maxU is
    // 5000 / 4096 = 1.220703125. With powers of two and a limit of 1024, 1500 x 300 leaves 476
    // columns for the second piece, rounded up to 512; the height becomes 512, and maxV is 300 /
    // 512 = 0.5859375. Flag 0x2 cuts 100 x 100 into four 64 x 64 pieces, giving 100 / 64 = 1.5625.
    const Case cases[] = {
        {GLApi::ES2, false, 4096, 10, 10, 0, {{16, 16}}, 0.625f, 0.625f},
        {GLApi::ES2, false, 4096, 5000, 100, 0, {{4096, 100}, {904, 100}}, 1.220703125f, 1.0f},
        {GLApi::ES2, false, 4096, 100, 100, 0x2, {{64, 64}, {64, 64}, {64, 64}, {64, 64}}, 1.5625f, 1.5625f},
        {GLApi::ES1, true, 1024, 1500, 300, 0, {{1024, 512}, {512, 512}}, 1.46484375f, 0.5859375f},
        {GLApi::ES1, true, 1024, 100, 50, 0, {{128, 64}}, 0.78125f, 0.78125f},
    };
    for (const Case& c : cases) {
        GLDevice gl(c.api, 4, 4);
        ASSERT_TRUE(gl.ok());
        gl.With([&](auto& device) {
            using Device = std::remove_reference_t<decltype(device)>;
            // Replaces the limits found on the running GL before the grid is computed, so the
            // expected sizes do not depend on the driver.
            device.mTexturesMustBePow2 = c.pow2;
            device.mMaxTextureWidth = device.mMaxTextureHeight = c.max;
            DeviceImage image(nullptr);
            image.Create(c.width, c.height);
            image.AddImageFlags(c.flags);
            typename Device::TextureData record(&device);
            record.CreateTextureDimensions(&device, &image);
            // Guards the indexing below. A failure here leaves only the lambda, so the remaining
            // cases still run.
            ASSERT_EQ(record.mPieces.size(), c.pieces.size()) << c.width << " x " << c.height;
            for (size_t i = 0; i < c.pieces.size(); ++i) {
                EXPECT_EQ(record.mPieces[i].width, c.pieces[i].first) << c.width << " x " << c.height << " piece " << i;
                EXPECT_EQ(record.mPieces[i].height, c.pieces[i].second) << c.width << " x " << c.height << " piece " << i;
            }
            EXPECT_FLOAT_EQ(record.mMaxTexU, c.maxU);
            EXPECT_FLOAT_EQ(record.mMaxTexV, c.maxV);
        });
    }
}

// Opaque and translucent images go up as BGRA data and arrive unchanged:
// each is drawn 1:1 and read back pixel for pixel.
TEST_P(GLTextures, UploadedPixelsArriveExactly) {
    GLDevice gl(GetParam(), 40, 20);
    ASSERT_TRUE(gl.ok());
    std::vector<uint32_t> opaque(18 * 10), pattern(18 * 10);
    for (size_t i = 0; i < opaque.size(); ++i) {
        opaque[i] = 0xFF000000u | uint32_t(i * 1237u) % 0xFFFFFF;
        // Two pixels in three have alpha 0 but keep a colour, such as 0x00001EEF at index 1. If
        // that colour leaked into the drawing, the comparison with the black background would
        // fail.
        pattern[i] = (i % 3 == 0 ? 0xFF000000u : 0x00000000u) | uint32_t(i * 7919u) % 0xFFFFFF;
    }
    auto solid = FilledImage(1, 1, 0);
    // SetBits replaces the 1 x 1 placeholder, size included, and works out the transparency flags
    // that later decide the texture format.
    solid->SetBits(opaque.data(), 18, 10, true);
    auto cutout = FilledImage(1, 1, 0);
    cutout->SetBits(pattern.data(), 18, 10, true);
    ASSERT_FALSE(solid->mAnyTransparent || solid->mAnyTranslucent);
    ASSERT_TRUE(cutout->mAnyTransparent);
    gl.device().Blt(solid.get(), 0, 0, TRect<int>(0, 0, 18, 10), Color::White, 0);
    gl.device().Blt(cutout.get(), 20, 5, TRect<int>(0, 0, 18, 10), Color::White, 0);
    const auto pixels = gl.Pixels();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 18; ++x) {
            const size_t i = size_t(y) * 18 + size_t(x);
            ASSERT_EQ(gl.Pixel(pixels, x, y) & 0xFFFFFF, opaque[i] & 0xFFFFFF) << x << ", " << y;
            const uint32_t expect = (pattern[i] >> 24) ? pattern[i] & 0xFFFFFF : 0;
            ASSERT_EQ(gl.Pixel(pixels, 20 + x, 5 + y) & 0xFFFFFF, expect) << x << ", " << y;
        }
    gl.With([&](auto& device) {
        using Device = std::remove_reference_t<decltype(device)>;
        // The format marks the image as opaque and does not mean reduced colour: pixel 1 is
        // 0x0004D5, which five bits of blue could not hold, yet it was read back exactly above.
        EXPECT_EQ(RecordOf<Device>(*solid)->mPixelFormat, PixelFormat_R5G6B5);
        EXPECT_EQ(RecordOf<Device>(*cutout)->mPixelFormat, PixelFormat_A8R8G8B8);
        EXPECT_EQ(device.mImagesWithRenderData.count(solid.get()), 1u);
        device.RemoveImageRenderData(solid.get());
        EXPECT_EQ(solid->GetRenderData(), nullptr);
        EXPECT_EQ(device.mImagesWithRenderData.count(solid.get()), 0u);
        device.RemoveImageRenderData(cutout.get());
    });
}

// Changed bits go up into the same texture; a new transparency format remakes it.
TEST_P(GLTextures, ChangedBitsAreUploadedAgain) {
    GLDevice gl(GetParam(), 8, 8);
    ASSERT_TRUE(gl.ok());
    auto image = FilledImage(4, 4, 0xFF102030);
    gl.device().Blt(image.get(), 0, 0, TRect<int>(0, 0, 4, 4), Color::White, 0);
    auto pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 1, 1), 0xFF102030u);
    // Remembered to tell an upload into the same texture from a newly made one.
    const GLuint first = gl.With([&](auto& device) {
        return RecordOf<std::remove_reference_t<decltype(device)>>(*image)->mPieces[0].texture.name;
    });

    image->GetBits()[5] = 0xFFA0B0C0; // pixel (1, 1)
    // The write above goes through a raw pointer, so the device learns of it only from this call;
    // the next Blt then uploads the bits.
    image->BitsChanged();
    gl.device().Blt(image.get(), 0, 0, TRect<int>(0, 0, 4, 4), Color::White, 0);
    pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 1, 1), 0xFFA0B0C0u);
    EXPECT_EQ(gl.Pixel(pixels, 2, 1), 0xFF102030u);
    gl.With([&](auto& device) {
        using Device = std::remove_reference_t<decltype(device)>;
        EXPECT_EQ(RecordOf<Device>(*image)->mPieces[0].texture.name, first);
        EXPECT_EQ(RecordOf<Device>(*image)->mPixelFormat, PixelFormat_R5G6B5);
    });

    image->GetBits()[0] = 0x00000000; // gains a transparent pixel
    image->BitsChanged();
    // The earlier draws left 0xFF102030 at (0, 0). Clearing to blue makes a transparent pixel
    // distinguishable from that leftover.
    gl.Clear(0xFF0000FF);
    gl.device().Blt(image.get(), 0, 0, TRect<int>(0, 0, 4, 4), Color::White, 0);
    pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 0, 0), 0xFF0000FFu); // the background shows through
    EXPECT_EQ(gl.Pixel(pixels, 1, 1), 0xFFA0B0C0u);
    gl.With([&](auto& device) {
        EXPECT_EQ(RecordOf<std::remove_reference_t<decltype(device)>>(*image)->mPixelFormat, PixelFormat_A8R8G8B8);
        device.RemoveImageRenderData(image.get());
    });
}

// Padding right of and below the image repeats its last column and row, so a
// stretched draw that filters at the edge reads edge pixels.
TEST(GLTextureGrid, PaddingRepeatsTheEdges) {
    auto image = FilledImage(1, 1, 0);
    const std::vector<uint32_t> bits = {1, 2, 3, 4, 5, 6};
    image->SetBits(bits.data(), 3, 2, true);
    // The filler value would show up in the comparison if any texel were left unwritten.
    std::vector<uint32_t> texels(5 * 4, 0xDEADBEEF);
    GL20RenderDeviceBase::CopyImageToLockedRect(texels.data(), 5 * 4, image.get(), 0, 0, 5, 4, PixelFormat_R5G6B5);
    // Five texels per row: 1 2 3 is extended by two 3s and 4 5 6 by two 6s, then the second row is
    // repeated twice to reach four rows. The values pass through as full 32-bit texels, even with
    // the 16-bit format given.
    const std::vector<uint32_t> expect = {1, 2, 3, 3, 3, 4, 5, 6, 6, 6, 4, 5, 6, 6, 6, 4, 5, 6, 6, 6};
    EXPECT_EQ(texels, expect);
}

// What GL cannot take is a failure, not a record that draws nothing.
TEST_P(GLTextures, RefusedTexturesAreReportedAsFailures) {
    GLDevice gl(GetParam(), 8, 8);
    ASSERT_TRUE(gl.ok());
    GLint largest = 0;
    hostkit::gl::Fn().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    gl.With([&](auto& device) {
        // Without the raised limit the image would be split into pieces that GL accepts. The real
        // maximum is queried, so the size is too large on any driver.
        device.mMaxTextureWidth = largest * 2; // more than GL takes
        DeviceImage wide(nullptr);
        wide.Create(largest + 16, 1);
        EXPECT_FALSE(device.CreateImageRenderData(&wide));
        device.RemoveImageRenderData(&wide);

        DeviceImage cube(nullptr);
        cube.Create(8, 8);
        cube.AddImageFlags(IMGFLAG_CUBEMAP);
        EXPECT_FALSE(device.CreateImageRenderData(&cube));
        // The second attempt must fail too: a record left over from the first one must not pass
        // for a finished upload.
        EXPECT_FALSE(device.CreateImageRenderData(&cube));
        device.RemoveImageRenderData(&cube);

        // A render target larger than GL's limit gets no complete framebuffer.
        DeviceImage target(nullptr);
        // The doubled width limit still applies, so this target is not split either.
        target.Create(largest + 16, 4);
        target.AddImageFlags(IMGFLAG_RENDERTARGET);
        EXPECT_FALSE(device.CreateImageRenderData(&target));
        device.RemoveImageRenderData(&target);
    });
    // The device still draws.
    auto image = FilledImage(2, 2, 0xFF336699);
    // Drawn after all the refusals to show that they left no state behind that spoils later
    // uploads or draws; (2, 2) is the last pixel of the 2 x 2 image placed at (1, 1).
    gl.device().Blt(image.get(), 1, 1, TRect<int>(0, 0, 2, 2), Color::White, 0);
    const auto pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 2, 2), 0xFF336699u);
    gl.device().RemoveImageRenderData(image.get());
}

INSTANTIATE_TEST_SUITE_P(Devices, GLTextures, ::testing::Values(GLApi::ES2, GLApi::ES1), ApiName);

} // namespace
} // namespace Vilo::testing
