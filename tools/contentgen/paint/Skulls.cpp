#include "tools/contentgen/paint/Skulls.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/paint/Shapes.h"
#include "tools/contentgen/paint/Style.h"

namespace contentgen {

namespace {

constexpr float kBoneHue = 40;

// The smooth union of two shapes, rounding the crease where they meet over k pixels.
float SmoothUnion(float a, float b, float k)
{
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1 - h);
}

// A shape drawn in a unit square (the skull's size 1, its centre at 0, 0)
// placed at (cx, cy), `size` pixels across and narrowed by squeeze.
Sdf Placed(const Sdf& unit, float cx, float cy, float size, float squeeze)
{
    const float across = size * squeeze;
    return [=](float x, float y) { return unit((x - cx) / across, (y - cy) / size) * across; };
}

// The silhouette in the unit square: the cranium, the cheekbones below it
// and the narrower jaw, joined without creases.
float UnitHead(float u, float v)
{
    static const Sdf cranium = Ellipse(0, -0.075f, 0.4f, 0.36f);
    static const Sdf cheeks = RoundRect(0, 0.185f, 0.3f, 0.12f, 0.1f);
    static const Sdf jaw = RoundRect(0, 0.325f, 0.2f, 0.11f, 0.08f);
    return SmoothUnion(SmoothUnion(cranium(u, v), cheeks(u, v), 0.06f), jaw(u, v), 0.05f);
}

// The eye sockets and the nose, in the unit square.
Sdf UnitHoles()
{
    return Union({Ellipse(-0.155f, 0.035f, 0.115f, 0.12f), Ellipse(0.155f, 0.035f, 0.115f, 0.12f),
                  [nose = Convex({{0, 0.165f}, {0.05f, 0.255f}, {-0.05f, 0.255f}})](float u, float v) {
                      return nose(u, v) - 0.015f;
                  }});
}

// The mouth's line across the jaw and the gaps between four teeth, strokes
// of half-width t (unit square).
Sdf UnitTeeth(float t)
{
    return Union({Stroke(-0.15f, 0.34f, 0.15f, 0.34f, t), Stroke(-0.08f, 0.285f, -0.08f, 0.4f, t),
                  Stroke(0, 0.28f, 0, 0.405f, t), Stroke(0.08f, 0.285f, 0.08f, 0.4f, t)});
}

// A point of the w x h image read against the blade's stroke: which side of
// its middle line it lies (side, -1 at its trailing edge, 1 at its leading
// edge) and its distance from the stroke's edge.
struct BladePoint {
    float side, distance;
};

BladePoint Blade(float w, float h, float x, float y)
{
    const float ax = w * 0.04f, ay = h * 0.84f, bx = w * 0.96f, by = h * 0.16f;
    const float length = std::hypot(bx - ax, by - ay), dx = (bx - ax) / length, dy = (by - ay) / length;
    // The normal pointing to the upper left, the side the blade leads with.
    const float nx = dy, ny = -dx;
    const float along = (x - ax) * dx + (y - ay) * dy, across = (x - ax) * nx + (y - ay) * ny;
    const float t = std::clamp(along / length, 0.0f, 1.0f);
    if (along <= 0 || along >= length)
        return {0, std::hypot(x - (t > 0 ? bx : ax), y - (t > 0 ? by : ay))};
    // Straight, thickest toward its head at the upper right, drawn to a long
    // thin tail at the lower left and to a point at the head.
    const float half = h * 0.34f * std::sin(kPi * std::pow(t, 1.8f));
    return {half > 0 ? std::clamp(across / half, -1.0f, 1.0f) : 0, std::fabs(across) - half};
}

} // namespace

Sdf SkullShape(float cx, float cy, float size, float squeeze)
{
    return Placed(UnitHead, cx, cy, size, squeeze);
}

void DrawSkull(Canvas& c, float cx, float cy, float size, float squeeze)
{
    const Sdf head = SkullShape(cx, cy, size, squeeze);
    const Sdf holes = Placed(UnitHoles(), cx, cy, size, squeeze);
    // The bone, lit round its rim and round the holes it is cut by.
    c.LitShape(Cut(head, holes), Hsv(kBoneHue + 4, 0.13f, 0.95f), size * 0.12f, 0.5f);
    c.Fill(holes, [](float, float, float) { return style::Tone(350, style::Step::Deep); });
    // Strokes no thinner than a pixel, so that the teeth still show on the
    // smallest art.
    const Rgba rim = style::Tone(kBoneHue, style::Step::Dark, 0.9f);
    c.Fill(Placed(UnitTeeth(std::max(0.016f, 0.45f / size)), cx, cy, size, squeeze),
           [&](float, float, float) { return rim; });
    c.Outline(head, std::max(1.0f, size * 0.04f), rim);
}

Sdf SlashShape(float w, float h)
{
    return [=](float x, float y) { return Blade(w, h, x, y).distance; };
}

void DrawSlash(Canvas& c, float w, float h, float hue)
{
    const Sdf blade = SlashShape(w, h);
    // The glow round the cut, kept inside the image.
    Canvas glow(c.Width(), c.Height());
    glow.Fill(blade, [&](float, float, float) { return Hsv(hue, 0.6f, 1.0f, 0.55f); });
    glow.Blur(h * 0.16f);
    c.Over(glow, 0, 0);
    c.Outline(blade, std::max(1.0f, h * 0.07f), style::Tone(hue, style::Step::Dark, 0.9f));
    // White along the leading edge, the hue itself toward the trailing one,
    // so that the cut stands out from the bone it crosses.
    c.Fill(blade, [&](float x, float y, float) {
        const BladePoint p = Blade(w, h, x, y);
        return Mix(style::Tone(hue, style::Step::Base), Rgba{1, 1, 1, 1}, Smooth(p.side + 0.2f));
    });
}

void DrawSlashShadow(Canvas& c, float w, float h)
{
    c.Shadow(SlashShape(w, h), 0, 0, h * 0.1f, 0.6f);
}

} // namespace contentgen
