// The graphics driver on a headless GL view: the device that matches the
// view, the view's scale and size, the screen images, and frames presented
// through the driver.

#include <gtest/gtest.h>

#include "framework/app/WidgetManager.h"
#include "framework/render/tests/GLTestKit.h"

namespace Vilo::gltest {
namespace {

class GraphicsDriverTest : public hostkit::testing::HostTest {};

TEST_F(GraphicsDriverTest, DeviceFollowsTheViewsApi) {
    for (Api api : {Api::ES2, Api::ES1}) {
        GLStack stack(api, 32, 16);
        ASSERT_TRUE(stack.ok());
        EXPECT_EQ(IsOpenGLES20(stack.appDriver), api == Api::ES2);
        EXPECT_EQ(stack.driver->IsES20(), api == Api::ES2);
        EXPECT_EQ(stack.es20() != nullptr, api == Api::ES2);
        EXPECT_EQ(stack.es11() != nullptr, api == Api::ES1);
        EXPECT_EQ(stack.driver->GetRenderDevice(), stack.driver->GetRenderDevice3D());
        EXPECT_TRUE(stack.driver->Is3D());
        EXPECT_EQ(stack.driver->GetVersion(), 0);
        EXPECT_EQ(stack.driver->CreateDeviceSurface(), nullptr);
        EXPECT_NE(GetGLViewSysFBO(stack.appDriver), 0u);
    }
    EXPECT_FALSE(IsOpenGLES20(nullptr));
    EXPECT_EQ(GetGLViewSysFBO(nullptr), 0u);
}

// The view's scale gives the framebuffer at least the application's size and
// never less than one pixel per point.
TEST_F(GraphicsDriverTest, ViewScaleAndSize) {
    struct Case {
        int pointsW, pointsH;
        float scale;
    };
    for (const Case& c : {Case{100, 50, 1.0f}, Case{50, 25, 2.0f}, Case{200, 100, 1.0f}}) {
        SCOPED_TRACE(c.pointsW);
        GLStack stack(Api::ES2, c.pointsW, c.pointsH);
        ASSERT_TRUE(stack.ok());
        // Lay the application out at 100 x 50 and size again.
        stack.app->mWidth = 100;
        stack.app->mHeight = 50;
        stack.driver->Init(1);
        EXPECT_FLOAT_EQ(GetGLViewScaleFactor(stack.appDriver), c.scale);
        EXPECT_EQ(stack.driver->GetGLViewWidth(), int(float(c.pointsW) * c.scale));
        EXPECT_EQ(stack.driver->GetDisplayHeight(), int(float(c.pointsH) * c.scale));
        EXPECT_EQ(stack.driver->GetScreenImage()->GetWidth(), stack.driver->GetGLViewWidth());
        unsigned long w = 0, h = 0;
        stack.device()->GetBackBufferDimensions(w, h);
        EXPECT_EQ(int(w), stack.driver->GetGLViewWidth());
        EXPECT_EQ(int(h), stack.driver->GetGLViewHeight());
    }
}

TEST_F(GraphicsDriverTest, RotationKeepsAFittingScreenImage) {
    for (Api api : {Api::ES2, Api::ES1}) {
        GLStack stack(api, 32, 16);
        ASSERT_TRUE(stack.ok());
        Image* screen = stack.driver->GetScreenImage();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->HasImageFlag(0x10));
        stack.driver->ReInitForDeviceRotation(1);
        EXPECT_EQ(stack.driver->GetScreenImage(), screen);
        if (api == Api::ES2) {
            EXPECT_EQ(stack.app->mWidgetManager->mScreenImage, screen);
        }
    }
}

// On ES 2.0 with the swap-screen setting on, the frame is drawn into the swap
// image and copied onto the screen when the driver ends the frame.
TEST_F(GraphicsDriverTest, SwapImageFrameReachesTheScreen) {
    GLStack stack(Api::ES2, 32, 16, true);
    ASSERT_TRUE(stack.ok());
    ASSERT_NE(stack.driver->GetSwapImage(), nullptr);
    EXPECT_EQ(stack.driver->GetScreenImage(), stack.driver->GetSwapImage());
    RenderDevice3D* device = stack.device();
    const HRenderContext context = device->CreateContext(stack.driver->GetScreenImage(), HRenderContext());
    device->SetCurrentContext(context);
    Color green(0, 255, 0, 255);
    device->Clear(green);
    device->FillRect(TRect<int>(0, 0, 4, 2), Color(255, 0, 0, 255), 0);
    device->DeleteContext(context);
    stack.driver->Redraw(nullptr); // the view skips its first frame
    device->SetCurrentContext(device->CreateContext(stack.driver->GetScreenImage(), HRenderContext()));
    device->Clear(green);
    device->FillRect(TRect<int>(0, 0, 4, 2), Color(255, 0, 0, 255), 0);
    device->DeleteContext(device->GetCurrentContext());
    stack.driver->Redraw(nullptr);
    const Frame frame = hostkit::gl::testing::LastPresentedFrame();
    ASSERT_EQ(frame.width, 32);
    EXPECT_EQ(frame.Argb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(frame.Argb(3, 1), 0xFFFF0000u);
    EXPECT_EQ(frame.Argb(4, 1), 0xFF00FF00u);
    EXPECT_EQ(frame.Argb(31, 15), 0xFF00FF00u);
}

TEST_F(GraphicsDriverTest, MissingMeshIsNotAnswered) {
    GLStack stack(Api::ES1, 16, 16);
    ASSERT_TRUE(stack.ok());
    EXPECT_EQ(stack.driver->LoadMesh("no/such.mesh", nullptr), nullptr);
}

} // namespace
} // namespace Vilo::gltest
