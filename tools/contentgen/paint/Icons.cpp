/*
 * Builds button glyphs as signed distance functions, negative inside, and paints the round buttons
 * that carry them. Each helper takes a centre and a size s and scales its measurements by s, so a
 * glyph keeps its proportions at any size; y grows downward. GlyphNamed turns a resource's word
 * into a Glyph, GlyphShape turns that into a shape, and DrawIconButton layers the shape over a lit
 * ball. The shapes hold no shared state; they are closures evaluated later, so they capture their
 * numbers by value.
 */
#include "tools/contentgen/paint/Icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tools/contentgen/Paint.h"
#include "tools/contentgen/paint/Shapes.h"
#include "tools/contentgen/paint/Style.h"

namespace contentgen {

namespace {

Sdf Gear(float cx, float cy, float s)
{
    std::vector<Sdf> parts = {Circle(cx, cy, s * 0.34f)};
    // Eight teeth 45 degrees apart, centred at 0.38 s, just outside the disc's 0.34 s radius, so
    // that their inner ends sink into it.
    for (int tooth = 0; tooth < 8; ++tooth) {
        const float a = float(tooth) * kPi / 4;
        parts.push_back(TurnedBox(cx + std::cos(a) * s * 0.38f, cy + std::sin(a) * s * 0.38f, s * 0.12f, s * 0.09f, a,
                                  s * 0.025f));
    }
    const Sdf wheel = Union(std::move(parts));
    // Taking the maximum with the negated circle cuts the hole: within 0.15 s of the centre the
    // second term turns positive and wins over the wheel's negative distance.
    return [=](float x, float y) { return std::max(wheel(x, y), -(std::hypot(x - cx, y - cy) - s * 0.15f)); };
}

Sdf Heart(float cx, float cy, float s)
{
    // The two lobes reach 0.47 s to either side; the four-cornered piece fills the notch between
    // them and draws their lower sides down to the point at 0.44 s.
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
        // The gap runs from -120 to -60 degrees, which is the top since y grows downward. It lies
        // clear of the jump in atan2 at 180 degrees, so a plain comparison of angles is enough.
        // Measuring to the end points gives the band round caps.
        if (a > start && a < end) { // in the gap: the distance to the nearer end
            const float ex = cx + r * std::cos(end), ey = cy + r * std::sin(end);
            const float sx = cx + r * std::cos(start), sy = cy + r * std::sin(start);
            return std::min(std::hypot(x - ex, y - ey), std::hypot(x - sx, y - sy)) - t;
        }
        return d;
    };
    const float px = cx + r * std::cos(end), py = cy + r * std::sin(end);
    // The tangent (clockwise) and the outward normal at the open end. At -60 degrees the tangent
    // is about (0.87, 0.5), right and down.
    const float tx = -std::sin(end), ty = std::cos(end), nx = std::cos(end), ny = std::sin(end);
    const float head = s * 0.2f;
    // The base is set back by half of t along the tangent so that the head overlaps the band's
    // cap.
    const Sdf arrow = Convex({{px + nx * head - tx * t * 0.5f, py + ny * head - ty * t * 0.5f},
                              {px + tx * head * 1.1f, py + ty * head * 1.1f},
                              {px - nx * head - tx * t * 0.5f, py - ny * head - ty * t * 0.5f}});
    return Union({ring, arrow});
}

Sdf Trophy(float cx, float cy, float s)
{
    const Sdf bowl = [=](float x, float y) {
        const float top = cy - s * 0.36f;
        // The lower half of an ellipse, cut flat at the rim by top - y. The factor 0.75 stretches
        // the depth to 0.28 / 0.75, about 0.37 s, and makes this an approximate distance away from
        // the sides.
        const float body = std::max(std::hypot(x - cx, (y - top) * 0.75f) - s * 0.28f, top - y);
        return body;
    };
    const float t = s * 0.05f;
    const Sdf handles = [=](float x, float y) {
        // The absolute value of x - cx mirrors one ring to both sides.
        const float ring = std::fabs(std::hypot(std::fabs(x - cx) - s * 0.28f, y - (cy - s * 0.22f)) - s * 0.1f) - t;
        return std::max(ring, s * 0.28f - std::fabs(x - cx)); // only beside the bowl
    };
    return Union({bowl, handles, RoundRect(cx, cy + s * 0.14f, s * 0.05f, s * 0.12f, 0),
                  RoundRect(cx, cy + s * 0.34f, s * 0.2f, s * 0.07f, s * 0.02f)});
}

Sdf Podium(float cx, float cy, float s)
{
    const float w = s * 0.14f, r = s * 0.03f, bottom = cy + s * 0.36f;
    // Bars stand on a common bottom line, so a height alone places one. With s = 100 they are 28
    // wide and 30 apart, which leaves gaps of 2.
    auto bar = [&](float x, float height) { return RoundRect(x, bottom - height / 2, w, height / 2, r); };
    return Union({bar(cx - s * 0.3f, s * 0.4f), bar(cx, s * 0.68f), bar(cx + s * 0.3f, s * 0.26f)});
}

Sdf Snowflake(float cx, float cy, float s)
{
    std::vector<Sdf> strokes;
    const float t = s * 0.05f, arm = s * 0.46f;
    for (int i = 0; i < 6; ++i) {
        // Starts at -90 degrees so that the first arm points straight up.
        const float a = float(i) * kPi / 3 - kPi / 2, ca = std::cos(a), sa = std::sin(a);
        strokes.push_back(Stroke(cx, cy, cx + ca * arm, cy + sa * arm, t));
        // The twigs fork 45 degrees to both sides from 55% of the way along the arm, slightly
        // thinner than the arm itself.
        const float bx = cx + ca * arm * 0.55f, by = cy + sa * arm * 0.55f, len = arm * 0.32f;
        for (float side : {-1.0f, 1.0f}) {
            const float b = a + side * kPi / 4;
            strokes.push_back(Stroke(bx, by, bx + std::cos(b) * len, by + std::sin(b) * len, t * 0.85f));
        }
    }
    return Union(std::move(strokes));
}

Sdf Bulb(float cx, float cy, float s)
{
    const Sdf glass = Circle(cx, cy - s * 0.1f, s * 0.26f);
    // The neck begins at 0.05 s, inside the glass, which ends at 0.16 s, so the two merge. The
    // bands below are kept 0.02 s apart to read as a screw base.
    const Sdf neck = Convex({{cx - s * 0.17f, cy + s * 0.05f}, {cx + s * 0.17f, cy + s * 0.05f}, {cx + s * 0.11f, cy + s * 0.24f},
                             {cx - s * 0.11f, cy + s * 0.24f}});
    return Union({glass, neck, RoundRect(cx, cy + s * 0.31f, s * 0.11f, s * 0.05f, s * 0.03f),
                  RoundRect(cx, cy + s * 0.41f, s * 0.07f, s * 0.03f, s * 0.02f)});
}

Sdf Flame(float cx, float cy, float s)
{
    // A drop pointing up with a flicker to one side.
    return [=](float x, float y) {
        const float v = (y - cy) / s, u = (x - cx) / s;
        const float bulge = Circle(cx, cy + s * 0.14f, s * 0.28f)(x, y);
        const float sway = u + 0.08f * std::sin((v + 0.4f) * 5);
        // The half width grows linearly from 0 at v = -0.46 to 0.28 at v = 0.14, where it meets
        // the circle's widest point; at v = -0.16 it is 0.14. Below that the huge value leaves the
        // minimum to the circle. The sine shifts the tongue's middle line sideways by at most 0.08
        // s.
        const float tongue = v < 0.14f ? (std::fabs(sway) - 0.28f * (v + 0.46f) / 0.6f) * s : 1e9f;
        return std::max(std::min(bulge, tongue), -0.46f * s - (y - cy));
    };
}

Sdf Shuffle(float cx, float cy, float s)
{
    // Two arrows crossing from the left to the right.
    const float t = s * 0.06f, l = cx - s * 0.36f, r = cx + s * 0.24f, hi = cy - s * 0.2f, lo = cy + s * 0.2f;
    auto head = [&](float y) {
        return Convex({{r, y - s * 0.14f}, {r + s * 0.2f, y}, {r, y + s * 0.14f}});
    };
    // The shafts swap heights on the way, yet both heads point straight right, not along their
    // shafts.
    return Union({Stroke(l, hi, r, lo, t), Stroke(l, lo, r, hi, t), head(lo), head(hi)});
}

Sdf Clock(float cx, float cy, float s)
{
    const Sdf face = [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - s * 0.36f) - s * 0.06f; };
    return Union({face, Stroke(cx, cy, cx, cy - s * 0.22f, s * 0.05f), Stroke(cx, cy, cx + s * 0.16f, cy + s * 0.06f, s * 0.05f)});
}

