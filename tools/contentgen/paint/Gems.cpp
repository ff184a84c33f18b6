/*
 * Paints the game's gems and their effects pixel by pixel, each into a square or rectangle of the
 * canvas that starts at (x0, y0). Solid things share one light, kLight: the cut gem shades its
 * facets with it and with kHalf, and the hypercube shades its faces. Shapes are distance
 * functions, negative inside, handed to Canvas::Fill, while the flame and the rainbow glow write
 * their pixels directly. The animated effects keep no state: a picture follows from the cel number
 * or the time passed in, so cels can be painted in any order.
 */
#include "tools/contentgen/paint/Gems.h"
#include "tools/contentgen/Paint.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace contentgen {

namespace {

struct Vec3 {
    float x, y, z;
};

// The vector must not be zero, as its length is the divisor.
Vec3 Normalised(Vec3 v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The light of every painted thing: from the upper left, toward the viewer.
const Vec3 kLight = Normalised({-0.45f, -0.6f, 0.66f});
// Halfway between the light and the viewer's direction (0, 0, 1); a facet facing this way shines
// brightest. It reads kLight, so it must stay defined after it.
const Vec3 kHalf = Normalised({kLight.x, kLight.y, kLight.z + 1});

// Distance to the segment from a to b, less r: a stroke with round ends.
Sdf Segment(float ax, float ay, float bx, float by, float r)
{
    return [=](float x, float y) {
        const float dx = bx - ax, dy = by - ay;
        // t is the nearest point's place along the segment, clamped to its ends, which rounds
        // them. The two ends must differ, or this divides zero by zero.
        const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - ax - t * dx, y - ay - t * dy) - r;
    };
}

// A convex polygon given by its corners in either winding.
Sdf Convex(std::vector<std::array<float, 2>> corners)
{
    float area = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    // The sum above is twice the signed area, and its sign makes the inside negative for both
    // windings. For the unit square (0,0), (1,0), (1,1), (0,1) it is 2, and the first edge gives
    // -0.5 at the centre.
    const float winding = area >= 0 ? 1.0f : -1.0f;
    // The returned shape owns its corners, so it can outlive this call. The largest edge distance
    // wins: a point is inside only when it is behind all the edges.
    return [corners = std::move(corners), winding](float x, float y) {
        float d = -1e9f;
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % corners.size()];
            const float ex = b[0] - a[0], ey = b[1] - a[1], len = std::hypot(ex, ey);
            d = std::max(d, winding * ((x - a[0]) * ey - (y - a[1]) * ex) / len);
        }
        return d;
    };
}

} // namespace

