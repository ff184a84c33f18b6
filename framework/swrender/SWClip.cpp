/*
 * Cuts a triangle down to a rectangle, one edge at a time. clipShape runs four instances of
 * ClipPass in turn, each reading the list the one before it wrote; where a side crosses the edge,
 * Intersect fills a new vertex from vertexReservoir. The lists hold pointers to the caller's
 * vertices and to that per-thread array, whose use count grows through all four passes and
 * restarts with each triangle.
 */
#include "framework/swrender/SWClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vilo::SWRaster {

using SWHelper::XYZStruct;

namespace {

thread_local XYZStruct vertexReservoir[64];
thread_local unsigned vertexReservoirUsed = 0;

// One colour channel moved toward the inside vertex, truncated toward zero.
uint32_t InterpolateChannel(int64_t outside, int64_t inside, int shift, float t) {
    // The mask drops any sign bits that widening a negative colour adds. With o = 200, n = 100 and
    // t = 0.25 the channel becomes 175.
    const int o = static_cast<int>((outside >> shift) & 0xFF);
    const int n = static_cast<int>((inside >> shift) & 0xFF);
    const float c = std::fma(static_cast<float>(n - o), t, static_cast<float>(o));
    // Between o and n for any t in (0, 1]; a t that is not a number gives 0.
    return static_cast<uint32_t>(c >= 0.0f ? std::min(c, 255.0f) : 0.0f) << shift;
}

template <float XYZStruct::*kCoordinate>
void Intersect(XYZStruct& result, const XYZStruct& inside, const XYZStruct& outside, float edge) {
    // ClipPass hands over vertices from different sides, so the divisor is not 0. From outside x =
    // -10 to inside x = 30 with the edge at 0, t = 10 / 40 = 0.25.
    const float t = (edge - outside.*kCoordinate) / (inside.*kCoordinate - outside.*kCoordinate);
    auto lerp = [t](float o, float n) { return std::fma(n - o, t, o); };
    result.x = lerp(outside.x, inside.x);
    result.y = lerp(outside.y, inside.y);
    result.u = lerp(outside.u, inside.u);
    result.v = lerp(outside.v, inside.v);
    uint32_t packed = 0;
    for (int shift = 24; shift >= 0; shift -= 8) packed |= InterpolateChannel(outside.color, inside.color, shift, t);
    result.color = static_cast<int32_t>(packed);
}

} // namespace

const XYZStruct* VertexReservoir() { return vertexReservoir; }
unsigned VertexReservoirUsed() { return vertexReservoirUsed; }
void EmptyVertexReservoir() { vertexReservoirUsed = 0; }

void lClip(XYZStruct& result, const XYZStruct& inside, const XYZStruct& outside, float edge) {
    Intersect<&XYZStruct::x>(result, inside, outside, edge);
}
void rClip(XYZStruct& result, const XYZStruct& inside, const XYZStruct& outside, float edge) {
    Intersect<&XYZStruct::x>(result, inside, outside, edge);
}
void tClip(XYZStruct& result, const XYZStruct& inside, const XYZStruct& outside, float edge) {
    Intersect<&XYZStruct::y>(result, inside, outside, edge);
}
void bClip(XYZStruct& result, const XYZStruct& inside, const XYZStruct& outside, float edge) {
    Intersect<&XYZStruct::y>(result, inside, outside, edge);
}

namespace {

using Intersection = void (*)(XYZStruct&, const XYZStruct&, const XYZStruct&, float);

// A vertex is outside when its coordinate lies below the edge (kOutsideBelow)
// or above it; one on the edge is kept. kIntersect makes the crossings.
template <float XYZStruct::*kCoordinate, bool kOutsideBelow, Intersection kIntersect>
unsigned ClipPass(XYZStruct** in, XYZStruct** out, float edge) {
    auto outside = [edge](const XYZStruct* v) {
        return kOutsideBelow ? v->*kCoordinate < edge : v->*kCoordinate > edge;
    };
    unsigned count = 0;
    for (XYZStruct** a = in; *a; ++a) {
        XYZStruct* from = *a;
        XYZStruct* to = a[1] ? a[1] : in[0];
        const bool fromOutside = outside(from);
        if (!fromOutside) out[count++] = from;
        if (fromOutside != outside(to)) {
            // A convex polygon crosses an edge at most twice, so the four passes on one triangle
            // take up to 8 of the 64 vertices.
            XYZStruct* made = &vertexReservoir[vertexReservoirUsed++];
            // Ordered by side and not by direction of travel, so a side shared by two triangles
            // gives the same point in both.
            kIntersect(*made, fromOutside ? *to : *from, fromOutside ? *from : *to, edge);
            out[count++] = made;
        }
    }
    out[count] = nullptr;
    return count;
}

} // namespace

unsigned leClip(XYZStruct** in, XYZStruct** out, float edge) {
    return ClipPass<&XYZStruct::x, true, lClip>(in, out, edge);
}
unsigned reClip(XYZStruct** in, XYZStruct** out, float edge) {
    return ClipPass<&XYZStruct::x, false, rClip>(in, out, edge);
}
unsigned teClip(XYZStruct** in, XYZStruct** out, float edge) {
    return ClipPass<&XYZStruct::y, true, tClip>(in, out, edge);
}
unsigned beClip(XYZStruct** in, XYZStruct** out, float edge) {
    return ClipPass<&XYZStruct::y, false, bClip>(in, out, edge);
}

unsigned clipShape(XYZStruct** out, XYZStruct** triangle, float left, float right, float top, float bottom) {
    EmptyVertexReservoir();
    // The passes stop at a null pointer, which the caller's three entries need not be followed by.
    XYZStruct* input[4] = {triangle[0], triangle[1], triangle[2], nullptr};
    XYZStruct* scratch[64];
    if (leClip(input, scratch, left) < 3) return 0;
    // The lists alternate because a pass may write two entries for one read; the fourth pass ends
    // in out. When 0 is returned, out may hold an earlier pass's list or be untouched.
    if (reClip(scratch, out, right) < 3) return 0;
    if (teClip(out, scratch, top) < 3) return 0;
    const unsigned count = beClip(scratch, out, bottom);
    return count < 3 ? 0 : count;
}

} // namespace Vilo::SWRaster
