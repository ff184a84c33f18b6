/*
 * Builds and combines signed distance functions, negative inside a shape and positive outside.
 * Each result captures its inputs by value, so it can outlive the arguments.
 */
#include "tools/contentgen/paint/Shapes.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

Sdf Union(std::vector<Sdf> parts)
{
    return [parts = std::move(parts)](float x, float y) {
        // With no parts this stays huge, so every point counts as outside.
        float d = 1e9f;
        for (const Sdf& part : parts)
            d = std::min(d, part(x, y));
        return d;
    };
}

Sdf Cut(const Sdf& shape, const Sdf& hole)
{
    // Inside the hole its negated distance turns positive: shape -5 and hole -2 give 2, outside.
    return [=](float x, float y) { return std::max(shape(x, y), -hole(x, y)); };
}

Sdf Ellipse(float cx, float cy, float a, float b)
{
    return [=](float x, float y) { return (std::hypot((x - cx) / a, (y - cy) / b) - 1) * std::min(a, b); };
}

Sdf TurnedBox(float cx, float cy, float hw, float hh, float angle, float radius)
{
    const Sdf box = RoundRect(0, 0, hw, hh, radius);
    const float c = std::cos(angle), s = std::sin(angle);
    // Turns the point back by the angle instead of turning the box.
    return [=](float x, float y) { return box((x - cx) * c + (y - cy) * s, -(x - cx) * s + (y - cy) * c); };
}

Sdf Convex(std::vector<std::pair<float, float>> points)
{
    // Turned so that the points run clockwise on screen (y down).
    float area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [ax, ay] = points[i];
        const auto [bx, by] = points[(i + 1) % points.size()];
        area += ax * by - bx * ay;
    }
    if (area < 0)
        std::reverse(points.begin(), points.end());
    return [points = std::move(points)](float x, float y) {
        float d = -1e9f;
        for (size_t i = 0; i < points.size(); ++i) {
            const auto [ax, ay] = points[i];
            const auto [bx, by] = points[(i + 1) % points.size()];
            const float ex = bx - ax, ey = by - ay;
            // Positive beyond this edge's line, so the largest value is negative only within all
            // edges. Neighbouring points must differ, or the length is zero.
            d = std::max(d, ((x - ax) * ey - (y - ay) * ex) / std::hypot(ex, ey));
        }
        return d;
    };
}

} // namespace contentgen
