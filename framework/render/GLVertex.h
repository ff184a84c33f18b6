#pragma once

#include <cstdint>

namespace Vilo {

// Vertex-format flags: a vertex layout as one 32-bit set of flags, also the
// value of the render state "MISC:VERTEXFORMAT". Within a vertex the fields
// lie in this order: position, normal, diffuse, specular, texture sets.
enum : unsigned long {
    FVF_UV_FIXED = 0x1,    // texture coordinates are int16 in 1/8192 instead of floats
    FVF_XYZ = 0x2,         // position: three floats
    FVF_XYZRHW = 0x4,      // position: four floats
    FVF_NORMAL = 0x10,     // three floats
    FVF_DIFFUSE = 0x40,    // packed colour, bytes R, G, B, A
    FVF_SPECULAR = 0x80,   // a 32-bit word, carried and never bound
    FVF_TEXCOUNT_MASK = 0xF00,
    FVF_TEXCOUNT_SHIFT = 8,
    FVF_TEX1 = 0x100,
    FVF_TEX2 = 0x200,
    FVF_XY = 0x1000,       // position: two floats
    FVF_XY_FIXED = 0x2000, // position: two int16 in 1/16 pixel
    FVF_TEXCOORDSIZE_SHIFT = 16, // two bits per set: 0 two, 1 three, 2 four, 3 one component
};

// Formats with one of these positions are already in screen space (2D).
constexpr unsigned long FVF_POSITION_2D = FVF_XYZRHW | FVF_XY | FVF_XY_FIXED;

// Number of texture-coordinate sets of a format.
inline int GLTexSetCount(unsigned long format) {
    return int((format & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT);
}
// Bytes of one vertex of the format.
int GLVertexSize(unsigned long format);
// Byte offset of texture set `stage` inside a vertex (counting 4 bytes per
// component of the sets before it, fixed point or not), or -1 when the format
// has no such set.
int GLTexUVOffset(unsigned long format, unsigned long stage);

// r | g << 8 | b << 16 | a << 24, each cut to its low byte: the bytes R, G, B,
// A in memory, straight (not premultiplied).
inline uint32_t GLPackColor(int r, int g, int b, int a) {
    return (uint32_t(r) & 255) | (uint32_t(g) & 255) << 8 | (uint32_t(b) & 255) << 16 | (uint32_t(a) & 255) << 24;
}
// A 0xAARRGGBB word packed for a vertex.
inline uint32_t GLPackArgb(uint32_t argb) {
    return GLPackColor(int(argb >> 16), int(argb >> 8), int(argb), int(argb >> 24));
}
// The colour between two packed colours at t: equal colours stay exact,
// otherwise every byte is (a x (255 - w) + b x w) >> 8 with w = t x 255
// truncated, limited to 0..255.
uint32_t GLInterpolateColor(uint32_t a, uint32_t b, float t);

// The native vertex of the ES 2.0 device: 20 bytes, format 0x1140
// (FVF_XY | FVF_DIFFUSE | FVF_TEX1).
class iPhoneOSGL20Vertex {
public:
    static constexpr unsigned long kFormat = FVF_XY | FVF_DIFFUSE | FVF_TEX1;

    float x;
    float y;
    uint32_t color;
    float u;
    float v;

    iPhoneOSGL20Vertex() = default; // leaves every field unset
    // z is not stored: the vertices carry no depth.
    iPhoneOSGL20Vertex(float x, float y, float z, float u, float v, uint32_t color)
        : x(x), y(y), color(color), u(u), v(v) {
        (void)z;
    }

    void SetPosition(float px, float py, float) {
        x = px;
        y = py;
    }
    void SetUV(float tu, float tv) {
        u = tu;
        v = tv;
    }
    static uint32_t PackColor(int r, int g, int b, int a) { return GLPackColor(r, g, b, a); }
    // 0 x, 1 y, 3 u, 4 v; any other index 0.
    static float GetCoord(const iPhoneOSGL20Vertex& vertex, int index);
    static iPhoneOSGL20Vertex Interpolate(const iPhoneOSGL20Vertex& a, const iPhoneOSGL20Vertex& b, float t);
};

// The native vertex of the ES 1.1 device: 12 bytes of fixed point, format
// 0x2141 (FVF_XY_FIXED | FVF_DIFFUSE | FVF_TEX1 | FVF_UV_FIXED). Positions
// are in 1/16 pixel, clamped to +-32700 (2043.75 pixels); texture
// coordinates in 1/8192, cut to 16 bits, so only -4 <= t < 4 survives.
class iPhoneOSGL11Vertex {
public:
    static constexpr unsigned long kFormat = FVF_XY_FIXED | FVF_DIFFUSE | FVF_TEX1 | FVF_UV_FIXED;

    int16_t x;
    int16_t y;
    uint32_t color;
    int16_t u;
    int16_t v;

    iPhoneOSGL11Vertex() = default; // leaves every field unset
    iPhoneOSGL11Vertex(float x, float y, float z, float u, float v, uint32_t color) : color(color) {
        SetPosition(x, y, z);
        SetUV(u, v);
    }

    void SetPosition(float px, float py, float) {
        x = EncodePosition(px);
        y = EncodePosition(py);
    }
    void SetUV(float tu, float tv) {
        u = EncodeTexCoord(tu);
        v = EncodeTexCoord(tv);
    }
    static uint32_t PackColor(int r, int g, int b, int a) { return GLPackColor(r, g, b, a); }
    static int16_t EncodePosition(float p);
    static int16_t EncodeTexCoord(float t);
    // 0 x, 1 y, 3 u, 4 v, decoded to floats; any other index 0.
    static float GetCoord(const iPhoneOSGL11Vertex& vertex, int index);
    // Positions and coordinates in fixed point: a + ((f x (b - a)) >> 15)
    // with f = t x 32768 truncated.
    static iPhoneOSGL11Vertex Interpolate(const iPhoneOSGL11Vertex& a, const iPhoneOSGL11Vertex& b, float t);
};

static_assert(sizeof(iPhoneOSGL20Vertex) == 20, "the ES 2.0 vertex is 20 bytes");
static_assert(sizeof(iPhoneOSGL11Vertex) == 12, "the ES 1.1 vertex is 12 bytes");

} // namespace Vilo
