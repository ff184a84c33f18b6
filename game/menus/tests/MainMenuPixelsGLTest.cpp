// The loader's progress ring and the backdrop, drawn through the OpenGL ES
// 2.0 and ES 1.1 devices on EGL and read back: the ring sweeps with the shown
// progress; a software frame (no 3D interface) leaves it out and agrees
// everywhere else.

#include <cmath>

#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/menus/MenuBackground.h"
#include "game/menus/tests/MainMenuTestKit.h"

namespace gametest {
namespace {

using Vilo::testing::GLApi;
using Vilo::testing::GLDevice;

class MainMenuPixelsGLTest : public MainMenuTest, public ::testing::WithParamInterface<GLApi> {
protected:
    MainMenuPixelsGLTest() {
        BindImage(IMAGE_LOADER_WHITEDOT, CelImage(32, 32, 1, 1, Argb(255, 255, 255)));
        app->mLoaded = false; // still loading: the loader screen
        MakeMenu();
        menu->Update();
        menu->mRingAlpha.SetConstant(1);
        menu->mLoaderAlpha.SetConstant(0);
        menu->mCurve.SetConstant(1);
    }
    // One frame drawn by the device and read back.
    std::vector<uint32_t> DrawOnDevice(GLDevice& gl) {
        return Vilo::testing::PixelsDrawnOnDevice(gl, *app, [&] { DrawInto(&gl.target()); });
    }
    void ForgetDeviceImages(GLDevice& gl) {
        for (auto& image : images) gl.device().RemoveImageRenderData(image.get());
    }
    // Whether the pixel at an angle (turns from the top, clockwise) on the ring's middle circle is lit.
    static bool Lit(const std::vector<uint32_t>& pixels, int width, int height, float turns) {
        const float radius = 768 * 180 / 1200 + 768 / 40.0f;
        const float angle = 2 * 3.14159265f * turns - 3.14159265f / 2;
        const int x = width / 2 + static_cast<int>(radius * std::cos(angle));
        const int y = height / 2 + static_cast<int>(radius * std::sin(angle));
        const uint32_t pixel = pixels[static_cast<size_t>(y * width + x)];
        return (pixel & 0xFFFFFF) > 0x303030 && ((pixel >> 16) & 255) > 100 && ((pixel >> 8) & 255) > 100;
    }
};

TEST_P(MainMenuPixelsGLTest, TheRingSweepsWithTheShownProgressOnTheDevice) {
    GLDevice gl(GetParam(), app->mWidth, app->mHeight);
    ASSERT_TRUE(gl.ok());
    struct Case {
        float progress;
        bool quarter, threeQuarters;
    };
    for (const Case& c : {Case{0.0f, false, false}, Case{0.5f, true, false}, Case{1.0f, true, true}}) {
        menu->mSmoothedProgress = c.progress;
        const std::vector<uint32_t> pixels = DrawOnDevice(gl);
        EXPECT_TRUE(Lit(pixels, gl.width(), gl.height(), 0.003f)) << c.progress; // the start cap at the top
        EXPECT_EQ(Lit(pixels, gl.width(), gl.height(), 0.25f), c.quarter) << c.progress;
        EXPECT_EQ(Lit(pixels, gl.width(), gl.height(), 0.75f), c.threeQuarters) << c.progress;
    }
    ForgetDeviceImages(gl);

    // Without a 3D interface the ring is left out: the loader stays black there.
    auto software = gl.SoftwareTarget();
    DrawInto(software.get());
    const uint32_t* bits = software->GetBits();
    const std::vector<uint32_t> pixels(bits, bits + gl.width() * gl.height());
    EXPECT_FALSE(Lit(pixels, gl.width(), gl.height(), 0.25f));
}

TEST_P(MainMenuPixelsGLTest, TheBackdropScaledThroughThe3DTransformLandsWhereTheSoftwareStretchPutsIt) {
    DropMenu();
    BindImage(IMAGE_MAIN_MENU_BACKGROUND, CelImage(app->mWidth / 2, app->mHeight / 2, 1, 1, Argb(200, 40, 40)));
    static_cast<MemoryImage*>(IMAGE_MAIN_MENU_BACKGROUND)->GetBits()[0] = Argb(20, 220, 20); // a marked corner
    auto* background = Add(std::make_unique<MenuBackground>());
    app->mInterfaceWidgets[0] = background;
    app->mInterfaceState = 1;
    background->InterfaceStateChanged(1);
    background->Show();
    background->mCurve.SetConstant(1);
    GLDevice gl(GetParam(), app->mWidth, app->mHeight);
    ASSERT_TRUE(gl.ok());
    auto software = gl.SoftwareTarget();
    DrawInto(software.get());
    const std::vector<uint32_t> pixels = DrawOnDevice(gl);
    ForgetDeviceImages(gl);
    app->mInterfaceWidgets[0] = nullptr;
    // Twice the art's size: the marked texel covers the top-left 2x2 pixels in both.
    const uint32_t* bits = software->GetBits();
    for (const uint32_t* frame : {bits, pixels.data()}) {
        EXPECT_TRUE(widgettest::ColorNear(frame[0], Argb(20, 220, 20)));
        EXPECT_TRUE(widgettest::ColorNear(frame[app->mWidth * (app->mHeight - 1) + app->mWidth - 1], Argb(200, 40, 40)));
    }
    // Elsewhere the two agree within 8 steps a channel; GL's linear filtering
    // blends the marked texel into its neighbours, so the 4x4 corner is left out.
    int differences = 0;
    for (int y = 0; y < gl.height(); ++y)
        for (int x = 0; x < gl.width(); ++x) {
            const size_t i = static_cast<size_t>(y * gl.width() + x);
            differences += (x >= 4 || y >= 4) && Vilo::testing::RgbDistance(pixels[i], bits[i]) > 8;
        }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, MainMenuPixelsGLTest, ::testing::Values(GLApi::ES2, GLApi::ES1),
                         Vilo::testing::ApiName);

} // namespace
} // namespace gametest
