/*
 * Paints numbered profile pictures: the number picks a subject and a background hue, the
 * background goes down first, and the subject is drawn over its middle. Subjects are functions
 * that take a Painter, which holds the canvas and turns fractions of the picture's size into
 * pixels, so one drawing serves different sizes. Shapes are signed distances, negative inside, so
 * min joins two shapes and max keeps only their overlap. Later fills cover earlier ones, so the
 * order of calls within a subject decides what stands in front.
 */
#include "tools/contentgen/paint/Avatars.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/contentgen/Paint.h"
#include "tools/contentgen/paint/GemMotif.h"
#include "tools/contentgen/paint/Shapes.h"
#include "tools/contentgen/paint/Style.h"

namespace contentgen {

namespace {

// Must equal the number of AvatarSubject's enumerators, since it sizes both the hue table and the
// table of drawing functions. With two hues to a subject, kAvatars may be at most twice this.
constexpr int kSubjects = 15;

// A triangle through three points.
Sdf Triangle(float ax, float ay, float bx, float by, float cx, float cy) { return Convex({{ax, ay}, {bx, by}, {cx, cy}}); }

// Borrows the canvas, which must outlive it. Positions and lengths passed to Eye, Smile and Stroke
// are fractions of s, while Body and Flat take shapes already in pixels.
struct Painter {
    Canvas& c;
    float s; // the picture's size
    float cx, cy;

