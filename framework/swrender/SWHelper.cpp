#include "framework/swrender/SWHelper.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWClip.h"
#include "framework/swrender/SWWalk.h"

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
    // The pitch is positive; its pixels are 2 or 4 bytes wide.
    const int pixelShift = (format == kFormatRGB565 || format == kFormatRGB555) ? 1 : 2;
    const int64_t left = std::max<int64_t>(clip.x, 0);
    const int64_t top = std::max<int64_t>(clip.y, 0);
    const int64_t right = std::min({int64_t(clip.x) + clip.width, int64_t(destPitch >> pixelShift), kMaxPixel});
    const int64_t bottom = std::min(int64_t(clip.y) + clip.height, kMaxPixel);
    if (right <= left || bottom <= top) return false;
    edges = {float(left), float(right), float(top), float(bottom)};
    return true;
}

// What every triangle of one draw shares: the clip edges, the global colour,
// the flags choosing the filler and the texture as the fillers see it.
class ShapeDraw {
public:
    ShapeDraw(MemoryImage* texture, const Color& color, int drawMode, const ClipEdges& edges, void* destBits,
              int destPitch, int format, bool blend, bool vertexColours)
        : mEdges(edges), mDiffuse{color.mAlpha, color.mRed, color.mGreen, color.mBlue},
          mGlob(color != Color::White), mTex(texture != nullptr), mAdditive(drawMode == 1), mBlend(blend),
          mVertexColours(vertexColours), mDestBits(static_cast<unsigned*>(destBits)), mDestPitch(unsigned(destPitch)),
          mFormat(format) {
        if (!mTex) return;
        // Committed first: the alpha flags are those of the texture's present bits.
        texture->CommitBits();
        mTexAlpha = texture->mAnyTranslucent || texture->mAnyTransparent || blend;
        mTextureWidth = texture->GetWidth();
        mTextureHeight = texture->GetHeight();
        const bool sized = mTextureWidth > 0 && mTextureHeight > 0;
        mTextureInfo = {texture->GetBits(), sized ? uint32_t(mTextureWidth) : 0,
                        sized ? uint32_t(mTextureWidth) * uint32_t(mTextureHeight) : 0};
#if defined(__SSE2__)
        mTexelScale = _mm_setr_ps(1.0f, 1.0f, float(mTextureWidth), float(mTextureHeight));
#endif
    }

    bool Finite(const XYZStruct& v) const { return IsFinite(v, mTex); }

    // On the clip rectangle or inside it: clipping keeps such a vertex as it is.
    bool Inside(const XYZStruct& v) const {
        return v.x >= mEdges.left && v.x <= mEdges.right && v.y >= mEdges.top && v.y <= mEdges.bottom;
    }

    // A finite vertex in 16.16 numbers. Clipped corners, which can land a
    // rounding step outside the rectangle, are first moved onto it; on it a
    // position lies within the 16.16 range.
    void Fixed(const XYZStruct& in, SWVertex& out) const {
        out.x = static_cast<int32_t>(std::clamp(in.x, mEdges.left, mEdges.right) * 65536.0f);
        out.y = static_cast<int32_t>(std::clamp(in.y, mEdges.top, mEdges.bottom) * 65536.0f);
        out.u = mTex ? ToFixed(in.u * float(mTextureWidth) * 65536.0f) : 0;
        out.v = mTex ? ToFixed(in.v * float(mTextureHeight) * 65536.0f) : 0;
        const int64_t c = mVertexColours ? in.color : 0;
        out.a = int32_t(((c >> 24) & 0xFF) << 16);
        out.r = int32_t(((c >> 16) & 0xFF) << 16);
        out.g = int32_t(((c >> 8) & 0xFF) << 16);
        out.b = int32_t((c & 0xFF) << 16);
    }

    // How a vertex of a whole triangle stands: not finite (the triangle is
    // skipped), finite but outside the clip rectangle (it is clipped), or
    // inside it. Inside, out is what Fixed gives.
    enum class Kind { NotFinite, Outside, Inside };
    Kind Convert(const XYZStruct& in, SWVertex& out) const {
#if defined(__SSE2__)
        // x, y, u, v in the lanes of one vector.
        const __m128 p = _mm_loadu_ps(&in.x);
        const int finite = _mm_movemask_ps(_mm_cmpeq_ps(_mm_sub_ps(p, p), _mm_setzero_ps()));
        if ((finite | (mTex ? 0 : 0xC)) != 0xF) return Kind::NotFinite;
        // The texture lanes are bounded by infinities: always inside, never clamped.
        if (_mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(p, mLow), _mm_cmple_ps(p, mHigh))) != 0xF) return Kind::Outside;
        // As Fixed: positions times 65536, texture positions times the
        // texture's size, then 65536; truncated, at least INT32_MIN, and
        // INT32_MAX from 2^31 on (where the conversion gives INT32_MIN).
        const __m128 scaled = _mm_mul_ps(_mm_mul_ps(p, mTexelScale), _mm_set1_ps(65536.0f));
        __m128i fixed = _mm_cvttps_epi32(scaled);
        fixed = _mm_xor_si128(fixed, _mm_castps_si128(_mm_cmpge_ps(scaled, _mm_set1_ps(2147483648.0f))));
        if (!mTex) fixed = _mm_unpacklo_epi64(fixed, _mm_setzero_si128());
        // The colour's bytes a, r, g, b as channels shifted left by 16.
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128(mVertexColours ? static_cast<int>(in.color) : 0);
        const __m128i bgra = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        const __m128i argb = _mm_slli_epi32(_mm_shuffle_epi32(bgra, _MM_SHUFFLE(0, 1, 2, 3)), 16);
        static_assert(offsetof(SWVertex, y) == 4 && offsetof(SWVertex, a) == 8 && offsetof(SWVertex, b) == 20 &&
                      offsetof(SWVertex, u) == 24 && offsetof(SWVertex, v) == 28);
        static_assert(offsetof(XYZStruct, y) == 4 && offsetof(XYZStruct, u) == 8 && offsetof(XYZStruct, v) == 12);
        auto* fields = reinterpret_cast<unsigned char*>(&out);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(fields), fixed);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(fields + offsetof(SWVertex, a)), argb);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(fields + offsetof(SWVertex, u)), _mm_unpackhi_epi64(fixed, fixed));
        return Kind::Inside;
