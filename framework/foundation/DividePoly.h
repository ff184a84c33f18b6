#pragma once

#include "framework/foundation/Point.h"

namespace Vilo {

// Splits a simple polygon (corner points in order, either sense, at most 100)
// into count - 2 triangles by ear clipping, always clipping the ear with the
// shortest closing diagonal. triangleCount is set to 0 and counts the
// triangles written. Returns true when the polygon was fully triangulated; a
// failure keeps the triangles already written. Fewer than 3 or more than 100
// points fail at once (more than 100 without touching triangleCount).
bool DividePoly(const TPoint<float>* points, int count, TPoint<float> (*triangles)[3], int maxTriangles,
                int* triangleCount);

} // namespace Vilo
