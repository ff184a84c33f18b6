/*
 * Turns distance functions into antialiased, composited pixels. The shape builders return closures
 * that own copies of their parameters, and Canvas::Fill samples them, asks for a colour per pixel
 * and hands both to Blend. LitShape and Outline are Fill with a special colour or distance
 * function, while Shadow paints on a canvas of its own and slides it underneath. Colours stay in
 * float with straight alpha until Pixels() rounds them to bytes. Each call paints on the result of
 * the earlier ones, so the order of calls decides what covers what.
 */
#include "tools/contentgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace contentgen {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Source-over compositing with straight alpha: the colours are weighted by their alpha and divided
// by the resulting one. Half-covered opaque white over opaque black gives a = 0.5, out = 1 and
// grey 0.5; over an empty pixel the source colour stays undimmed.
void Blend(Rgba& dst, const Rgba& src, float coverage)
{
    const float a = Clamp01(src.a * coverage);
    const float out = a + dst.a * (1 - a);
    // With nothing visible on either side, the divisions below would be 0 / 0.
    if (out <= 0) {
        dst = Rgba{};
        return;
    }
    dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / out;
    dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / out;
    dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / out;
    dst.a = out;
}

} // namespace

Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Hsv(float hue, float sat, float val, float alpha)
{
    // fmod keeps the sign of its argument, so 360 is added and the result wrapped again: a hue of
    // -30 becomes 330, then 5.5, which is sector 5 with f = 0.5.
    hue = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60.0f;
    const int sector = int(hue);
    const float f = hue - float(sector);
    const float p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
    switch (sector) {
    case 0: return {val, t, p, alpha};
    case 1: return {q, val, p, alpha};
    case 2: return {p, val, t, alpha};
    case 3: return {p, q, val, alpha};
    case 4: return {t, p, val, alpha};
    default: return {val, p, q, alpha};
    }
}

// Measures the distance to a rectangle shrunk by radius, then takes radius off again, which rounds
// the corners. With halfW 10 and radius 3, a point 10 to the side of the centre has qx = 3 and
// gets 3 - 3 = 0: it lies on the edge.
Sdf RoundRect(float cx, float cy, float halfW, float halfH, float radius)
{
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - halfW + radius, qy = std::fabs(y - cy) - halfH + radius;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf Circle(float cx, float cy, float radius)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Sdf Polygon(float cx, float cy, float r, int sides, float angle)
{
    // The distance from the centre to the middle of a side, where r reaches the corners.
    const float apothem = r * std::cos(kPi / float(sides));
    // The sides' outward normals, worked out once rather than at every sample.
    std::vector<std::pair<float, float>> normals;
    for (int i = 0; i < sides; ++i) {
        // The half step puts the normals between the corners, so a corner points in the direction
        // angle.
        const float a = angle + (float(i) + 0.5f) * 2 * kPi / float(sides);
        normals.emplace_back(std::cos(a), std::sin(a));
    }
    return [=](float x, float y) {
        float best = -1e9f;
        // The farthest side line decides. Inside, this is the true distance to the edge; outside a
        // corner, it is less than the true one.
        for (const auto& [c, s] : normals) best = std::max(best, (x - cx) * c + (y - cy) * s - apothem);
        return best;
    };
}

Sdf Stroke(float x0, float y0, float x1, float y1, float r)
{
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        // The nearest point of the segment as a fraction of its length; clamping it makes the ends
        // round. The two ends must differ, because the squared length is the divisor.
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - x0 - t * dx, y - y0 - t * dy) - r;
    };
}

// The distance is taken along the ray from the centre, not square to the side, so beside steep
// points it can exceed the true one.
Sdf Star(float cx, float cy, float outer, float inner, int points, float angle)
{
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float a = std::atan2(dy, dx) - angle;
        const float sector = 2 * kPi / float(points);
        float t = std::fmod(a, sector);
        if (t < 0)
            t += sector;
        t = std::fabs(t / sector - 0.5f) * 2; // 1 at a point, 0 between
        // Squaring t curves the sides inwards. With 5 points, a ray 18 degrees off a point has t =
        // 0.5, and the edge lies only a quarter of the way from inner to outer.
        const float edge = inner + (outer - inner) * t * t;
        return std::hypot(dx, dy) - edge;
    };
}

