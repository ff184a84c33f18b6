#pragma once

#include <utility>
#include <vector>

#include "tools/contentgen/Paint.h"

// Shapes the painters compose beside those of the drawing kit.
namespace contentgen {

Sdf Union(std::vector<Sdf> parts);
// The shape with the hole taken out.
Sdf Cut(const Sdf& shape, const Sdf& hole);
// An ellipse of half axes a and b (the distance is near the true one for
// moderate ratios).
Sdf Ellipse(float cx, float cy, float a, float b);
// A rounded rectangle of half sizes (hw, hh) turned by angle (radians) about (cx, cy).
Sdf TurnedBox(float cx, float cy, float hw, float hh, float angle, float radius);
// A convex polygon through the points, in either turning order.
Sdf Convex(std::vector<std::pair<float, float>> points);

} // namespace contentgen
