// Image blits of the GL devices: a source rectangle becomes one textured quad
// per texture piece of the image that holds its pixels. The plain blit takes
// a short path; every affine variant builds a matrix and shares the
// transformed path, which clips against a clip rectangle. The device's 2D
// transform stack applies to every blit as the outermost transform.

#include <cmath>

#include "framework/foundation/ViloTransform.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/render/GLRenderDeviceImpl.h"

namespace Vilo {

using gldevice::MayReplace;
using gldevice::PackColor;
using gldevice::TransformPoint;

namespace {

ViloMatrix3 Identity() {
    ViloMatrix3 m;
    m.LoadIdentity();
    return m;
}

// A clip rectangle that is the whole current target is no clip.
template <class Device>
bool ClipCounts(const Device& device, const TRect<int>* clip) {
    return clip && !(clip->x == 0 && clip->y == 0 && clip->width == device.mTargetWidth &&
                     clip->height == device.mTargetHeight);
}

bool OutsideClip(const TRect<int>& clip, float x, float y) {
    return x < float(clip.x) || x >= float(clip.x + clip.width) || y < float(clip.y) || y >= float(clip.y + clip.height);
}

// Whether a quad drawn one texel to a unit, its corner at (x, y) in 2D
// positions, puts each texel on exactly one pixel: the projection and the
// viewport take a unit to one pixel along each axis, unturned, and the corner
// to a pixel corner. Every pixel centre then falls on a texel centre, where
// the linear filter reads that texel alone.
template <class StateManager>
bool LandsOnPixels(StateManager& state, float x, float y) {
    if (state.Is3DMode()) return false;
    unsigned long left, bottom, width, height;
    state.GetViewport(left, bottom, width, height);
    const ViloMatrix4 clip = state.GetClipTransform();
    const auto& m = clip.m;
    const double halfW = double(width) / 2, halfH = double(height) / 2;
    // Closer than any filter's weights resolve: the linear filter would read the one texel too.
    const auto unit = [](double scale) { return std::fabs(std::fabs(scale) - 1) < 1e-6; };
    const auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-3; };
    return m[0][1] == 0 && m[1][0] == 0 && m[2][0] == 0 && m[2][1] == 0 && m[0][3] == 0 && m[1][3] == 0 &&
           m[2][3] == 0 && m[3][3] == 1 && unit(m[0][0] * halfW) && unit(m[1][1] * halfH) &&
           whole((double(x) * m[0][0] + m[3][0] + 1) * halfW) && whole((double(y) * m[1][1] + m[3][1] + 1) * halfH);
}

// Samples the nearest texel for the life of a blit that lands its texels on
// pixels under linear sampling: the same picture for one texel read a pixel
// in place of four, which a rasteriser on the CPU feels in every frame. The
// change stays out of the context's record of changes, which would grow by
// four entries a blit; the filter committed for one such blit serves the
// next, so a run of them stays in one batch.
template <class StateManager>
class NearestOnPixels {
public:
    NearestOnPixels(StateManager* state, bool onPixels) : mState(onPixels && state->IsTextureLinear(0) ? state : nullptr) {
        if (mState) mState->SetTextureFilterUnrecorded(0, false);
    }
    ~NearestOnPixels() {
        if (mState) mState->SetTextureFilterUnrecorded(0, true);
    }
    NearestOnPixels(const NearestOnPixels&) = delete;
    NearestOnPixels& operator=(const NearestOnPixels&) = delete;

private:
    StateManager* mState;
};

} // namespace

// ---------------------------------------------------------------- the record's drawing