Sdf Digits(std::string_view text, float cx, float cy, float height)
{
    // Segments a (top), b, c (right, top to bottom), d (bottom), e, f (left,
    // bottom to top), g (middle), one bit each from bit 0.
    static const unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float w = height * 0.55f, t = height * 0.15f, gap = height * 0.18f;
    // The last digit has no gap after it. At height 100, two digits take 2 * (55 + 18) - 18 = 128
    // pixels, so the line starts 64 left of cx.
    const float left = cx - (float(text.size()) * (w + gap) - gap) / 2;
    std::vector<Sdf> parts;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            continue;
        const unsigned bits = kSegments[text[i] - '0'];
        const float x0 = left + float(i) * (w + gap), x1 = x0 + w, y0 = cy - height / 2, y1 = cy + height / 2;
        const float ym = cy, hw = (w - t) / 2, hh = (height - t) / 4;
        // The order of these centres must match horizontalBit and verticalBit below: top, bottom,
        // middle, then upper right, lower right, lower left, upper left.
        const float horizontal[3][2] = {{(x0 + x1) / 2, y0 + t / 2}, {(x0 + x1) / 2, y1 - t / 2}, {(x0 + x1) / 2, ym}};
        const float vertical[4][2] = {{x1 - t / 2, (y0 + ym) / 2}, {x1 - t / 2, (ym + y1) / 2},
                                      {x0 + t / 2, (ym + y1) / 2}, {x0 + t / 2, (y0 + ym) / 2}};
        const int horizontalBit[3] = {0, 3, 6}, verticalBit[4] = {1, 2, 4, 5};
        for (int k = 0; k < 3; ++k)
            if (bits >> horizontalBit[k] & 1)
                parts.push_back(RoundRect(horizontal[k][0], horizontal[k][1], hw + t / 2, t / 2, t / 2));
        for (int k = 0; k < 4; ++k)
            if (bits >> verticalBit[k] & 1)
                parts.push_back(RoundRect(vertical[k][0], vertical[k][1], t / 2, hh + t / 2, t / 2));
    }
    // The smallest distance joins the bars into one shape. The closure holds the bars and not the
    // text; without any digit it returns 1e9 and paints nothing.
    return [parts](float x, float y) {
        float d = 1e9f;
        for (const Sdf& part : parts)
            d = std::min(d, part(x, y));
        return d;
    };
}

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height))
{
}

void Canvas::Fill(const Sdf& shape, const std::function<Rgba(float, float, float)>& colour, int x0, int y0, int x1,
                  int y1)
{
    // A negative right or bottom limit stands for the canvas edge; the limits themselves are
    // exclusive.
    if (x1 < 0)
        x1 = mWidth;
    if (y1 < 0)
        y1 = mHeight;
    for (int y = std::max(0, y0); y < std::min(mHeight, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(mWidth, x1); ++x) {
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            const float d = shape(cx, cy);
            // A pixel's corner is about 0.71 from its centre, so for a true distance a pixel
            // beyond 1.5 is wholly outside, and one below -1.5 wholly inside. Only the band
            // between pays for the 16 samples.
            if (d > 1.5f)
                continue;
            float coverage = 1;
            if (d > -1.5f) {
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        inside += shape(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4) < 0;
                coverage = float(inside) / 16;
                if (coverage <= 0)
                    continue;
            }
            // The colour is asked for once per pixel, at its centre. The depth passed is positive
            // inside but can fall to -1.5 on edge pixels.
            Blend(At(x, y), colour(cx, cy, -d), coverage);
        }
}

void Canvas::LitShape(const Sdf& shape, const Rgba& base, float bevel, float shine, int x0, int y0, int x1, int y1)
{
    // The profile is a quarter circle: 0 at the edge, about 0.87 of bevel at half its width, and
    // flat from bevel inwards. bevel is a divisor and must be above 0.
    auto height = [&](float x, float y) {
        const float d = -shape(x, y);
        const float t = Clamp01(d / bevel);
        return std::sqrt(t * (2 - t)) * bevel; // a rounded rim
    };
    const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    Fill(
        shape,
        [&](float x, float y, float) {
            // Heights two pixels apart give the slope, hence nz = 2. On the flat interior, nx and
            // ny are 0 and the normal faces the viewer.
            const float nx = height(x - 1, y) - height(x + 1, y);
            const float ny = height(x, y - 1) - height(x, y + 1);
            const float nz = 2;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            const float lambert = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / len);
            // The half vector of the light and the viewer (0, 0, 1).
            const float hx = lx, hy = ly, hz = lz + 1;
            const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            const float spec = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / (len * hl)), 40.0f) * shine;
            // The flat interior gets 0.35 + 0.85 * 0.66, about 0.91 of the base colour. Rims
            // facing the light reach up to 1.2 and are clamped.
            const float light = 0.35f + 0.85f * lambert;
            Rgba c = base;
            c.r = Clamp01(c.r * light + spec);
            c.g = Clamp01(c.g * light + spec);
            c.b = Clamp01(c.b * light + spec);
            return c;
        },
        x0, y0, x1, y1);
}

// The shadow lands beneath everything already on the canvas, so it shows only where those pixels
// are not opaque.
void Canvas::Shadow(const Sdf& shape, float dx, float dy, float radius, float opacity)
{
    Canvas shadow(mWidth, mHeight);
    shadow.Fill([&](float x, float y) { return shape(x - dx, y - dy); },
                [&](float, float, float) { return Rgba{0, 0, 0, opacity}; });
    shadow.Blur(radius);
    // The present picture has to be copied before the shadow replaces it.
    Canvas top = *this;
    *this = shadow;
    Over(top, 0, 0);
}

