#pragma once

#include "framework/swrender/SWHelper.h"

// The clip stage of the shape front end: polygon passes against one edge of
// the clip rectangle each. A polygon is a null-terminated list of vertex
// pointers, the last vertex joining the first; a pass writes the part on the
// kept side (a vertex on the edge is kept) to a distinct output list and
// returns its vertex count. Vertices it creates come from this thread's
// reservoir; input vertices are passed on by pointer and never changed.
namespace Vilo::SWRaster {

// The scratch vertices of the passes (64 per thread) and how many are in
// use. clipShape empties the reservoir for every triangle, so a clipped
// polygon stays valid until the next triangle's clip on the same thread.
const SWHelper::XYZStruct* VertexReservoir();
unsigned VertexReservoirUsed();
void EmptyVertexReservoir();

// Keep x >= edge, x <= edge, y >= edge, y <= edge respectively.
unsigned leClip(SWHelper::XYZStruct** in, SWHelper::XYZStruct** out, float edge);
unsigned reClip(SWHelper::XYZStruct** in, SWHelper::XYZStruct** out, float edge);
unsigned teClip(SWHelper::XYZStruct** in, SWHelper::XYZStruct** out, float edge);
unsigned beClip(SWHelper::XYZStruct** in, SWHelper::XYZStruct** out, float edge);

// The point where the side from outside to inside crosses the edge (x = edge
// for lClip and rClip, y = edge for tClip and bClip): x, y, u, v and each
// colour channel interpolated from the outside vertex, channels truncated.
void lClip(SWHelper::XYZStruct& result, const SWHelper::XYZStruct& inside, const SWHelper::XYZStruct& outside,
           float edge);
void rClip(SWHelper::XYZStruct& result, const SWHelper::XYZStruct& inside, const SWHelper::XYZStruct& outside,
           float edge);
void tClip(SWHelper::XYZStruct& result, const SWHelper::XYZStruct& inside, const SWHelper::XYZStruct& outside,
           float edge);
void bClip(SWHelper::XYZStruct& result, const SWHelper::XYZStruct& inside, const SWHelper::XYZStruct& outside,
           float edge);

// Clips the triangle triangle[0..2] against left, right, top and bottom in
// that order into out (64 entries, null-terminated). Returns the polygon's
// vertex count: 0 when nothing is left, else at least 3.
unsigned clipShape(SWHelper::XYZStruct** out, SWHelper::XYZStruct** triangle, float left, float right, float top,
                   float bottom);

} // namespace Vilo::SWRaster