Sdf Hourglass(float cx, float cy, float s)
{
    // Both glass halves narrow to a waist 0.08 s wide at the centre line, where they share an
    // edge; the end bars overhang the glass by t on each side.
    const float w = s * 0.27f, h = s * 0.36f, t = s * 0.05f;
    return Union({RoundRect(cx, cy - h, w + t, t, t * 0.5f), RoundRect(cx, cy + h, w + t, t, t * 0.5f),
                  Convex({{cx - w, cy - h}, {cx + w, cy - h}, {cx + s * 0.04f, cy}, {cx - s * 0.04f, cy}}),
                  Convex({{cx - s * 0.04f, cy}, {cx + s * 0.04f, cy}, {cx + w, cy + h}, {cx - w, cy + h}})});
}

Sdf Pickaxe(float cx, float cy, float s)
{
    // A handle up from the lower left, a pointed head across its top end.
    const float jx = cx + s * 0.12f, jy = cy - s * 0.12f, k = 0.7071f;
    const Sdf handle = Stroke(cx - s * 0.3f, cy + s * 0.34f, jx, jy, s * 0.055f);
    const float along = s * 0.36f, across = s * 0.09f;
    // A thin diamond with its long axis on the falling diagonal, nearly square to the handle; k is
    // the sine and cosine of 45 degrees.
    const Sdf head = Convex({{jx - k * along, jy - k * along}, {jx + k * across, jy - k * across},
                             {jx + k * along, jy + k * along}, {jx - k * across, jy + k * across}});
    return Union({handle, head});
}

