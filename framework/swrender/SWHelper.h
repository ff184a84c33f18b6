#pragma once

#include <cstdint>

#include "framework/foundation/Color.h"
#include "framework/foundation/Rect.h"

namespace Vilo {

class MemoryImage;

// The software triangle rasteriser: records passed from the shape front end
// to the triangle fillers, the filler dispatch and the front end itself.
namespace SWHelper {

// A filler vertex. Every field is signed 16.16 fixed point: x, y in
// destination pixels; a, r, g, b a colour channel 0..255 shifted left by 16;
// u, v in texels. Only the fields the chosen filler uses hold values.
struct SWVertex {
    int32_t x;
    int32_t y;
    int32_t a;
    int32_t r;
    int32_t g;
    int32_t b;
    int32_t u;
    int32_t v;
};

// The texture as the fillers see it: width x height texels 0xAARRGGBB, row
// after row. texelCount bounds every texel index a filler forms.
struct SWTextureInfo {
    const uint32_t* bits;
    uint32_t width;
    uint32_t texelCount;
};

// The global draw colour, each channel nominally 0..255, unclamped.
struct SWDiffuse {
    int32_t a;
    int32_t r;
    int32_t g;
    int32_t b;
};

// A front-end input vertex: position in destination pixels, texture
// coordinates 0..1 across the texture, and a packed 0xAARRGGBB colour in the
// low 32 bits of color.
struct XYZStruct {
    float x;
    float y;
    float u;
    float v;
    int64_t color;
};

// Destination pixel-format codes; any other code is drawn as 0x8888.
constexpr int kFormatARGB8888 = 0x8888;
constexpr int kFormatRGB888 = 0x888;
constexpr int kFormatRGB565 = 0x565;
constexpr int kFormatRGB555 = 0x555;

// Calls the filler that the flags and the pixel format select; does nothing
// before the filler table is filled.
void SWDrawTriangle(bool tex, bool texAlpha, bool mod, bool glob, SWVertex* vertices, unsigned* destBits,
                    unsigned destPitch, const SWTextureInfo* texture, SWDiffuse& diffuse, int format, bool blend,
                    bool additive);

// Calls the pair filler the flags and format select with six vertices (two
// triangles), or the filler twice where there is no pair filler.
void SWDrawTrianglePair(bool tex, bool texAlpha, bool mod, bool glob, SWVertex* vertices, unsigned* destBits,
                        unsigned destPitch, const SWTextureInfo* texture, SWDiffuse& diffuse, int format, bool blend,
                        bool additive);

// Calls the rectangle filler the flags and format select with the four
// corners of an upright rectangle (as gDrawRectangleFunc takes them), or
// the pair filler with its two triangles where there is none.
void SWDrawRectangle(bool tex, bool texAlpha, bool mod, bool glob, SWVertex* corners, unsigned* destBits,
                     unsigned destPitch, const SWTextureInfo* texture, SWDiffuse& diffuse, int format, bool blend,
                     bool additive);

// Draws a strip of count vertices (triangles i, i + 1, i + 2 with alternating
// winding) into the destination, each triangle clipped to clip (its right and
// bottom edges x + width and y + height lie outside it), which is limited to
// the columns the pitch holds. A null texture draws untextured; drawMode 1 is
// additive; blend filters the texture bilinearly; vertexColours applies each
// vertex's colour. Triangles with a non-finite vertex are skipped. The caller
// keeps clip within the destination's rows.
void SWDrawShape(XYZStruct* vertices, int count, MemoryImage* texture, const Color& color, int drawMode,
                 const TRect<int>& clip, void* destBits, int destPitch, int format, bool blend, bool vertexColours);

// Draws count separate triangles (vertices 3i, 3i + 1, 3i + 2) with the same
// pixels as SWDrawShape drawing each of them as a strip of three in turn.
// Triangles that lie inside clip (and so need no clipping) go to the pair
// fillers two at a time.
void SWDrawTriangles(XYZStruct* vertices, int count, MemoryImage* texture, const Color& color, int drawMode,
                     const TRect<int>& clip, void* destBits, int destPitch, int format, bool blend,
                     bool vertexColours);

// Draws the quad of corners 0 to 3 as the triangles (0, 1, 2) and (1, 2, 3),
// with SWDrawTriangles' pixels: a quad inside clip goes to the pair filler
// at once, or, when it is an upright rectangle (corners top left, top right,
// bottom left, bottom right), to the rectangle filler.
void SWDrawQuad(const XYZStruct (&corners)[4], MemoryImage* texture, const Color& color, int drawMode,
                const TRect<int>& clip, void* destBits, int destPitch, int format, bool blend, bool vertexColours);

} // namespace SWHelper

} // namespace Vilo
