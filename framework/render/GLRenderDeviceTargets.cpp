// Render targets and screen images of the GL devices: binding the screen or
// an off-screen image, the back-buffer image that stands for the GL view's
// framebuffer, clearing, exchanging the screen's identity with another image,
// the ES 2.0 swap image, and the free functions through which the graphics
// driver reaches a device without knowing its class.

#include <utility>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/GLRenderDeviceImpl.h"
#include "framework/render/RenderSurface.h"

namespace Vilo {

using gldevice::GL;

namespace {

// The GL view's own framebuffer, for which the device's framebuffer 0 stands.
GLuint ViewFramebuffer(iPhoneOSAppDriver* appDriver) { return GetGLViewSysFBO(appDriver); }

template <class Device>
GLuint ViewFramebufferOf(const Device& device) {
    return ViewFramebuffer(device.mDriver ? device.mDriver->GetAppDriver() : nullptr);
}

// Binds a framebuffer for the device; 0 stands for the view's own (S), which
// is not bound again when it is already bound under either name.
template <class Device>
bool BindTargetFramebuffer(Device& device, uint32_t framebuffer, void (*bind)(GLenum, GLuint)) {
    if (!device.PreDraw()) return false;
    if (framebuffer == device.mCurrentFramebuffer) return true;
    device.FlushBufferedTriangles();
    device.mCurrentRenderTarget = nullptr; // the caller sets it again when it binds an image
    const GLuint view = ViewFramebufferOf(device);
    if (framebuffer == 0) {
        if (device.mCurrentFramebuffer != view) bind(GL_FRAMEBUFFER, view);
    } else if (!(device.mCurrentFramebuffer == 0 && framebuffer == view)) {
        bind(GL_FRAMEBUFFER, framebuffer);
    }
    device.mCurrentFramebuffer = framebuffer;
    return true;
}

// Clears the colour buffer (color given) or the depth buffer of the target,
// honouring the committed scissor and colour-write states. With
// clipToViewport (ES 1.1) a viewport smaller than the target is cleared alone.
template <class Device>
void ClearTarget(Device& device, const Color* color, bool clipToViewport) {
    auto& manager = *device.mStateManager;
    device.FlushBufferedTriangles();
    manager.PushState();
    if (clipToViewport) {
        unsigned long x, y, width, height;
        manager.GetViewport(x, y, width, height);
        const Image* target = device.mCurrentRenderTarget;
        const auto targetWidth = static_cast<unsigned long>(target ? target->mWidth : device.mBackBufferWidth);
        const auto targetHeight = static_cast<unsigned long>(target ? target->mHeight : device.mBackBufferHeight);
        if (x != 0 || y != 0 || width != targetWidth || height != targetHeight) manager.SetScissorRectToViewportRect();
    }
    if (!color) manager.SetRenderState(manager.RS_ZWRITEENABLE, 1);
    manager.CommitState();
    const auto& gl = GL();
    if (color) {
        tn_glClearColor(float(color->mRed) / 255.0f, float(color->mGreen) / 255.0f, float(color->mBlue) / 255.0f,
                        float(color->mAlpha) / 255.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    } else {
        gl.glClearDepthf(1.0f);
        gl.glClear(GL_DEPTH_BUFFER_BIT);
    }
    manager.PopState();
}

// Texture data of a back-buffer image: no texture of its own, the view's
// framebuffer lent by the platform, never deleted by the device.
template <class Device>
void AttachBackBufferData(Device& device, Image* image, GLuint framebuffer) {
    auto* record = new typename Device::TextureData(&device);
    record->SetExternalPiece(*image, image->mWidth, image->mHeight, GLTexHolder(), PixelFormat_R5G6B5);
    record->mFramebufferInfo.framebuffer = framebuffer;
    record->mFramebufferInfo.framebufferOwned = false;
    record->mFramebufferInfo.externalTexture = true;
    image->SetRenderData(record);
}

} // namespace

template <class V, class S, class D>
bool BaseOpenGLRenderDevice<V, S, D>::SetRenderTarget(Image* image) {
    if (image && image == mCurrentRenderTarget) return true;
    if (!image) return mBackBufferImage ? SetRenderTarget(mBackBufferImage) : false;
    MemoryImage* target = image->AsMemoryImage();
    if (!target || !CreateImageRenderData(target)) return false;
    const auto* record = static_cast<const TextureData*>(target->GetRenderData());
    const bool bound = SetRenderTargetFBO(record->mFramebufferInfo.framebuffer);
    if (bound) mCurrentRenderTarget = image;
    return bound;
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetBackbufferImage(Image* image) {
    mBackBufferImage = image;
    const auto* record = image ? static_cast<const TextureData*>(image->GetRenderData()) : nullptr;
    if (record && mScreenSurface) mScreenSurface->mFramebuffer = record->mFramebufferInfo.framebuffer;
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::ClearColorBuffer(const Color& color) {
    ClearTarget(*this, &color, true);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::ClearDepthBuffer() {
    ClearTarget(*this, nullptr, true);
}

void iPhoneOSRenderDeviceES20::ClearColorBuffer(const Color& color) { ClearTarget(*this, &color, false); }

void iPhoneOSRenderDeviceES20::ClearDepthBuffer() { ClearTarget(*this, nullptr, false); }

template <class V, class S, class D>
DeviceImage* BaseOpenGLRenderDevice<V, S, D>::SwapScreenImage(DeviceImage*& image, RenderSurface*& surface,
                                                              unsigned) {
    if (!image) return nullptr;
    if (surface) {
        SetRenderTargetFBO(surface->mFramebuffer);
    } else {
        mCurrentRenderTarget = nullptr;
        SetRenderTarget(image);
        surface = new RenderSurface(); // holds its one reference
        surface->mFramebuffer = mCurrentFramebuffer;
        ClearColorBuffer(Color(0, 0, 0, 255));
    }
    // The screen image is the back-buffer image the driver installed.
    Image* screen = mBackBufferImage;
    if (screen) {
        void* screenData = screen->GetRenderData();
        screen->SetRenderData(image->GetRenderData());
        image->SetRenderData(screenData);
    }
    std::swap(mScreenSurface, surface);
    mCurrentRenderTarget = screen;
    return image;
}

DeviceImage* iPhoneOSRenderDeviceES20::SwapScreenImage(DeviceImage*& image, RenderSurface*& surface,
                                                       unsigned flags) {
    return GL20OpenGLDeviceBase::SwapScreenImage(image, surface, flags);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::CopyScreenImage(DeviceImage*, unsigned) {}

void iPhoneOSRenderDeviceES20::CopyScreenImage(DeviceImage*, unsigned) {}

// Framebuffer discard is not used: what a framebuffer holds is drawn from
// after switching away from it (the swap image, off-screen targets).
bool iPhoneOSRenderDeviceES20::SetRenderTargetFBO(uint32_t framebuffer) {
    return BindTargetFramebuffer(*this, framebuffer, &tn_glBindFramebuffer);
}

bool iPhoneOSRenderDeviceES11::SetRenderTargetFBO(uint32_t framebuffer) {
    return BindTargetFramebuffer(*this, framebuffer, GL().glBindFramebufferOES);
}

// ---------------------------------------------------------------- bridges

namespace {

iPhoneOSRenderDeviceES20& ES20(RenderDevice3D* device) { return *static_cast<iPhoneOSRenderDeviceES20*>(device); }
iPhoneOSRenderDeviceES11& ES11(RenderDevice3D* device) { return *static_cast<iPhoneOSRenderDeviceES11*>(device); }

} // namespace

bool SetGL20RenderTargetImage(RenderDevice3D* device, Image* image) { return ES20(device).SetRenderTarget(image); }
bool SetGL11RenderTargetImage(RenderDevice3D* device, Image* image) { return ES11(device).SetRenderTarget(image); }

bool SetGL20RenderTargetFBO(RenderDevice3D* device, uint32_t framebuffer) {
    return ES20(device).SetRenderTargetFBO(framebuffer);
}
bool SetGL11RenderTargetFBO(RenderDevice3D* device, uint32_t framebuffer) {
    return ES11(device).SetRenderTargetFBO(framebuffer);
}

void SetGL20FramebufferSize(RenderDevice3D* device, int width, int height) {
    ES20(device).mBackBufferWidth = width;
    ES20(device).mBackBufferHeight = height;
}
void SetGL11FramebufferSize(RenderDevice3D* device, int width, int height) {
    ES11(device).mBackBufferWidth = width;
    ES11(device).mBackBufferHeight = height;
}

void SetGL20RenderModeFlags(RenderDevice3D* device, uint32_t flags) { ES20(device).mRenderModeFlags = flags; }
void SetGL11RenderModeFlags(RenderDevice3D* device, uint32_t flags) { ES11(device).mRenderModeFlags = flags; }

void SetGL20BackbufferImages(iPhoneOSAppDriver* appDriver, RenderDevice3D* device, Image* screen, Image* swap) {
    iPhoneOSRenderDeviceES20& es20 = ES20(device);
    if (!screen->GetRenderData()) AttachBackBufferData(es20, screen, ViewFramebuffer(appDriver));
    es20.mScreenImage = screen;
    ViloAppBase* app = gViloAppBase;
    const bool useSwap = swap && app && app->mUseSwapScreenImage && app->FrameNeedsSwapScreenImage();
    Image* backBuffer = useSwap ? swap : screen;
    es20.SetBackbufferImage(backBuffer);
    SetGL20RenderTargetImage(device, backBuffer);
}

DeviceImage* GetGL20ScreenImage(RenderDevice3D* device) {
    Image* backBuffer = ES20(device).mBackBufferImage;
    return backBuffer ? backBuffer->AsDeviceImage() : nullptr;
}

void SetGL11BackbufferImage(iPhoneOSAppDriver* appDriver, RenderDevice3D* device, Image* image) {
    iPhoneOSRenderDeviceES11& es11 = ES11(device);
    // A new record every time; the one the image had goes first.
    if (MemoryImage* memory = image->AsMemoryImage())
        es11.RemoveImageRenderData(memory);
    else
        delete static_cast<iPhoneOSRenderDeviceES11::TextureData*>(image->GetRenderData());
    AttachBackBufferData(es11, image, ViewFramebuffer(appDriver));
    es11.SetBackbufferImage(image);
}

// Draws the swap image opaquely onto the screen with the screen projection.
// Blending goes off through the blend override, which the draw's own blend
// set-up cannot turn on again, and the quad is drawn before the state is
// restored.
void GL20BltSwapScreen(RenderDevice3D* device, DeviceImage* image, int x, int y, int width, int height) {
    iPhoneOSRenderDeviceES20& es20 = ES20(device);
    es20.FlushBufferedTriangles();
    es20.PushState();
    es20.mShaderStateManager->SetDefaultShader();
    es20.SetOrthoMatrix(nullptr);
    es20.mStateManager->CommitState();
    es20.SetBlend(Graphics3D::BLEND_ONE, Graphics3D::BLEND_ZERO);
    es20.Blt(image, x, y, TRect<int>(0, 0, width, height), Color::White, 0);
    es20.FlushBufferedTriangles();
    es20.PopState();
}

#define QV3_INSTANTIATE_TARGETS(B)                                                                                 \
    template bool B::SetRenderTarget(Image*);                                                                      \
    template void B::SetBackbufferImage(Image*);                                                                   \
    template void B::ClearColorBuffer(const Color&);                                                               \
    template void B::ClearDepthBuffer();                                                                           \
    template DeviceImage* B::SwapScreenImage(DeviceImage*&, RenderSurface*&, unsigned);                            \
    template void B::CopyScreenImage(DeviceImage*, unsigned);
QV3_GL_OPENGL_BASES(QV3_INSTANTIATE_TARGETS)

} // namespace Vilo
