/*
 * Paints one small picture per game mode, and turns a resource's word into the enum value that
 * selects it. EmblemNamed does the lookup and DrawEmblem dispatches, either to a painter here or
 * to the shared gem motif and avatar butterfly. The local painters express lengths as fractions of
 * s and offsets from (cx, cy), so a picture scales with the requested size. They paint back to
 * front, so the order of calls decides what covers what: glows and shadows, then bodies, then
 * lines and sparkles.
 */
#include "tools/contentgen/paint/Emblems.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/contentgen/Paint.h"
#include "tools/contentgen/paint/Avatars.h"
#include "tools/contentgen/paint/Icons.h"
#include "tools/contentgen/paint/GemMotif.h"
#include "tools/contentgen/paint/Shapes.h"
#include "tools/contentgen/paint/Style.h"

namespace contentgen {

namespace {

// A shape with a dark rim of its hue under its lit body.
void Body(Canvas& c, const Sdf& shape, const Rgba& colour, float rim, float bevel, float shine)
{
    // Shapes are negative inside, so subtracting rim grows the outline outward. The lit body then
    // covers all but that border, which is why the dark fill has to come first.
    c.Fill([&](float x, float y) { return shape(x, y) - rim; },
           [&](float, float, float) { return Mix(colour, Rgba{0.05f, 0.03f, 0.08f, 1}, 0.7f); });
    c.LitShape(shape, colour, bevel, shine);
}

void Lotus(Canvas& c, float cx, float cy, float s)
{
    const float rim = s * 0.012f;
    // Back petals first, the middle one last.
    for (float angle : {-1.2f, 1.2f, -0.6f, 0.6f, 0.0f}) {
        const float len = s * (0.3f - 0.04f * std::fabs(angle)), width = s * 0.1f;
        // The centre lies half a petal's length from (cx, cy + 0.1 s) along the petal's direction,
        // so all five petals share that point as their foot and fan out from it.
        const float px = cx + std::sin(angle) * len * 0.55f, py = cy + s * 0.1f - std::cos(angle) * len * 0.55f;
        // The field is scaled by width, so it is not a true distance along the petal. For the
        // middle petal (width 0.1 s, half-length 0.165 s) it grows at about 0.6 per unit there, so
        // a rim of 0.012 s comes out near 0.02 s at the tip.
        const Sdf petal = [=](float x, float y) {
            const float c0 = std::cos(angle), s0 = std::sin(angle);
            const float u = (x - px) * c0 + (y - py) * s0, v = -(x - px) * s0 + (y - py) * c0;
            // A leaf: pointed at both ends.
            return std::hypot(u / width * (1 + 0.4f * std::fabs(v) / len), v / (len * 0.55f)) * width - width;
        };
        Body(c, petal, Mix(style::Tone(330, style::Step::Light), style::Tone(330, style::Step::Base), std::fabs(angle) / 1.2f),
             rim, s * 0.05f, 0.5f);
    }
    Body(c, Ellipse(cx, cy + s * 0.2f, s * 0.34f, s * 0.06f), style::Tone(172, style::Step::Base), rim, s * 0.03f, 0.3f);
}

void Diamond(Canvas& c, float cx, float cy, float s)
{
    // Seen from the side: a crown (trapezoid) over a pavilion (triangle).
    const float top = cy - s * 0.22f, girdle = cy - s * 0.06f, tip = cy + s * 0.3f, half = s * 0.36f;
    const Sdf crown = Convex({{cx - half * 0.55f, top}, {cx + half * 0.55f, top}, {cx + half, girdle}, {cx - half, girdle}});
    const Sdf pavilion = Convex({{cx - half, girdle}, {cx + half, girdle}, {cx, tip}});
    const Rgba ice = style::Tone(188, style::Step::Light);
    // One shadow for the joined shape, cast before the body, keeps the crown from shading the
    // pavilion.
    c.Shadow(Union({crown, pavilion}), s * 0.02f, s * 0.04f, s * 0.05f, 0.4f);
    Body(c, Union({crown, pavilion}), ice, s * 0.015f, s * 0.04f, 0.9f);
    // Facet lines: from the table's corners down to the tip.
    for (float u : {-0.55f, -0.2f, 0.2f, 0.55f})
        c.Fill(Stroke(cx + half * u, top, cx + half * u * 0.4f + 0, girdle, s * 0.006f),
               [](float, float, float) { return Rgba{1, 1, 1, 0.7f}; });
    for (float u : {-0.6f, 0.0f, 0.6f})
        c.Fill(Stroke(cx + half * u, girdle, cx, tip, s * 0.006f), [](float, float, float) { return Rgba{0.2f, 0.5f, 0.6f, 0.6f}; });
    c.Fill(Stroke(cx - half, girdle, cx + half, girdle, s * 0.008f), [](float, float, float) { return Rgba{1, 1, 1, 0.8f}; });
    DrawSparkle(c, cx - half * 0.45f, top + s * 0.04f, s * 0.2f);
}

void Cards(Canvas& c, float cx, float cy, float s)
{
    const float hw = s * 0.16f, hh = s * 0.23f, r = s * 0.03f;
    const float hues[2] = {215, 0};
    for (int i = 0; i < 2; ++i) {
        const float angle = i == 0 ? -0.3f : 0.25f, x = cx + (i == 0 ? -1 : 1) * s * 0.1f, y = cy + s * 0.02f;
        const Sdf card = TurnedBox(x, y, hw, hh, angle, r);
        // The shadow is cast inside the loop, so the second card's shadow falls on the first card,
        // which is already painted.
        c.Shadow(card, s * 0.02f, s * 0.03f, s * 0.04f, 0.45f);
        Body(c, card, Rgba{0.97f, 0.96f, 0.92f, 1}, s * 0.012f, s * 0.02f, 0.3f);
        c.Outline(TurnedBox(x, y, hw * 0.82f, hh * 0.87f, angle, r * 0.5f), s * 0.008f, style::Gold(style::Step::Base));
        c.LitShape(TurnedBox(x, y, hw * 0.45f, hw * 0.45f, angle + kPi / 4, r * 0.3f), Hsv(hues[i], 0.85f, 0.9f), s * 0.03f, 0.8f);
    }
}

void Bolt(Canvas& c, float cx, float cy, float s)
{
    // The zigzag is not convex, so it is joined from two convex pieces. They overlap from -0.02 to
    // 0.05 of s, which leaves no seam. With s = 100, the point {-0.2, 0.05} lands 20 left of the
    // centre and 5 below it.
    const std::vector<std::pair<float, float>> upper = {{0.08f, -0.38f}, {-0.2f, 0.05f}, {0.02f, 0.05f}, {0.14f, -0.38f}};
    const std::vector<std::pair<float, float>> lower = {{-0.02f, -0.02f}, {0.2f, -0.02f}, {-0.1f, 0.4f}};
    auto placed = [&](const std::vector<std::pair<float, float>>& points) {
        std::vector<std::pair<float, float>> out;
        for (auto [u, v] : points)
            out.push_back({cx + u * s, cy + v * s});
        return Convex(out);
    };
    const Sdf bolt = Union({placed(upper), placed(lower)});
    c.Glow(cx, cy, s * 0.5f, Hsv(52, 0.5f, 1.0f, 0.6f));
    Body(c, bolt, Hsv(50, 0.85f, 1.0f), s * 0.015f, s * 0.04f, 0.9f);
}

void Snowflake(Canvas& c, float cx, float cy, float s)
{
    c.Glow(cx, cy, s * 0.5f, Hsv(200, 0.4f, 1.0f, 0.55f));
    Body(c, GlyphShape(Glyph::Snowflake, cx, cy, s * 0.9f), Hsv(200, 0.15f, 1.0f), s * 0.012f, s * 0.028f, 0.8f);
}

} // namespace

bool EmblemNamed(const std::string& name, Emblem* emblem)
{
    static const std::pair<const char*, Emblem> kNames[] = {
        {"classic", Emblem::Classic}, {"zen", Emblem::Zen},           {"diamondmine", Emblem::DiamondMine},
        {"poker", Emblem::Poker},     {"lightning", Emblem::Lightning}, {"butterflies", Emblem::Butterflies},
        {"icestorm", Emblem::IceStorm}};
    // The match is exact and case-sensitive. On a miss *emblem keeps its old value, so the caller
    // must check the result.
    for (const auto& [word, value] : kNames)
        if (name == word)
            return *emblem = value, true;
    return false;
}

void DrawEmblem(Canvas& c, Emblem emblem, float cx, float cy, float size)
{
    // A new emblem needs a case here as well as a row in EmblemNamed's table; a value without a
    // case paints nothing. The gem motif takes a radius, so 0.4 of size makes it 0.8 of size
    // across.
    switch (emblem) {
    case Emblem::Classic: DrawGemMotif(c, cx, cy, size * 0.4f, 0, 0.85f); return;
    case Emblem::Zen: Lotus(c, cx, cy, size); return;
    case Emblem::DiamondMine: Diamond(c, cx, cy, size); return;
    case Emblem::Poker: Cards(c, cx, cy, size); return;
    case Emblem::Lightning: Bolt(c, cx, cy, size); return;
    case Emblem::Butterflies: DrawAvatarSubject(c, AvatarSubject::Butterfly, cx, cy, size * 1.1f); return;
    case Emblem::IceStorm: Snowflake(c, cx, cy, size); return;
    }
}

} // namespace contentgen
