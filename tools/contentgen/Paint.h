#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Software painting for the content generator: a float RGBA canvas, shapes
// given as signed distance functions with 4x4 supersampled edges, lit height
// fields, gradients, blurred shadows, outlines and seeded noise.
namespace contentgen {

constexpr float kPi = 3.14159265358979f;

// The smooth step of t (clamped to 0..1): 3t² - 2t³.
inline float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(const Rgba& a, const Rgba& b, float t);
// A colour from hue (degrees), saturation and value, all but hue in 0..1.
Rgba Hsv(float hue, float sat, float val, float alpha = 1);

// A signed distance in pixels: negative inside the shape.
using Sdf = std::function<float(float x, float y)>;

Sdf RoundRect(float cx, float cy, float halfW, float halfH, float radius);
Sdf Circle(float cx, float cy, float radius);
// A regular polygon of n sides with circumradius r, turned by angle (radians).
Sdf Polygon(float cx, float cy, float r, int sides, float angle);
// A straight stroke of half-width r from (x0, y0) to (x1, y1), with round ends.
Sdf Stroke(float x0, float y0, float x1, float y1, float r);
Sdf Star(float cx, float cy, float outer, float inner, int points, float angle);
// Decimal digits drawn as rounded seven-segment glyphs, the line centred on
// (cx, cy) and height pixels tall; other characters leave a gap.
Sdf Digits(std::string_view text, float cx, float cy, float height);

class Canvas {
public:
    Canvas(int width, int height);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    Rgba& At(int x, int y) { return mPixels[size_t(y) * size_t(mWidth) + size_t(x)]; }
    const Rgba& At(int x, int y) const { return mPixels[size_t(y) * size_t(mWidth) + size_t(x)]; }

    // Paints colour(x, y) over the pixels the shape covers, the coverage of
    // edge pixels measured with 4x4 samples, within the clip rectangle.
    void Fill(const Sdf& shape, const std::function<Rgba(float x, float y, float depth)>& colour, int x0 = 0,
              int y0 = 0, int x1 = -1, int y1 = -1);
    // A lit bevelled shape: its height rises over bevel pixels from the edge;
    // the light comes from the upper left; base is the body colour.
    void LitShape(const Sdf& shape, const Rgba& base, float bevel, float shine, int x0 = 0, int y0 = 0, int x1 = -1,
                  int y1 = -1);
    // A soft shadow of the shape, offset and blurred by radius.
    void Shadow(const Sdf& shape, float dx, float dy, float radius, float opacity);
    // A ring of the given width along the shape's edge.
    void Outline(const Sdf& shape, float width, const Rgba& colour);
    // A radial glow around (cx, cy) fading to nothing at radius.
    void Glow(float cx, float cy, float radius, const Rgba& colour);
    // Seeded noise that changes the brightness by up to amount.
    void Noise(uint32_t seed, float amount);
    // Blurs the alpha (and colour) with a box filter run three times.
    void Blur(float radius);
    void Over(const Canvas& top, int dx, int dy);

    // 0xAARRGGBB pixels, colour 0 where alpha is 0.
    std::vector<uint32_t> Pixels() const;

private:
    int mWidth, mHeight;
    std::vector<Rgba> mPixels;
};

// A deterministic generator for seeded details.
class Rng {
public:
    explicit Rng(uint32_t seed) : mState(seed * 2654435761u + 1) {}
    uint32_t Next();
    float Unit() { return float(Next() >> 8) / float(1 << 24); }

private:
    uint32_t mState;
};

uint32_t HashName(const std::string_view& text);

} // namespace contentgen