template <class Device>
GLTexHolder GLTextureData<Device>::GetTexture(Image* image, int x, int y, int& width, int& height, float& uL,
                                              float& vT, float& uR, float& vB) {
    const int column = x >= 0 && mPieceWidth > 0 ? x / mPieceWidth : -1;
    const int row = y >= 0 && mPieceHeight > 0 ? y / mPieceHeight : -1;
    if (column < 0 || row < 0 || column >= mTexColumns || row >= mTexRows ||
        size_t(row) * size_t(mTexColumns) + size_t(column) >= mPieces.size()) {
        width = height = 0; // outside the image's textures: nothing to draw
        return GLTexHolder();
    }
    const GLTextureDataPiece& piece = mPieces[size_t(row) * size_t(mTexColumns) + size_t(column)];
    const int left = x % mPieceWidth, top = y % mPieceHeight;
    const int right = std::min(left + width, piece.width), bottom = std::min(top + height, piece.height);
    width = right - left;
    height = bottom - top;
    // Coordinates fall on texel boundaries, without a half-texel offset.
    auto set = [&](int l, int t, int r, int b, int w, int h) {
        const float iw = 1.0f / float(w), ih = 1.0f / float(h);
        uL = float(l) * iw;
        uR = float(r) * iw;
        vT = float(t) * ih;
        vB = float(b) * ih;
    };
    if (mImageFlags & IMGFLAG_ATLAS) {
        // An atlas page: coordinates in the space of the page image.
        if (const Image* page = image->mParentImage) {
            const int ox = image->mParentLeft, oy = image->mParentTop;
            set(left + ox, top + oy, right + ox, bottom + oy, page->mWidth, page->mHeight);
        } else {
            set(left, top, right, bottom, image->mWidth, image->mHeight);
        }
    } else {
        set(left, top, right, bottom, piece.width, piece.height);
    }
    return piece.texture;
}

// Walks the pieces a source rectangle covers, row by row from the top and
// left to right, binding each and handing its local corner and coordinates on.
template <class Record, class Device, class Quad>
void ForEachPiece(Record& record, Device* device, Image* image, const TRect<int>& source, Quad&& quad) {
    const int sourceRight = source.x + source.width, sourceBottom = source.y + source.height;
    float dy = 0;
    for (int sy = source.y; sy < sourceBottom;) {
        float dx = 0;
        int rowHeight = 0;
        for (int sx = source.x; sx < sourceRight;) {
            int w = sourceRight - sx, h = sourceBottom - sy;
            float uL, vT, uR, vB;
            const GLTexHolder texture = record.GetTexture(image, sx, sy, w, h, uL, vT, uR, vB);
            if (w <= 0 || h <= 0) return;
            device->SetTextureDirect(0, texture, ViloVector2(1, 1));
            quad(dx, dy, float(w), float(h), uL, vT, uR, vB);
            sx += w;
            dx += float(w);
            rowHeight = h;
        }
        sy += rowHeight;
        dy += float(rowHeight);
    }
}

// ForEachPiece over the bands of a part of the source rectangle that lie
// outside `hidden` (source pixels), each band's corner handed on relative to
// the source's.
template <class Record, class Device, class Quad>
void ForEachPieceOutside(Record& record, Device* device, Image* image, const TRect<int>& source,
                         const TRect<int>& part, const TRect<int>& hidden, Quad& quad) {
    auto band = [&](const TRect<int>& r) {
        if (r.width <= 0 || r.height <= 0) return;
        const float px = float(r.x - source.x), py = float(r.y - source.y);
        ForEachPiece(record, device, image, r, [&](float lx, float ly, float w, float h, float uL, float vT, float uR, float vB) {
            quad(px + lx, py + ly, w, h, uL, vT, uR, vB);
        });
    };
    const TRect<int> inside = part.Intersection(hidden);
    if (inside.width <= 0 || inside.height <= 0) {
        band(part);
        return;
    }
    const int right = part.x + part.width, bottom = part.y + part.height;
    const int insideRight = inside.x + inside.width, insideBottom = inside.y + inside.height;
    band(TRect<int>(part.x, part.y, part.width, inside.y - part.y));
    band(TRect<int>(part.x, inside.y, inside.x - part.x, inside.height));
    band(TRect<int>(insideRight, inside.y, right - insideRight, inside.height));
    band(TRect<int>(part.x, insideBottom, part.width, bottom - insideBottom));
}

