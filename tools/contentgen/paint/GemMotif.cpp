#include "tools/contentgen/paint/GemMotif.h"
#include "tools/contentgen/Paint.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

constexpr int kSides = 8;

} // namespace

void DrawGemMotif(Canvas& c, float cx, float cy, float r, float hue, float sat)
{
    const float turn = kPi / kSides;
    const Sdf outline = Polygon(cx, cy, r, kSides, turn);
    c.Shadow(outline, r * 0.06f, r * 0.12f, r * 0.2f, 0.45f);
    // Each crown facet is a triangle from a table corner to two girdle
    // corners, or from a girdle corner to two table corners: 2 x 8 facets
    // whose slopes face outward at their own angle.
    const float table = r * 0.52f;
    const float lightAngle = std::atan2(-0.6f, -0.45f);
    c.Fill(outline, [=](float x, float y, float) {
        const float dx = x - cx, dy = y - cy, dist = std::hypot(dx, dy);
        const float angle = std::atan2(dy, dx);
        float sector = (angle - turn) / (2 * kPi / kSides);
        sector -= std::floor(sector);
        // Inside the table: flat, a bright face with a slight gradient.
        const float tableEdge = table * std::cos(kPi / kSides) / std::cos((sector - 0.5f) * 2 * kPi / kSides);
        float light;
        if (dist < tableEdge) {
            light = 0.95f - 0.25f * (dy / r);
        } else {
            // Facets split each sector at its middle; each half leans its own way.
            const float facetAngle = angle + (sector < 0.5f ? -0.25f : 0.25f) * 2 * kPi / kSides;
            const float slope = std::cos(facetAngle - lightAngle);
            light = 0.55f + 0.45f * slope + (dist - tableEdge) / r * 0.1f;
        }
        Rgba base = Hsv(hue, sat, std::clamp(0.35f + 0.65f * light, 0.0f, 1.0f));
        if (light > 0.9f)
            base = Mix(base, Rgba{1, 1, 1, 1}, (light - 0.9f) * 3);
        return base;
    });
    // The facet edges, faint light lines from the table's corners.
    const Sdf tableShape = Polygon(cx, cy, table, kSides, turn);
    c.Outline(tableShape, std::max(0.8f, r * 0.03f), Hsv(hue, sat * 0.4f, 1.0f, 0.55f));
    c.Outline(outline, std::max(1.0f, r * 0.07f), Hsv(hue, std::min(1.0f, sat + 0.1f), 0.28f, 0.95f));
    c.Glow(cx - r * 0.3f, cy - r * 0.35f, r * 0.35f, Rgba{1, 1, 1, 0.7f});
    DrawSparkle(c, cx - r * 0.42f, cy - r * 0.45f, r * 0.55f);
}

void DrawSparkle(Canvas& c, float cx, float cy, float reach, float alpha)
{
    c.Glow(cx, cy, reach * 0.45f, Rgba{1, 1, 1, 0.8f * alpha});
    c.Fill(Star(cx, cy, reach, reach * 0.08f, 4, 0), [=](float x, float y, float) {
        const float fade = 1 - std::min(1.0f, std::hypot(x - cx, y - cy) / reach);
        return Rgba{1, 1, 0.96f, alpha * (0.4f + 0.6f * fade)};
    });
}

} // namespace contentgen