Sdf Bomb(float cx, float cy, float s)
{
    // The neck's centre lies 0.33 s from the body's, just beyond the 0.3 s radius, so the box
    // straddles the rim, and the fuse leaves it on the same 45 degree line.
    return Union({Circle(cx - s * 0.04f, cy + s * 0.06f, s * 0.3f), TurnedBox(cx + s * 0.17f, cy - s * 0.2f, s * 0.09f, s * 0.07f, -kPi / 4, s * 0.02f),
                  Stroke(cx + s * 0.22f, cy - s * 0.26f, cx + s * 0.34f, cy - s * 0.38f, s * 0.03f)});
}

} // namespace

// The match is exact and case-sensitive, and *glyph is left untouched when nothing matches. A new
// Glyph needs a row here as well as a case in GlyphShape.
bool GlyphNamed(const std::string& name, Glyph* glyph)
{
    static const std::pair<const char*, Glyph> kNames[] = {{"gear", Glyph::Gear},     {"heart", Glyph::Heart},
                                                          {"cross", Glyph::Cross},   {"replay", Glyph::Replay},
                                                          {"trophy", Glyph::Trophy}, {"podium", Glyph::Podium},
                                                          {"snowflake", Glyph::Snowflake}, {"bulb", Glyph::Bulb},
                                                          {"flame", Glyph::Flame},   {"shuffle", Glyph::Shuffle},
                                                          {"clock", Glyph::Clock},   {"hourglass", Glyph::Hourglass},
                                                          {"pickaxe", Glyph::Pickaxe}, {"star", Glyph::Star},
                                                          {"bomb", Glyph::Bomb}};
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
    case Glyph::Snowflake: return Snowflake(cx, cy, size);
    case Glyph::Bulb: return Bulb(cx, cy, size);
    case Glyph::Flame: return Flame(cx, cy, size);
    case Glyph::Shuffle: return Shuffle(cx, cy, size);
    case Glyph::Clock: return Clock(cx, cy, size);
    case Glyph::Hourglass: return Hourglass(cx, cy, size);
    case Glyph::Pickaxe: return Pickaxe(cx, cy, size);
    // With a point up, the star reaches 0.46 above its centre but only about 0.37 below, so it is
    // moved down 0.03 to sit more evenly: 0.43 against 0.40.
    case Glyph::Star: return contentgen::Star(cx, cy + size * 0.03f, size * 0.46f, size * 0.2f, 5, -kPi / 2);
    case Glyph::Bomb: return Bomb(cx, cy, size);
    }
    // Reached only by a value that matches no case; a circle of radius zero still gives the caller
    // a callable shape.
    return Circle(cx, cy, 0);
}

void DrawIconButton(Canvas& c, float x, float y, float w, float h, float hue, int state, Glyph glyph)
{
    // Both edges are truncated the same way, so cels that meet at x + w agree on the pixel where
    // one stops and the next starts.
    const int x0 = int(x), y0 = int(y), x1 = int(x + w), y1 = int(y + h);
    // The margin is 3% of the shorter side but at least 1.5 pixels: a 100 pixel cel gives r = 47,
    // a 40 pixel one 18.5.
    const float cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 2 - std::max(1.5f, std::min(w, h) * 0.03f);
    const float value = state == 0 ? 0.82f : state == 1 ? 0.95f : 0.62f;
    const Sdf ball = Circle(cx, cy, r);
    c.LitShape(ball, Hsv(hue, 0.68f, value), r * 0.45f, 0.7f, x0, y0, x1, y1);
    c.Outline(ball, std::max(1.0f, r * 0.05f), style::Tone(hue, style::Step::Dark, 0.95f));
    // The glyph pressed in a little when the button is down.
    const float size = 2 * r * 0.62f, sink = state == 2 ? r * 0.03f : 0;
    const Sdf mark = GlyphShape(glyph, cx, cy + sink, size);
    // Painted before the cream mark and after the ball: the same glyph grown by 7% of r and moved
    // down 4%, so that its dark edge shows round the mark, heavier below.
    c.Fill([=](float px, float py) { return mark(px, py - r * 0.04f) - r * 0.07f; },
           [&](float, float, float) { return style::Tone(hue, style::Step::Dark, 0.95f); }, x0, y0, x1, y1);
    c.LitShape(mark, style::Cream(), std::max(1.0f, r * 0.05f), 0.4f, x0, y0, x1, y1);
}

} // namespace contentgen