    // Offsets run from the centre, right and down being positive: with s = 200 and cx = 100,
    // X(-0.11) is 78.
    float X(float u) const { return cx + u * s; }
    float Y(float v) const { return cy + v * s; }
    void Body(const Sdf& shape, const Rgba& colour, float bevel = 0.08f, float shine = 0.5f)
    {
        // The same shape grown by 1.2% of the size is filled first in a much darker tone. The lit
        // shape then covers all but its rim, which stays as an outline, 6 pixels wide at s = 500.
        c.Fill([&](float x, float y) { return shape(x, y) - s * 0.012f; },
               [&](float, float, float) { return Mix(colour, Rgba{0.05f, 0.03f, 0.08f, 1}, 0.75f); });
        c.LitShape(shape, colour, s * bevel, shine);
    }
    // One even colour with no outline or bevel, for markings on top of a Body; an alpha below 1
    // gives a tint.
    void Flat(const Sdf& shape, const Rgba& colour)
    {
        c.Fill(shape, [&](float, float, float) { return colour; });
    }
    // An eye looking a little to the side: white, iris, pupil and a glint.
    void Eye(float u, float v, float r, const Rgba& iris)
    {
        // Five discs from the back to the front. The iris reaches 0.18r + 0.62r = 0.8r from the
        // centre, so it stays within the white. The offsets are not mirrored, so a pair of eyes
        // looks the same way.
        Flat(Circle(X(u), Y(v), r * s * 1.08f), Rgba{0.1f, 0.07f, 0.1f, 1});
        Flat(Circle(X(u), Y(v), r * s), Rgba{0.98f, 0.98f, 0.96f, 1});
        Flat(Circle(X(u + r * 0.15f), Y(v + r * 0.1f), r * s * 0.62f), iris);
        Flat(Circle(X(u + r * 0.2f), Y(v + r * 0.12f), r * s * 0.32f), Rgba{0.05f, 0.04f, 0.06f, 1});
        Flat(Circle(X(u - r * 0.15f), Y(v - r * 0.25f), r * s * 0.18f), Rgba{1, 1, 1, 0.95f});
    }
    void Smile(float u, float v, float r, float width)
    {
        // (u, v) is the centre of the circle the mouth is cut from, not the mouth itself. Width is
        // half the line's thickness, as it is taken off both sides of the radius.
        const float x0 = X(u), y0 = Y(v), rr = r * s, t = width * s;
        Flat([=](float x, float y) {
            const float arc = std::fabs(std::hypot(x - x0, y - y0) - rr) - t;
            // Above 0.3 of the radius below the centre the distance is forced positive, which
            // leaves only the bottom arc. The sun's smile, v = 0.04 and r = 0.1, thus runs from
            // about 0.07 down to 0.14.
            return y < y0 + rr * 0.3f ? std::max(arc, y0 + rr * 0.3f - y) : arc;
        }, Rgba{0.12f, 0.05f, 0.08f, 1});
    }
    void Stroke(float u0, float v0, float u1, float v1, float width, const Rgba& colour)
    {
        // The namespace is spelled out because this method's own name hides the free function.
        Flat(contentgen::Stroke(X(u0), Y(v0), X(u1), Y(v1), width * s), colour);
    }
};

void Cat(Painter& p)
{
    const Rgba fur = Hsv(30, 0.7f, 0.92f);
    // Head and ears are joined before painting so that one outline and bevel run round the whole;
    // separate bodies would show a seam at each ear.
    p.Body(Union({Circle(p.X(0), p.Y(0.05f), 0.3f * p.s), Triangle(p.X(-0.3f), p.Y(-0.05f), p.X(-0.26f), p.Y(-0.36f), p.X(-0.05f), p.Y(-0.22f)),
                  Triangle(p.X(0.3f), p.Y(-0.05f), p.X(0.26f), p.Y(-0.36f), p.X(0.05f), p.Y(-0.22f))}),
           fur);
    p.Flat(Triangle(p.X(-0.24f), p.Y(-0.12f), p.X(-0.23f), p.Y(-0.29f), p.X(-0.11f), p.Y(-0.2f)), Hsv(350, 0.4f, 0.95f));
    p.Flat(Triangle(p.X(0.24f), p.Y(-0.12f), p.X(0.23f), p.Y(-0.29f), p.X(0.11f), p.Y(-0.2f)), Hsv(350, 0.4f, 0.95f));
    p.Eye(-0.11f, 0.0f, 0.065f, Hsv(120, 0.7f, 0.7f));
    p.Eye(0.11f, 0.0f, 0.065f, Hsv(120, 0.7f, 0.7f));
    p.Flat(Triangle(p.X(-0.035f), p.Y(0.1f), p.X(0.035f), p.Y(0.1f), p.X(0), p.Y(0.14f)), Hsv(350, 0.55f, 0.85f));
    p.Smile(0, 0.1f, 0.06f, 0.008f);
    for (float side : {-1.0f, 1.0f})
        for (float v : {0.12f, 0.17f})
            p.Stroke(side * 0.1f, v, side * 0.38f, v + (v - 0.145f) * 2, 0.006f, Rgba{0.3f, 0.18f, 0.1f, 0.9f});
}

void Owl(Painter& p)
{
    const Rgba feathers = Hsv(28, 0.6f, 0.6f);
    p.Body(Union({Ellipse(p.X(0), p.Y(0.06f), 0.27f * p.s, 0.33f * p.s), Triangle(p.X(-0.24f), p.Y(-0.12f), p.X(-0.2f), p.Y(-0.38f), p.X(-0.06f), p.Y(-0.22f)),
                  Triangle(p.X(0.24f), p.Y(-0.12f), p.X(0.2f), p.Y(-0.38f), p.X(0.06f), p.Y(-0.22f))}),
           feathers);
    p.Body(Ellipse(p.X(0), p.Y(0.2f), 0.17f * p.s, 0.17f * p.s), Hsv(38, 0.35f, 0.9f), 0.05f);
    // At radius 0.115 and 0.11 from the middle, the two pale discs just overlap and read as one
    // mask.
    for (float side : {-1.0f, 1.0f})
        p.Flat(Circle(p.X(side * 0.11f), p.Y(-0.06f), 0.115f * p.s), Hsv(40, 0.2f, 0.95f));
    p.Eye(-0.11f, -0.06f, 0.085f, Hsv(40, 0.95f, 0.95f));
    p.Eye(0.11f, -0.06f, 0.085f, Hsv(40, 0.95f, 0.95f));
    p.Body(Triangle(p.X(-0.04f), p.Y(0.03f), p.X(0.04f), p.Y(0.03f), p.X(0), p.Y(0.12f)), Hsv(40, 0.9f, 0.9f), 0.02f);
}

void Fox(Painter& p)
{
    const Rgba fur = Hsv(22, 0.85f, 0.9f);
    p.Body(Union({Triangle(p.X(-0.34f), p.Y(-0.08f), p.X(0.34f), p.Y(-0.08f), p.X(0), p.Y(0.32f)),
                  Ellipse(p.X(0), p.Y(-0.02f), 0.3f * p.s, 0.16f * p.s),
                  Triangle(p.X(-0.3f), p.Y(-0.05f), p.X(-0.28f), p.Y(-0.4f), p.X(-0.08f), p.Y(-0.16f)),
                  Triangle(p.X(0.3f), p.Y(-0.05f), p.X(0.28f), p.Y(-0.4f), p.X(0.08f), p.Y(-0.16f))}),
           fur);
    // The two cheeks meet at v = 0.31, just inside the head's tip at 0.32, so the fur still edges
    // them.
    for (float side : {-1.0f, 1.0f})
        p.Flat(Triangle(p.X(side * 0.33f), p.Y(-0.02f), p.X(side * 0.03f), p.Y(0.08f), p.X(0), p.Y(0.31f)), Hsv(40, 0.08f, 0.98f));
    p.Eye(-0.12f, -0.03f, 0.05f, Hsv(35, 0.9f, 0.6f));
    p.Eye(0.12f, -0.03f, 0.05f, Hsv(35, 0.9f, 0.6f));
    p.Body(Circle(p.X(0), p.Y(0.27f), 0.04f * p.s), Rgba{0.1f, 0.07f, 0.08f, 1}, 0.02f, 0.9f);
}

void Bear(Painter& p)
{
    const Rgba fur = Hsv(25, 0.55f, 0.55f);
    p.Body(Union({Circle(p.X(0), p.Y(0.05f), 0.3f * p.s), Circle(p.X(-0.24f), p.Y(-0.2f), 0.1f * p.s),
                  Circle(p.X(0.24f), p.Y(-0.2f), 0.1f * p.s)}),
           fur);
    for (float side : {-1.0f, 1.0f})
        p.Flat(Circle(p.X(side * 0.24f), p.Y(-0.2f), 0.05f * p.s), Hsv(20, 0.4f, 0.8f));
    p.Body(Ellipse(p.X(0), p.Y(0.15f), 0.14f * p.s, 0.1f * p.s), Hsv(35, 0.3f, 0.9f), 0.04f);
    p.Body(Ellipse(p.X(0), p.Y(0.11f), 0.05f * p.s, 0.035f * p.s), Rgba{0.1f, 0.07f, 0.08f, 1}, 0.02f, 0.9f);
    // The circle's centre lies within the nose, so the arc hangs just beneath it.
    p.Smile(0, 0.12f, 0.05f, 0.008f);
    p.Eye(-0.11f, -0.02f, 0.045f, Hsv(25, 0.6f, 0.35f));
    p.Eye(0.11f, -0.02f, 0.045f, Hsv(25, 0.6f, 0.35f));
}

void Planet(Painter& p)
{
    const float tilt = -0.35f;
    // Makes half of the ring. The inner function copies front, which is gone once this call
    // returns, but refers to p, which lives on.
    const auto ring = [&](bool front) {
        return [=, &p](float x, float y) {
            const float dx = x - p.cx, dy = y - p.cy;
            // Turns the point into the ring's own axes; the negative tilt raises the right end.
            const float u = dx * std::cos(tilt) + dy * std::sin(tilt), v = -dx * std::sin(tilt) + dy * std::cos(tilt);
            // The ellipse is scaled to a unit circle and the result scaled back by the short axis
            // only. The band is therefore 0.022 to each side at the front but 0.084 at the ends,
            // as a flat ring seen at a slant.
            const float d = std::fabs(std::hypot(u / 0.42f, v / 0.11f) / p.s - 1) * 0.11f * p.s - 0.022f * p.s;
            // Keeps the lower half for the front and the upper half for the back.
            return std::max(d, front ? -v : v);
        };
    };
    // Back half, globe, bands, front half: this order makes the ring pass behind the planet and
    // then before it.
    p.Body(ring(false), Hsv(40, 0.4f, 0.95f), 0.01f);
    p.Body(Circle(p.cx, p.cy, 0.25f * p.s), Hsv(18, 0.7f, 0.85f), 0.2f, 0.3f);
    for (float band : {-0.1f, 0.02f, 0.12f})
        p.Flat([=, &p](float x, float y) {
            // Sloping stripes clipped to radius 0.245, a little less than the globe's 0.25, so
            // they never reach its outline.
            return std::max(std::fabs(y - p.Y(band) - (x - p.cx) * 0.2f) - 0.02f * p.s, std::hypot(x - p.cx, y - p.cy) - 0.245f * p.s);
        }, Hsv(30, 0.5f, 0.95f, 0.45f));
    p.Body(ring(true), Hsv(40, 0.4f, 0.95f), 0.01f);
}

void Moon(Painter& p)
{
    p.Body(Cut(Circle(p.X(-0.04f), p.Y(0), 0.3f * p.s), Circle(p.X(0.1f), p.Y(-0.08f), 0.26f * p.s)), Hsv(50, 0.3f, 0.98f),
           0.1f, 0.4f);
    p.Eye(-0.2f, 0.03f, 0.035f, Hsv(220, 0.6f, 0.5f));
    p.Smile(-0.17f, 0.08f, 0.05f, 0.008f);
    // The first entry names the tuple type; the bare braces after it cannot be deduced and are
    // converted to it.
    for (auto [u, v, r] : {std::tuple{0.22f, -0.2f, 0.07f}, {0.28f, 0.12f, 0.05f}, {0.12f, 0.26f, 0.04f}})
        p.Body(Star(p.X(u), p.Y(v), r * p.s, r * p.s * 0.45f, 5, -kPi / 2), Hsv(50, 0.6f, 1.0f), 0.02f, 0.8f);
}

void Sun(Painter& p)
{
    p.Body(Star(p.cx, p.cy, 0.42f * p.s, 0.3f * p.s, 12, 0), Hsv(30, 0.85f, 1.0f), 0.05f);
    p.Body(Circle(p.cx, p.cy, 0.27f * p.s), Hsv(48, 0.8f, 1.0f), 0.15f, 0.5f);
    p.Eye(-0.09f, -0.05f, 0.045f, Hsv(25, 0.8f, 0.5f));
    p.Eye(0.09f, -0.05f, 0.045f, Hsv(25, 0.8f, 0.5f));
    p.Smile(0, 0.04f, 0.1f, 0.012f);
    for (float side : {-1.0f, 1.0f})
        p.Flat(Circle(p.X(side * 0.17f), p.Y(0.07f), 0.04f * p.s), Hsv(0, 0.6f, 1.0f, 0.5f));
}

void Flower(Painter& p)
{
    std::vector<Sdf> petals;
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi / 4;
        // Neighbouring centres are 0.17 apart and petals 0.24 across, so they overlap into one
        // shape. The hole left in the middle, under 0.12 in radius, is hidden by the heart of
        // 0.14.
        petals.push_back(Circle(p.X(std::cos(a) * 0.22f), p.Y(std::sin(a) * 0.22f), 0.12f * p.s));
    }
    p.Body(Union(std::move(petals)), Hsv(330, 0.55f, 0.98f), 0.08f);
    p.Body(Circle(p.cx, p.cy, 0.14f * p.s), Hsv(45, 0.9f, 0.95f), 0.08f);
    p.Eye(-0.05f, -0.02f, 0.03f, Hsv(25, 0.8f, 0.4f));
    p.Eye(0.05f, -0.02f, 0.03f, Hsv(25, 0.8f, 0.4f));
    p.Smile(0, 0.02f, 0.05f, 0.007f);
}

void Butterfly(Painter& p)
{
    for (float side : {-1.0f, 1.0f}) {
        p.Body(Ellipse(p.X(side * 0.18f), p.Y(-0.1f), 0.17f * p.s, 0.2f * p.s), Hsv(200, 0.75f, 0.95f), 0.06f);
        p.Body(Ellipse(p.X(side * 0.15f), p.Y(0.17f), 0.12f * p.s, 0.13f * p.s), Hsv(280, 0.6f, 0.9f), 0.05f);
        p.Flat(Circle(p.X(side * 0.2f), p.Y(-0.12f), 0.06f * p.s), Hsv(50, 0.5f, 1.0f));
    }
    // Painted after the wings to cover their inner edges, which start 0.01 and 0.03 from the
    // middle.
    p.Body(Ellipse(p.cx, p.Y(0.04f), 0.04f * p.s, 0.25f * p.s), Hsv(270, 0.4f, 0.3f), 0.03f);
    for (float side : {-1.0f, 1.0f}) {
        p.Stroke(side * 0.01f, -0.2f, side * 0.1f, -0.36f, 0.008f, Hsv(270, 0.4f, 0.3f));
        p.Flat(Circle(p.X(side * 0.1f), p.Y(-0.36f), 0.02f * p.s), Hsv(270, 0.4f, 0.3f));
    }
}

void Robot(Painter& p)
{
    p.Stroke(0, -0.28f, 0, -0.38f, 0.012f, style::Silver(style::Step::Dark));
    p.Body(Circle(p.X(0), p.Y(-0.39f), 0.035f * p.s), Hsv(0, 0.8f, 1.0f), 0.02f, 0.9f);
    p.Body(RoundRect(p.cx, p.Y(0.02f), 0.3f * p.s, 0.27f * p.s, 0.08f * p.s), style::Silver(style::Step::Base), 0.07f, 0.9f);
    p.Flat(RoundRect(p.cx, p.Y(0), 0.23f * p.s, 0.17f * p.s, 0.05f * p.s), Hsv(220, 0.5f, 0.22f));
    for (float side : {-1.0f, 1.0f}) {
        // The halo must come before the lamp, or it would wash over it.
        p.c.Glow(p.X(side * 0.1f), p.Y(-0.03f), 0.09f * p.s, Hsv(180, 0.6f, 1.0f, 0.8f));
        p.Flat(Circle(p.X(side * 0.1f), p.Y(-0.03f), 0.04f * p.s), Hsv(180, 0.3f, 1.0f));
    }
    for (int i = -2; i <= 2; ++i)
        p.Flat(RoundRect(p.X(float(i) * 0.04f), p.Y(0.1f), 0.012f * p.s, 0.025f * p.s, 0.005f * p.s), Hsv(180, 0.3f, 1.0f));
}

void Slime(Painter& p)
{
    p.Body([&](float x, float y) {
        const float top = Circle(p.X(0), p.Y(0.02f), 0.28f * p.s)(x, y);
        // Cuts the circle, which would reach down to 0.3, flat at 0.26 so that the slime sits on
        // the ground.
        return std::max(top, y - p.Y(0.26f));
    }, Hsv(300, 0.55f, 0.85f, 0.95f), 0.16f, 0.9f);
    p.Eye(-0.1f, -0.02f, 0.07f, Hsv(280, 0.6f, 0.45f));
    p.Eye(0.1f, -0.02f, 0.07f, Hsv(280, 0.6f, 0.45f));
    p.Smile(0, 0.08f, 0.08f, 0.012f);
}

void Fish(Painter& p)
{
    // The tail's tip at 0.18 lies under the body, which ends at 0.23 and is painted next.
    p.Body(Triangle(p.X(0.18f), p.Y(0), p.X(0.4f), p.Y(-0.2f), p.X(0.4f), p.Y(0.2f)), Hsv(15, 0.85f, 0.95f), 0.05f);
    p.Body(Ellipse(p.X(-0.05f), p.Y(0), 0.28f * p.s, 0.2f * p.s), Hsv(28, 0.85f, 1.0f), 0.12f, 0.8f);
    for (float u : {-0.05f, 0.08f})
        p.Flat([=, &p](float x, float y) {
            // Each stripe is cut by the same ellipse as the body; change the two together or the
            // stripes will spill over.
            return std::max(std::fabs(x - p.X(u)) - 0.03f * p.s, Ellipse(p.X(-0.05f), p.Y(0), 0.28f * p.s, 0.2f * p.s)(x, y));
        }, Rgba{1, 1, 1, 0.85f});
    p.Eye(-0.18f, -0.04f, 0.055f, Hsv(210, 0.7f, 0.5f));
    p.Body(Triangle(p.X(-0.05f), p.Y(-0.18f), p.X(0.1f), p.Y(-0.18f), p.X(0.08f), p.Y(-0.3f)), Hsv(15, 0.85f, 0.9f), 0.03f);
}

void Penguin(Painter& p)
{
    p.Body(Ellipse(p.cx, p.Y(0.05f), 0.25f * p.s, 0.33f * p.s), Hsv(230, 0.35f, 0.22f), 0.1f, 0.6f);
    p.Body(Ellipse(p.cx, p.Y(0.12f), 0.17f * p.s, 0.24f * p.s), Hsv(45, 0.05f, 0.98f), 0.06f);
    // These discs reach down to -0.03 and cover the top of the belly's outline at -0.12, so face
    // and belly become one white front.
    p.Flat(Union({Circle(p.X(-0.08f), p.Y(-0.12f), 0.09f * p.s), Circle(p.X(0.08f), p.Y(-0.12f), 0.09f * p.s)}), Hsv(45, 0.05f, 0.98f));
    p.Eye(-0.08f, -0.12f, 0.045f, Hsv(220, 0.6f, 0.35f));
    p.Eye(0.08f, -0.12f, 0.045f, Hsv(220, 0.6f, 0.35f));
    p.Body(Triangle(p.X(-0.05f), p.Y(-0.04f), p.X(0.05f), p.Y(-0.04f), p.X(0), p.Y(0.03f)), Hsv(32, 0.9f, 1.0f), 0.02f);
    for (float side : {-1.0f, 1.0f})
        p.Body(Ellipse(p.X(side * 0.1f), p.Y(0.38f), 0.08f * p.s, 0.035f * p.s), Hsv(32, 0.9f, 1.0f), 0.02f);
}

void Crown(Painter& p)
{
    const Sdf crown = [&](float x, float y) {
        const float base = RoundRect(p.cx, p.Y(0.17f), 0.3f * p.s, 0.07f * p.s, 0.02f * p.s)(x, y);
        // Five points rising from the band.
        float points = 1e9f;
        for (int i = 0; i < 5; ++i) {
            const float u = -0.28f + 0.14f * float(i);
            // Even points rise to -0.2 and odd ones to -0.1, so the ends and the middle stand
            // tall.
            points = std::min(points, Triangle(p.X(u - 0.09f), p.Y(0.15f), p.X(u + 0.09f), p.Y(0.15f), p.X(u), p.Y(i % 2 == 0 ? -0.2f : -0.1f))(x, y));
        }
        const float body = std::max(RoundRect(p.cx, p.Y(0.05f), 0.3f * p.s, 0.12f * p.s, 0)(x, y), y - p.Y(0.17f));
        // The body fills the gaps between points up to v = -0.07, leaving tall tips 0.13 and short
        // ones 0.03 above it.
        return std::min({base, points, std::max(body, points - 0.2f * p.s)});
    };
    p.Body(crown, style::Gold(style::Step::Base), 0.05f, 0.9f);
    // Steps by two to set balls on the tall points only; the positions repeat the formula for u
    // above.
    for (int i = 0; i < 5; i += 2)
        p.Body(Circle(p.X(-0.28f + 0.14f * float(i)), p.Y(-0.21f), 0.035f * p.s), style::Gold(style::Step::Light), 0.02f, 0.9f);
    DrawGemMotif(p.c, p.cx, p.Y(0.17f), 0.06f * p.s, 350, 0.85f);
    DrawGemMotif(p.c, p.X(-0.18f), p.Y(0.17f), 0.04f * p.s, 130, 0.8f);
    DrawGemMotif(p.c, p.X(0.18f), p.Y(0.17f), 0.04f * p.s, 215, 0.85f);
}

void Gem(Painter& p) { DrawGemMotif(p.c, p.cx, p.cy, 0.3f * p.s, 285, 0.7f); }

// Each subject on two backgrounds, hues chosen to set it off.
constexpr float kBackdrops[kSubjects][2] = {
    {222, 44},  {172, 266}, {200, 104}, {150, 222}, {104, 330}, {252, 200}, {266, 222}, {196, 330},
    {104, 252}, {44, 150},  {28, 330},  {172, 44},  {200, 266}, {188, 330}, {266, 350},
};

} // namespace

