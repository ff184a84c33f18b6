// The ES 1.1 device's own frame: construction and the projection.

#include "framework/render/iPhoneOSGL11RenderDevice.h"

#include <cstring>

#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/GLScreenMatrix.h"

namespace Vilo {

iPhoneOSRenderDeviceES11::iPhoneOSRenderDeviceES11(IGraphicsDriver* driver)
    : GL11OpenGLDeviceBase(driver), mDriver(dynamic_cast<iPhoneOSGraphicsDriver*>(driver)) {
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    const GLubyte* extensions = gl.glGetString(GL_EXTENSIONS);
    // glGetString returns null when no context is current, so the pointer is tested before strstr
    // reads it. A null list counts as the extension being absent, which leaves mTexturesMustBePow2
    // true.
    const bool limitedNpot = extensions && std::strstr(reinterpret_cast<const char*>(extensions),
                                                       "GL_APPLE_texture_2D_limited_npot") != nullptr;
    mMinTextureWidth = mMinTextureHeight = 16;
    // A glGetIntegerv call that fails leaves its output untouched, so the zero keeps the limits
    // below defined.
    GLint maxSize = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    mMaxTextureWidth = mMaxTextureHeight = maxSize;
    mMaxTextureAspectRatio = 65536;
    mSupportedTextureFormats = 1;
    mTexturesMustBePow2 = !limitedNpot;
    mFramebuffersMustBePow2 = mTexturesMustBePow2;
    mStateManager = std::make_unique<GL11StateManager>();
    mStateManager->Init();
    mBoundVertexFormat = -1;
}

iPhoneOSRenderDeviceES11::~iPhoneOSRenderDeviceES11() = default;

// The second argument tells the base whether the target is the screen. The driver's screen matrix
// is worked out and handed over in both cases, also when mDriver is null.
void iPhoneOSRenderDeviceES11::SetOrthoMatrix(Image* target) {
    ApplyOrthoMatrix(target, target == nullptr || target == mBackBufferImage, ScreenMatrixOf(mDriver));
}

RenderDevice3D* CreateGL11RenderDevice(IGraphicsDriver* driver) { return new iPhoneOSRenderDeviceES11(driver); }

} // namespace Vilo
