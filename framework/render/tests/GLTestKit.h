#pragma once

// A headless GL stack for device tests: an application whose app driver has
// a GL view (OpenGL ES 2.0 or ES 1.1 on EGL with Mesa), the graphics driver
// that made the view's device and its screen image, and pixel read-back of
// the screen and of render-target images.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/iPhoneOSGL11RenderDevice.h"
#include "framework/render/iPhoneOSGL20RenderDevice.h"
#include "framework/render/tn_ES_Common.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/testing/Testing.h"

namespace Vilo::gltest {

using hostkit::gl::Api;
using hostkit::gl::testing::Frame;

// The application with its GL view, graphics driver and device, laid out at
// width x height on a view of the same size in points (scale 1). The main
// context is current on the constructing thread. As in the game, frames are
// drawn straight to the screen unless swapScreen asks for the ES 2.0 swap image.
class GLStack {
public:
    GLStack(Api api, int width, int height, bool swapScreen = false) {
        app = std::make_unique<ViloAppBase>();
        app->mAutoStartLoadingThread = false;
        app->mUseSwapScreenImage = swapScreen;
        app->mWidth = width;
        app->mHeight = height;
        appDriver = dynamic_cast<iPhoneOSAppDriver*>(app->mAppDriver);
        view = EAGLView::initWithFrame(width, height, api == Api::ES2);
        if (!appDriver || !view) return;
        appDriver->mGLView = view.get();
        view->layoutSubviews();
        driver = std::make_unique<iPhoneOSGraphicsDriver>(appDriver, app.get());
        app->mGraphicsDriver = driver.get();
        driver->Init(1);
        appDriver->SetupScreenMatrix(0);
    }
    ~GLStack() {
        if (app) app->mGraphicsDriver = nullptr;
        if (appDriver) appDriver->mGLView = nullptr;
        if (view) view->setCurrentContext();
        driver.reset();
        view.reset();
        app.reset();
    }
    GLStack(const GLStack&) = delete;
    GLStack& operator=(const GLStack&) = delete;

    bool ok() const { return driver != nullptr; }
    RenderDevice3D* device() { return driver->GetRenderDevice3D(); }
    iPhoneOSRenderDeviceES20* es20() { return dynamic_cast<iPhoneOSRenderDeviceES20*>(device()); }
    iPhoneOSRenderDeviceES11* es11() { return dynamic_cast<iPhoneOSRenderDeviceES11*>(device()); }
    // The image the frame is drawn into.
    Image* screen() { return driver->GetScreenImage(); }
    Api api() const { return view->IsOpenGLES20 ? Api::ES2 : Api::ES1; }

    // The pixels of a framebuffer (0: the view's own), rows from the top of
    // the picture (framework y 0 on the screen) down.
    Frame ReadFramebuffer(GLuint framebuffer, int width, int height) {
        if (framebuffer == 0) framebuffer = view->getSysFBO();
        const hostkit::gl::Functions& gl = hostkit::gl::Fn();
        GLint previous = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        Bind(GLuint(framebuffer));
        Frame frame = hostkit::gl::testing::ReadPixels(0, 0, width, height);
        Bind(GLuint(previous));
        return frame;
    }
    Frame ReadScreen() { return ReadFramebuffer(0, app->mWidth, app->mHeight); }
    // A render-target image's pixels, from its own framebuffer. Off-screen
    // images have no y flip, so row 0 of the answer is the image's last row.
    Frame ReadTarget(Image* image) {
        GLuint framebuffer = 0;
        if (api() == Api::ES2) {
            if (auto* data = static_cast<iPhoneOSRenderDeviceES20::TextureData*>(image->GetRenderData()))
                framebuffer = data->mFramebufferInfo.framebuffer;
        } else if (auto* data = static_cast<iPhoneOSRenderDeviceES11::TextureData*>(image->GetRenderData())) {
            framebuffer = data->mFramebufferInfo.framebuffer;
        }
        return ReadFramebuffer(framebuffer, image->GetWidth(), image->GetHeight());
    }

    std::unique_ptr<ViloAppBase> app;
    iPhoneOSAppDriver* appDriver = nullptr; // owned by app
    std::unique_ptr<EAGLView> view;
    std::unique_ptr<iPhoneOSGraphicsDriver> driver;

private:
    // Binds the way the device of the API does, so that the caches stay true.
    void Bind(GLuint framebuffer) {
        if (api() == Api::ES2)
            tn_glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        else
            hostkit::gl::Fn().glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    }
};

// Parameterised over the two APIs: a fresh stack per test.
class GLDeviceTest : public hostkit::testing::HostTest, public ::testing::WithParamInterface<Api> {
protected:
    GLDeviceTest() : stack(GetParam(), 64, 48) {}

    GLStack stack;
};

inline std::string ApiName(const ::testing::TestParamInfo<Api>& info) {
    return info.param == Api::ES2 ? "ES20" : "ES11";
}

// A render-target device image of the given size (flag 0x10), registered with
// the stack's application.
inline std::unique_ptr<DeviceImage> RenderTargetImage(GLStack& stack, int width, int height) {
    auto image = std::make_unique<DeviceImage>(stack.app.get());
    image->AddImageFlags(0x10);
    image->mWidth = width;
    image->mHeight = height;
    return image;
}

} // namespace Vilo::gltest
