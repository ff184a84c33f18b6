#pragma once

#include "framework/render/BaseOpenGLRenderDevice.h"
#include "framework/render/BaseOpenGLStateManager.h"
#include "framework/render/RenderEffect.h"
#include "framework/render/iPhoneOSGL11RenderEffect.h"

namespace Vilo {

class iPhoneOSAppDriver;
class iPhoneOSGraphicsDriver;
struct ResStreamFileGPULocationInfo;
class iPhoneOSRenderDeviceES11;

using GL11StateManager = BaseOpenGLStateManager<OPENGL_VERSION_ES11>;
using GL11RenderDeviceBase =
    BaseRenderDevice<iPhoneOSGL11Vertex, GLTexHolder, GLExtraRenderDataInfo, iPhoneOSRenderDeviceES11>;
using GL11OpenGLDeviceBase = BaseOpenGLRenderDevice<iPhoneOSGL11Vertex, GL11StateManager, iPhoneOSRenderDeviceES11>;

// The OpenGL ES 1.1 render device: the fixed-function pipeline, fixed-point
// vertices, and power-of-two textures where the GL lacks the limited
// non-power-of-two extension.
class iPhoneOSRenderDeviceES11 : public GL11OpenGLDeviceBase {
public:
    // The GL context must be current: construction reads GL strings and limits.
    explicit iPhoneOSRenderDeviceES11(IGraphicsDriver* driver);
    ~iPhoneOSRenderDeviceES11() override;

    unsigned long GetCapsFlags() override { return 0x8; }
    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override;
    RenderEffect* GetEffect(RenderEffectDefinition* definition) override;
    GLTexHolder CreateTextureSurface(int width, int height, PixelFormat format, bool renderTarget, TextureData* data,
                                     TextureDataPiece* piece) override;
    void ReleaseExtraRenderDataInfo(TextureData* data, GLExtraRenderDataInfo& info) override;
    void AdjustVertsForAtlas(int stage, void* vertices, int count, unsigned long format, int vertexSize,
                             int uvOffset) override;
    void BindVertexStream(void* vertices) override;
    void UnbindVertexStream() override;
    bool SetRenderTargetFBO(uint32_t framebuffer) override;

    // Viewport and orthographic projection for a surface: the screen matrix
    // for the back-buffer image (or null), a plain projection otherwise.
    void SetOrthoMatrix(Image* target);
    // True when the bound framebuffer is complete.
    bool CheckFrameBufferStatus();
    void DoUnbindVertexStream();
    static int GetVertexSize(unsigned format) { return GLVertexSize(format); }

    iPhoneOSGraphicsDriver* mDriver; // not owned; null under another driver
    RenderEffectMap<iPhoneOSGL11RenderEffect> mEffects;
};

// A new ES 1.1 device for the driver; the driver's GL context must be current.
RenderDevice3D* CreateGL11RenderDevice(IGraphicsDriver* driver);

// A new device image (owned by the caller) whose one texture holds the image
// file as 16-bit texels (RGBA 4-4-4-4 when any pixel is not opaque, else RGB
// 5-6-5); null when the file cannot be decoded, is larger than the device's
// largest texture, or GL refuses the texture. The two flags are not used.
DeviceImage* GetGL11OptimizedImage(RenderDevice3D* device, const std::string& path, bool commitBits,
                                   bool allowTriReps);
// A new device image (owned by the caller) drawn from a texture the resource
// streams made; the device never deletes that texture.
DeviceImage* GetGL11ImageFromResStream(RenderDevice3D* device, const std::string& name, void* texture,
                                       ResStreamFileGPULocationInfo* location);

// Bridges through which the graphics driver reaches the ES 1.1 device.
bool SetGL11RenderTargetImage(RenderDevice3D* device, Image* image);
bool SetGL11RenderTargetFBO(RenderDevice3D* device, uint32_t framebuffer);
void SetGL11FramebufferSize(RenderDevice3D* device, int width, int height);
void SetGL11RenderModeFlags(RenderDevice3D* device, uint32_t flags);
// Gives the image new back-buffer texture data and makes it the back-buffer image.
void SetGL11BackbufferImage(iPhoneOSAppDriver* appDriver, RenderDevice3D* device, Image* image);

} // namespace Vilo