#else
        if (!Finite(in)) return Kind::NotFinite;
        if (!Inside(in)) return Kind::Outside;
        Fixed(in, out);
        return Kind::Inside;
#endif
    }

    // The corners of an upright rectangle (as SWDrawRectangle takes them).
    void FillRectangle(SWVertex* corners) {
        SWDrawRectangle(mTex, mTexAlpha, mVertexColours, mGlob, corners, mDestBits, mDestPitch, &mTextureInfo,
                        mDiffuse, mFormat, mBlend, mAdditive);
    }

    void Fill(SWVertex* vertices, int triangles) {
        if (triangles == 2)
            SWDrawTrianglePair(mTex, mTexAlpha, mVertexColours, mGlob, vertices, mDestBits, mDestPitch, &mTextureInfo,
                               mDiffuse, mFormat, mBlend, mAdditive);
        else
            SWDrawTriangle(mTex, mTexAlpha, mVertexColours, mGlob, vertices, mDestBits, mDestPitch, &mTextureInfo,
                           mDiffuse, mFormat, mBlend, mAdditive);
    }

    // A finite triangle clipped to the rectangle, drawn as a fan around the
    // first vertex of what is left.
    void DrawClipped(XYZStruct** triangle) {
        XYZStruct* polygon[64];
        SWVertex fixed[64];
        const unsigned n = SWRaster::clipShape(polygon, triangle, mEdges.left, mEdges.right, mEdges.top, mEdges.bottom);
        if (n == 0 || !std::all_of(polygon, polygon + n, [this](XYZStruct* v) { return Finite(*v); })) return;
        for (unsigned k = 0; k < n; ++k) Fixed(*polygon[k], fixed[k]);
        Fill(fixed, 1);
        for (unsigned k = 2; k + 1 < n; ++k) {
            fixed[1] = fixed[k];
            fixed[2] = fixed[k + 1];
            Fill(fixed, 1);
        }
    }

private:
    ClipEdges mEdges;
    SWDiffuse mDiffuse;
    bool mGlob, mTex, mTexAlpha = false, mAdditive, mBlend, mVertexColours;
    unsigned* mDestBits;
    unsigned mDestPitch;
    int mFormat;
    int mTextureWidth = 0, mTextureHeight = 0;
    SWTextureInfo mTextureInfo{nullptr, 0, 0};
#if defined(__SSE2__)
    // The clip rectangle in the position lanes, and what the lanes are
    // multiplied by before 65536.
    __m128 mLow = _mm_setr_ps(mEdges.left, mEdges.top, -INFINITY, -INFINITY);
    __m128 mHigh = _mm_setr_ps(mEdges.right, mEdges.bottom, INFINITY, INFINITY);
    __m128 mTexelScale = _mm_setr_ps(1.0f, 1.0f, 0.0f, 0.0f);
#endif
};

// Whole triangles inside the clip rectangle, waiting in twos for the pair
// filler (which draws them as the filler does one after the other). A
// triangle that must be clipped first lets the one waiting go, so that
// triangles keep their order.
class InsideTriangles {
public:
    explicit InsideTriangles(ShapeDraw& draw) : mDraw(draw) {}

    // Where the next whole triangle's vertices go.
    SWVertex* Next() { return mPending + 3 * mWaiting; }

    // The triangle in Next() waits, or goes with the one waiting as a pair.
    void Add() {
        if (++mWaiting == 2) {
            mDraw.Fill(mPending, 2);
            mWaiting = 0;
        }
    }

    // The triangle waiting, if any, is drawn alone.
    void Flush() {
        if (mWaiting == 1) mDraw.Fill(mPending, 1);
        mWaiting = 0;
    }

private:
    ShapeDraw& mDraw;
    SWVertex mPending[6];
    int mWaiting = 0;
};

} // namespace

