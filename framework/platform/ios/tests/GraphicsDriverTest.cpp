// The graphics driver on a headless GL view: the device that matches the
// view, the view's scale and size, the screen images, and frames presented
// through the driver.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "framework/app/WidgetManager.h"
#include "framework/render/tests/GLTestKit.h"
#include "framework/render/tn_ES_Common.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace Vilo::gltest {
namespace {

// Runs the graphics driver, its view and the view's renderers on a headless GL host, most tests
// once for ES 2.0 and once for ES 1.1. A GLStack ties the application, view, driver and device
// together, and nothing is checked until it reports ok. Some tests change one setting and compare
// what the driver, device and view then answer; others draw, end the frame with Redraw and look at
// single pixels. The shader test needs a view alone and calls its renderer directly.
class GraphicsDriverTest : public hostkit::testing::HostTest {};

TEST_F(GraphicsDriverTest, DeviceFollowsTheViewsApi) {
    for (Api api : {Api::ES2, Api::ES1}) {
        GLStack stack(api, 32, 16);
        ASSERT_TRUE(stack.ok());
        EXPECT_EQ(IsOpenGLES20(stack.appDriver), api == Api::ES2);
        EXPECT_EQ(stack.driver->IsES20(), api == Api::ES2);
        // Just one of the two typed device accessors may answer, so a caller can tell the API by
        // which one is not null.
        EXPECT_EQ(stack.es20() != nullptr, api == Api::ES2);
        EXPECT_EQ(stack.es11() != nullptr, api == Api::ES1);
        EXPECT_EQ(stack.driver->GetRenderDevice(), stack.driver->GetRenderDevice3D());
        EXPECT_TRUE(stack.driver->Is3D());
        EXPECT_EQ(stack.driver->GetVersion(), 0);
        EXPECT_EQ(stack.driver->CreateDeviceSurface(), nullptr);
        EXPECT_NE(GetGLViewSysFBO(stack.appDriver), 0u);
    }
    // Both helpers accept a null driver and answer with false and 0, so they can be asked before a
    // driver exists.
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
    // The application is 100 x 50. A 50 x 25 view needs 100 / 50 = 2 to reach that size. A 200 x
    // 100 view would get by with 0.5, but the scale stops at 1, so its framebuffer stays 200 x
    // 100.
    for (const Case& c : {Case{100, 50, 1.0f}, Case{50, 25, 2.0f}, Case{200, 100, 1.0f}}) {
        SCOPED_TRACE(c.pointsW);
        GLStack stack(Api::ES2, c.pointsW, c.pointsH);
        ASSERT_TRUE(stack.ok());
        // Lay the application out at 100 x 50 and size again.
        stack.app->mWidth = 100;
        stack.app->mHeight = 50;
        // Init works from the application size it finds, so both fields have to be set before this
        // call.
        stack.driver->Init(1);
        EXPECT_FLOAT_EQ(GetGLViewScaleFactor(stack.appDriver), c.scale);
        EXPECT_EQ(stack.driver->GetGLViewWidth(), int(float(c.pointsW) * c.scale));
        EXPECT_EQ(stack.driver->GetDisplayHeight(), int(float(c.pointsH) * c.scale));
        // The screen image and the device's back buffer follow the view's pixels, not the
        // application's size: in the last case both are 200 wide while the application is 100.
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
        // The pointer itself is compared: an image of equal size but newly made would fail,
        // because whoever still holds the old pointer would be left behind.
        EXPECT_EQ(stack.driver->GetScreenImage(), screen);
        // The widget manager keeps its own pointer to the screen image, so it has to name the same
        // object after the rotation. This is checked on ES 2.0 alone.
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
    // With swapping on, the screen image is the swap image, so code that draws to the screen image
    // needs no special case.
    EXPECT_EQ(stack.driver->GetScreenImage(), stack.driver->GetSwapImage());
    RenderDevice3D* device = stack.device();
    const HRenderContext context = device->CreateContext(stack.driver->GetScreenImage(), HRenderContext());
    device->SetCurrentContext(context);
    Color green(0, 255, 0, 255);
    device->Clear(green);
    device->FillRect(TRect<int>(0, 0, 4, 2), Color(255, 0, 0, 255), 0);
    device->DeleteContext(context);
    stack.driver->Redraw(nullptr); // the view skips its first frame
    // The first context is already deleted and its frame was not shown, so the whole drawing is
    // repeated on a new context for the frame that counts.
    device->SetCurrentContext(device->CreateContext(stack.driver->GetScreenImage(), HRenderContext()));
    device->Clear(green);
    device->FillRect(TRect<int>(0, 0, 4, 2), Color(255, 0, 0, 255), 0);
    device->DeleteContext(device->GetCurrentContext());
    stack.driver->Redraw(nullptr);
    const Frame frame = hostkit::gl::testing::LastPresentedFrame();
    ASSERT_EQ(frame.width, 32);
    // The red rectangle covers columns 0 to 3 and rows 0 to 1, so (3, 1) is its last pixel and (4,
    // 1) is already green. Red at (0, 0) also shows that the copy is not upside down; a flipped
    // one would have it in rows 14 and 15.
    EXPECT_EQ(frame.Argb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(frame.Argb(3, 1), 0xFFFF0000u);
    EXPECT_EQ(frame.Argb(4, 1), 0xFF00FF00u);
    EXPECT_EQ(frame.Argb(31, 15), 0xFF00FF00u);
}

// After a present the new back buffer is cleared to black only while an
// interface rotation is pending (the application fills the whole screen).
TEST_F(GraphicsDriverTest, BackBufferStartsBlackWhileARotationIsPending) {
    for (Api api : {Api::ES2, Api::ES1}) {
        SCOPED_TRACE(api == Api::ES2 ? "ES 2.0" : "ES 1.1");
        GLStack stack(api, 32, 16);
        ASSERT_TRUE(stack.ok());
        auto presentOverGreen = [&] {
            // This first Redraw uses up the frame that a new view skips, so the second one really
            // presents the green buffer.
            stack.driver->Redraw(nullptr);
            // A direct GL call would leave the cache remembering a colour that GL no longer has,
            // and a later clear through the cache could then use the wrong one.
            tn_glClearColor(0, 1, 0, 1); // through the state cache the driver uses
            hostkit::gl::Fn().glClear(GL_COLOR_BUFFER_BIT);
            stack.driver->Redraw(nullptr);
            // Reads the buffer that follows the present: green means it was left as it was, black
            // means the driver cleared it.
            return hostkit::gl::testing::ReadPixels(5, 5, 1, 1).Argb(0, 0);
        };
        EXPECT_EQ(presentOverGreen(), 0xFF00FF00u);
        // Picks an orientation that differs from the current one, 4 if it is 3 and otherwise 3, so
        // that there is something to rotate.
        const int other = stack.appDriver->GetUIOrientation() == 3 ? 4 : 3;
        stack.appDriver->RotateUI(other, 0.5f);
        // Nothing advances the rotation between here and the second present, so it is still
        // pending there. Without this check a rotation that never began would look like a missing
        // clear.
        ASSERT_TRUE(stack.appDriver->ShouldPauseUpdates());
        EXPECT_EQ(presentOverGreen(), 0xFF000000u);
    }
}

// A forced resize makes the view's framebuffer anew at the layer's size.
TEST_F(GraphicsDriverTest, ForcedResizeRebuildsACompleteFramebuffer) {
    for (Api api : {Api::ES2, Api::ES1}) {
        SCOPED_TRACE(api == Api::ES2 ? "ES 2.0" : "ES 1.1");
        GLStack stack(api, 32, 16);
        ASSERT_TRUE(stack.ok());
        // At scale 2 the 32 x 16 point view needs 64 x 32 pixels, which is the backing size
        // expected after the resize.
        stack.view->SetContentScaleFactor(2);
        GLRenderer& renderer = stack.view->renderer();
        ASSERT_TRUE(renderer.forceResizeFromLayer(stack.view->layer()));
        EXPECT_EQ(renderer.mBackingWidth, 64);
        EXPECT_EQ(renderer.mBackingHeight, 32);
        ASSERT_TRUE(stack.view->setCurrentContext());
        tn_glClearColor(0, 0, 1, 1);
        hostkit::gl::Fn().glClear(GL_COLOR_BUFFER_BIT);
        // Pixel (63, 31) lies outside the old 32 x 16 buffer, so blue there shows that the storage
        // itself has grown and not just the recorded size.
        EXPECT_EQ(stack.ReadFramebuffer(0, 64, 32).Argb(63, 31), 0xFF0000FFu) << "the new buffer takes drawing";
    }
}

// Through the interface the framework holds: a touch screen has no window,
// mouse, cursor or driver-made shaders; render mode and flags are kept as set.
TEST_F(GraphicsDriverTest, InterfaceAnswersOfATouchScreen) {
    GLStack stack(Api::ES2, 32, 16);
    ASSERT_TRUE(stack.ok());
    IGraphicsDriver* driver = stack.driver.get();
    EXPECT_EQ(driver->GetRenderModeString(ERenderMode(1), 0x10, true, false), "");
    // The two values differ, so swapped coordinates would be noticed as well as changed ones.
    int x = 7, y = 9;
    driver->RemapMouse(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    driver->WindowResize(64, 64);
    EXPECT_EQ(stack.driver->GetGLViewWidth(), 32) << "the view keeps its size";
    EXPECT_EQ(stack.view->GetSizeInPixels().x, 32);
    // Setting a cursor reports success with and without an image, although nothing is shown, so
    // callers need no separate path for touch screens.
    EXPECT_TRUE(driver->SetCursorImage(nullptr));
    EXPECT_TRUE(driver->SetCursorImage(stack.screen()));
    int dummy = 0;
    EXPECT_EQ(driver->CreateRenderEffectDefinition(1, &dummy, "fx"), nullptr);

    stack.driver->SetRenderMode(ERenderMode(3));
    stack.driver->SetRenderModeFlags(0x10);
    EXPECT_EQ(stack.driver->GetRenderMode(), ERenderMode(3));
    EXPECT_EQ(driver->GetRenderModeFlags(), 0x10u);
    // Init sets the flags back to 0, so a caller that needs them has to set them again after each
    // sizing.
    stack.driver->Init(1);
    EXPECT_EQ(driver->GetRenderModeFlags(), 0u) << "sizing starts with no render-mode flags";
}

// The view's context questions answer for the calling thread; clearing leaves
// no context current, and a layout pass presents nothing.
TEST_F(GraphicsDriverTest, ViewContextIsCurrentOnlyWhereMade) {
    for (Api api : {Api::ES2, Api::ES1}) {
        SCOPED_TRACE(api == Api::ES2 ? "ES 2.0" : "ES 1.1");
        GLStack stack(api, 32, 16);
        ASSERT_TRUE(stack.ok());
        ASSERT_TRUE(stack.view->setCurrentContext());
        EXPECT_TRUE(stack.view->isCurrentContext());
        // A thread has one current context at a time, so making the loading context current
        // displaces the drawing context, which must be set again before drawing.
        ASSERT_TRUE(stack.view->setLoadingContext());
        EXPECT_FALSE(stack.view->isCurrentContext()) << "the loading context is another context";
        ASSERT_TRUE(stack.view->setCurrentContext());
        // Starts as true so that only an answer from the other thread can turn it false; the join
        // makes that answer visible before it is read.
        bool otherThreadSees = true;
        std::thread([&] { otherThreadSees = stack.view->isCurrentContext(); }).join();
        EXPECT_FALSE(otherThreadSees);
        stack.view->clearCurrentContext();
        EXPECT_FALSE(stack.view->isCurrentContext());
        // Asks the GL host as well as the view: no context at all may remain, neither the view's
        // own nor the loading one.
        EXPECT_EQ(hostkit::gl::Context::Current(), nullptr);
        stack.view->clearCurrentContext(); // not current: nothing to release

        ASSERT_TRUE(stack.view->setCurrentContext());
        // Compared as a difference, because the counter may already include presents made while
        // the stack was set up.
        const int presents = hostkit::gl::testing::PresentCount();
        stack.view->layoutSubviews();
        EXPECT_EQ(hostkit::gl::testing::PresentCount(), presents);
        EXPECT_EQ(stack.view->renderer().mBackingWidth, 32);
    }
}

// A view going away leaves the context that was current before it current.
TEST_F(GraphicsDriverTest, DestroyedViewRestoresTheCurrentContext) {
    GLStack stack(Api::ES2, 16, 16);
    ASSERT_TRUE(stack.ok());
    ASSERT_TRUE(stack.view->setCurrentContext());
    std::unique_ptr<EAGLView> other = EAGLView::initWithFrame(8, 8, true);
    ASSERT_NE(other, nullptr);
    // Creating the second view may have changed the current context, so the first view's is set
    // again. The check after the reset then depends on the destruction alone.
    ASSERT_TRUE(stack.view->setCurrentContext());
    other.reset();
    EXPECT_TRUE(stack.view->isCurrentContext());
}

// The ES 2.0 renderer builds a program from the content's shader pair and
// says why when it cannot.
TEST_F(GraphicsDriverTest, Es2RendererLoadsShadersFromTheContent) {
    std::unique_ptr<EAGLView> view = EAGLView::initWithFrame(8, 8, true);
    ASSERT_NE(view, nullptr);
    auto* renderer = dynamic_cast<ES2Renderer*>(&view->renderer());
    ASSERT_NE(renderer, nullptr);
    // Compiling and linking act on the calling thread's current context, so it has to be set
    // before loadShaders runs.
    ASSERT_TRUE(view->setCurrentContext());
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    const std::string vertex = "attribute vec4 position;\nattribute vec4 color;\nvarying lowp vec4 tint;\n"
                               "void main() { gl_Position = position; tint = color; }\n";
    const std::string fragment = "varying lowp vec4 tint;\nvoid main() { gl_FragColor = tint; }\n";
    struct Case {
        const char* what;
        // No value means that the file is not written at all, which differs from a file whose text
        // does not compile.
        std::optional<std::string> vertex, fragment;
        const char* logged; // empty: it builds
    };
    // The failing cases stop at successive stages: the vertex shader, then the fragment shader,
    // then the link. In the last one both shaders compile alone, and the mismatch between tint and
    // shade shows only when they are joined.
    const Case cases[] = {
        {"the pair", vertex, fragment, ""},
        {"no files", std::nullopt, std::nullopt, "Failed to compile vertex shader"},
        {"no fragment file", vertex, std::nullopt, "Failed to compile fragment shader"},
        {"a fragment that does not compile", vertex, "void main() { gl_FragColor = nothing; }\n",
         "Failed to compile fragment shader"},
        {"a varying the vertex shader never writes", vertex,
         "varying lowp vec4 shade;\nvoid main() { gl_FragColor = shade; }\n", "Failed to link program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are removed first, or the case without files would still find the pair
        // written by the case before it.
        hostkit::fs::Remove(roots.Content() + "/Shader.vsh");
        hostkit::fs::Remove(roots.Content() + "/Shader.fsh");
        if (c.vertex) roots.WriteContent("Shader.vsh", *c.vertex);
        if (c.fragment) roots.WriteContent("Shader.fsh", *c.fragment);
        hostkit::log::Capture(true);
        const bool built = renderer->loadShaders();
        std::string logged;
        for (const hostkit::log::Line& line : hostkit::log::Take()) logged += line.text + "\n";
        hostkit::log::Capture(false);
        EXPECT_EQ(built, *c.logged == '\0');
        // The first case leaves a working program behind, so the next one also proves that a
        // failed load ends with 0 and not with the old program.
        EXPECT_EQ(renderer->mProgram != 0, built);
        if (!built) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
            continue;
        }
        EXPECT_TRUE(logged.empty()) << logged;
        // Attribute locations are settled when a program is linked, so code that feeds vertices by
        // the numbers 0 and 1 depends on this result.
        EXPECT_EQ(gl.glGetAttribLocation(renderer->mProgram, "position"), 0);
        EXPECT_EQ(gl.glGetAttribLocation(renderer->mProgram, "color"), 1);
        EXPECT_TRUE(ES2Renderer::validateProgram(renderer->mProgram));
        // Starts at -1 so that a query that writes nothing cannot pass for the expected 0.
        GLint attached = -1;
        gl.glGetProgramiv(renderer->mProgram, GL_ATTACHED_SHADERS, &attached);
        EXPECT_EQ(attached, 0) << "the shader objects are let go once linked";
    }
    // GL keeps an error until it is asked for, so one check after the loop covers the failing
    // cases too.
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A path that leads to no file gives null instead of an empty mesh, so callers have to test the
// result.
TEST_F(GraphicsDriverTest, MissingMeshIsNotAnswered) {
    GLStack stack(Api::ES1, 16, 16);
    ASSERT_TRUE(stack.ok());
    EXPECT_EQ(stack.driver->LoadMesh("no/such.mesh", nullptr), nullptr);
}

} // namespace
} // namespace Vilo::gltest