// The angle points at a corner of the outline, so edge middles lie half a sector further on. It
// must agree with body, or the facets will not line up with the rim. There must be three or more
// sides, and the cell's centre must lie inside body.
void DrawCutGem(Canvas& c, const Sdf& body, float x0, float y0, float cell, int sides, float angle, float hue, float sat,
                float val)
{
    const float cx = x0 + cell / 2, cy = y0 + cell / 2;
    const float sector = 2 * kPi / float(sides);
    // The outline's apothem, measured on the shape itself along an edge's normal.
    float apothem = 0;
    {
        const float a = angle + sector / 2;
        float inside = 0, outside = cell;
        // Bisection between the centre and a point one cell away, assuming one crossing. With cell
        // = 100 and the edge at 40 it tries 50, 25, 37.5 and so on. A centre outside the body
        // could leave apothem at 0, which depth divides by below.
        for (int i = 0; i < 30; ++i) {
            const float mid = (inside + outside) / 2;
            (body(cx + std::cos(a) * mid, cy + std::sin(a) * mid) < 0 ? inside : outside) = mid;
        }
        apothem = inside;
    }
    const float table = apothem * 0.46f, girdle = apothem * 0.78f;
    const int x1 = int(x0 + cell), y1 = int(y0 + cell);
    c.Fill(body, [&](float px, float py, float) {
        const float dx = px - cx, dy = py - cy;
        float theta = std::atan2(dy, dx) - angle;
        // Wraps the angle into one turn from 0, since atan2 less the offset can be negative.
        // Rounding can still reach the full turn, so the index is capped at sides - 1.
        theta -= std::floor(theta / (2 * kPi)) * 2 * kPi;
        const int i = std::min(sides - 1, int(theta / sector));
        const float phi = angle + (float(i) + 0.5f) * sector;
        // Turns the point into its sector's frame: u runs outward along the edge's normal, v along
        // the edge. With 8 sides and theta at 100 degrees, i is 2 and the normal lies at 112.5.
        // Limits on u alone therefore draw polygons parallel to the outline.
        const float u = dx * std::cos(phi) + dy * std::sin(phi), v = -dx * std::sin(phi) + dy * std::cos(phi);
        Vec3 n{0, 0, 1};
        float edgeLine = 1e9f;
        if (u > table) {
            // Crown facets, split along the line from the table's corner to the
            // edge's middle, steeper past the girdle.
            const float half = std::max(1e-3f, u * std::tan(sector / 2));
            const float side = v / half >= 0 ? 1.0f : -1.0f;
            const float tilt = u > girdle ? 0.9f : 0.5f;
            const float facing = phi + side * sector * 0.22f;
            // The tilt leans the normal away from the viewer and facing gives the direction of the
            // lean. The two halves of a sector lean to opposite sides, so they catch the light
            // differently.
            n = Normalised({std::sin(tilt) * std::cos(facing), std::sin(tilt) * std::sin(facing), std::cos(tilt)});
            // Distance to the nearest facet border. The factor 1.5 makes the middle line thinner:
            // with cell = 100 the limit below is 0.6, which |v| meets only under 0.4.
            edgeLine = std::min({std::fabs(u - table), std::fabs(u - girdle), std::fabs(v) * 1.5f,
                                 std::fabs(std::fabs(v) - half)});
        } else {
            edgeLine = table - u;
        }
        const float diffuse = std::max(0.0f, Dot(n, kLight));
        // The flat table gets a diffuse of about 0.66 and a spec of only about 0.07; the high
        // power keeps the white shine to facets that nearly face kHalf.
        const float spec = std::pow(std::max(0.0f, Dot(n, kHalf)), 28.0f);
        // Light passing through: the far (lower right) side glows deeper.
        const float depth = std::clamp(0.5f + (dx + dy) / (apothem * 2.8f), 0.0f, 1.0f);
        Rgba p = Hsv(hue, std::min(1.0f, sat * (1 - 0.45f * spec) * (0.85f + 0.25f * depth)),
                     std::min(1.0f, val * (0.48f + 0.62f * diffuse) * (1.05f - 0.18f * depth)));
        const float glint = spec * 0.85f + (edgeLine < cell * 0.006f ? 0.12f : 0.0f);
        p = Mix(p, Rgba{1, 1, 1, 1}, std::min(1.0f, glint));
        p.a = 1;
        return p;
    }, int(x0), int(y0), x1, y1);
    c.Outline(body, std::max(1.0f, cell * 0.02f), Hsv(hue, std::min(1.0f, sat + 0.1f), val * 0.32f, 0.9f));
    // The specular spot and a small glint on the upper-left facet.
    const float sx = cx - apothem * 0.38f, sy = cy - apothem * 0.42f;
    c.Glow(sx, sy, apothem * 0.28f, Rgba{1, 1, 1, 0.45f});
    c.Fill(Star(sx, sy, apothem * 0.26f, apothem * 0.045f, 4, 0), [](float, float, float) { return Rgba{1, 1, 1, 0.9f}; },
           int(x0), int(y0), x1, y1);
}

void DrawGlint(Canvas& c, float x0, float y0, float w, float h, int cel, int cels)
{
    // Samples the middle of each cel, so neither end of the strip is blank: four cels give
    // strengths of about 0.38, 0.92, 0.92 and 0.38. The max avoids dividing by zero.
    const float phase = (float(cel) + 0.5f) / float(std::max(1, cels));
    const float strength = std::sin(kPi * phase);
    const float cx = x0 + w / 2, cy = y0 + h / 2, size = std::min(w, h) * 0.5f * (0.35f + 0.65f * strength);
    const float turn = phase * kPi / 4;
    const int xa = int(x0), ya = int(y0), xb = int(x0 + w), yb = int(y0 + h);
    c.Glow(cx, cy, size * 0.55f, Rgba{1, 0.97f, 0.85f, 0.7f * strength});
    c.Fill(Star(cx, cy, size * 0.55f, size * 0.05f, 4, turn + kPi / 4),
           [&](float, float, float) { return Rgba{1, 1, 1, 0.55f * strength}; }, xa, ya, xb, yb);
    c.Fill(Star(cx, cy, size, size * 0.07f, 4, turn), [&](float, float, float) { return Rgba{1, 1, 1, strength}; }, xa, ya,
           xb, yb);
    c.Glow(cx, cy, size * 0.18f, Rgba{1, 1, 1, strength});
}