void SWDrawShape(XYZStruct* vertices, int count, MemoryImage* texture, const Color& color, int drawMode,
                 const TRect<int>& clip, void* destBits, int destPitch, int format, bool blend, bool vertexColours) {
    ClipEdges edges;
    if (count < 3 || destPitch <= 0 || !ClipEdgesFor(clip, destPitch, format, edges)) return;
    ShapeDraw draw(texture, color, drawMode, edges, destBits, destPitch, format, blend, vertexColours);
    InsideTriangles inside(draw);
    // Each vertex is converted once: the last three, by vertex number modulo 3.
    SWVertex fixed[3];
    ShapeDraw::Kind kinds[3];
    for (int k = 0; k < 2; ++k) kinds[k] = draw.Convert(vertices[k], fixed[k]);
    for (int i = 0; i + 3 <= count; ++i) {
        kinds[(i + 2) % 3] = draw.Convert(vertices[i + 2], fixed[(i + 2) % 3]);
        // Odd steps swap the last two vertices so every triangle keeps the first one's winding.
        const int corners[3] = {i, i + 1 + (i & 1), i + 2 - (i & 1)};
        bool finite = true, whole = true;
        for (int k : corners) {
            finite &= kinds[k % 3] != ShapeDraw::Kind::NotFinite;
            whole &= kinds[k % 3] == ShapeDraw::Kind::Inside;
        }
        if (!finite) continue;
        if (whole) {
            SWVertex* next = inside.Next();
            for (int k = 0; k < 3; ++k) next[k] = fixed[corners[k] % 3];
            inside.Add();
            continue;
        }
        inside.Flush();
        XYZStruct* triangle[3] = {&vertices[corners[0]], &vertices[corners[1]], &vertices[corners[2]]};
        draw.DrawClipped(triangle);
    }
    inside.Flush();
}

void SWDrawTriangles(XYZStruct* vertices, int count, MemoryImage* texture, const Color& color, int drawMode,
                     const TRect<int>& clip, void* destBits, int destPitch, int format, bool blend,
                     bool vertexColours) {
    ClipEdges edges;
    if (count < 1 || destPitch <= 0 || !ClipEdgesFor(clip, destPitch, format, edges)) return;
    ShapeDraw draw(texture, color, drawMode, edges, destBits, destPitch, format, blend, vertexColours);
    InsideTriangles inside(draw);
    // The last whole triangle, and where its vertices went: a triangle that
    // starts with its last two (as a quad's second half does) takes theirs.
    const XYZStruct* lastWhole = nullptr;
    const SWVertex* lastFixed = nullptr;
    for (int t = 0; t < count; ++t) {
        XYZStruct* triangle[3] = {&vertices[3 * t], &vertices[3 * t + 1], &vertices[3 * t + 2]};
        SWVertex* fixed = inside.Next();
        bool finite = true, whole = true;
        int k = 0;
        if (lastWhole != nullptr && std::memcmp(triangle[0], lastWhole + 1, 2 * sizeof(XYZStruct)) == 0) {
            fixed[0] = lastFixed[1];
            fixed[1] = lastFixed[2];
            k = 2;
        }
        for (; k < 3; ++k) {
            const ShapeDraw::Kind kind = draw.Convert(*triangle[k], fixed[k]);
            finite &= kind != ShapeDraw::Kind::NotFinite;
            whole &= kind == ShapeDraw::Kind::Inside;
        }
        lastWhole = finite && whole ? triangle[0] : nullptr;
        lastFixed = fixed;
        if (!finite) continue;
        if (whole) {
            inside.Add();
            continue;
        }
        inside.Flush();
        draw.DrawClipped(triangle);
    }
    inside.Flush();
}

void SWDrawQuad(const XYZStruct (&corners)[4], MemoryImage* texture, const Color& color, int drawMode,
                const TRect<int>& clip, void* destBits, int destPitch, int format, bool blend, bool vertexColours) {
    ClipEdges edges;
    if (destPitch <= 0 || !ClipEdgesFor(clip, destPitch, format, edges)) return;
    ShapeDraw draw(texture, color, drawMode, edges, destBits, destPitch, format, blend, vertexColours);
    SWVertex fixed[6];
    bool inside = true;
    for (int k = 0; k < 4 && inside; ++k) inside = draw.Convert(corners[k], fixed[k < 3 ? k : 5]) == ShapeDraw::Kind::Inside;
    if (inside && SWRaster::IsUprightRectangle(fixed[0], fixed[1], fixed[2], fixed[5])) {
        fixed[3] = fixed[5];
        draw.FillRectangle(fixed);
        return;
    }
    if (inside) {
        fixed[3] = fixed[1];
        fixed[4] = fixed[2];
        draw.Fill(fixed, 2);
        return;
    }
    // Partly outside (or not finite): the triangles' own route clips them.
    XYZStruct triangles[6] = {corners[0], corners[1], corners[2], corners[1], corners[2], corners[3]};
    SWDrawTriangles(triangles, 2, texture, color, drawMode, clip, destBits, destPitch, format, blend, vertexColours);
}

} // namespace Vilo::SWHelper
