/*
 * Estimates on the CPU how many window pixels draws touch, without reading anything back from GL.
 * AddDraw projects each triangle to the window, clips it to the overlap of viewport and clip box,
 * and adds the remaining area to the open frame's sums. Overlapping triangles count each time.
 * EndFrame folds those sums into the totals, which therefore lag behind draws of a frame still
 * open.
 */
#include "framework/render/GLCoverage.h"

#include <algorithm>
#include <cstring>

#include "framework/render/GLVertex.h"
#include "hostkit/gl/Gl.h"

namespace Vilo {

namespace {

struct WindowXY {
    float x, y;
};

// The window position of vertex i, or false when it lies behind the eye.
bool ToWindow(const unsigned char* vertex, unsigned long format, const ViloMatrix4& toClip,
                 const CoverageBox& viewport, WindowXY& out) {
    float p[3] = {0, 0, 0};
    // Fixed positions are 16-bit with four fraction bits, so a stored 24 means 1.5; z stays 0, as
    // it does for FVF_XY.
    if (format & FVF_XY_FIXED) {
        int16_t fixed[2];
        std::memcpy(fixed, vertex, sizeof fixed);
        p[0] = fixed[0] / 16.0f;
        p[1] = fixed[1] / 16.0f;
    } else {
        std::memcpy(p, vertex, (format & FVF_XY) ? 8 : 12);
    }
    const auto& m = toClip.m;
    const float x = p[0] * m[0][0] + p[1] * m[1][0] + p[2] * m[2][0] + m[3][0];
    const float y = p[0] * m[0][1] + p[1] * m[1][1] + p[2] * m[2][1] + m[3][1];
    const float w = p[0] * m[0][3] + p[1] * m[1][3] + p[2] * m[2][3] + m[3][3];
    // Dividing by such a w would mirror the point or blow up. The caller then drops the whole
    // triangle, so one that crosses the eye plane adds nothing.
    if (w <= 0) return false;
    out.x = viewport.left + (x / w + 1) * 0.5f * (viewport.right - viewport.left);
    out.y = viewport.bottom + (y / w + 1) * 0.5f * (viewport.top - viewport.bottom);
    return true;
}

// The area of a triangle clipped to a box (Sutherland-Hodgman, one edge at a time).
double ClippedTriangleArea(const WindowXY (&triangle)[3], const CoverageBox& box) {
    // Two buffers swap roles as input and output. Cutting a convex polygon by one edge adds at
    // most one corner, so 3 + 4 = 7 fit.
    WindowXY polygon[2][9];
    int size = 3;
    std::copy(triangle, triangle + 3, polygon[0]);
    int from = 0;
    auto clip = [&](auto inside, auto cross) {
        const WindowXY* in = polygon[from];
        WindowXY* out = polygon[1 - from];
        int kept = 0;
        for (int i = 0; i < size; ++i) {
            const WindowXY& a = in[i];
            const WindowXY& b = in[(i + 1) % size];
            const bool aIn = inside(a), bIn = inside(b);
            if (aIn) out[kept++] = a;
            // Called just when the ends lie on different sides, so the divisor in atX or atY isn't
            // zero. Emitting it after a keeps the corners in outline order, which the area sum
            // needs.
            if (aIn != bIn) out[kept++] = cross(a, b);
        }
        size = kept;
        from = 1 - from;
    };
    auto atX = [](float x) {
        return [x](const WindowXY& a, const WindowXY& b) { return WindowXY{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](float y) {
        return [y](const WindowXY& a, const WindowXY& b) { return WindowXY{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    clip([&](const WindowXY& p) { return p.x >= box.left; }, atX(box.left));
    clip([&](const WindowXY& p) { return p.x <= box.right; }, atX(box.right));
    clip([&](const WindowXY& p) { return p.y >= box.bottom; }, atY(box.bottom));
    clip([&](const WindowXY& p) { return p.y <= box.top; }, atY(box.top));
    // Shoelace sum: corners (0,0), (4,0), (0,4) in a box from 0 to 2 leave a 2 x 2 square, giving
    // twice = 8 and area 4. A polygon clipped away entirely gives 0.
    double twice = 0;
    for (int i = 0; i < size; ++i) {
        const WindowXY& a = polygon[from][i];
        const WindowXY& b = polygon[from][(i + 1) % size];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    // The sign follows the winding, which alternates along a strip, so it is dropped.
    return (twice < 0 ? -twice : twice) / 2;
}

} // namespace

void PixelCoverage::AddDraw(unsigned mode, const void* vertices, unsigned long format, int stride, int count,
                            const uint16_t* indices, const ViloMatrix4& toClip, const CoverageBox& viewport,
                            const CoverageBox& clip, bool blended) {
    if (vertices == nullptr || count < 3) return;
    if (mode != GL_TRIANGLES && mode != GL_TRIANGLE_STRIP && mode != GL_TRIANGLE_FAN) return;
    const CoverageBox box{std::max(viewport.left, clip.left), std::max(viewport.bottom, clip.bottom),
                          std::min(viewport.right, clip.right), std::min(viewport.top, clip.top)};
    if (box.left >= box.right || box.bottom >= box.top) return;
    const auto* bytes = static_cast<const unsigned char*>(vertices);
    auto point = [&](int i, WindowXY& out) {
        const int vertex = indices != nullptr ? indices[i] : i;
        return ToWindow(bytes + size_t(vertex) * size_t(stride), format, toClip, viewport, out);
    };
    // Leftover list vertices are ignored: 7 make 2 triangles, while a strip or fan of 7 makes 5.
    const int triangles = mode == GL_TRIANGLES ? count / 3 : count - 2;
    double pixels = 0;
    for (int t = 0; t < triangles; ++t) {
        const int first = mode == GL_TRIANGLES ? 3 * t : mode == GL_TRIANGLE_FAN ? 0 : t;
        const int second = mode == GL_TRIANGLES ? 3 * t + 1 : t + 1;
        WindowXY triangle[3];
        if (point(first, triangle[0]) && point(second, triangle[1]) && point(second + 1, triangle[2]))
            pixels += ClippedTriangleArea(triangle, box);
    }
    mFrame += pixels;
    // Blended pixels are in both sums, so the opaque share is the difference.
    if (blended) mFrameBlended += pixels;
}

void PixelCoverage::EndFrame() {
    mLastFrame = mFrame;
    mTotal += mFrame;
    mTotalBlended += mFrameBlended;
    mFrame = 0;
    mFrameBlended = 0;
    ++mFrames;
}

} // namespace Vilo
