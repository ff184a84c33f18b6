/*
 * Draws through render contexts, clears and screen swaps on both GL devices, then checks the
 * pixels read back or the framebuffers the device holds. A render-target image owns a framebuffer
 * in its texture record, and the current context decides whether drawing goes there or to the
 * screen. A test that draws off-screen therefore has to return to the main context before it blits
 * or reads the screen.
 */
#include <gtest/gtest.h>

#include "framework/render/RenderSurface.h"
#include "framework/render/tests/GLDeviceTestKit.h"

namespace Vilo::testing {
namespace {

using hostkit::gl::testing::Recorder;

// Render data is an untyped pointer, and each device class has its own TextureData. Device must be
// the class of the device that made the record.
template <class Device>
typename Device::TextureData* RecordOf(Image& image) {
    return static_cast<typename Device::TextureData*>(image.GetRenderData());
}

class GLTargets : public ::testing::TestWithParam<GLApi> {};

// A context on a render-target image draws into its own texture; the image
// is then drawn like any other. Render-target textures are 16-bit.
TEST_P(GLTargets, DrawIntoARenderTargetAndBlitIt) {
    GLDevice gl(GetParam(), 32, 32);
    ASSERT_TRUE(gl.ok());
    DeviceImage target(nullptr);
    target.Create(20, 12);
    target.AddImageFlags(IMGFLAG_RENDERTARGET);
    const HRenderContext main = gl.device().GetCurrentContext();
    const HRenderContext off = gl.device().CreateContext(&target, HRenderContext());
    ASSERT_TRUE(off.IsValid());
    gl.device().SetCurrentContext(off);
    // The colours use only channel values 0 and 255, which a 16-bit texture stores without loss,
    // so exact comparison works later.
    Color red(255, 0, 0, 255);
    gl.device().Clear(red);
    gl.device().FillRect(TRect<int>(4, 2, 8, 6), Color(0, 255, 0, 255), 0);
    gl.With([&](auto& device) {
        using Device = std::remove_reference_t<decltype(device)>;
        EXPECT_EQ(device.mCurrentRenderTarget, &target);
        EXPECT_NE(RecordOf<Device>(target)->mFramebufferInfo.framebuffer, 0u);
        EXPECT_EQ(target.mBits, nullptr); // a render target keeps no pixels in memory
    });
    // Back to the screen first; otherwise the blit would have the target as both source and
    // destination.
    gl.device().SetCurrentContext(main);
    gl.device().Blt(&target, 5, 5, TRect<int>(0, 0, 20, 12), Color::White, 0);
    auto pixels = gl.Pixels();
    // The blit puts target (0, 0) at screen (5, 5). Screen (9, 7) and (16, 12) are therefore
    // target (4, 2) and (11, 7), the first and last green pixels, (24, 16) is the last pixel of
    // the 20 x 12 image, and (25, 16) lies one column outside it.
    EXPECT_EQ(gl.Pixel(pixels, 6, 6), 0xFFFF0000u);
    EXPECT_EQ(gl.Pixel(pixels, 9, 7), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(pixels, 16, 12), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(pixels, 24, 16), 0xFFFF0000u);
    EXPECT_EQ(gl.Pixel(pixels, 25, 16) & 0xFFFFFF, 0u);

    // Its texture data goes while it is the current target: drawing carries on in the right place.
    gl.device().SetCurrentContext(off);
    gl.device().RemoveImageRenderData(&target);
    gl.device().SetCurrentContext(main);
    gl.device().FillRect(TRect<int>(0, 0, 2, 2), Color(0, 0, 255, 255), 0);
    pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 1, 1), 0xFF0000FFu);
    // The target is destroyed at the end of the test, before gl, so the context made on it is
    // deleted while both still exist.
    gl.device().DeleteContext(off);
}

