#include "framework/swrender/SWHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWClip.h"

namespace Vilo::SWHelper {

namespace {

// Positions are 16.16 numbers: no pixel beyond this column or row is drawn.
constexpr int64_t kMaxPixel = 32767;

// A float as a 16.16 number, truncated toward zero and held in 32 bits.
int32_t ToFixed(float value) {
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool IsFinite(const XYZStruct& v, bool textured) {
    return std::isfinite(v.x) && std::isfinite(v.y) && (!textured || (std::isfinite(v.u) && std::isfinite(v.v)));
}

// The clip rectangle, limited to the columns the pitch holds and to the
// 16.16 range; right and bottom lie just outside it.
struct ClipEdges {
    float left, right, top, bottom;
};

bool ClipEdgesFor(const TRect<int>& clip, int destPitch, int format, ClipEdges& edges) {
    const int bytesPerPixel = (format == kFormatRGB565 || format == kFormatRGB555) ? 2 : 4;
    const int64_t left = std::max<int64_t>(clip.x, 0);
    const int64_t top = std::max<int64_t>(clip.y, 0);
    const int64_t right = std::min({int64_t(clip.x) + clip.width, int64_t(destPitch / bytesPerPixel), kMaxPixel});
    const int64_t bottom = std::min(int64_t(clip.y) + clip.height, kMaxPixel);
    if (right <= left || bottom <= top) return false;
    edges = {float(left), float(right), float(top), float(bottom)};
    return true;
}

} // namespace

void SWDrawShape(XYZStruct* vertices, int count, MemoryImage* texture, const Color& color, int drawMode,
                 const TRect<int>& clip, void* destBits, int destPitch, int format, bool blend, bool vertexColours) {
    ClipEdges edges;
    if (count < 3 || destPitch <= 0 || !ClipEdgesFor(clip, destPitch, format, edges)) return;

    SWDiffuse diffuse{color.mAlpha, color.mRed, color.mGreen, color.mBlue};
    const bool glob = color != Color::White;
    if (texture) texture->CommitBits();
    const bool tex = texture != nullptr;
    const bool texAlpha = tex && (texture->mAnyTranslucent || texture->mAnyTransparent || blend);
    const bool additive = drawMode == 1;
    const int textureWidth = tex ? texture->GetWidth() : 0;
    const int textureHeight = tex ? texture->GetHeight() : 0;
    SWTextureInfo textureInfo{nullptr, 0, 0};

    XYZStruct* polygon[64];
    SWVertex fixed[64];
    for (int i = 0; i + 3 <= count; ++i) {
        // Odd steps swap the last two vertices so every triangle keeps the first one's winding.
        XYZStruct* triangle[3] = {&vertices[i], &vertices[i + 1 + (i & 1)], &vertices[i + 2 - (i & 1)]};
        if (!IsFinite(*triangle[0], tex) || !IsFinite(*triangle[1], tex) || !IsFinite(*triangle[2], tex)) continue;
        const unsigned n = SWRaster::clipShape(polygon, triangle, edges.left, edges.right, edges.top, edges.bottom);
        if (n == 0 || !std::all_of(polygon, polygon + n, [tex](XYZStruct* v) { return IsFinite(*v, tex); })) continue;

        for (unsigned k = 0; k < n; ++k) {
            const XYZStruct& in = *polygon[k];
            SWVertex& out = fixed[k];
            // Clipped corners can land a rounding step outside the rectangle.
            out.x = ToFixed(std::clamp(in.x, edges.left, edges.right) * 65536.0f);
            out.y = ToFixed(std::clamp(in.y, edges.top, edges.bottom) * 65536.0f);
            out.u = tex ? ToFixed(in.u * float(textureWidth) * 65536.0f) : 0;
            out.v = tex ? ToFixed(in.v * float(textureHeight) * 65536.0f) : 0;
            const int64_t c = vertexColours ? in.color : 0;
            out.a = int32_t(((c >> 24) & 0xFF) << 16);
            out.r = int32_t(((c >> 16) & 0xFF) << 16);
            out.g = int32_t(((c >> 8) & 0xFF) << 16);
            out.b = int32_t((c & 0xFF) << 16);
        }
        if (tex) {
            textureInfo.bits = texture->GetBits();
            const bool sized = textureWidth > 0 && textureHeight > 0;
            textureInfo.width = sized ? uint32_t(textureWidth) : 0;
            textureInfo.texelCount = sized ? uint32_t(textureWidth) * uint32_t(textureHeight) : 0;
        }

        auto draw = [&] {
            SWDrawTriangle(tex, texAlpha, vertexColours, glob, fixed, static_cast<unsigned*>(destBits),
                           unsigned(destPitch), &textureInfo, diffuse, format, blend, additive);
        };
        draw();
        // The rest of the polygon as a fan around its first vertex.
        for (unsigned k = 2; k + 1 < n; ++k) {
            fixed[1] = fixed[k];
            fixed[2] = fixed[k + 1];
            draw();
        }
    }
}

} // namespace Vilo::SWHelper
