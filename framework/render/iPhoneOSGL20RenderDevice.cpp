// The ES 2.0 device's own frame: construction, the default state with the
// built-in shader, the projection and the shader choice.

#include "framework/render/iPhoneOSGL20RenderDevice.h"

#include <cstring>

#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/GLScreenMatrix.h"
#include "framework/render/iPhoneOSGL20RenderEffect.h"

namespace Vilo {

iPhoneOSRenderDeviceES20::iPhoneOSRenderDeviceES20(IGraphicsDriver* driver)
    : GL20OpenGLDeviceBase(driver), mDriver(dynamic_cast<iPhoneOSGraphicsDriver*>(driver)) {
    // mStateManager keeps the ownership. The plain pointer taken from it below must be set again
    // if that object is ever replaced.
    mStateManager = std::make_unique<iPhoneOSGL20StateManager>();
    mShaderStateManager = mStateManager.get();
    mMinTextureWidth = mMinTextureHeight = 16;
    mMaxTextureWidth = mMaxTextureHeight = 4096;
    mMaxTextureAspectRatio = 65536;
    mSupportedTextureFormats = 1;
    mTexturesMustBePow2 = false;
    const GLubyte* extensions = hostkit::gl::Fn().glGetString(GL_EXTENSIONS);
    // strstr looks for a substring, so the name matches with its GL_ prefix in front. A null list
    // gives false.
    mFramebufferDiscardSupported =
        extensions && std::strstr(reinterpret_cast<const char*>(extensions), "EXT_discard_framebuffer") != nullptr;
    mStateManager->Init();
    mBoundVertexFormat = -1;
}

iPhoneOSRenderDeviceES20::~iPhoneOSRenderDeviceES20() = default;

// The flag has no effect here. The vertex format is passed together with its stride in bytes,
// taken from the same format constant so that the two agree.
void iPhoneOSRenderDeviceES20::SetDefaultState(Image* target, bool flag) {
    mStateManager->SetVertexFormat(unsigned(iPhoneOSGL20Vertex::kFormat), unsigned(GetVertexSize(iPhoneOSGL20Vertex::kFormat)));
    mShaderStateManager->SetDefaultShader();
    SetOrthoMatrix(target);
    (void)flag;
}

void iPhoneOSRenderDeviceES20::SetOrthoMatrix(Image* target) {
    ApplyOrthoMatrix(target, target == nullptr || target == mScreenImage, ScreenMatrixOf(mDriver));
}

void iPhoneOSRenderDeviceES20::SetShader(ShaderInfo* shader) {
    // Selecting the shader already in use keeps the batch growing. On a change the flush must come
    // first, because the buffered triangles were queued for the old shader and would otherwise be
    // drawn with the new one.
    if (shader == mShaderStateManager->GetShader()) return;
    FlushBufferedTriangles();
    mShaderStateManager->SetShader(shader);
}

RenderDevice3D* CreateGL20RenderDevice(IGraphicsDriver* driver) { return new iPhoneOSRenderDeviceES20(driver); }

} // namespace Vilo
