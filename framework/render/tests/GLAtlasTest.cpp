/*
 * Checks, on the ES 2 and ES 1.1 devices in turn, how images sitting on an atlas page are mapped
 * and drawn, and how two kinds of loader wrap textures as images. The atlas tests give an image a
 * parent page and corners; the device then rewrites texture coordinates for the stage, or draws
 * from the page's texture. The loader tests look inside the device's own texture record, whose
 * type differs per API, so they go through a generic lambda. Render data is removed while the
 * device still exists.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ResStreams.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "hostkit/testing/Testing.h"

namespace Vilo::testing {
namespace {

class GLAtlas : public ::testing::TestWithParam<GLApi> {};

// Places image on page at (startX, startY)-(endX, endY).
void Place(Image& image, Image& page, int startX, int startY, int endX, int endY) {
    // Stores a plain pointer, so the page must outlive its use through the image. The corners are
    // kept as given: an end above its start is allowed and marks a turned image.
    image.mParentImage = &page;
    image.mParentLeft = startX;
    image.mParentTop = startY;
    image.mParentRight = endX;
    image.mParentBottom = endY;
}

TEST_P(GLAtlas, PlacementsMapImageCoordinatesOntoThePage) {
    GLDevice gl(GetParam(), 4, 4);
    ASSERT_TRUE(gl.ok());
    gl.With([&](auto& device) {
        Image page, image, turned, plain;
        page.mWidth = 100;
        page.mHeight = 200;
        Place(image, page, 10, 20, 30, 60);
        EXPECT_EQ(device.SetupAtlasState(0, &image), &page);
        float uv[2] = {0.5f, 0.5f};
        // Rewrites the coordinates in place, one vertex of 8 bytes. On the 100 x 200 page the
        // image spans 0.1 to 0.3 both ways, so 0.5 becomes 0.1 + 0.5 x 0.2 = 0.2.
        device.AdjustVertsForAtlas(0, uv, 1, FVF_XY | FVF_TEX1, 8, 0);
        EXPECT_FLOAT_EQ(uv[0], 0.2f);
        EXPECT_FLOAT_EQ(uv[1], 0.2f);

        // Fixed-point coordinates: base u 0.1 is 819 (0.1 x 8192 truncated).
        int16_t fixed[2] = {0, 0};
        // The stage still holds the mapping set up above; only the vertex format and the 4-byte
        // stride change.
        device.AdjustVertsForAtlas(0, fixed, 1, FVF_XY_FIXED | FVF_TEX1 | FVF_UV_FIXED, 4, 0);
        EXPECT_EQ(fixed[0], 819);
        EXPECT_EQ(fixed[1], 819);

        // Turned a quarter: the image's horizontal axis runs up the page.
        Image square;
        square.mWidth = square.mHeight = 100;
        // The bottom (20) lies above the top (40), so u moves v from 0.4 to 0.2 and v moves u from
        // 0.1 to 0.3. Corner (1, 0) therefore lands on (0.1, 0.2).
        Place(turned, square, 10, 40, 30, 20);
        device.SetupAtlasState(0, &turned);
        float corners[2][2] = {{1, 0}, {0, 1}};
        device.AdjustVertsForAtlas(0, corners, 2, FVF_XY | FVF_TEX1, 8, 0);
        EXPECT_FLOAT_EQ(corners[0][0], 0.1f);
        EXPECT_FLOAT_EQ(corners[0][1], 0.2f);
        EXPECT_FLOAT_EQ(corners[1][0], 0.3f);
        EXPECT_FLOAT_EQ(corners[1][1], 0.4f);

        // An image on no page unmaps the stage.
        EXPECT_EQ(device.SetupAtlasState(0, &plain), &plain);
        float untouched[2] = {0.5f, 0.25f};
        device.AdjustVertsForAtlas(0, untouched, 1, FVF_XY | FVF_TEX1, 8, 0);
        EXPECT_FLOAT_EQ(untouched[0], 0.5f);
        EXPECT_FLOAT_EQ(untouched[1], 0.25f);
        EXPECT_EQ(device.SetupAtlasState(0, nullptr), nullptr);
    });
}

// An image on an atlas page is drawn from the page's texture at its place.
TEST_P(GLAtlas, AnAtlasImageDrawsItsPartOfThePage) {
    GLDevice gl(GetParam(), 16, 16);
    ASSERT_TRUE(gl.ok());
    std::vector<uint32_t> bits(8 * 8);
    // Each quarter gets its own colour, so sampling the wrong part of the page shows; the bottom
    // right is yellow.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bits[size_t(y) * 8 + size_t(x)] = x < 4 ? (y < 4 ? 0xFFFF0000 : 0xFF00FF00) : (y < 4 ? 0xFF0000FF : 0xFFFFFF00);
    auto page = FilledImage(1, 1, 0);
    page->SetBits(bits.data(), 8, 8, true);
    page->AddImageFlags(IMGFLAG_ATLAS | IMGFLAG_MINSUBDIVIDE);
    DeviceImage image(nullptr);
    image.Create(4, 4);
    // No pixels are written to the image itself, so the yellow expected below has to come from the
    // page.
    Place(image, *page, 4, 4, 8, 8);
    gl.device().Blt(&image, 2, 3, TRect<int>(0, 0, 4, 4), Color::White, 0);
    const auto pixels = gl.Pixels();
    // Drawn at (2, 3), the 4 x 4 image covers x 2 to 5 and y 3 to 6, so (6, 6) is the first column
    // outside it.
    EXPECT_EQ(gl.Pixel(pixels, 2, 3), 0xFFFFFF00u);
    EXPECT_EQ(gl.Pixel(pixels, 5, 6), 0xFFFFFF00u);
    EXPECT_EQ(gl.Pixel(pixels, 6, 6) & 0xFFFFFF, 0u);
    gl.device().RemoveImageRenderData(page.get());
}

// Image files in the content folder, loaded by name through the file layer.
class GLOptimised : public hostkit::testing::HostTest, public ::testing::WithParamInterface<GLApi> {
protected:
    // Members are constructed before this body runs, so mApp already exists when the file driver
    // is set up.
    GLOptimised() { ViloAppBase::InitFileDriver(); }
    ViloAppBase mApp;
};

// The optimised loader makes one 16-bit texture from an image file.
TEST_P(GLOptimised, OptimisedImagesAreSixteenBitTextures) {
    GLDevice gl(GetParam(), 16, 16);
    ASSERT_TRUE(gl.ok());
    const std::string dir;
    // Returns the bare name for the loader to look up. A failed write is recorded but does not
    // stop the test here.
    auto write = [&](const std::string& name, int width, int height, uint32_t argb) {
        ImageLib::Image file(width, height);
        for (int i = 0; i < width * height; ++i) file.GetBits()[i] = argb;
        EXPECT_TRUE(ImageLib::WritePNGImage(roots.Content() + "/" + name, &file));
        return name;
    };
    const bool es2 = GetParam() == GLApi::ES2;
    auto load = [&](const std::string& path) {
        RenderDevice3D* device = &gl.device();
        return std::unique_ptr<DeviceImage>(es2 ? GetGL20OptimizedImage(device, path, true, true)
                                                : GetGL11OptimizedImage(device, path, true, true));
    };
    auto opaque = load(write("qv3_gl_opaque.png", 10, 5, 0xFF8040C0));
    // Alpha 0xFE is one step below full, the least that should count as translucent.
    auto translucent = load(write("qv3_gl_translucent.png", 3, 3, 0xFEFF8000));
    ASSERT_TRUE(opaque && translucent) << ImageLib::GetLoadError();
    EXPECT_FALSE(opaque->mAnyTranslucent);
    EXPECT_TRUE(translucent->mAnyTranslucent);
    EXPECT_EQ(opaque->mBits, nullptr);
    gl.With([&](auto& device) {
        using Record = typename std::remove_reference_t<decltype(device)>::TextureData;
        const auto* record = static_cast<const Record*>(opaque->GetRenderData());
        EXPECT_TRUE(record->mExternal);
        // Ten is not a power of two: the ES 1.1 texture is widened to 16, and the image ends at 10
        // / 16 = 0.625 of it.
        EXPECT_EQ(record->mPieces[0].width, es2 ? 10 : 16);
        EXPECT_FLOAT_EQ(record->mMaxTexU, es2 ? 1.0f : 0.625f);
    });
    gl.device().Blt(opaque.get(), 0, 0, TRect<int>(0, 0, 10, 5), Color::White, 0);
    gl.device().Blt(translucent.get(), 12, 12, TRect<int>(0, 0, 3, 3), Color::White, 0);
    const auto pixels = gl.Pixels();
    // The tolerances allow for lost bits: red 0x80 is kept as 16 of 31 and reads back as about
    // 132.
    EXPECT_LE(RgbDistance(gl.Pixel(pixels, 9, 4), 0xFF8040C0), 8); // 5-6-5
    EXPECT_LE(RgbDistance(gl.Pixel(pixels, 13, 13), 0xFFFF8000), 17); // 4-4-4-4
    // One pixel past the image's width, where the widened texture's padding would show if it were
    // drawn.
    EXPECT_EQ(gl.Pixel(pixels, 10, 4) & 0xFFFFFF, 0u);
    gl.device().RemoveImageRenderData(opaque.get());
    gl.device().RemoveImageRenderData(translucent.get());

    // Larger than the device's largest texture, or no file: null.
    gl.With([](auto& device) { device.mMaxTextureWidth = 8; });
    // Nine pixels is one over the limit just lowered to 8. The lowering has to follow the loads
    // above, whose 10-pixel image would exceed it.
    EXPECT_EQ(load(write("qv3_gl_wide.png", 9, 1, 0xFF000000)), nullptr);
    EXPECT_EQ(load(dir + "qv3_gl_missing.png"), nullptr);
}

// A texture handed in by its GL name stays the caller's: dropping the image's render data must
// leave it alive.
TEST_P(GLAtlas, ResourceStreamTexturesAreNeverDeleted) {
    GLDevice gl(GetParam(), 8, 8);
    ASSERT_TRUE(gl.ok());
    const auto& fn = hostkit::gl::Fn();
    GLuint texture = 0;
    fn.glGenTextures(1, &texture);
    ResStreamFileGPULocationInfo location{};
    location.mWidth = 100;
    location.mHeight = 50;
    const bool es2 = GetParam() == GLApi::ES2;
    // The pointer carries the texture's name as a number and must not be dereferenced.
    void* handle = reinterpret_cast<void*>(uintptr_t(texture));
    std::unique_ptr<DeviceImage> image(es2 ? GetGL20ImageFromResStream(&gl.device(), "tex", handle, &location)
                                           : GetGL11ImageFromResStream(&gl.device(), "tex", handle, &location));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 100);
    gl.With([&](auto& device) {
        using Record = typename std::remove_reference_t<decltype(device)>::TextureData;
        const auto* record = static_cast<const Record*>(image->GetRenderData());
        EXPECT_EQ(record->mPieces[0].texture.name, texture);
        // ES 1.1 measures the 100-pixel width against the next power of two, 128, though the
        // texture was given no storage here.
        EXPECT_FLOAT_EQ(record->mMaxTexU, es2 ? 1.0f : 100.0f / 128.0f);
    });
    {
        hostkit::gl::testing::Recorder recorder;
        gl.device().RemoveImageRenderData(image.get());
        EXPECT_EQ(recorder.Count("glDeleteTextures"), 0u);
    }
    // The test generated the name, so it deletes it, after the recorder's block has ended.
    fn.glDeleteTextures(1, &texture);
}

INSTANTIATE_TEST_SUITE_P(Devices, GLAtlas, ::testing::Values(GLApi::ES2, GLApi::ES1), ApiName);
INSTANTIATE_TEST_SUITE_P(Devices, GLOptimised, ::testing::Values(GLApi::ES2, GLApi::ES1), ApiName);

} // namespace
} // namespace Vilo::testing
