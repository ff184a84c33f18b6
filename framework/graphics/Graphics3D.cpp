// The 3D extension of a drawing context: thin wrappers that make the owner's
// context current and forward to the 3D device.
#include "framework/graphics/Graphics.h"
#include "framework/render/RenderDevice3D.h"

namespace Vilo {

namespace {

// Capability bit of the 3D devices that means pixel shaders.
constexpr unsigned long kCapsPixelShaders = 0x2;

} // namespace

Graphics3D::Graphics3D(Graphics* owner, RenderDevice3D* device, const HRenderContext& context)
    : mOwner(owner), mDevice(device), mContext(context) {}

void Graphics3D::SetAsCurrentContext() { mDevice->SetCurrentContext(mContext); }

bool Graphics3D::SupportsPixelShaders() { return (mDevice->GetCapsFlags() & kCapsPixelShaders) != 0; }

void Graphics3D::DrawPrimitiveEx(unsigned long vertexFormat, EPrimitiveType type, const ViloVertex* vertices,
                                 int primitiveCount, const Color& color, int drawMode, float offsetX, float offsetY,
                                 bool blend, unsigned int flags) {
    SetAsCurrentContext();
    mDevice->DrawPrimitiveEx(vertexFormat, type, vertices, primitiveCount, color, drawMode, offsetX, offsetY, blend,
                             flags);
}

void Graphics3D::PushTransform(const ViloMatrix3& matrix, bool concatenate) {
    SetAsCurrentContext();
    mDevice->PushTransform(matrix, concatenate);
}

void Graphics3D::PopTransform() {
    SetAsCurrentContext();
    mDevice->PopTransform();
}

void Graphics3D::PopTransform(ViloMatrix3& matrix) {
    SetAsCurrentContext();
    mDevice->PopTransform(matrix);
}

void Graphics3D::ClearColorBuffer(const Color& color) {
    SetAsCurrentContext();
    mDevice->ClearColorBuffer(color);
}

void Graphics3D::ClearDepthBuffer() {
    SetAsCurrentContext();
    mDevice->ClearDepthBuffer();
}

void Graphics3D::SetBlend(EBlendMode source, EBlendMode destination) {
    SetAsCurrentContext();
    mDevice->SetBlend(source, destination);
}

void Graphics3D::SetBackfaceCulling(bool cull, bool second) {
    SetAsCurrentContext();
    mDevice->SetBackfaceCulling(cull, second);
}

bool Graphics3D::SetTexture(int stage, Image* image) {
    SetAsCurrentContext();
    return mDevice->SetTexture(stage, image);
}

void Graphics3D::SetTextureWrap(int stage, bool wrap) {
    SetAsCurrentContext();
    mDevice->SetTextureWrap(stage, wrap, wrap);
}

RenderEffect* Graphics3D::GetEffect(RenderEffectDefinition* definition) { return mDevice->GetEffect(definition); }

void Graphics3D::SetMasking(EMaskMode mode, int alphaRef, float maskDepth, float testDepth) {
    SetAsCurrentContext();
    struct MaskSetup {
        ECompareFunc alphaCompare;
        bool useAlphaRef; // otherwise the reference is 0
        ECompareFunc depthCompare;
        bool writeDepth;
        bool atMaskDepth; // otherwise at the test depth
        EBlendMode source;
        EBlendMode destination;
    };
    static constexpr MaskSetup kSetups[] = {
        {CMP_ALWAYS, false, CMP_ALWAYS, false, false, BLEND_DEFAULT, BLEND_DEFAULT},       // MASK_OFF
        {CMP_GREATER, true, CMP_ALWAYS, true, true, BLEND_ZERO, BLEND_ONE},                // MASK_WRITE_HIDDEN
        {CMP_GREATER, true, CMP_ALWAYS, true, true, BLEND_DEFAULT, BLEND_DEFAULT},         // MASK_WRITE_VISIBLE
        {CMP_GREATER, false, CMP_GREATER_EQUAL, false, false, BLEND_DEFAULT, BLEND_DEFAULT}, // MASK_DRAW_INSIDE
        {CMP_GREATER, false, CMP_LESS_EQUAL, false, false, BLEND_DEFAULT, BLEND_DEFAULT},  // MASK_DRAW_OUTSIDE
    };
    if (mode < MASK_OFF || mode > MASK_DRAW_OUTSIDE) return;
    const MaskSetup& setup = kSetups[mode];
    mDevice->SetAlphaTest(setup.alphaCompare, setup.useAlphaRef ? alphaRef : 0);
    mDevice->SetDepthState(setup.depthCompare, setup.writeDepth);
    mDevice->SetBltDepth(setup.atMaskDepth ? maskDepth : testDepth);
    mDevice->SetBlend(setup.source, setup.destination);
}

void Graphics3D::ClearMask() {
    SetAsCurrentContext();
    mDevice->ClearDepthBuffer();
}

} // namespace Vilo