// ForEachPiece over the parts of the source rectangle that can show (all of
// it without cells) and that the frame does not paint over later (hidden,
// in source pixels), each part's corner handed on relative to the source's;
// opaque parts of kOpaquePartPixels or more drawn without blending where the
// blit allows it.
template <class Record, class Device, class Quad>
void ForEachVisiblePiece(Record& record, Device* device, Image* image, const TRect<int>& source,
                         const GLBlitParts& parts, const TRect<int>& hidden, Quad&& quad) {
    if (parts.cells == nullptr) {
        ForEachPieceOutside(record, device, image, source, source, hidden, quad);
        return;
    }
    bool replacing = false;
    auto replace = [&](bool opaque) {
        if (opaque == replacing) return;
        replacing = opaque;
        if (opaque)
            device->SetBlend(Graphics3D::BLEND_ONE, Graphics3D::BLEND_ZERO);
        else
            device->SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
        device->SetupDrawMode(0);
    };
    parts.cells->ForEachVisiblePart(source, [&](const TRect<int>& part, bool opaque) {
        replace(opaque && parts.opaqueParts && int64_t(part.width) * int64_t(part.height) >= gldevice::kOpaquePartPixels);
        ForEachPieceOutside(record, device, image, source, part, hidden, quad);
    });
    replace(false);
}

template <class Device>
void GLTextureData<Device>::Blt(Device* device, Image* image, int, float x, float y, const TRect<int>& source,
                                const Color& color, const GLBlitParts& parts) {
    using Vertex = typename Device::Vertex;
    const uint32_t packed = PackColor(color);
    if (source.width <= 0 || source.height <= 0) return;
    const float depth = device->GetBltDepth();
    const bool onPixels = LandsOnPixels(*device->GetStateManager(), x, y);
    const NearestOnPixels sampling(device->GetStateManager(), onPixels);
    // Landing each texel on a pixel at a whole position, the blit leaves out
    // the source's pixels that the frame paints over later (not with
    // fixed-point positions, which round each band's corners on their own).
    TRect<int> hidden;
    if (onPixels && x == std::floor(x) && y == std::floor(y) && !(device->mBatchVertexFormat & FVF_XY_FIXED)) {
        const TRect<int> occluded = device->OccludedRect();
        hidden = TRect<int>(occluded.x - int(x) + source.x, occluded.y - int(y) + source.y, occluded.width, occluded.height);
    }
    ForEachVisiblePiece(*this, device, image, source, parts, hidden,
                 [&](float lx, float ly, float w, float h, float uL, float vT, float uR, float vB) {
                     const float dx = x + lx, dy = y + ly;
                     const Vertex v[4] = {Vertex(dx, dy, depth, uL, vT, packed), Vertex(dx + w, dy, depth, uR, vT, packed),
                                          Vertex(dx, dy + h, depth, uL, vB, packed),
                                          Vertex(dx + w, dy + h, depth, uR, vB, packed)};
                     device->BufferedDrawPrimitive(5, 2, v, int(device->mBatchVertexSize), device->mBatchVertexFormat);
                 });
}

