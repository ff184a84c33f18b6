#pragma once

#include "framework/graphics/Graphics.h"

namespace Vilo {

class MemoryImage;
class RenderEffect;
class RenderEffectDefinition;
class ViloMatrix3;
class ViloVertex;

// The GPU devices' interface: the 2D render-device operations plus the 3D
// ones the drawing contexts and images rely on.
class RenderDevice3D : public RenderDevice {
public:
    // Capability bits; bit 1 (value 2) means pixel shaders.
    virtual unsigned long GetCapsFlags() = 0;

    // The image's texture record: built when missing, dropped, or read back
    // into the image's pixel store (true when the pixels were recovered).
    virtual bool CreateImageRenderData(MemoryImage* image) = 0;
    virtual void RemoveImageRenderData(MemoryImage* image) = 0;
    virtual bool RecoverImageBitsFromRenderData(MemoryImage* image) = 0;

    virtual void DrawPrimitiveEx(unsigned long vertexFormat, Graphics3D::EPrimitiveType type,
                                 const ViloVertex* vertices, int primitiveCount, const Color& color, int drawMode,
                                 float offsetX, float offsetY, bool blend, unsigned int flags) = 0;
    virtual void SetBltDepth(float depth) = 0;
    virtual void PushTransform(const ViloMatrix3& matrix, bool concatenate) = 0;
    virtual void PopTransform() = 0;
    virtual void PopTransform(ViloMatrix3& matrix) = 0;
    virtual void ClearColorBuffer(const Color& color) = 0;
    virtual void ClearDepthBuffer() = 0;
    virtual void SetDepthState(Graphics3D::ECompareFunc compare, bool write) = 0;
    virtual void SetAlphaTest(Graphics3D::ECompareFunc compare, int reference) = 0;
    virtual void SetBlend(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination) = 0;
    virtual void SetBackfaceCulling(bool cull, bool second) = 0;
    virtual bool SetTexture(int stage, Image* image) = 0;
    virtual void SetTextureWrap(int stage, bool wrapU, bool wrapV) = 0;
    virtual RenderEffect* GetEffect(RenderEffectDefinition* definition) = 0;

protected:
    RenderDevice3D() = default;
    ~RenderDevice3D() = default;
};

} // namespace Vilo