void DrawAvatar(Canvas& c, int n)
{
    // The second remainder brings negative numbers into range: -1 becomes 29, the crown on hue
    // 350, and 31 becomes 1, the cat on hue 172.
    n = ((n % kAvatars) + kAvatars) % kAvatars;
    const int subject = n % kSubjects;
    const float s = float(std::min(c.Width(), c.Height())), w = float(c.Width()), h = float(c.Height());
    const float hue = kBackdrops[subject][n / kSubjects];
    // A radial gradient from the light step at the upper left to the base
    // step, darkening into the corners, with a few soft lights.
    c.Fill(RoundRect(w / 2, h / 2, w / 2 + 2, h / 2 + 2, 0), [&](float x, float y, float) {
        // On a square canvas the centre is 0.25 from the light, a mix of 0.3; the base step is
        // reached in full at about 0.83.
        const float d = std::hypot(x - w * 0.35f, y - h * 0.3f) / s;
        return Mix(style::Tone(hue, style::Step::Light), style::Tone(hue, style::Step::Base), std::clamp(d * 1.2f, 0.0f, 1.0f));
    });
    // Seeded from the wrapped number, so n and n + kAvatars get the same lights.
    Rng rng(uint32_t(n) * 7919u + 17u);
    for (int i = 0; i < 6; ++i)
        c.Glow(w * rng.Unit(), h * rng.Unit(), s * (0.08f + 0.1f * rng.Unit()), Rgba{1, 1, 1, 0.18f});
    c.Glow(w / 2, h * 0.62f, s * 0.5f, style::Tone(hue, style::Step::Light, 0.35f));
    c.Shadow(Ellipse(w / 2, h * 0.9f, s * 0.3f, s * 0.05f), 0, 0, s * 0.04f, 0.3f);
    DrawAvatarSubject(c, AvatarSubject(subject), w / 2, h / 2, s);
}

void DrawAvatarSubject(Canvas& c, AvatarSubject subject, float cx, float cy, float size)
{
    // The order must follow the AvatarSubject enumerators, because the value is used directly as
    // the index.
    static void (*const kDraw[kSubjects])(Painter&) = {Gem,  Cat,   Owl,  Fox,   Bear,  Planet,  Moon, Sun,
                                                       Flower, Butterfly, Robot, Slime, Fish, Penguin, Crown};
    Painter p{c, size, cx, cy};
    kDraw[int(subject)](p);
}

} // namespace contentgen
