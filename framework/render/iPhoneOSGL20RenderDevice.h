#pragma once

#include <map>

#include "framework/render/BaseOpenGLRenderDevice.h"
#include "framework/render/RenderEffect.h"
#include "framework/render/iPhoneOSGL20StateManager.h"

namespace Vilo {

class iPhoneOSAppDriver;
class iPhoneOSGraphicsDriver;
struct ResStreamFileGPULocationInfo;
class iPhoneOSGL20RenderEffect;
class iPhoneOSRenderDeviceES20;

using GL20RenderDeviceBase =
    BaseRenderDevice<iPhoneOSGL20Vertex, GLTexHolder, GLExtraRenderDataInfo, iPhoneOSRenderDeviceES20>;
using GL20OpenGLDeviceBase =
    BaseOpenGLRenderDevice<iPhoneOSGL20Vertex, iPhoneOSGL20StateManager, iPhoneOSRenderDeviceES20>;

// The OpenGL ES 2.0 render device: the built-in shader programs of its state
// manager stand in for the fixed-function pipeline, render effects bring
// programs of their own, and the frame may be drawn into a swap image that is
// copied to the screen at its end.
class iPhoneOSRenderDeviceES20 : public GL20OpenGLDeviceBase {
public:
    // The GL context must be current: construction reads GL strings and
    // builds the shader programs.
    explicit iPhoneOSRenderDeviceES20(IGraphicsDriver* driver);
    ~iPhoneOSRenderDeviceES20() override;

    unsigned long GetCapsFlags() override { return 0x10E; }
    DeviceImage* SwapScreenImage(DeviceImage*& image, RenderSurface*& surface, unsigned flags) override;
    void CopyScreenImage(DeviceImage* image, unsigned flags) override;
    void ClearColorBuffer(const Color& color) override;
    void ClearDepthBuffer() override;
    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override;
    RenderEffect* GetEffect(RenderEffectDefinition* definition) override;
    GLTexHolder CreateTextureSurface(int width, int height, PixelFormat format, bool renderTarget, TextureData* data,
                                     TextureDataPiece* piece) override;
    void ReleaseExtraRenderDataInfo(TextureData* data, GLExtraRenderDataInfo& info) override;
    void AdjustVertsForAtlas(int stage, void* vertices, int count, unsigned long format, int vertexSize,
                             int uvOffset) override;
    void SetDefaultState(Image* target, bool flag) override;
    void BindVertexStream(void* vertices) override;
    void UnbindVertexStream() override;
    bool SetRenderTargetFBO(uint32_t framebuffer) override;

    // Viewport and orthographic projection for a surface: the screen matrix
    // for the screen image (or null), a plain projection for any other image.
    void SetOrthoMatrix(Image* target);
    // Selects the shader for the following draws, drawing the batch first when
    // it changes; the program becomes current at the next commit.
    void SetShader(ShaderInfo* shader);
    // True when the bound framebuffer is complete.
    bool CheckFrameBufferStatus();
    void DoUnbindVertexStream();
    static int GetVertexSize(unsigned format) { return GLVertexSize(format); }

    iPhoneOSGraphicsDriver* mDriver; // not owned; null under another driver
    // The same object as the state manager, typed for its shader operations.
    iPhoneOSGL20StateManager* mShaderStateManager;
    RenderEffectMap<iPhoneOSGL20RenderEffect> mEffects;
    Image* mScreenImage = nullptr; // not owned
    bool mFramebufferDiscardSupported = false;
};

// A new ES 2.0 device for the driver; the driver's GL context must be current.
RenderDevice3D* CreateGL20RenderDevice(IGraphicsDriver* driver);

// A new device image (owned by the caller) whose one texture holds the image
// file as 16-bit texels (RGBA 4-4-4-4 when any pixel is not opaque, else RGB
// 5-6-5); null when the file cannot be decoded, is larger than the device's
// largest texture, or GL refuses the texture. The two flags are not used.
DeviceImage* GetGL20OptimizedImage(RenderDevice3D* device, const std::string& path, bool commitBits,
                                   bool allowTriReps);
// A new device image (owned by the caller) drawn from a texture the resource
// streams made; the device never deletes that texture.
DeviceImage* GetGL20ImageFromResStream(RenderDevice3D* device, const std::string& name, void* texture,
                                       ResStreamFileGPULocationInfo* location);

// Bridges through which the graphics driver reaches the ES 2.0 device.
bool SetGL20RenderTargetImage(RenderDevice3D* device, Image* image);
bool SetGL20RenderTargetFBO(RenderDevice3D* device, uint32_t framebuffer);
void SetGL20FramebufferSize(RenderDevice3D* device, int width, int height);
void SetGL20RenderModeFlags(RenderDevice3D* device, uint32_t flags);
// Gives the screen image back-buffer texture data (once) and makes it, or the
// swap image when the frame is drawn into one, the back-buffer image.
void SetGL20BackbufferImages(iPhoneOSAppDriver* appDriver, RenderDevice3D* device, Image* screen, Image* swap);
// The back-buffer image: the image the frame is drawn into.
DeviceImage* GetGL20ScreenImage(RenderDevice3D* device);
// Copies the image opaquely onto the screen.
void GL20BltSwapScreen(RenderDevice3D* device, DeviceImage* image, int x, int y, int width, int height);

} // namespace Vilo
