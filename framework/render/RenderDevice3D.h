#pragma once

#include <cstdint>
#include <string>

#include "framework/graphics/Graphics.h"

namespace Vilo {

class DeviceImage;
class MemoryImage;
class Mesh;
class RenderEffect;
class RenderEffectDefinition;
class RenderSurface;
class ViloMatrix3;
class ViloMatrix4;
class ViloVector3;
class ViloVertex;

// The GPU devices' interface: the 2D render-device operations plus frames,
// texture data, screen images, primitives, 3D state, effects and meshes.
class RenderDevice3D : public RenderDevice {
public:
    // What GetInfoString describes.
    enum EInfoString {
        INFOSTRING_DRIVER = 0,   // vendor and renderer
        INFOSTRING_VERSION = 1,  // the GL version string
        INFOSTRING_FEATURES = 6, // the feature list
    };

    // Filters a device may offer around its blits and primitives; the GL
    // devices accept them and call none.
    using BltFilterFunc = bool (*)(void* context, int, unsigned long, ViloVertex2D* vertices, int,
                                   TRect<int>** clip);
    using DrawPrimFilterFunc = bool (*)(void* context, int, unsigned long, ViloVertex2D* vertices, int);

    // Operations with a body here do nothing by default: the GL devices
    // override every one; simpler devices (test doubles) need not.

    // Frame and capabilities.
    virtual bool Flush(unsigned long) { return true; }
    virtual bool Present(TRect<int>*, TRect<int>*) { return false; }
    // Capability bits; 0x2 means pixel shaders, 0x4 vertex shaders.
    virtual unsigned long GetCapsFlags() = 0;
    virtual int GetMaxTextureStages() { return 1; }
    virtual std::string GetInfoString(EInfoString) { return std::string(); }
    virtual void GetBackBufferDimensions(unsigned long& width, unsigned long& height) { width = height = 0; }
    virtual bool SceneBegun() { return false; }
    // The pixels the drawn primitives covered (their areas after clipping,
    // summed) over the screen's pixels: the last ended frame's and the mean
    // over the frames ended so far. All 0 on a device that does not count.
    struct Overdraw {
        double lastFrame = 0;
        double mean = 0;
        uint64_t frames = 0;
        double meanBlended = 0; // the part of mean drawn blended
    };
    virtual Overdraw GetOverdraw() { return {}; }
    // The frame drawn so far was presented: it closes the count of its pixels.
    virtual void FramePresented() {}
    // A rectangle of the screen that the frame will cover with opaque pixels
    // after what is drawn next: 2D triangles drawn to the screen wholly inside
    // it would be painted over and are left out. Empty: nothing is left out.
    virtual void SetOccluded(const TRect<int>&) {}

    // The image's texture record: built when missing, dropped, or read back
    // into the image's pixel store (true when the pixels were recovered).
    virtual bool CreateImageRenderData(MemoryImage* image) = 0;
    virtual void RemoveImageRenderData(MemoryImage* image) = 0;
    virtual bool RecoverImageBitsFromRenderData(MemoryImage* image) = 0;
    virtual int GetTextureMemorySize(MemoryImage*) { return 0; }
    virtual int GetTextureFormat(MemoryImage*) { return 1; }

    // Screen images.
    virtual DeviceImage* SwapScreenImage(DeviceImage*& image, RenderSurface*&, unsigned) { return image; }
    virtual void CopyScreenImage(DeviceImage*, unsigned) {}

    // Primitives of any vertex layout, drawn at once.
    virtual void AdjustVertexUVsEx(unsigned long, ViloVertex*, int, int) {}
    virtual void DrawPrimitiveEx(unsigned long vertexFormat, Graphics3D::EPrimitiveType type,
                                 const ViloVertex* vertices, int primitiveCount, const Color& color, int drawMode,
                                 float offsetX, float offsetY, bool blend, unsigned int flags) = 0;
    virtual void SetBltDepth(float depth) = 0;

    // The 2D transform stack every blit and primitive honours.
    virtual void PushTransform(const ViloMatrix3& matrix, bool concatenate) = 0;
    virtual void PopTransform() = 0;
    virtual void PopTransform(ViloMatrix3& matrix) = 0;

    virtual void ClearColorBuffer(const Color& color) = 0;
    virtual void ClearDepthBuffer() = 0;

    // 3D state.
    virtual void SetDepthState(Graphics3D::ECompareFunc compare, bool write) = 0;
    virtual void SetAlphaTest(Graphics3D::ECompareFunc compare, int reference) = 0;
    virtual void SetColorWriteState(bool, bool, bool, bool) {}
    virtual void SetWireframe(bool) {}
    virtual void SetBlend(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination) = 0;
    virtual void SetBackfaceCulling(bool cull, bool second) = 0;
    virtual void SetLightingEnabled(bool) {}
    virtual void SetLightEnabled(int, bool) {}
    virtual void SetPointLight(int, const ViloVector3&, const Graphics3D::LightColors&, float, const ViloVector3&) {}
    virtual void SetDirectionalLight(int, const ViloVector3&, const Graphics3D::LightColors&) {}
    virtual void SetGlobalAmbient(const Color&) {}
    virtual void SetMaterialAmbient(const Color&, int) {}
    virtual void SetMaterialDiffuse(const Color&, int) {}
    virtual void SetMaterialSpecular(const Color&, int, float) {}
    virtual void SetMaterialEmissive(const Color&, int) {}
    virtual void SetWorldTransform(const ViloMatrix4*) {}
    virtual void SetViewTransform(const ViloMatrix4*) {}
    virtual void SetProjectionTransform(const ViloMatrix4*) {}
    virtual void SetTextureTransform(int, const ViloMatrix4*, int) {}
    virtual void SetViewport(int, int, int, int, float, float) {}
    virtual bool SetTexture(int stage, Image* image) = 0;
    virtual void SetTextureWrap(int stage, bool wrapU, bool wrapV) = 0;
    virtual void SetTextureLinearFilter(int, bool) {}
    virtual void SetTextureCoordSource(int, int, Graphics3D::ETexCoordGen) {}
    virtual void SetTextureFactor(int) {}

    // Render effects: one per definition, kept by the device.
    virtual RenderEffect* GetEffect(RenderEffectDefinition* definition) = 0;
    virtual bool ReloadEffects() { return false; }
    virtual bool ReloadEffects(bool) { return ReloadEffects(); }

    virtual void SetBltFilter(BltFilterFunc, void*) {}
    virtual void SetDrawPrimFilter(DrawPrimFilterFunc, void*) {}

    virtual bool LoadMesh(Mesh*) { return false; }
    virtual void RenderMesh(Mesh*, const ViloMatrix4&, const Color&, bool) {}

    // The graphics driver owns its device and deletes it through this interface.
    virtual ~RenderDevice3D() = default;

protected:
    RenderDevice3D() = default;
};

} // namespace Vilo
