/*
 * Sizes vertex layouts from their format flags and does the arithmetic of the two native vertex
 * types. PointClipper reads a coordinate through GetCoord, works out the crossing parameter t and
 * has Interpolate make the vertex there. The ES 1.1 type therefore decodes to pixels and texture
 * units in GetCoord, while its Interpolate stays in fixed point. Both types share the same colour
 * blend.
 */
#include "framework/render/GLVertex.h"

#include <algorithm>
#include <cmath>

namespace Vilo {
namespace {

// When several position flags are set, the first match in this order counts; with none, the
// position takes no bytes.
int PositionBytes(unsigned long format) {
    if (format & FVF_XY_FIXED) return 4;
    if (format & FVF_XY) return 8;
    if (format & FVF_XYZ) return 12;
    if (format & FVF_XYZRHW) return 16;
    return 0;
}

// Components of texture set i: the two FVF_TEXCOORDSIZE bits give 0 two, 1 three, 2 four, 3 one.
int TexSetComponents(unsigned long format, int set) {
    static constexpr int kComponents[4] = {2, 3, 4, 1};
    return kComponents[(format >> (FVF_TEXCOORDSIZE_SHIFT + 2 * set)) & 3];
}

int BytesBeforeTextures(unsigned long format) {
    return PositionBytes(format) + ((format & FVF_NORMAL) ? 12 : 0) + ((format & FVF_DIFFUSE) ? 4 : 0) +
           ((format & FVF_SPECULAR) ? 4 : 0);
}

// Float to int32, saturating instead of overflowing (NaN gives 0).
int32_t SaturateToInt(double value) {
    // NaN is the one value unequal to itself, and clamp would let it through to the cast.
    if (!(value == value)) return 0;
    // Casting an out-of-range double is undefined, so the limit comes first; double holds both
    // int32 bounds exactly.
    return int32_t(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

// For example, 0x1140 gives 8 + 4 + 2 x 4 = 20, and 0x2141 gives 4 + 4 + 2 x 2 = 12.
int GLVertexSize(unsigned long format) {
    const int componentBytes = (format & FVF_UV_FIXED) ? 2 : 4;
    int size = BytesBeforeTextures(format);
    for (int set = 0; set < GLTexSetCount(format); ++set) size += TexSetComponents(format, set) * componentBytes;
    return size;
}

int GLTexUVOffset(unsigned long format, unsigned long stage) {
    if (stage >= unsigned(GLTexSetCount(format))) return -1;
    int offset = BytesBeforeTextures(format);
    for (int set = 0; set < int(stage); ++set) offset += TexSetComponents(format, set) * 4;
    return offset;
}

uint32_t GLInterpolateColor(uint32_t a, uint32_t b, float t) {
    // The weights below sum to 255 but the shift divides by 256, so 255 blended with 255 would
    // give 65025 >> 8 = 254.
    if (a == b) return a;
    const float scaled = t * 255.0f;
    const uint32_t w = scaled <= 0.0f ? 0u : std::min(uint32_t(std::min(scaled, 255.0f)), 255u);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        result |= (((ca * (255 - w) + cb * w) >> 8) & 255) << shift;
    }
    return result;
}

float iPhoneOSGL20Vertex::GetCoord(const iPhoneOSGL20Vertex& vertex, int index) {
    switch (index) {
    case 0: return vertex.x;
    case 1: return vertex.y;
    case 3: return vertex.u;
    case 4: return vertex.v;
    default: return 0.0f;
    }
}

iPhoneOSGL20Vertex iPhoneOSGL20Vertex::Interpolate(const iPhoneOSGL20Vertex& a, const iPhoneOSGL20Vertex& b,
                                                   float t) {
    iPhoneOSGL20Vertex r;
    r.x = a.x + t * (b.x - a.x);
    r.y = a.y + t * (b.y - a.y);
    r.u = a.u + t * (b.u - a.u);
    r.v = a.v + t * (b.v - a.v);
    r.color = GLInterpolateColor(a.color, b.color, t);
    return r;
}

int16_t iPhoneOSGL11Vertex::EncodePosition(float p) {
    if (p <= -2043.75f) return -32700;
    if (p >= 2043.75f) return 32700;
    return int16_t(int32_t(p * 16.0f)); // truncated toward zero
}

// At t = 4 the product 32768 wraps to -32768, which GetCoord reads as -4.
int16_t iPhoneOSGL11Vertex::EncodeTexCoord(float t) {
    // Truncated toward zero and cut to the low 16 bits.
    return int16_t(uint16_t(uint32_t(SaturateToInt(double(t * 8192.0f)))));
}

float iPhoneOSGL11Vertex::GetCoord(const iPhoneOSGL11Vertex& vertex, int index) {
    switch (index) {
    case 0: return float(vertex.x) / 16.0f;
    case 1: return float(vertex.y) / 16.0f;
    case 3: return float(vertex.u) / 8192.0f;
    case 4: return float(vertex.v) / 8192.0f;
    default: return 0.0f;
    }
}

iPhoneOSGL11Vertex iPhoneOSGL11Vertex::Interpolate(const iPhoneOSGL11Vertex& a, const iPhoneOSGL11Vertex& b,
                                                   float t) {
    // The product needs 64 bits, as f can fill an int32. The shift rounds down: at t = 0.5, going
    // from 0 to 3 gives 1, but from 0 to -3 gives -2.
    const int64_t f = SaturateToInt(double(t * 32768.0f));
    auto lerp = [f](int16_t from, int16_t to) {
        return int16_t(uint16_t(int64_t(from) + ((f * (int64_t(to) - int64_t(from))) >> 15)));
    };
    iPhoneOSGL11Vertex r;
    r.x = lerp(a.x, b.x);
    r.y = lerp(a.y, b.y);
    r.u = lerp(a.u, b.u);
    r.v = lerp(a.v, b.v);
    r.color = GLInterpolateColor(a.color, b.color, t);
    return r;
}

} // namespace Vilo