template <class Device>
void GLTextureData<Device>::BltTransformed(Device* device, Image* image, int, const ViloMatrix3& matrix,
                                           const TRect<int>& source, const Color& color, const TRect<int>* clip,
                                           float x, float y, bool centre, const GLBlitParts& parts) {
    using Vertex = typename Device::Vertex;
    const uint32_t packed = PackColor(color);
    if (source.width <= 0 || source.height <= 0) return;
    const float depth = device->GetBltDepth();
    const float ox = centre ? -float(source.width) / 2 : 0.0f, oy = centre ? -float(source.height) / 2 : 0.0f;
    const bool clipped = ClipCounts(*device, clip);
    const auto& m = matrix.m;
    const bool translation = m[0][0] == 1 && m[1][1] == 1 && m[0][1] == 0 && m[1][0] == 0;
    const NearestOnPixels sampling(device->GetStateManager(), translation && LandsOnPixels(*device->GetStateManager(),
                                                                                           ox + m[0][2] + x, oy + m[1][2] + y));
    ForEachVisiblePiece(*this, device, image, source, parts, TRect<int>(),
                 [&](float lx, float ly, float w, float h, float uL, float vT, float uR, float vB) {
                     // TL, TR, BL, BR of the piece, landed by the matrix and moved by (x, y).
                     const float left = ox + lx, top = oy + ly;
                     const float local[4][4] = {{left, top, uL, vT}, {left + w, top, uR, vT},
                                                {left, top + h, uL, vB}, {left + w, top + h, uR, vB}};
                     Vertex v[4];
                     bool outside = false;
                     for (int k = 0; k < 4; ++k) {
                         const float cx = local[k][0], cy = local[k][1];
                         const float px = m[0][0] * cx + m[0][1] * cy + m[0][2] + x;
                         const float py = m[1][0] * cx + m[1][1] * cy + m[1][2] + y;
                         v[k] = Vertex(px, py, depth, local[k][2], local[k][3], packed);
                         outside = outside || (clipped && OutsideClip(*clip, px, py));
                     }
                     if (outside) {
                         Vilo::VertexTList<Vertex> polygon; // TL, TR, BR, BL
                         polygon.push_back(v[0]);
                         polygon.push_back(v[1]);
                         polygon.push_back(v[3]);
                         polygon.push_back(v[2]);
                         device->DrawPolyClipped(clip, polygon);
                     } else {
                         device->BufferedDrawPrimitive(5, 2, v, int(device->mBatchVertexSize), device->mBatchVertexFormat);
                     }
                 });
}

template <class Device>
void GLTextureData<Device>::BltTriangles(Device* device, Image*, const ViloVertex2D (*triangles)[3], int count,
                                         uint32_t packedColor, float offsetX, float offsetY, const TRect<int>* clip) {
    using Vertex = typename Device::Vertex;
    // Only an image held in one texture is drawn.
    if (mMaxTexU > 1.0f || mMaxTexV > 1.0f || mPieces.empty()) return;
    device->SetTextureDirect(0, mPieces[0].texture, ViloVector2(1, 1));
    const float depth = device->GetBltDepth();
    const bool clipped = ClipCounts(*device, clip);
    device->CheckBatchAndCommit();
    Vertex* batch = device->mBatchVertices.get();
    for (int i = 0; i < count; ++i) {
        if (device->mBatchCount > device->mBatchCapacity - 3) device->FlushBufferedTriangles();
        if (device->mBatchCount > device->mBatchCapacity - 3) return; // no scene: the batch cannot be drawn
        for (const ViloVertex2D& t : triangles[i]) {
            const ViloVector2 p = TransformPoint(device->mTransformStack, t.x + offsetX, t.y + offsetY);
            const uint32_t c = t.color != 0 ? GLPackArgb(t.color) : packedColor;
            batch[device->mBatchCount++] = Vertex(p.x, p.y, depth, t.u * mMaxTexU, t.v * mMaxTexV, c);
        }
        if (clipped) {
            device->mBatchCount -= 3;
            Vilo::VertexTList<Vertex> polygon;
            for (int k = 0; k < 3; ++k) polygon.push_back(batch[device->mBatchCount + uint64_t(k)]);
            device->DrawPolyClipped(clip, polygon);
        }
    }
}

// ---------------------------------------------------------------- the device's slots