TEST_P(GLTargets, FramebufferSwitchesBindOnlyOnChange) {
    GLDevice gl(GetParam(), 8, 8);
    ASSERT_TRUE(gl.ok());
    gl.With([&](auto& device) {
        EXPECT_FALSE(device.SetRenderTarget(nullptr)); // no back-buffer image yet
        const uint32_t current = device.mCurrentFramebuffer;
        // Created after the first call so that only the two redundant switches are counted.
        Recorder recorder;
        EXPECT_TRUE(device.SetRenderTargetFBO(current));
        EXPECT_TRUE(device.SetRenderTarget(device.mCurrentRenderTarget));
        // ES 1.1 binds framebuffers through the OES entry point, so the sum of both names covers
        // either device.
        EXPECT_EQ(recorder.Count("glBindFramebuffer") + recorder.Count("glBindFramebufferOES"), 0u);
    });
}

// The clear honours the colour exactly; ES 1.1 clears only a viewport smaller than the target.
TEST_P(GLTargets, ClearColourAndViewport) {
    GLDevice gl(GetParam(), 16, 16);
    ASSERT_TRUE(gl.ok());
    gl.device().ClearColorBuffer(Color(255, 0, 0, 128));
    auto pixels = gl.Pixels();
    // The half alpha arrives as 0x80 with red still at 0xFF, so the clear neither blends nor
    // premultiplies.
    EXPECT_EQ(gl.Pixel(pixels, 3, 3), 0x80FF0000u);
    Color black(0, 0, 0, 255);
    gl.device().Clear(black);
    // The viewport covers pixels 2 to 5 on both axes: (3, 3) is inside and (10, 10) outside, where
    // ES 1.1 leaves the black of the earlier clear.
    gl.device().SetViewport(2, 2, 4, 4, 0, 1);
    gl.device().ClearColorBuffer(Color(0, 255, 0, 255));
    pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(pixels, 10, 10), GetParam() == GLApi::ES1 ? 0xFF000000u : 0xFF00FF00u);
}

TEST_P(GLTargets, SwapScreenImageExchangesTheScreen) {
    GLDevice gl(GetParam(), 16, 16);
    ASSERT_TRUE(gl.ok());
    DeviceImage* none = nullptr;
    RenderSurface* surface = nullptr;
    // With no image to swap in, the call returns null and hands out no surface.
    EXPECT_EQ(gl.device().SwapScreenImage(none, surface, 0), nullptr);
    EXPECT_EQ(surface, nullptr);

    auto screen = std::make_unique<DeviceImage>(nullptr);
    screen->Create(16, 16);
    screen->AddImageFlags(IMGFLAG_RENDERTARGET);
    auto image = std::make_unique<DeviceImage>(nullptr);
    image->Create(16, 16);
    image->AddImageFlags(IMGFLAG_RENDERTARGET);
    gl.With([&](auto& device) {
        GLDevice::AttachFramebuffer(device, *screen, 0);
        device.SetBackbufferImage(screen.get());
        void* screenData = screen->GetRenderData();
        // The swap exchanges render data, not image objects: image comes back holding the screen's
        // record, while screen stays the current target but now draws into the framebuffer that
        // was made for image.
        DeviceImage* swapped = image.get();
        EXPECT_EQ(device.SwapScreenImage(swapped, surface, 0), image.get());
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->mFramebuffer, 0u); // the former screen surface
        EXPECT_EQ(image->GetRenderData(), screenData);
        EXPECT_NE(screen->GetRenderData(), nullptr);
        EXPECT_EQ(device.mCurrentRenderTarget, screen.get());
        EXPECT_NE(device.mScreenSurface->mFramebuffer, 0u); // the image's own framebuffer
        // Gives back the surface received through the reference argument.
        surface->Release();
        device.RemoveImageRenderData(screen.get());
        device.RemoveImageRenderData(image.get());
        // The screen image dies before the device, which must not keep a pointer to it.
        device.mBackBufferImage = nullptr;
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, GLTargets, ::testing::Values(GLApi::ES2, GLApi::ES1), ApiName);

} // namespace
} // namespace Vilo::testing