// Here t is the age from 0 to 1; outside that range the root or the power can give NaN.
void DrawFlameTongue(Canvas& c, float x0, float y0, float size, float t)
{
    // It flares up over the first tenth of its life and dies away after.
    const float strength = std::min(1.0f, t / 0.1f) * std::pow(1 - t, 0.9f);
    // The flame's height, 1.6 r, and its foot grow together, so the tip rises from about 0.22 of
    // size below the top edge to exactly that edge at t = 1.
    const float grow = 0.55f + 0.45f * std::sqrt(t), r = size * 0.5f * grow;
    const float cx = x0 + size / 2, base = y0 + size * (0.5f + 0.3f * grow);
    const float hue = 48 - 36 * t; // yellow to red-orange
    // Pixels are written straight through At, so the loops stop at the canvas's edge themselves.
    // Only the far edges are checked: x0 and y0 must not be negative.
    for (int y = int(y0); y < int(y0 + size) && y < c.Height(); ++y)
        for (int x = int(x0); x < int(x0 + size) && x < c.Width(); ++x) {
            // v runs from the round foot (0) to the tip (1); the tip sways.
            const float v = (base - (float(y) + 0.5f)) / (1.6f * r);
            if (v < -0.35f || v > 1)
                continue;
            // The square of v holds the foot still and lets the tip swing most, through three full
            // swings in a lifetime.
            const float sway = 0.18f * r * v * v * std::sin(6 * t * kPi + v * 3);
            const float dx = std::fabs(float(x) + 0.5f - cx - sway) / r;
            // Half-width: round at the foot, tapering to the tip.
            const float half = v < 0 ? 0.45f * std::sqrt(std::max(0.0f, 1 - (v / 0.35f) * (v / 0.35f)))
                                     : 0.45f * std::pow(1 - v, 0.7f);
            // The half-width shrinks to 0 at the tip, where the next line would divide by it.
            if (half <= 0 || dx >= half)
                continue;
            // Across is 1 on the axis and 0 at the edge; the hot core starts at 0.45 and fades
            // toward the tip.
            const float across = 1 - dx / half, core = std::clamp((across - 0.45f) / 0.55f, 0.0f, 1.0f) * (1 - v);
            const Rgba body = Hsv(hue, 0.95f, 1), hot = Rgba{1, 0.97f, 0.8f, 1};
            const Rgba colour = Mix(body, hot, core * (1 - t));
            const float a = std::pow(across, 0.8f) * strength * (1 - 0.5f * v);
            c.At(x, y) = Rgba{colour.r, colour.g, colour.b, std::clamp(a, 0.0f, 1.0f)};
        }
}