namespace {

// Large images whose pixels are all opaque, drawn so that they may replace
// what they cover, need no blending, and the rasteriser skips reading back.
bool DrawsOpaque(const MemoryImage& pixels, const Image& source, bool mayReplace) {
    return mayReplace && !pixels.mAnyTranslucent && !pixels.mAnyTransparent &&
           int64_t(source.mWidth) * int64_t(source.mHeight) > gldevice::kOpaqueDrawPixels;
}

// Whether a blend adds a source's colour weighted by its alpha onto what it
// keeps of the screen: where the source's alpha is zero the screen stays
// exactly as it was.
bool KeepsUnderZeroAlpha(unsigned sourceBlend, unsigned destinationBlend) {
    return sourceBlend == Graphics3D::BLEND_SRC_ALPHA &&
           (destinationBlend == Graphics3D::BLEND_INV_SRC_ALPHA || destinationBlend == Graphics3D::BLEND_ONE);
}

// The parts of a source rectangle of 64 x 64 pixels or more, drawn from the
// image's own texture under a blend that adds its colour weighted by its
// alpha onto what is kept: where the image's alpha is zero the screen stays
// exactly as it was, so only its visible cells are drawn; drawn so that it
// may replace what it covers, its opaque cells do, blended or not. No
// cells: the whole rectangle is drawn, and always with fixed-point
// positions, which would round each part's corners on their own and move
// the parts apart.
template <class Device>
GLBlitParts PartsToDraw(const Device& device, const MemoryImage& pixels, const Image& source,
                        const TRect<int>& sourceRect, bool mayReplace, unsigned sourceBlend,
                        unsigned destinationBlend) {
    if (!KeepsUnderZeroAlpha(sourceBlend, destinationBlend) || (device.mBatchVertexFormat & FVF_XY_FIXED) ||
        &pixels != &source || int64_t(sourceRect.width) * int64_t(sourceRect.height) < 4096)
        return {};
    return {pixels.mVisibleCells.get(), mayReplace};
}

// A source rectangle of any size drawn from the image's own texture under
// such a blend, all of whose cells are empty, leaves the screen as it was:
// it is not drawn at all (the centre tiles of a frame around a transparent
// middle, for one).
bool ShowsNothing(const MemoryImage& pixels, const Image& source, const TRect<int>& sourceRect,
                  unsigned sourceBlend, unsigned destinationBlend) {
    return KeepsUnderZeroAlpha(sourceBlend, destinationBlend) && &pixels == &source &&
           pixels.mVisibleCells != nullptr && !pixels.mVisibleCells->AnyVisible(sourceRect);
}

} // namespace

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::Blt(Image* source, int x, int y, const TRect<int>& sourceRect,
                                          const Color& color, int drawMode) {
    BltNoClipF(source, float(x), float(y), sourceRect, color, drawMode, false);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BltNoClipF(Image* source, float x, float y, const TRect<int>& sourceRect,
                                                 const Color& color, int drawMode, bool) {
    if (!this->mTransformStack.empty()) {
        BltClipF(source, x, y, sourceRect, nullptr, color, drawMode);
        return;
    }
    if (!PreDraw()) return;
    Image* holder = SetupAtlasState(0, source);
    MemoryImage* pixels = holder ? holder->AsMemoryImage() : nullptr;
    if (!pixels || !CreateImageRenderData(pixels)) return;
    const bool mayReplace = MayReplace(*mStateManager, color, drawMode);
    const bool opaque = DrawsOpaque(*pixels, *source, mayReplace);
    if (opaque) SetBlend(Graphics3D::BLEND_ONE, Graphics3D::BLEND_ZERO);
    unsigned sourceBlend, destinationBlend;
    SetupDrawMode(drawMode, sourceBlend, destinationBlend);
    if (!ShowsNothing(*pixels, *source, sourceRect, sourceBlend, destinationBlend))
        static_cast<TextureData*>(pixels->GetRenderData())
            ->Blt(&Self(), source, drawMode, x, y, sourceRect, color,
                  PartsToDraw(Self(), *pixels, *source, sourceRect, mayReplace, sourceBlend, destinationBlend));
    if (opaque) SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BltF(Image* source, float x, float y, const TRect<int>& sourceRect,
                                           const TRect<int>& clip, const Color& color, int drawMode) {
    const TRect<float> destination(x, y, float(sourceRect.width), float(sourceRect.height));
    const TRect<float> inside =
        destination.Intersection(TRect<float>(float(clip.x), float(clip.y), float(clip.width), float(clip.height)));
    if (inside.width == destination.width && inside.height == destination.height)
        BltNoClipF(source, x, y, sourceRect, color, drawMode, true);
    else if (inside.width > 0 && inside.height > 0)
        BltClipF(source, x, y, sourceRect, &clip, color, drawMode);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BltClipF(Image* source, float x, float y, const TRect<int>& sourceRect,
                                               const TRect<int>* clip, const Color& color, int drawMode) {
    ViloTransform2D t;
    t.Translate(x, y);
    BltTransformed(source, clip, color, drawMode, sourceRect, t, true, 0, 0, false);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BltMirror(Image* source, int x, int y, const TRect<int>& sourceRect,
                                                const Color& color, int drawMode) {
    ViloTransform2D t;
    t.Translate(-float(sourceRect.width), 0);
    t.Scale(-1, 1);
    t.Translate(float(x), float(y));
    BltTransformed(source, nullptr, color, drawMode, sourceRect, t, false, 0, 0, false);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BltStretched(Image* source, const TRect<int>& destRect,
                                                   const TRect<int>& sourceRect, const TRect<int>& clip,
                                                   const Color& color, int drawMode, bool fastStretch, bool mirror) {
    float sx = float(destRect.width) / float(sourceRect.width);
    const float sy = float(destRect.height) / float(sourceRect.height);
    ViloTransform2D t;
    if (mirror) {
        t.Translate(-float(sourceRect.width), 0);
        sx = -sx;
    }
    t.Scale(sx, sy);
    t.Translate(float(destRect.x), float(destRect.y));
    BltTransformed(source, &clip, color, drawMode, sourceRect, t, !fastStretch, 0, 0, false);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BltRotated(Image* source, float x, float y, const TRect<int>& sourceRect,
                                                 const TRect<int>& clip, const Color& color, int drawMode,
                                                 double angle, float centerX, float centerY) {
    ViloTransform2D t;
    t.Translate(-centerX, -centerY);
    t.RotateRad(float(angle));
    t.Translate(x + centerX, y + centerY);
    BltTransformed(source, &clip, color, drawMode, sourceRect, t, true, 0, 0, false);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BltMatrix(Image* source, float x, float y, const ViloMatrix3& matrix,
                                                const TRect<int>& clip, const Color& color, int drawMode,
                                                const TRect<int>& sourceRect, bool blend) {
    BltTransformed(source, &clip, color, drawMode, sourceRect, matrix, blend, x, y, true);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BltTransformed(Image* source, const TRect<int>* clip, const Color& color,
                                                     int drawMode, const TRect<int>& sourceRect,
                                                     const ViloMatrix3& matrix, bool, float x, float y, bool centre) {
    if (!PreDraw()) return;
    Image* holder = SetupAtlasState(0, source);
    MemoryImage* pixels = holder ? holder->AsMemoryImage() : nullptr;
    if (!pixels || !CreateImageRenderData(pixels)) return;
    const bool mayReplace = MayReplace(*mStateManager, color, drawMode);
    const bool opaque = DrawsOpaque(*pixels, *source, mayReplace);
    if (opaque) SetBlend(Graphics3D::BLEND_ONE, Graphics3D::BLEND_ZERO);
    unsigned sourceBlend, destinationBlend;
    SetupDrawMode(drawMode, sourceBlend, destinationBlend);

    ViloMatrix3 m = matrix;
    float mx = x, my = y;
    bool mcentre = centre;
    const auto& stack = this->mTransformStack;
    if (!stack.empty()) {
        if (x != 0 || y != 0) {
            ViloTransform2D t;
            if (centre) t.Translate(-float(sourceRect.width) / 2, -float(sourceRect.height) / 2);
            t = matrix * t;
            t.Translate(x, y);
            m = stack.back() * t;
            mx = my = 0;
            mcentre = false;
        } else {
            m = stack.back() * matrix;
        }
    }
    if (!ShowsNothing(*pixels, *source, sourceRect, sourceBlend, destinationBlend))
        static_cast<TextureData*>(pixels->GetRenderData())
            ->BltTransformed(&Self(), source, drawMode, m, sourceRect, color, clip, mx, my, mcentre,
                             PartsToDraw(Self(), *pixels, *source, sourceRect, mayReplace, sourceBlend, destinationBlend));
    if (opaque) SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BltTriangles(Image* source, const ViloVertex2D (*triangles)[3], int count,
                                                   const Color& color, int drawMode, float offsetX, float offsetY,
                                                   bool, const TRect<int>* clip) {
    if (!PreDraw()) return;
    Image* holder = SetupAtlasState(0, source);
    MemoryImage* pixels = holder ? holder->AsMemoryImage() : nullptr;
    if (!pixels || !CreateImageRenderData(pixels)) return;
    SetupDrawMode(drawMode);
    static_cast<TextureData*>(pixels->GetRenderData())
        ->BltTriangles(&Self(), source, triangles, count, PackColor(color), offsetX, offsetY, clip);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::PushTransform(const ViloMatrix3& matrix, bool concatenate) {
    auto& stack = this->mTransformStack;
    stack.push_back(stack.empty() || !concatenate ? matrix : stack.back() * matrix);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::PopTransform() {
    if (!this->mTransformStack.empty()) this->mTransformStack.pop_back();
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::PopTransform(ViloMatrix3& matrix) {
    matrix = this->mTransformStack.empty() ? Identity() : this->mTransformStack.back();
    PopTransform();
}

#define QV3_INSTANTIATE_BLITS(B)                                                                                   \
    template void B::Blt(Image*, int, int, const TRect<int>&, const Color&, int);                                  \
    template void B::BltNoClipF(Image*, float, float, const TRect<int>&, const Color&, int, bool);                 \
    template void B::BltF(Image*, float, float, const TRect<int>&, const TRect<int>&, const Color&, int);          \
    template void B::BltClipF(Image*, float, float, const TRect<int>&, const TRect<int>*, const Color&, int);      \
    template void B::BltMirror(Image*, int, int, const TRect<int>&, const Color&, int);                            \
    template void B::BltStretched(Image*, const TRect<int>&, const TRect<int>&, const TRect<int>&, const Color&,   \
                                  int, bool, bool);                                                                \
    template void B::BltRotated(Image*, float, float, const TRect<int>&, const TRect<int>&, const Color&, int,     \
                                double, float, float);                                                             \
    template void B::BltMatrix(Image*, float, float, const ViloMatrix3&, const TRect<int>&, const Color&, int,     \
                               const TRect<int>&, bool);                                                           \
    template void B::BltTransformed(Image*, const TRect<int>*, const Color&, int, const TRect<int>&,               \
                                    const ViloMatrix3&, bool, float, float, bool);                                 \
    template void B::BltTriangles(Image*, const ViloVertex2D (*)[3], int, const Color&, int, float, float, bool,   \
                                  const TRect<int>*);                                                              \
    template void B::PushTransform(const ViloMatrix3&, bool);                                                      \
    template void B::PopTransform();                                                                               \
    template void B::PopTransform(ViloMatrix3&);
QV3_GL_OPENGL_BASES(QV3_INSTANTIATE_BLITS)

#define QV3_INSTANTIATE_RECORD_BLITS(R)                                                                            \
    template GLTexHolder R::GetTexture(Image*, int, int, int&, int&, float&, float&, float&, float&);              \
    template void R::Blt(R::DeviceType*, Image*, int, float, float, const TRect<int>&, const Color&,               \
                         const GLBlitParts&);                                                                      \
    template void R::BltTransformed(R::DeviceType*, Image*, int, const ViloMatrix3&, const TRect<int>&,            \
                                    const Color&, const TRect<int>*, float, float, bool, const GLBlitParts&);      \
    template void R::BltTriangles(R::DeviceType*, Image*, const ViloVertex2D (*)[3], int, uint32_t, float, float,  \
                                  const TRect<int>*);
QV3_GL_TEXTURE_DATA(QV3_INSTANTIATE_RECORD_BLITS)

} // namespace Vilo
