// Solid fills, lines and convex polygons of the GL devices, and the polygon
// clipper that the transformed blits share. Every shape becomes native
// vertices in the triangle batch; only lines are drawn at once.

#include <functional>
#include <utility>

#include "framework/render/GLRenderDeviceImpl.h"

namespace Vilo {

using gldevice::MayReplace;
using gldevice::PackColor;
using gldevice::TransformPoint;

// The drawing methods here share one path: PreDraw comes first and a false result ends the call,
// then the draw mode is set, points go through the top of the transform stack, a default-built
// GLTexHolder is set at index 0, and the vertices go to BufferedDrawPrimitive. FillPoly can detour
// through DrawPolyClipped, which relies on the draw mode and texture its caller has set. Clear
// only needs PreDraw to succeed.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::Clear(Color& color) {
    if (PreDraw()) ClearColorBuffer(color);
}

// Rectangle clears and coverage spans belong to the software path; GL draws neither.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::ClearRect(const TRect<int>&) {}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::FillScanLinesWithCoverage(RenderDevice::Span*, int, const Color&, int, const unsigned char*,
                                                                int, int, int, int) {}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::FillRect(const TRect<int>& rect, const Color& color, int drawMode) {
    if (!PreDraw()) return;
    // A large fill at full alpha replaces what it covers: drawn without
    // blending, the rasteriser writes its pixels without reading any back.
    // Small fills keep the blend, so that they stay in the batch around them.
    const bool opaque = MayReplace(*mStateManager, color, drawMode) &&
                        int64_t(rect.width) * int64_t(rect.height) > gldevice::kOpaqueDrawPixels;
    // The area is that of the rectangle before any transform, multiplied in 64 bits so that large
    // sides cannot overflow an int. The limit itself still blends: 200 x 200 is 40000 and keeps
    // the blend, 201 x 200 is 40200 and replaces.
    if (opaque) SetBlend(Graphics3D::BLEND_ONE, Graphics3D::BLEND_ZERO);
    SetupDrawMode(drawMode);
    const uint32_t packed = PackColor(color);
    const float x = float(rect.x), y = float(rect.y), w = float(rect.width), h = float(rect.height);
    Vertex v[4] = {Vertex(x, y, 0, 0, 0, packed), Vertex(x + w, y, 0, 0, 0, packed), Vertex(x, y + h, 0, 0, 0, packed),
                   Vertex(x + w, y + h, 0, 0, 0, packed)};
    // The corner order differs from the one above, but both zigzag as a strip needs: the middle
    // two vertices are the diagonal that the two triangles share. All four vertices have the same
    // colour, so only positions need replacing.
    if (!this->mTransformStack.empty()) {
        // Top-left, bottom-left, top-right, bottom-right of the transformed rectangle.
        const ViloVector2 corners[4] = {TransformPoint(this->mTransformStack, x, y),
                                        TransformPoint(this->mTransformStack, x, y + h),
                                        TransformPoint(this->mTransformStack, x + w, y),
                                        TransformPoint(this->mTransformStack, x + w, y + h)};
        for (int i = 0; i < 4; ++i) v[i].SetPosition(corners[i].x, corners[i].y, 0);
    }
    SetTextureDirect(0, GLTexHolder(), ViloVector2(1, 1));
    BufferedDrawPrimitive(5, 2, v, int(this->mBatchVertexSize), this->mBatchVertexFormat);
    // MayReplace was true only with both overrides at BLEND_DEFAULT, so this restores exactly what
    // was set before. It must follow the draw, or the fill would not run with blending off.
    if (opaque) SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                                               int drawMode, bool) {
    if (!PreDraw()) return;
    SetupDrawMode(drawMode);
    const uint32_t packed = PackColor(color);
    const ViloVector2 a = TransformPoint(this->mTransformStack, float(x1), float(y1));
    const ViloVector2 b = TransformPoint(this->mTransformStack, float(x2), float(y2));
    Vertex v[2] = {Vertex(a.x, a.y, 0, 0, 0, packed), Vertex(b.x, b.y, 0, 0, 0, packed)};
    SetTextureDirect(0, GLTexHolder(), ViloVector2(1, 1));
    // Type 3 is a line strip, where one primitive takes two vertices.
    BufferedDrawPrimitive(3, 1, v, int(this->mBatchVertexSize), this->mBatchVertexFormat);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::FillPoly(const TPoint<int>* points, int count, const TRect<int>* clip,
                                               const Color& color, int drawMode, int offsetX, int offsetY) {
    // The count is tested first, so a degenerate polygon returns without even calling PreDraw.
    if (count < 3 || !PreDraw()) return;
    SetupDrawMode(drawMode);
    const uint32_t packed = PackColor(color);
    Vilo::VertexTList<Vertex> polygon;
    for (int i = 0; i < count; ++i) {
        // The offset is added before the transform and is therefore scaled or rotated with the
        // points: under a scale of 2, an offset of 10 moves the polygon by 20.
        const ViloVector2 p = TransformPoint(this->mTransformStack, float(points[i].x) + float(offsetX),
                                             float(points[i].y) + float(offsetY));
        polygon.push_back(Vertex(p.x, p.y, 0, 0, 0, packed));
    }
    SetTextureDirect(0, GLTexHolder(), ViloVector2(1, 1));
    // The points are already transformed here but the clip rectangle is not, so it must be given
    // in the coordinates that the transform produces.
    if (clip)
        DrawPolyClipped(clip, polygon);
    else
        BufferedDrawPrimitive(6, static_cast<unsigned long>(count - 2), polygon.data(), int(this->mBatchVertexSize),
                              this->mBatchVertexFormat);
}

// Cuts the polygon against one edge of the rectangle after another, each pass reading the previous
// pass's output. The points must already be transformed and form a convex outline, since the
// result is drawn as a fan.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::DrawPolyClipped(const TRect<int>* clip,
                                                      const Vilo::VertexTList<Vertex>& polygon) {
    using Low = PointClipper<Vertex, std::less<float>>;
    using High = PointClipper<Vertex, std::greater_equal<float>>;
    // With x 10 and width 20 the edges are 10 and 30. The less test is false for a point at 10,
    // while the greater_equal test is true for one at 30, so the two sides treat a point on the
    // edge differently.
    const float left = float(clip->x), top = float(clip->y);
    const float right = float(clip->x + clip->width), bottom = float(clip->y + clip->height);

    Vilo::VertexTList<Vertex> a, b;
    // The passes reuse both lists and clear them, so they work on a copy and leave the caller's
    // polygon alone.
    a = polygon;
    Vilo::VertexTList<Vertex>* in = &a;
    Vilo::VertexTList<Vertex>* out = &b;
    // Makes the last output the next input and empties the other list, so that no points of an
    // older pass remain in it.
    auto next = [&] {
        std::swap(in, out);
        out->clear();
    };
    Low::ClipPoints(0, left, *in, *out);
    next();
    Low::ClipPoints(1, top, *in, *out);
    next();
    High::ClipPoints(0, right, *in, *out);
    next();
    High::ClipPoints(1, bottom, *in, *out);
    // No swap follows the fourth pass, as it would clear the list that out must still point to.
    // The size test drops polygons clipped away and keeps the unsigned size() - 2 from wrapping;
    // five remaining points give three triangles.
    if (out->size() > 2)
        BufferedDrawPrimitive(6, static_cast<unsigned long>(out->size() - 2), out->data(), int(this->mBatchVertexSize),
                              this->mBatchVertexFormat);
}

// The template bodies are in this source file, so other files can link only to what is
// instantiated here. A new member or a changed signature needs the same change in this list.
#define QV3_INSTANTIATE_FILLS(B)                                                                                   \
    template void B::Clear(Color&);                                                                                \
    template void B::ClearRect(const TRect<int>&);                                                                 \
    template void B::FillScanLinesWithCoverage(RenderDevice::Span*, int, const Color&, int, const unsigned char*, int, int, int,  \
                                               int);                                                               \
    template void B::FillRect(const TRect<int>&, const Color&, int);                                               \
    template void B::DrawLine(double, double, double, double, const Color&, int, bool);                            \
    template void B::FillPoly(const TPoint<int>*, int, const TRect<int>*, const Color&, int, int, int);            \
    template void B::DrawPolyClipped(const TRect<int>*, const Vilo::VertexTList<B::Vertex>&);
QV3_GL_OPENGL_BASES(QV3_INSTANTIATE_FILLS)

} // namespace Vilo