void DrawHypercube(Canvas& c, float x0, float y0, float size, int cel, int cels, bool lit)
{
    const float cx = x0 + size / 2, cy = y0 + size / 2;
    const int xa = int(x0), ya = int(y0), xb = int(x0 + size), yb = int(y0 + size);
    const float spin = (float(cel) + 0.5f) / float(std::max(1, cels)) * kPi / 2; // a quarter turn repeats the cube
    const float tilt = 0.45f;
    // The corners of a cube of half-size k turned by a about the vertical and
    // tipped toward the viewer, with their depth.
    auto corners = [&](float k, float a) {
        std::array<Vec3, 8> out{};
        for (int i = 0; i < 8; ++i) {
            // Bits 1, 2 and 4 of a corner's index choose its side in x, y and z. The face table
            // and the edge loop both rely on this numbering.
            const float x = (i & 1 ? 1.0f : -1.0f) * k, y = (i & 2 ? 1.0f : -1.0f) * k, z = (i & 4 ? 1.0f : -1.0f) * k;
            const float rx = x * std::cos(a) + z * std::sin(a), rz = -x * std::sin(a) + z * std::cos(a);
            const float ty = y * std::cos(tilt) - rz * std::sin(tilt), tz = y * std::sin(tilt) + rz * std::cos(tilt);
            out[size_t(i)] = {cx + rx, cy + ty, tz};
        }
        return out;
    };
    // Neighbours in a row differ by one bit, so the corners go round the face; in another order
    // the quad would cross itself. The first corner's neighbours are the second and the fourth,
    // whose edges give the normal.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    const auto outer = corners(size * 0.26f, spin);
    c.Glow(cx, cy, size * 0.5f, Rgba{0.6f, 0.8f, 1, lit ? 0.55f : 0.35f});
    for (int f = 0; f < 6; ++f) {
        const Vec3 &a = outer[size_t(kFaces[f][0])], &b = outer[size_t(kFaces[f][1])], &d = outer[size_t(kFaces[f][3])];
        // The face's normal, from two of its edges; faces turned away are not seen.
        Vec3 n = Normalised({(b.y - a.y) * (d.z - a.z) - (b.z - a.z) * (d.y - a.y),
                             (b.z - a.z) * (d.x - a.x) - (b.x - a.x) * (d.z - a.z),
                             (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)});
        // The cube is centred on depth 0, so the sign of a face's mean depth tells front from
        // back.
        const float centreZ = (a.z + d.z + b.z + outer[size_t(kFaces[f][2])].z) / 4;
        if (n.z * (centreZ > 0 ? 1 : -1) < 0)
            n = {-n.x, -n.y, -n.z};
        if (centreZ < 0)
            continue; // the far faces show through the near glass only as edges
        std::vector<std::array<float, 2>> quad;
        for (int k = 0; k < 4; ++k) quad.push_back({outer[size_t(kFaces[f][k])].x, outer[size_t(kFaces[f][k])].y});
        const float light = 0.35f + 0.65f * std::fabs(Dot(n, kLight));
        const float hue = float(f) * 60 + float(cel) * 45;
        c.Fill(Convex(std::move(quad)), [&](float, float, float) {
            return Hsv(hue, 0.55f, (lit ? 0.55f : 0.42f) * light + 0.15f, 0.78f);
        }, xa, ya, xb, yb);
    }
    // Edges: the outer cube's bright, the inner cube's (turning the other way) golden.
    const auto inner = corners(size * 0.13f, -2 * spin);
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4}) {
            // An edge joins corners that differ in one bit and is drawn from the end where the bit
            // is clear. Corner 5 (binary 101) draws only 5 to 7, so each of the 12 edges is
            // painted once. The inner cube makes a half turn over the strip, so it too ends as it
            // began.
            const int j = i | bit;
            if (j == i)
                continue;
            c.Fill(Segment(outer[size_t(i)].x, outer[size_t(i)].y, outer[size_t(j)].x, outer[size_t(j)].y, size * 0.014f),
                   [&](float, float, float) { return Rgba{0.85f, 0.95f, 1, 0.95f}; }, xa, ya, xb, yb);
            c.Fill(Segment(inner[size_t(i)].x, inner[size_t(i)].y, inner[size_t(j)].x, inner[size_t(j)].y, size * 0.011f),
                   [&](float, float, float) { return Hsv(44, 0.55f, 1, 0.95f); }, xa, ya, xb, yb);
        }
    c.Glow(cx, cy, size * 0.12f, Rgba{1, 1, 1, lit ? 0.9f : 0.7f});
}

void DrawRainbowGlow(Canvas& c, float x0, float y0, float size, int cel, int cels)
{
    const float cx = x0 + size / 2, cy = y0 + size / 2;
    for (int y = int(y0); y < int(y0 + size) && y < c.Height(); ++y)
        for (int x = int(x0); x < int(x0 + size) && x < c.Width(); ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float d = std::hypot(dx, dy) / (size / 2);
            const float ring = std::exp(-std::pow((d - 0.62f) / 0.16f, 2.0f)) + 0.3f * std::exp(-std::pow(d / 0.45f, 2.0f));
            // Each cel turns the colours by an equal share of a circle, so the strip loops. The
            // sum can fall below 0 or pass 360, so Hsv has to accept such hues.
            const float hue = std::atan2(dy, dx) * 180 / kPi + float(cel) * 360 / float(std::max(1, cels));
            // The factor 1 - d * d fades the glow to nothing at the circle's edge, so the square
            // never shows. At the ring's crest, d = 0.62, alpha is about 0.55.
            if (d < 1)
                c.At(x, y) = Hsv(hue, 0.65f, 1, std::min(1.0f, ring * 0.85f) * (1 - d * d));
        }
}

} // namespace contentgen
