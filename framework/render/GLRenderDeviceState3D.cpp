// The 3D state operations of the GL devices: each turns its arguments into
// render states, which the next draw commits. Lights and materials are
// accepted and ignored (declared inline in the device header).

#include "framework/graphics/MemoryImage.h"
#include "framework/render/GLRenderDeviceImpl.h"

namespace Vilo {

// GL writes depth only while the depth test is enabled, so a write request keeps the test on even
// under CMP_ALWAYS. CMP_ALWAYS with write gives enable 1 and write 1; without write both are 0.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetDepthState(Graphics3D::ECompareFunc compare, bool write) {
    SetRenderState(S::RS_ZENABLE, (compare != Graphics3D::CMP_ALWAYS || write) ? 1 : 0);
    SetRenderState(S::RS_ZWRITEENABLE, write ? 1 : 0);
    SetRenderState(S::RS_ZFUNC, unsigned(compare));
}

// CMP_ALWAYS lets every pixel pass, so the test is switched off for it; function and reference are
// still recorded.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetAlphaTest(Graphics3D::ECompareFunc compare, int reference) {
    SetRenderState(S::RS_ALPHATESTENABLE, compare != Graphics3D::CMP_ALWAYS ? 1 : 0);
    SetRenderState(S::RS_ALPHAFUNC, unsigned(compare));
    SetRenderState(S::RS_ALPHAREF, unsigned(reference));
}

// Packs the four channels into one state value with red as the highest bit: all channels give 15,
// red and alpha 9, none 0.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetColorWriteState(bool red, bool green, bool blue, bool alpha) {
    SetRenderState(S::RS_COLORWRITE, (red ? 8u : 0u) | (green ? 4u : 0u) | (blue ? 2u : 0u) | (alpha ? 1u : 0u));
}

// Stores the override without touching the blend states; SetupDrawMode reads it and writes them. A
// new blend therefore takes effect with the next SetupDrawMode, not with the next commit alone.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetBlend(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination) {
    mStateManager->SetBlendOverride(source, destination);
}

// The first flag is passed for both arguments of the manager; the unnamed second parameter has no
// effect.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetBackfaceCulling(bool cull, bool) {
    mStateManager->SetBackfaceCulling(cull, cull);
}

namespace {

// The matrix, or the identity for null.
template <class Device>
void SetTransformOrIdentity(Device& device, unsigned long number, const ViloMatrix4* matrix) {
    // Lives only until this function returns, so SetTransform must be done with the pointer by
    // then.
    ViloMatrix4 identity;
    identity.LoadIdentity();
    device.SetTransform(number, matrix ? matrix : &identity);
}

} // namespace

// Null resets the world matrix to the identity; the view and projection setters below treat null
// in the same way.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetWorldTransform(const ViloMatrix4* matrix) {
    SetTransformOrIdentity(*this, S::TRANSFORM_WORLD, matrix);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetViewTransform(const ViloMatrix4* matrix) {
    SetTransformOrIdentity(*this, S::TRANSFORM_VIEW, matrix);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetProjectionTransform(const ViloMatrix4* matrix) {
    SetTransformOrIdentity(*this, S::TRANSFORM_PROJECTION, matrix);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
    mStateManager->SetViewport(static_cast<unsigned long>(x), static_cast<unsigned long>(y),
                               static_cast<unsigned long>(width), static_cast<unsigned long>(height), minZ, maxZ);
}

// Both devices take the template's viewport.
void iPhoneOSRenderDeviceES20::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
    // The base is named explicitly: an unqualified call would find this method again and recurse
    // without end.
    GL20OpenGLDeviceBase::SetViewport(x, y, width, height, minZ, maxZ);
}

// Names its own base for the same reason as the ES 2.0 device.
void iPhoneOSRenderDeviceES11::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
    GL11OpenGLDeviceBase::SetViewport(x, y, width, height, minZ, maxZ);
}

// Null empties the stage and counts as success. Otherwise the image is resolved to the one that
// holds its pixels, its GL textures are created if needed, and the first is bound. On failure the
// method returns false before SetTextureDirect, so no new texture is bound.
template <class V, class S, class D>
bool BaseOpenGLRenderDevice<V, S, D>::SetTexture(int stage, Image* image) {
    if (!image) {
        SetTextureDirect(stage, GLTexHolder(), ViloVector2(1, 1));
        return true;
    }
    // With an atlas the returned image may differ from the argument, so the pixels, the render
    // data and the sizes below are all taken from the result.
    Image* holder = SetupAtlasState(stage, image);
    MemoryImage* pixels = holder ? holder->AsMemoryImage() : nullptr;
    // The render data is read below without a null check, so this call has to succeed first.
    if (!pixels || !CreateImageRenderData(pixels)) return false;
    // Only the first piece is bound; the scale maps the image onto it.
    const auto* record = static_cast<const TextureData*>(pixels->GetRenderData());
    // Relies on at least one piece being present; front() on an empty list is undefined.
    const GLTextureDataPiece& piece = record->mPieces.front();
    // An image of 100 by 60 on a piece of 128 by 64 gets the scale 0.78125 by 0.9375, so
    // coordinate 1 falls on the image's edge and not on the padding. The casts to float prevent an
    // integer division, which would give 0 here.
    SetTextureDirect(stage, piece.texture,
                     ViloVector2(float(pixels->mWidth) / float(record->mPieceWidth),
                                 float(pixels->mHeight) / float(record->mPieceHeight)));
    return true;
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetTextureWrap(int stage, bool wrapU, bool wrapV) {
    mStateManager->SetTextureUWrap(stage, wrapU);
    mStateManager->SetTextureVWrap(stage, wrapV);
}

// One flag serves shrinking and enlarging alike, so the two filters cannot differ through this
// call.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetTextureLinearFilter(int stage, bool linear) {
    mStateManager->SetTextureMinFilter(stage, linear);
    mStateManager->SetTextureMagFilter(stage, linear);
}

// Lists the template methods defined above. One added here without its line would compile but
// leave callers in other sources without a definition to link.
#define QV3_INSTANTIATE_STATE3D(B)                                                                                 \
    template void B::SetDepthState(Graphics3D::ECompareFunc, bool);                                                \
    template void B::SetAlphaTest(Graphics3D::ECompareFunc, int);                                                  \
    template void B::SetColorWriteState(bool, bool, bool, bool);                                                   \
    template void B::SetBlend(Graphics3D::EBlendMode, Graphics3D::EBlendMode);                                     \
    template void B::SetBackfaceCulling(bool, bool);                                                               \
    template void B::SetWorldTransform(const ViloMatrix4*);                                                        \
    template void B::SetViewTransform(const ViloMatrix4*);                                                         \
    template void B::SetProjectionTransform(const ViloMatrix4*);                                                   \
    template void B::SetViewport(int, int, int, int, float, float);                                                \
    template bool B::SetTexture(int, Image*);                                                                      \
    template void B::SetTextureWrap(int, bool, bool);                                                              \
    template void B::SetTextureLinearFilter(int, bool);
QV3_GL_OPENGL_BASES(QV3_INSTANTIATE_STATE3D)

} // namespace Vilo