void Canvas::Outline(const Sdf& shape, float width, const Rgba& colour)
{
    // The absolute distance turns the edge into the middle of a band: a width of 1.5 reaches 0.75
    // to either side.
    Fill([&](float x, float y) { return std::fabs(shape(x, y)) - width / 2; },
         [&](float, float, float) { return colour; });
}

void Canvas::Glow(float cx, float cy, float radius, const Rgba& colour)
{
    // Only the pixels of the glow's bounding square can be reached.
    const int xa = std::max(0, int(std::floor(cx - radius))), xb = std::min(mWidth, int(std::ceil(cx + radius)) + 1);
    const int ya = std::max(0, int(std::floor(cy - radius))), yb = std::min(mHeight, int(std::ceil(cy + radius)) + 1);
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / radius;
            if (d >= 1)
                continue;
            Rgba c = colour;
            // Quadratic falloff: halfway to the radius, a quarter of the alpha is left.
            c.a *= (1 - d) * (1 - d);
            Blend(At(x, y), c, 1);
        }
}

void Canvas::Noise(uint32_t seed, float amount)
{
    // One number is drawn per pixel, row by row, transparent ones included, so the pattern depends
    // on the canvas width as well as the seed. The three channels shift together, and alpha stays.
    Rng rng(seed);
    for (Rgba& p : mPixels) {
        const float n = (rng.Unit() - 0.5f) * 2 * amount;
        p.r = Clamp01(p.r + n);
        p.g = Clamp01(p.g + n);
        p.b = Clamp01(p.b + n);
    }
}

void Canvas::Blur(float radius)
{
    // The box reaches r pixels to each side, so radius 4 averages 5 pixels and the three passes
    // spread colour by up to 6. Even radius 0 blurs with r = 1.
    const int r = std::max(1, int(radius / 2));
    std::vector<Rgba> line;
    // Premultiplied so that transparent pixels do not darken the colour.
    for (Rgba& p : mPixels) {
        p.r *= p.a;
        p.g *= p.a;
        p.b *= p.a;
    }
    for (int pass = 0; pass < 3; ++pass)
        for (int axis = 0; axis < 2; ++axis) {
            const int length = axis == 0 ? mWidth : mHeight, lines = axis == 0 ? mHeight : mWidth;
            line.resize(size_t(length));
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> Rgba& { return axis == 0 ? At(i, l) : At(l, i); };
                // The averages are written back in place, so they must read from a copy, or
                // blurred pixels would feed into their neighbours.
                for (int i = 0; i < length; ++i)
                    line[size_t(i)] = at(i);
                for (int i = 0; i < length; ++i) {
                    Rgba sum;
                    for (int k = -r; k <= r; ++k) {
                        const int j = i + k;
                        if (j < 0 || j >= length)
                            continue;
                        sum.r += line[size_t(j)].r;
                        sum.g += line[size_t(j)].g;
                        sum.b += line[size_t(j)].b;
                        sum.a += line[size_t(j)].a;
                    }
                    // Pixels beyond the canvas count as transparent: they add nothing, but the
                    // divisor stays the same, so the picture fades towards the borders.
                    const float n = float(2 * r + 1);
                    at(i) = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
                }
            }
        }
    for (Rgba& p : mPixels)
        if (p.a > 0) {
            p.r /= p.a;
            p.g /= p.a;
            p.b /= p.a;
        }
}

// (dx, dy) is where the top left corner of top lands; whatever falls outside this canvas is
// dropped.
void Canvas::Over(const Canvas& top, int dx, int dy)
{
    for (int y = 0; y < top.mHeight; ++y)
        for (int x = 0; x < top.mWidth; ++x) {
            const int tx = x + dx, ty = y + dy;
            if (tx >= 0 && ty >= 0 && tx < mWidth && ty < mHeight)
                Blend(At(tx, ty), top.At(x, y), 1);
        }
}

std::vector<uint32_t> Canvas::Pixels() const
{
    std::vector<uint32_t> out(mPixels.size());
    for (size_t i = 0; i < mPixels.size(); ++i) {
        const Rgba& p = mPixels[i];
        // Alpha is rounded before the test, so a trace below half a step of 255 also yields a
        // pixel of 0.
        const uint32_t a = uint32_t(std::lround(Clamp01(p.a) * 255));
        if (a == 0)
            continue; // colour 0 where alpha is 0
        out[i] = a << 24 | uint32_t(std::lround(Clamp01(p.r) * 255)) << 16 |
                 uint32_t(std::lround(Clamp01(p.g) * 255)) << 8 | uint32_t(std::lround(Clamp01(p.b) * 255));
    }
    return out;
}

// A xorshift step. A state of 0 would stay 0 forever; the + 1 in the constructor keeps seed 0 away
// from it.
uint32_t Rng::Next()
{
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return mState;
}

// The 32-bit FNV-1a hash; the product wraps by design. The cast to uint8_t gives bytes above 127
// the same hash whether char is signed or not.
uint32_t HashName(const std::string_view& text)
{
    uint32_t h = 2166136261u;
    for (char c : text)
        h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

} // namespace contentgen
