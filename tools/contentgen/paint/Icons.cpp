#include "tools/contentgen/paint/Icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tools/contentgen/paint/Shapes.h"
#include "tools/contentgen/paint/Style.h"

namespace contentgen {

namespace {

constexpr float kPi = 3.14159265358979f;

// A rectangle of half sizes (hw, hh) turned by angle about (cx, cy).
Sdf TurnedBox(float cx, float cy, float hw, float hh, float angle, float radius)
{
    const Sdf box = RoundRect(0, 0, hw, hh, radius);
    const float c = std::cos(angle), s = std::sin(angle);
    return [=](float x, float y) { return box((x - cx) * c + (y - cy) * s, -(x - cx) * s + (y - cy) * c); };
}

Sdf Gear(float cx, float cy, float s)
{
    std::vector<Sdf> parts = {Circle(cx, cy, s * 0.34f)};
    for (int tooth = 0; tooth < 8; ++tooth) {
        const float a = float(tooth) * kPi / 4;
        parts.push_back(TurnedBox(cx + std::cos(a) * s * 0.38f, cy + std::sin(a) * s * 0.38f, s * 0.12f, s * 0.09f, a,
                                  s * 0.025f));
    }
    const Sdf wheel = Union(std::move(parts));
    return [=](float x, float y) { return std::max(wheel(x, y), -(std::hypot(x - cx, y - cy) - s * 0.15f)); };
}

Sdf Heart(float cx, float cy, float s)
{
    const float r = s * 0.25f;
    return Union({Circle(cx - s * 0.22f, cy - s * 0.12f, r), Circle(cx + s * 0.22f, cy - s * 0.12f, r),
                  Convex({{cx - s * 0.455f, cy - s * 0.02f}, {cx, cy - s * 0.2f}, {cx + s * 0.455f, cy - s * 0.02f},
                          {cx, cy + s * 0.44f}})});
}

Sdf Replay(float cx, float cy, float s)
{
    // A ring open at the top, an arrow head at its upper right end pointing
    // on round the circle, clockwise.
    const float r = s * 0.3f, t = s * 0.08f, end = -kPi / 3, start = -2 * kPi / 3;
    const Sdf ring = [=](float x, float y) {
        const float a = std::atan2(y - cy, x - cx); // 0 to the right, growing clockwise on screen
        const float d = std::fabs(std::hypot(x - cx, y - cy) - r) - t;
        if (a > start && a < end) { // in the gap: the distance to the nearer end
            const float ex = cx + r * std::cos(end), ey = cy + r * std::sin(end);
            const float sx = cx + r * std::cos(start), sy = cy + r * std::sin(start);
            return std::min(std::hypot(x - ex, y - ey), std::hypot(x - sx, y - sy)) - t;
        }
        return d;
    };
    const float px = cx + r * std::cos(end), py = cy + r * std::sin(end);
    const float tx = -std::sin(end), ty = std::cos(end), nx = std::cos(end), ny = std::sin(end);
    const float head = s * 0.2f;
    const Sdf arrow = Convex({{px + nx * head - tx * t * 0.5f, py + ny * head - ty * t * 0.5f},
                              {px + tx * head * 1.1f, py + ty * head * 1.1f},
                              {px - nx * head - tx * t * 0.5f, py - ny * head - ty * t * 0.5f}});
    return Union({ring, arrow});
}

Sdf Trophy(float cx, float cy, float s)
{
    const Sdf bowl = [=](float x, float y) {
        const float top = cy - s * 0.36f;
        const float body = std::max(std::hypot(x - cx, (y - top) * 0.75f) - s * 0.28f, top - y);
        return body;
    };
    const float t = s * 0.05f;
    const Sdf handles = [=](float x, float y) {
        const float ring = std::fabs(std::hypot(std::fabs(x - cx) - s * 0.28f, y - (cy - s * 0.22f)) - s * 0.1f) - t;
        return std::max(ring, s * 0.28f - std::fabs(x - cx)); // only beside the bowl
    };
    return Union({bowl, handles, RoundRect(cx, cy + s * 0.14f, s * 0.05f, s * 0.12f, 0),
                  RoundRect(cx, cy + s * 0.34f, s * 0.2f, s * 0.07f, s * 0.02f)});
}

Sdf Podium(float cx, float cy, float s)
{
    const float w = s * 0.14f, r = s * 0.03f, bottom = cy + s * 0.36f;
    auto bar = [&](float x, float height) { return RoundRect(x, bottom - height / 2, w, height / 2, r); };
    return Union({bar(cx - s * 0.3f, s * 0.4f), bar(cx, s * 0.68f), bar(cx + s * 0.3f, s * 0.26f)});
}

} // namespace

bool GlyphNamed(const std::string& name, Glyph* glyph)
{
    static const std::pair<const char*, Glyph> kNames[] = {{"gear", Glyph::Gear},     {"heart", Glyph::Heart},
                                                          {"cross", Glyph::Cross},   {"replay", Glyph::Replay},
                                                          {"trophy", Glyph::Trophy}, {"podium", Glyph::Podium}};
    for (const auto& [word, value] : kNames)
        if (name == word)
            return *glyph = value, true;
    return false;
}

Sdf GlyphShape(Glyph glyph, float cx, float cy, float size)
{
    const float t = size * 0.09f;
    switch (glyph) {
    case Glyph::Gear: return Gear(cx, cy, size);
    case Glyph::Heart: return Heart(cx, cy, size);
    case Glyph::Cross: {
        const float a = size * 0.3f;
        return Union({Stroke(cx - a, cy - a, cx + a, cy + a, t), Stroke(cx - a, cy + a, cx + a, cy - a, t)});
    }
    case Glyph::Replay: return Replay(cx, cy, size);
    case Glyph::Trophy: return Trophy(cx, cy, size);
    case Glyph::Podium: return Podium(cx, cy, size);
    }
    return Circle(cx, cy, 0);
}

void DrawIconButton(Canvas& c, float x, float y, float w, float h, float hue, int state, Glyph glyph)
{
    const int x0 = int(x), y0 = int(y), x1 = int(x + w), y1 = int(y + h);
    const float cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 2 - std::max(1.5f, std::min(w, h) * 0.03f);
    const float value = state == 0 ? 0.82f : state == 1 ? 0.95f : 0.62f;
    const Sdf ball = Circle(cx, cy, r);
    c.LitShape(ball, Hsv(hue, 0.68f, value), r * 0.45f, 0.7f, x0, y0, x1, y1);
    c.Outline(ball, std::max(1.0f, r * 0.05f), style::Tone(hue, style::Step::Dark, 0.95f));
    // The glyph pressed in a little when the button is down.
    const float size = 2 * r * 0.62f, sink = state == 2 ? r * 0.03f : 0;
    const Sdf mark = GlyphShape(glyph, cx, cy + sink, size);
    c.Fill([=](float px, float py) { return mark(px, py - r * 0.04f) - r * 0.07f; },
           [&](float, float, float) { return style::Tone(hue, style::Step::Dark, 0.95f); }, x0, y0, x1, y1);
    c.LitShape(mark, style::Cream(), std::max(1.0f, r * 0.05f), 0.4f, x0, y0, x1, y1);
}

} // namespace contentgen
