#include "tools/contentgen/Images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/contentgen/Paint.h"
#include "tools/contentgen/paint/Avatars.h"
#include "tools/contentgen/paint/Backdrops.h"
#include "tools/contentgen/paint/Emblems.h"
#include "tools/contentgen/paint/Gems.h"
#include "tools/contentgen/paint/Icons.h"
#include "tools/contentgen/paint/Logo.h"
#include "tools/contentgen/paint/Products.h"
#include "tools/contentgen/paint/Skulls.h"
#include "tools/contentgen/paint/SpecialIcons.h"

namespace contentgen {

namespace {

struct GemLook {
    const char* mName;
    float mHue, mSat;
    int mSides;
    float mAngle; // radians
};

const GemLook kGems[kGemColours] = {
    {"red", 0, 0.85f, 4, kPi / 4},    {"white", 0, 0.0f, 12, 0},     {"green", 130, 0.8f, 8, 0},
    {"yellow", 52, 0.85f, 4, 0},      {"purple", 285, 0.7f, 3, -kPi / 2}, {"orange", 28, 0.9f, 6, 0},
    {"blue", 215, 0.85f, 5, -kPi / 2},
};

// A cut gem of colour `colour` at rotation cel `cel`, in the cell at (x0, y0).
void DrawGem(Canvas& c, int colour, int cel, float x0, float y0, float cell)
{
    const Sdf body = [=, shape = GemShape(colour, cel, cell)](float x, float y) { return shape(x - x0, y - y0); };
    const GemLook& look = kGems[colour];
    const float turn = float(cel) / 20.0f * 2 * kPi / float(look.mSides);
    DrawCutGem(c, body, x0, y0, cell, look.mSides, look.mAngle + turn, look.mHue, look.mSat, 0.95f);
}

int Scaled(int size1536, int artRes) { return ArtScaled(size1536, artRes); }

// Cel size and grid of an image at the art resolution.
void Geometry(const Source& src, int artRes, int* w, int* h, int* rows, int* cols)
{
    int sw = 64, sh = 64;
    src.GetPair("size", &sw, &sh);
    *rows = 1;
    *cols = 1;
    src.GetPair("cels", rows, cols);
    *w = Scaled(sw, artRes);
    *h = Scaled(sh, artRes);
}

float Hue(const Resource& res) { return float(res.mSource.GetInt("hue", int(HashName(res.mName) % 360))); }

// A bevelled 9-grid box: dark rim, lit frame, gradient interior; a light
// one (for dark text, as a tooltip's) has a pale interior. A box flush with
// the bottom (a dock standing on the screen's bottom edge) runs on past the
// image's bottom and sides: its last rows and columns are opaque, its top
// corners rounded.
void DrawPanel(Canvas& c, float x, float y, float w, float h, float hue, bool light = false, bool flushBottom = false,
               float rim = 0)
{
    // The rim is a tenth of the shorter side deep unless given; a rim given
    // rounds the corners in proportion to its depth.
    const float inset = rim > 0 ? std::max(1.0f, rim) : std::max(2.0f, std::min(w, h) * 0.1f);
    const float radius = rim > 0 ? std::min(std::min(w, h) * 0.18f, 3 * inset) : std::min(w, h) * 0.18f;
    const float halfW = flushBottom ? w / 2 + 1 : w / 2 - 1, drawnH = flushBottom ? h + 2 * radius : h;
    const Sdf outer = RoundRect(x + w / 2, y + drawnH / 2, halfW, drawnH / 2 - 1, radius);
    c.LitShape(outer, Hsv(hue, 0.45f, 0.55f), std::max(2.0f, std::min(std::min(w, h) * 0.08f, inset * 0.8f)), 0.5f);
    const Sdf inner =
        RoundRect(x + w / 2, y + drawnH / 2, w / 2 - inset, drawnH / 2 - inset, std::max(1.0f, radius - inset));
    const Rgba top = light ? Hsv(hue, 0.06f, 0.99f) : Hsv(hue, 0.35f, 0.32f);
    const Rgba bottom = light ? Hsv(hue, 0.12f, 0.92f) : Hsv(hue, 0.5f, 0.16f);
    c.Fill(inner, [&](float, float py, float) { return Mix(top, bottom, std::clamp((py - y) / h, 0.0f, 1.0f)); });
    c.Outline(inner, 1.5f, Hsv(hue, 0.2f, 0.9f, 0.6f));
}

// A playing card in its cel. "gem": a white card showing the gem of the
// cel's column; "blank": the white card alone; "back": its patterned back in
// the hue; "symbol": only the gem, on clear ground, cel 0 white (to be tinted)
// and cel n the gem colour n - 1.
void DrawCard(Canvas& c, float x, float y, float fw, float fh, const std::string& face, int col, float hue)
{
    const int x0 = int(x), y0 = int(y), x1 = int(x + fw), y1 = int(y + fh);
    const Sdf gem = Polygon(x + fw / 2, y + fh / 2, std::min(fw, fh) * 0.32f, 4, 0);
    if (face == "symbol") {
        const Rgba colour = col == 0 ? Rgba{1, 1, 1, 1} : GemColour((col - 1) % kGemColours);
        c.LitShape(gem, colour, fw * 0.08f, 0.7f, x0, y0, x1, y1);
        return;
    }
    const Sdf card = RoundRect(x + fw / 2, y + fh / 2, fw / 2 - 1, fh / 2 - 1, fw * 0.1f);
    if (face == "back") {
        c.LitShape(card, Hsv(hue, 0.7f, 0.6f), fw * 0.05f, 0.3f, x0, y0, x1, y1);
        // A lattice of light lines inside a border: no gem, no colour of one.
        const float border = fw * 0.12f, pitch = fw * 0.22f;
        const Sdf inner = RoundRect(x + fw / 2, y + fh / 2, fw / 2 - border, fh / 2 - border, fw * 0.05f);
        c.Fill([=](float px, float py) {
            const float u = std::fmod(std::fabs(px - x + py - y), pitch), v = std::fmod(std::fabs(px - x - py + y + fh), pitch);
            return std::max(inner(px, py), std::min(u, v) - fw * 0.03f);
        }, [=](float, float, float) { return Hsv(hue, 0.35f, 0.9f); }, x0, y0, x1, y1);
        c.Outline(inner, std::max(1.0f, fw * 0.03f), Hsv(hue, 0.3f, 0.95f));
        return;
    }
    c.LitShape(card, Rgba{0.96f, 0.95f, 0.9f, 1}, fw * 0.05f, 0.3f, x0, y0, x1, y1);
    if (face == "gem")
        c.LitShape(Polygon(x + fw / 2, y + fh / 2, fw * 0.25f, 4, 0), GemColour(col % kGemColours), fw * 0.06f, 0.7f,
                   x0, y0, x1, y1);
}

// The shadow a wall casts on the board's edge: a dark rim on the wall's side
// ("dir" left or right) fading out toward the board, the same on every row
// so that tiles stacked one under the other join.
void DrawEdge(Canvas& c, int w, int h, const std::string& dir)
{
    // One side of Diamond Mine's board frame, tiled down the board's edge: a
    // bevelled gold rail in the third of the tile on the board's side, its
    // dark outline, and in the rest the shade it casts on the wall. The tiles
    // are placed so that, widened with the mine's panel, the rail ends at the
    // field's edge and nothing of the tile darkens a column of gems.
    const float rail = float(w) / 3;
    const bool left = dir == "left";
    for (int x = 0; x < w; ++x) {
        const float fromRail = left ? float(w) - rail - 1 - float(x) : float(x) - rail;
        const float shade = fromRail < 0 ? 0 : 0.55f * (1 - fromRail / (float(w) - rail));
        for (int y = 0; y < h; ++y) c.At(x, y) = Rgba{0, 0, 0, shade};
    }
    const float cx = left ? float(w) - rail / 2 : rail / 2, half = rail / 2 - std::max(1.0f, rail * 0.12f);
    const Sdf bar = [=](float x, float) { return std::fabs(x - cx) - half; };
    c.LitShape(bar, Hsv(44, 0.62f, 0.86f), rail * 0.3f, 0.9f);
    c.Outline(bar, std::max(1.0f, rail * 0.1f), Hsv(36, 0.75f, 0.38f, 0.9f));
}

// The union of strokes.
Sdf Strokes(std::vector<Sdf> strokes)
{
    return [strokes = std::move(strokes)](float x, float y) {
        float d = strokes.front()(x, y);
        for (size_t i = 1; i < strokes.size(); ++i) d = std::min(d, strokes[i](x, y));
        return d;
    };
}

// A tick mark: from (ax, ay) down to the corner (bx, by) and up to (cx, cy).
Sdf Tick(float ax, float ay, float bx, float by, float cx, float cy, float r)
{
    return Strokes({Stroke(ax, ay, bx, by, r), Stroke(bx, by, cx, cy, r)});
}

// The letters "TM" filling a w x h box at (x, y), strokes of half-width r.
Sdf TradeMark(float x, float y, float w, float h, float r)
{
    const float top = y + h * 0.2f, bottom = y + h * 0.8f;
    auto at = [&](float f) { return x + w * f; };
    return Strokes({Stroke(at(0.06f), top, at(0.40f), top, r), Stroke(at(0.23f), top, at(0.23f), bottom, r),
                    Stroke(at(0.52f), bottom, at(0.52f), top, r), Stroke(at(0.52f), top, at(0.73f), y + h * 0.6f, r),
                    Stroke(at(0.73f), y + h * 0.6f, at(0.94f), top, r), Stroke(at(0.94f), top, at(0.94f), bottom, r)});
}

// A white "TM" mark in the w x h box at (x, y), outlined dark so that it
// reads on any backdrop.
void DrawTradeMark(Canvas& c, float x, float y, float w, float h)
{
    const Sdf mark = TradeMark(x, y, w, h, std::max(1.0f, h * 0.07f));
    c.Outline(mark, std::max(1.0f, h * 0.05f), Rgba{0.15f, 0.1f, 0.2f, 1});
    c.Fill(mark, [](float, float, float) { return Rgba{1, 1, 1, 1}; });
}

// A button face; a greyed one (a button that cannot be pressed) has no
// colour, less light and hardly a shine.
void DrawButton(Canvas& c, float x, float y, float w, float h, float hue, int state, bool greyed = false)
{
    const float value = (state == 0 ? 0.9f : state == 1 ? 1.0f : 0.7f) * (greyed ? 0.6f : 1.0f);
    const float colour = greyed ? 0.0f : 1.0f;
    const Sdf shape = RoundRect(x + w / 2, y + h / 2, w / 2 - 2, h / 2 - 2, std::min(w, h) * 0.45f);
    c.LitShape(shape, Hsv(hue, 0.75f * colour, value), std::min(w, h) * 0.3f, greyed ? 0.15f : 0.6f, int(x), int(y),
               int(x + w), int(y + h));
    c.Outline(shape, 1.5f, Hsv(hue, 0.6f * colour, 0.3f, 0.9f));
}

void DrawMedal(Canvas& c, float w, float h, float hue, int tier)
{
    static const float kTierHue[] = {28, 0, 48, 200};
    static const float kTierSat[] = {0.7f, 0.0f, 0.85f, 0.15f};
    const float cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.45f;
    c.Shadow(Circle(cx, cy, r), r * 0.05f, r * 0.08f, r * 0.12f, 0.5f);
    c.LitShape(Circle(cx, cy, r), Hsv(kTierHue[tier], kTierSat[tier], 0.85f), r * 0.2f, 0.9f);
    c.LitShape(Circle(cx, cy, r * 0.72f), Hsv(hue, 0.7f, 0.75f), r * 0.1f, 0.4f);
    c.LitShape(Star(cx, cy, r * 0.55f, r * 0.25f, 5, -kPi / 2), Hsv(kTierHue[tier], kTierSat[tier], 1.0f), r * 0.12f,
               0.9f);
}

// A seeded landscape: sky gradient, sun, two hill lines and grain.
void DrawScene(Canvas& c, uint32_t seed, float hue)
{
    Rng rng(seed);
    const float w = float(c.Width()), h = float(c.Height());
    const float sunX = w * (0.2f + 0.6f * rng.Unit()), sunY = h * (0.2f + 0.2f * rng.Unit());
    c.Fill(RoundRect(w / 2, h / 2, w / 2 + 2, h / 2 + 2, 0), [&](float, float y, float) {
        return Mix(Hsv(hue, 0.55f, 0.95f), Hsv(hue + 40, 0.6f, 0.35f), y / h);
    });
    c.Glow(sunX, sunY, std::min(w, h) * 0.35f, Hsv(hue + 30, 0.3f, 1.0f, 0.9f));
    for (int layer = 0; layer < 2; ++layer) {
        const float base = h * (0.6f + 0.18f * float(layer)), amp = h * (0.12f - 0.04f * float(layer));
        const float f1 = 1 + rng.Unit() * 3, f2 = 3 + rng.Unit() * 5, p = rng.Unit() * 6;
        const Rgba colour = Hsv(hue + 80 + 30 * float(layer), 0.55f, 0.45f - 0.15f * float(layer));
        c.Fill([=](float x, float y) { return base - amp * (std::sin(x / w * f1 * 2 + p) * 0.7f + std::sin(x / w * f2 * 2) * 0.3f) - y; },
               [&](float, float, float) { return colour; });
    }
    c.Noise(seed, 0.025f);
}

void DrawIcon(Canvas& c, float x, float y, float w, float h, float hue, uint32_t seed)
{
    const float cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) * 0.42f;
    const Sdf disc = Circle(cx, cy, r);
    c.LitShape(disc, Hsv(hue, 0.65f, 0.8f), r * 0.25f, 0.7f, int(x), int(y), int(x + w), int(y + h));
    const int symbol = int(seed % 3);
    const Sdf mark = symbol == 0 ? Star(cx, cy, r * 0.6f, r * 0.28f, 5, -kPi / 2)
                   : symbol == 1 ? Polygon(cx, cy, r * 0.55f, 3, -kPi / 2)
                                 : Polygon(cx, cy, r * 0.5f, 4, 0);
    c.LitShape(mark, Hsv(hue + 180, 0.25f, 1.0f), r * 0.1f, 0.6f, int(x), int(y), int(x + w), int(y + h));
    c.Outline(disc, std::max(1.0f, r * 0.06f), Hsv(hue, 0.6f, 0.3f, 0.9f));
}

// A bevelled ring around a transparent centre (board and dialog frames).
void DrawFrame(Canvas& c, float w, float h, float border, float hue)
{
    const float radius = std::min(border * 1.5f, std::min(w, h) * 0.2f);
    const Sdf outer = RoundRect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius);
    const Sdf inner = RoundRect(w / 2, h / 2, w / 2 - border, h / 2 - border, std::max(1.0f, radius - border));
    const Sdf ring = [=](float x, float y) { return std::max(outer(x, y), -inner(x, y)); };
    c.Shadow(ring, border * 0.1f, border * 0.15f, border * 0.2f, 0.45f);
    c.LitShape(ring, Hsv(hue, 0.5f, 0.7f), border * 0.45f, 0.8f);
    c.Outline(inner, std::max(1.0f, border * 0.06f), Hsv(hue, 0.25f, 0.95f, 0.8f));
}

// A lit triangle pointing "up", "down", "left" or "right".
void DrawArrow(Canvas& c, float x, float y, float w, float h, float hue, const std::string& dir)
{
    const float angle = dir == "down" ? kPi / 2 : dir == "left" ? kPi : dir == "right" ? 0 : -kPi / 2;
    const float r = std::min(w, h) * 0.45f;
    const Sdf tip = Polygon(x + w / 2, y + h / 2, r, 3, angle);
    c.LitShape(tip, Hsv(hue, 0.55f, 0.9f), r * 0.25f, 0.7f, int(x), int(y), int(x + w), int(y + h));
}

// A square tile of rock or earth with grain; "mark" adds a gem or gold.
void DrawTile(Canvas& c, float x, float y, float s, float hue, const std::string& mark, uint32_t seed)
{
    const Sdf block = RoundRect(x + s / 2, y + s / 2, s / 2 - 1, s / 2 - 1, s * 0.12f);
    c.LitShape(block, Hsv(hue, 0.45f, 0.55f), s * 0.12f, 0.35f, int(x), int(y), int(x + s), int(y + s));
    Rng rng(seed);
    for (int i = 0; i < 5; ++i) {
        const float px = x + s * (0.2f + 0.6f * rng.Unit()), py = y + s * (0.2f + 0.6f * rng.Unit());
        c.LitShape(Circle(px, py, s * (0.04f + 0.04f * rng.Unit())), Hsv(hue, 0.35f, 0.42f), s * 0.03f, 0.3f, int(x),
                   int(y), int(x + s), int(y + s));
    }
    if (mark == "gem")
        c.LitShape(Polygon(x + s / 2, y + s / 2, s * 0.28f, 4, kPi / 4), Hsv(hue + 180, 0.5f, 1.0f), s * 0.08f, 0.9f,
                   int(x), int(y), int(x + s), int(y + s));
    else if (mark == "gold")
        for (int i = 0; i < 3; ++i)
            c.LitShape(Circle(x + s * (0.35f + 0.15f * float(i)), y + s * (0.45f + 0.1f * float(i % 2)), s * 0.1f),
                       Hsv(46, 0.85f, 1.0f), s * 0.05f, 1.0f, int(x), int(y), int(x + s), int(y + s));
}

// A chip broken off a dig tile, in the tile's stone (hue as the tile's), in
// the cel at (x, y) of side s: an irregular six-sided lump, each side cut at
// its own depth, lit and outlined so that it reads against rock and panel.
void DrawRockChip(Canvas& c, float x, float y, float s, float hue, uint32_t seed)
{
    Rng rng(seed);
    const float cx = x + s / 2, cy = y + s / 2, r = s * 0.44f;
    const float turn = rng.Unit() * kPi;
    std::vector<std::pair<std::pair<float, float>, float>> sides;
    for (int i = 0; i < 6; ++i) {
        const float a = turn + (float(i) + 0.3f * rng.Unit()) * kPi / 3;
        sides.push_back({{std::cos(a), std::sin(a)}, r * (0.55f + 0.4f * rng.Unit())});
    }
    const Sdf chip = [=](float px, float py) {
        float d = -1e9f;
        for (const auto& [n, depth] : sides) d = std::max(d, (px - cx) * n.first + (py - cy) * n.second - depth);
        return d;
    };
    c.LitShape(chip, Hsv(hue, 0.45f, 0.6f), s * 0.12f, 0.4f, int(x), int(y), int(x + s), int(y + s));
    c.Outline(chip, std::max(1.0f, s * 0.04f), Hsv(hue, 0.5f, 0.25f, 0.9f));
}

// A butterfly's left wing in the cel at (x, y) of fw x fh pixels: a large
// forewing above a smaller hindwing, both reaching to the root near the
// cel's right edge, half way down. The board draws the cel from 23 board
// units left of a cell to 77 right of it (the mirrored one from 54 to 154),
// so the wings keep to their 128-unit cell from a third of the cel on.
Sdf LeftWing(float x, float y, float fw, float fh)
{
    const auto ellipse = [](float cx, float cy, float rx, float ry) {
        return [=](float px, float py) { return (std::hypot((px - cx) / rx, (py - cy) / ry) - 1) * std::min(rx, ry); };
    };
    const Sdf fore = ellipse(x + fw * 0.615f, y + fh * 0.34f, fw * 0.295f, fh * 0.29f);
    const Sdf hind = ellipse(x + fw * 0.71f, y + fh * 0.7f, fw * 0.21f, fh * 0.22f);
    return [=](float px, float py) { return std::min(fore(px, py), hind(px, py)); };
}

} // namespace

Rgba GemColour(int colour, float value) { return Hsv(kGems[colour].mHue, kGems[colour].mSat, value); }

int GemColourIndex(const std::string& name)
{
    for (int i = 0; i < kGemColours; ++i)
        if (name == kGems[i].mName)
            return i;
    return -1;
}

Sdf GemShape(int colour, int cel, float cell)
{
    const GemLook& look = kGems[colour];
    const float turn = float(cel) / 20.0f * 2 * kPi / float(look.mSides);
    const float r = cell * (look.mSides == 3 ? 0.46f : look.mSides == 4 && look.mAngle == 0 ? 0.45f : 0.41f);
    return Polygon(cell / 2, cell / 2, r, look.mSides, look.mAngle + turn);
}

float GemOutlineRadius(int colour, int cel, float angle, float cell)
{
    // The shape's distance grows along the ray, so bisect for where it crosses 0.
    const Sdf shape = GemShape(colour, cel, cell);
    const float dx = std::cos(angle), dy = std::sin(angle);
    float inside = 0, outside = cell;
    for (int i = 0; i < 40; ++i) {
        const float mid = (inside + outside) / 2;
        (shape(cell / 2 + dx * mid, cell / 2 + dy * mid) < 0 ? inside : outside) = mid;
    }
    return (inside + outside) / 2;
}

std::unique_ptr<Canvas> DrawImage(const Resource& res, const ResourceList& list, int artRes, const FontFaces& faces,
                                  std::string* error)
{
    const Source& src = res.mSource;
    const std::string& style = src.mStyle;
    int w = 0, h = 0, rows = 1, cols = 1;
    Geometry(src, artRes, &w, &h, &rows, &cols);
    const float hue = Hue(res);
    const uint32_t seed = HashName(res.mName);
    auto canvas = std::make_unique<Canvas>(w * cols, h * rows);
    Canvas& c = *canvas;
    const float fw = float(w), fh = float(h);
    const int gem = GemColourIndex(src.Get("colour"));

    if (style == "gem" || style == "gemshadow" || style == "gemnormal") {
        if (gem < 0)
            return *error = "unknown gem colour", nullptr;
        for (int cel = 0; cel < cols; ++cel) {
            const float x0 = fw * float(cel);
            const Sdf shape = [=, s = GemShape(gem, cel, fw)](float x, float y) { return s(x - x0, y); };
            if (style == "gem") {
                DrawGem(c, gem, cel, x0, 0, fw);
            } else if (style == "gemshadow") {
                Canvas cell(w, h);
                cell.Fill([&](float x, float y) { return shape(x + x0, y) + fw * 0.02f; },
                          [](float, float, float) { return Rgba{0, 0, 0, 0.6f}; });
                cell.Blur(fw * 0.06f);
                c.Over(cell, int(x0), 0);
            } else {
                // The normal of the gem's height field, as the lighting reads it.
                const float bevel = fw * 0.16f;
                auto height = [&](float x, float y) {
                    const float t = std::clamp(-shape(x, y) / bevel, 0.0f, 1.0f);
                    return std::sqrt(t * (2 - t)) * bevel;
                };
                c.Fill(shape, [&](float x, float y, float) {
                    float nx = height(x - 1, y) - height(x + 1, y), ny = height(x, y - 1) - height(x, y + 1), nz = 2;
                    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
                    nx /= len, ny /= len, nz /= len;
                    return Rgba{nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f, 1};
                });
            }
        }
    } else if (style == "gemstill" || style == "gemoutline") {
        for (int colour = 0; colour < std::min(cols, kGemColours); ++colour) {
            if (style == "gemstill") {
                DrawGem(c, colour, 0, fw * float(colour), 0, fw);
                continue;
            }
            const float x0 = fw * float(colour), inset = fw * 0.05f;
            const Sdf shape = [=, s = GemShape(colour, 0, fw - 2 * inset)](float x, float y) {
                return s(x - x0 - inset, y - inset);
            };
            Canvas cell(w * cols, h);
            cell.Outline(shape, fw * 0.05f, Rgba{1, 1, 1, 1});
            cell.Blur(fw * 0.03f);
            c.Over(cell, 0, 0);
        }
    } else if (style == "gemnum") {
        // The seconds of a time gem over its cell: cel n shows 5 (n + 1).
        if (gem < 0)
            return *error = "unknown gem colour", nullptr;
        for (int cel = 0; cel < cols; ++cel) {
            const float x0 = fw * float(cel);
            const Sdf digits = Digits(std::to_string(5 * (cel + 1)), x0 + fw / 2, fh * 0.56f, fh * 0.42f);
            Canvas cell(w * cols, h);
            cell.Shadow(digits, 0, fh * 0.02f, fh * 0.05f, 0.8f);
            cell.LitShape(digits, Mix(GemColour(gem, 1.0f), Rgba{1, 1, 1, 1}, 0.55f), fh * 0.04f, 0.9f, int(x0), 0,
                          int(x0 + fw), h);
            cell.Outline(digits, std::max(1.0f, fh * 0.015f), Hsv(kGems[gem].mHue, kGems[gem].mSat, 0.25f, 0.9f));
            c.Over(cell, 0, 0);
        }
    } else if (style == "coin") {
        // A cel of the spinning skull coin: the coin turned by turn x 22.5
        // degrees (4 = edge on), each cel showing the face its letter names
        // ("S" the safe face, "K" the skull).
        const float turn = float(src.GetInt("turn", 0)) * kPi / 8;
        const std::string faces = src.Get("faces", "S");
        const float squeeze = std::max(0.08f, std::cos(turn)), r = std::min(fw, fh) * 0.44f;
        for (int cel = 0; cel < cols; ++cel) {
            const float cx = fw * (float(cel) + 0.5f), cy = fh / 2;
            const Sdf coin = [=](float x, float y) { return (std::hypot((x - cx) / squeeze, y - cy) - r) * squeeze; };
            const bool skull = cel < int(faces.size()) && faces[size_t(cel)] == 'K';
            const int x0 = int(fw * float(cel)), x1 = int(fw * float(cel + 1));
            // The skull's face is crimson metal, so that the bone skull stands out on it.
            c.LitShape(coin, skull ? Hsv(350, 0.7f, 0.55f) : Hsv(46, 0.8f, 0.95f), r * 0.18f * squeeze + 1, 0.9f, x0, 0,
                       x1, h);
            if (squeeze < 0.3f)
                continue; // too narrow to show a face
            if (skull) {
                DrawSkull(c, cx, cy, r * 1.3f, squeeze);
            } else {
                const Sdf gem = Polygon(cx, cy, r * 0.5f, 4, kPi / 4);
                c.LitShape([=](float x, float y) { return gem(cx + (x - cx) / squeeze, y) * squeeze; },
                           Hsv(hue, 0.7f, 1.0f), r * 0.12f, 0.9f, x0, 0, x1, h);
            }
        }
    } else if (style == "skull") {
        const float size = std::min(fw, fh) * 0.94f;
        c.Shadow(SkullShape(fw / 2, fh / 2, size), 0, size * 0.03f, size * 0.05f, 0.45f);
        DrawSkull(c, fw / 2, fh / 2, size);
    } else if (style == "slash") {
        DrawSlash(c, fw, fh, hue);
    } else if (style == "slashshadow") {
        DrawSlashShadow(c, fw, fh);
    } else if (style == "beam") {
        // A band texture read across (u) and along (v): white, brightest down
        // the middle column and fading to the sides, flickering along its length.
        Rng rng(seed);
        std::vector<float> flicker(size_t(c.Height()));
        float level = 0.85f;
        for (float& f : flicker) {
            level = std::clamp(level + (rng.Unit() - 0.5f) * 0.12f, 0.65f, 1.0f);
            f = level;
        }
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) {
                const float across = (float(x) + 0.5f - fw / 2) / (fw / 2);
                const float core = std::exp(-across * across * 9), halo = std::exp(-across * across * 2.5f) * 0.45f;
                c.At(x, y) = Rgba{1, 1, 1, std::min(1.0f, (core + halo) * flicker[size_t(y)])};
            }
    } else if (style == "iris") {
        // A spotlight's edge: clear in the middle, darkening to the shade
        // (percent) the screen around it is dimmed with, reached at the rim
        // and kept into the corners so the picture meets the dimming.
        const float shade = float(src.GetInt("shade", 75)) / 100, r = std::min(fw, fh) / 2;
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) {
                const float t = std::clamp((std::hypot(float(x) + 0.5f - fw / 2, float(y) + 0.5f - fh / 2) / r - 0.45f) / 0.55f,
                                           0.0f, 1.0f);
                c.At(x, y) = Rgba{0, 0, 0, shade * t * t * (3 - 2 * t)};
            }
    } else if (style == "question") {
        // A question mark: a hooked arc, its stem and a dot.
        const float s = std::min(fw, fh * 0.62f), cx = fw / 2, cy = fh * 0.3f, r = s * 0.32f, t = s * 0.13f;
        const Sdf hook = [=](float x, float y) {
            const float ring = std::fabs(std::hypot(x - cx, y - cy) - r) - t;
            return y > cy + r * 0.2f && x < cx ? std::max(ring, 1.0f) : ring; // open at the lower left
        };
        const Sdf stem = RoundRect(cx, cy + r + t * 1.6f, t, t * 1.4f, t * 0.6f);
        const Sdf dot = Circle(cx, fh - t * 1.6f, t * 1.25f);
        const Sdf mark = [=](float x, float y) { return std::min({hook(x, y), stem(x, y), dot(x, y)}); };
        c.Shadow(mark, 0, t * 0.3f, t * 0.5f, 0.6f);
        c.LitShape(mark, Hsv(hue, 0.75f, 0.85f), t * 0.8f, 0.9f);
        c.Outline(mark, std::max(1.0f, t * 0.15f), Hsv(hue, 0.8f, 0.3f, 0.9f));
    } else if (style == "panel" || style == "bar") {
        // "border": the rim's depth, where a tenth of the shorter side leaves too little room inside.
        const int border = src.GetInt("border", 0);
        const float rim = border > 0 ? float(Scaled(border, artRes)) : 0.0f;
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col)
                DrawPanel(c, fw * float(col), fh * float(r), fw, fh, hue + float(r * 20), src.Get("tone") == "light",
                          src.Get("flush") == "bottom", rim);
    } else if (style == "line") {
        // A bright rule across the middle, fading out toward both ends.
        const Sdf rule = [=](float, float y) { return std::fabs(y - fh / 2) - fh * 0.2f; };
        c.Fill(rule, [=](float x, float, float) {
            const float fade = std::clamp(3 * (1 - std::fabs(x - fw / 2) / (fw / 2)), 0.0f, 1.0f);
            return Hsv(hue, 0.4f, 0.95f, fade);
        });
    } else if (style == "clasp") {
        // The frame's bottom edge across the whole image, in the frame's look
        // ("border" as the frame's), held by a plate with a gem at its centre:
        // the frame leaves this part of its edge to the image.
        const float border = float(Scaled(src.GetInt("border", 48), artRes));
        const float frameHue = float(src.GetInt("framehue", int(hue)));
        const Sdf inner = [=](float, float y) { return y; };
        const Sdf band = [=](float x, float y) { return std::max(y - (border - 1), -inner(x, y)); };
        c.Shadow(band, border * 0.1f, border * 0.15f, border * 0.2f, 0.45f);
        c.LitShape(band, Hsv(frameHue, 0.5f, 0.7f), border * 0.45f, 0.8f);
        c.Outline(inner, std::max(1.0f, border * 0.06f), Hsv(frameHue, 0.25f, 0.95f, 0.8f));
        // The plate hangs little below the frame, clear of what stands under the panel.
        const float plateH = fh * 0.36f, plateW = std::min(fw / 2 - 2, plateH * 2.4f), plateY = fh * 0.44f;
        const Sdf plate = RoundRect(fw / 2, plateY, plateW, plateH, plateH * 0.6f);
        c.Shadow(plate, 0, fh * 0.04f, fh * 0.06f, 0.5f);
        c.LitShape(plate, Hsv(hue, 0.8f, 0.85f), fh * 0.1f, 0.7f);
        c.Outline(plate, std::max(1.0f, fh * 0.03f), Hsv(hue, 0.7f, 0.35f, 0.9f));
        const Sdf gem = Polygon(fw / 2, plateY, plateH * 0.7f, 4, -kPi / 2);
        c.LitShape(gem, Hsv(50, 0.7f, 1.0f), plateH * 0.25f, 0.9f);
        c.Outline(gem, std::max(1.0f, fh * 0.02f), Hsv(40, 0.8f, 0.4f, 0.9f));
    } else if (style == "ribbon") {
        // A banner with notched tails and a row of stars: a mark that reads
        // without words.
        const float tail = fh * 0.45f;
        const Sdf band = [=](float x, float y) {
            const float box = std::max(std::fabs(x - fw / 2) - (fw / 2 - 2), std::fabs(y - fh / 2) - (fh * 0.38f));
            // The notches cut into both ends.
            const float notch = std::min(x, fw - x) - tail * 0.6f * (1 - std::fabs(y - fh / 2) / (fh * 0.38f));
            return std::max(box, -notch);
        };
        c.Shadow(band, 0, fh * 0.05f, fh * 0.08f, 0.5f);
        c.LitShape(band, Hsv(hue, 0.8f, 0.85f), fh * 0.12f, 0.7f);
        c.Outline(band, std::max(1.0f, fh * 0.03f), Hsv(hue, 0.7f, 0.35f, 0.9f));
        for (int i = -1; i <= 1; ++i)
            c.LitShape(Star(fw / 2 + float(i) * fh * 0.75f, fh / 2, fh * 0.28f, fh * 0.12f, 5, -kPi / 2),
                       Hsv(50, 0.7f, 1.0f), fh * 0.05f, 0.8f);
    } else if (style == "button" || style == "check") {
        // Cels from "greyed" on (when given) are the look of a button that
        // cannot be pressed.
        const int greyed = src.GetInt("greyed", cols * rows);
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col) {
                DrawButton(c, fw * float(col), fh * float(r), fw, fh, hue, (r + col + src.GetInt("state", 0)) % 3,
                           r * cols + col >= greyed);
                if (style == "check") {
                    // A bold tick, outlined dark, that tells a checked box from an empty one at a glance.
                    const float x0 = fw * float(col), y0 = fh * float(r);
                    const Sdf tick = Tick(x0 + fw * 0.26f, y0 + fh * 0.50f, x0 + fw * 0.44f, y0 + fh * 0.70f,
                                          x0 + fw * 0.76f, y0 + fh * 0.30f, fw * 0.08f);
                    c.Outline(tick, std::max(1.0f, fw * 0.04f), Rgba{0.1f, 0.15f, 0.1f, 1});
                    c.LitShape(tick, Rgba{1, 1, 1, 1}, fw * 0.05f, 0.5f);
                }
            }
    } else if (style == "icon" || style == "shard" || style == "card" || style == "wings") {
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col) {
                const float x = fw * float(col), y = fh * float(r);
                if (style == "card") {
                    DrawCard(c, x, y, fw, fh, src.Get("face", "gem"), col, hue);
                } else if (style == "shard") {
                    c.LitShape(Polygon(x + fw / 2, y + fh / 2, fw * 0.4f, 3, float(col) * 0.7f), Hsv(hue, 0.3f, 0.95f),
                               fw * 0.1f, 0.8f, int(x), int(y), int(x + fw), int(y + fh));
                } else if (style == "wings") {
                    // A left wing of the colour, its root at the cel's right edge (the
                    // board mirrors it for the right wing): a forewing, a hindwing, a
                    // dark rim and a pale eye spot.
                    const Sdf wing = LeftWing(x, y, fw, fh);
                    const Rgba colour = GemColour(col % kGemColours);
                    c.LitShape(wing, colour, fw * 0.06f, 0.5f, int(x), int(y), int(x + fw), int(y + fh));
                    c.Outline(wing, fw * 0.035f, Mix(colour, Rgba{0.05f, 0.03f, 0.05f, 1}, 0.75f));
                    c.Fill(Circle(x + fw * 0.55f, y + fh * 0.33f, fw * 0.07f),
                           [&](float, float, float) { return Mix(colour, Rgba{1, 1, 1, 1}, 0.7f); }, int(x), int(y),
                           int(x + fw), int(y + fh));
                } else {
                    DrawIcon(c, x, y, fw, fh, hue + float(col * 360 / std::max(1, cols)), seed + uint32_t(col));
                }
            }
    } else if (style == "frame") {
        // Each cel its own frame; rows after the first a shade lighter.
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col) {
                Canvas cell(w, h);
                DrawFrame(cell, fw, fh, float(Scaled(src.GetInt("border", 48), artRes)), hue + float(col * 8 + r * 20));
                c.Over(cell, w * col, h * r);
            }
    } else if (style == "hudframe") {
        // One piece of a mode's top UI: a score plate at the left edge ("plate"
        // size, "platey" down) and the board's frame from "ring" across to the
        // right edge, the full height.
        const int ring = Scaled(src.GetInt("ring", 0), artRes);
        int plateW = 0, plateH = 0;
        src.GetPair("plate", &plateW, &plateH);
        DrawPanel(c, 0, float(Scaled(src.GetInt("platey", 0), artRes)), float(Scaled(plateW, artRes)),
                  float(Scaled(plateH, artRes)), hue);
        Canvas frame(w - ring, h);
        DrawFrame(frame, float(w - ring), float(h), float(Scaled(src.GetInt("border", 48), artRes)), hue);
        c.Over(frame, ring, 0);
    } else if (style == "edge") {
        DrawEdge(c, w, h, src.Get("dir", "left"));
    } else if (style == "arrow") {
        for (int col = 0; col < cols; ++col)
            DrawArrow(c, fw * float(col), 0, fw, fh, hue, src.Get("dir", "up"));
    } else if (style == "tile") {
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col)
                DrawTile(c, fw * float(col), fh * float(r), std::min(fw, fh), hue, src.Get("mark"),
                         seed + uint32_t(r * cols + col));
    } else if (style == "rock") {
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col)
                DrawRockChip(c, fw * float(col), fh * float(r), std::min(fw, fh), hue, seed + uint32_t(r * cols + col));
    } else if (style == "cloud") {
        Rng rng(seed);
        for (int i = 0; i < 7; ++i)
            c.Glow(fw * (0.15f + 0.7f * rng.Unit()), fh * (0.4f + 0.25f * rng.Unit()), fh * (0.25f + 0.2f * rng.Unit()),
                   Rgba{1, 1, 1, 0.8f});
    } else if (style == "medal") {
        DrawMedal(c, fw, fh, hue, int(seed % 4));
    } else if (style == "ring") {
        // Cel n is the ring of level n: none, bronze, silver, gold, platinum.
        for (int n = 1; n < rows * cols; ++n) {
            static const float kRingHue[] = {0, 28, 0, 48, 200};
            Canvas cell(w, h);
            cell.LitShape([=](float x, float y) { return std::fabs(std::hypot(x - fw / 2, y - fh / 2) - fw * 0.42f) - fw * 0.05f; },
                          Hsv(kRingHue[n % 5], n == 2 ? 0.0f : 0.7f, 0.9f), fw * 0.04f, 0.9f);
            c.Over(cell, w * (n % cols), h * (n / cols));
        }
    } else if (style == "picture") {
        DrawScene(c, seed, hue);
    } else if (style == "backdrop" || style == "backdroplayer") {
        DrawBackdrop(c, res);
    } else if (style == "hypercube" || style == "rainbow") {
        // The hypercube's cels turn it (or its glow) along a row; a second row
        // is the cube lit.
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col) {
                if (style == "hypercube")
                    DrawHypercube(c, fw * float(col), fh * float(r), std::min(fw, fh), col, cols, r > 0);
                else
                    DrawRainbowGlow(c, fw * float(col), fh * float(r), std::min(fw, fh), col, cols);
            }
    } else if (style == "trademark") {
        DrawTradeMark(c, 0, 0, fw, fh);
    } else if (style == "logo") {
        if (!DrawLogo(c, faces.mBold, src.Get("look") == "stamp" ? LogoLook::Stamp : LogoLook::Title, 0, 0, fw, fh))
            return *error = "the logo's face does not load: " + faces.mBold, nullptr;
    } else if (style == "emblem") {
        // Shown inside a mode's ball: above its middle, where the mode's name leaves room.
        Emblem emblem;
        if (!EmblemNamed(src.Get("mode"), &emblem))
            return *error = "unknown emblem '" + src.Get("mode") + "'", nullptr;
        DrawEmblem(c, emblem, fw / 2, fh * 0.3f, std::min(fw, fh) * 0.44f);
    } else if (style == "product") {
        Product product;
        if (!ProductNamed(src.Get("kind"), &product))
            return *error = "unknown product '" + src.Get("kind") + "'", nullptr;
        if (!DrawProduct(c, product, faces.mBold))
            return *error = "the product's face does not load: " + faces.mBold, nullptr;
    } else if (style == "avatar") {
        DrawAvatar(c, src.GetInt("n", 0));
    } else if (style == "roundicon") {
        Glyph glyph;
        if (!GlyphNamed(src.Get("glyph"), &glyph))
            return *error = "unknown glyph '" + src.Get("glyph") + "'", nullptr;
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col)
                DrawIconButton(c, fw * float(col), fh * float(r), fw, fh, hue, (r + col + src.GetInt("state", 0)) % 3,
                               glyph);
    } else if (style == "butterflybody" || style == "butterflyshadow") {
        // Cel by cel, a cell-sized picture centred on the cell: the slim body
        // with head and antennae between the wings, or the soft shadow that
        // both wings cast a little below them.
        for (int col = 0; col < cols; ++col) {
            const float cx = fw / 2;
            Canvas cell(w, h);
            if (style == "butterflybody") {
                const Rgba dark = Mix(GemColour(col % kGemColours, 0.5f), Rgba{0.08f, 0.05f, 0.06f, 1}, 0.7f);
                const float t = fw * 0.018f;
                for (float side : {-1.0f, 1.0f}) {
                    const float ax = cx + side * fw * 0.03f, ay = fh * 0.3f, bx = cx + side * fw * 0.15f, by = fh * 0.1f;
                    cell.Fill([=](float px, float py) {
                        const float u = std::clamp(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) /
                                                       ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)), 0.0f, 1.0f);
                        return std::hypot(px - (ax + (bx - ax) * u), py - (ay + (by - ay) * u)) - t;
                    }, [&](float, float, float) { return dark; });
                    cell.Fill(Circle(bx, by, t * 2.2f), [&](float, float, float) { return dark; });
                }
                cell.LitShape(RoundRect(cx, fh * 0.55f, fw * 0.05f, fh * 0.24f, fw * 0.05f), dark, fw * 0.03f, 0.6f);
                cell.LitShape(Circle(cx, fh * 0.32f, fw * 0.065f), dark, fw * 0.03f, 0.6f);
            } else {
                const float k = 100.0f / 128.0f; // the wing cel's size against the cell's
                // The board draws the left wing's cel from 23 board units left of the
                // cell to 77 right of it, 10 units below its top.
                const Sdf left = LeftWing(-fw * 23 / 128, fh * 10 / 128, fw * k, fh * k);
                const Sdf both = [=](float px, float py) { return std::min(left(px, py), left(2 * cx - px, py)); };
                cell.Shadow(both, 0, fh * 0.08f, fw * 0.06f, 0.35f);
            }
            c.Over(cell, w * col, 0);
        }
    } else if (style == "specialicon") {
        SpecialIcon icon;
        if (!SpecialIconNamed(src.Get("kind"), &icon))
            return *error = "unknown special icon '" + src.Get("kind") + "'", nullptr;
        DrawSpecialIcon(c, icon, 0, 0, std::min(fw, fh));
    } else if (style == "white") {
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                c.At(x, y) = Rgba{1, 1, 1, 1};
    } else if (style == "flame") {
        // The cels of a flame tongue's life, row by row.
        for (int n = 0; n < rows * cols; ++n)
            DrawFlameTongue(c, fw * float(n % cols), fh * float(n / cols), std::min(fw, fh),
                            float(n) / float(std::max(1, rows * cols - 1)));
    } else if (style == "dot" || style == "glow" || style == "orb" || style == "star" || style == "bolt" ||
               style == "shadow") {
        // A bolt strip may set its bolts "stride" pixels apart (1536 art), the
        // bands its users' texture coordinates pick, leaving the rest empty.
        const float stride = style == "bolt" && src.GetInt("stride", 0) > 0 ? float(Scaled(src.GetInt("stride", 0), artRes)) : fw;
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col) {
                const float x = stride * float(col), y = fh * float(r), n = float(r * cols + col);
                Canvas cell(w, h);
                if (style == "dot")
                    cell.Glow(fw / 2, fh / 2, std::min(fw, fh) / 2, Rgba{1, 1, 1, 1});
                else if (style == "glow")
                    cell.Glow(fw / 2, fh / 2, std::min(fw, fh) / 2, Hsv(hue, 0.5f, 1.0f, 1.0f));
                else if (style == "shadow")
                    cell.Glow(fw / 2, fh * 0.6f, std::min(fw, fh) * 0.4f, Rgba{0, 0, 0, 0.7f});
                else if (style == "star")
                    DrawGlint(cell, 0, 0, fw, fh, int(n), rows * cols);
                else if (style == "bolt") {
                    Rng rng(seed + uint32_t(col));
                    float px = stride / 2;
                    for (int seg = 0; seg < 8; ++seg) {
                        const float nx = stride / 2 + (rng.Unit() - 0.5f) * stride * 0.5f;
                        const float ya = fh * float(seg) / 8, yb = fh * float(seg + 1) / 8;
                        cell.Fill([=](float x2, float y2) {
                            const float t = std::clamp((y2 - ya) / (yb - ya), 0.0f, 1.0f);
                            return std::hypot(x2 - (px + (nx - px) * t), y2 - (ya + (yb - ya) * t)) - stride * 0.06f;
                        }, [](float, float, float) { return Rgba{0.85f, 0.9f, 1, 1}; });
                        px = nx;
                    }
                    cell.Blur(stride * 0.02f);
                } else {
                    cell.LitShape(Circle(fw / 2, fh / 2, fw * 0.45f), Hsv(hue + n * 18, 0.4f, 0.9f, 0.85f), fw * 0.4f, 1.0f);
                }
                c.Over(cell, int(x), int(y));
            }
    } else if (style == "atlas") {
        // The page holds the cuts that name it, each drawn into its rectangle.
        const std::string page = res.mName.substr(0, res.mName.rfind('_', res.mName.rfind('_') - 1));
        for (const Resource& cut : list.mResources) {
            if (cut.mSource.mStyle != "cut" || page != cut.mSource.Get("atlas"))
                continue;
            int r[4] = {0, 0, 0, 0};
            std::sscanf(cut.mSource.Get("rect").c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]);
            const float x = float(AtlasScaled(r[0], artRes)), y = float(AtlasScaled(r[1], artRes));
            const float cw = float(AtlasScaled(r[2], artRes)), ch = float(AtlasScaled(r[3], artRes));
            const std::string look = cut.mSource.Get("look");
            if (look == "dot")
                c.Glow(x + cw / 2, y + ch / 2, std::min(cw, ch) / 2, Rgba{1, 1, 1, 1});
            else if (look == "trademark")
                DrawTradeMark(c, x, y, cw, ch);
            else if (look == "registered")
                DrawSign(c, faces.mBold, U"\u00AE", x, y, cw, ch);
            else if (!DrawLogo(c, faces.mBold, LogoLook::Loader, x, y, cw, ch))
                return *error = "the logo's face does not load: " + faces.mBold, nullptr;
        }
    } else if (style == "clock") {
        // A clock face with its ticks; the time is written across its centre.
        const float r = std::min(fw, fh) / 2 - 2, cx = fw / 2, cy = fh / 2;
        c.Shadow(Circle(cx, cy, r * 0.96f), 0, r * 0.05f, r * 0.08f, 0.5f);
        c.LitShape(Circle(cx, cy, r), Hsv(hue, 0.55f, 0.75f), r * 0.14f, 0.8f);
        c.Fill(Circle(cx, cy, r * 0.8f), [&](float, float py, float) {
            return Mix(Hsv(hue, 0.3f, 0.4f), Hsv(hue, 0.45f, 0.16f), std::clamp((py - cy + r) / (2 * r), 0.0f, 1.0f));
        });
        for (int tick = 0; tick < 12; ++tick) {
            const float a = float(tick) * kPi / 6, inner = tick % 3 == 0 ? 0.56f : 0.64f;
            const float ax = cx + std::sin(a) * r * inner, ay = cy - std::cos(a) * r * inner;
            const float bx = cx + std::sin(a) * r * 0.74f, by = cy - std::cos(a) * r * 0.74f;
            c.Fill([=](float x, float y) {
                const float t = std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) /
                                               ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)), 0.0f, 1.0f);
                return std::hypot(x - (ax + (bx - ax) * t), y - (ay + (by - ay) * t)) - r * (tick % 3 == 0 ? 0.035f : 0.02f);
            }, [](float, float, float) { return Rgba{1, 0.97f, 0.85f, 0.9f}; });
        }
        c.Outline(Circle(cx, cy, r * 0.8f), r * 0.03f, Hsv(hue, 0.2f, 0.95f, 0.7f));
    } else if (style == "cycle") {
        // A colour cycle read row by row: the hue turns once from top to bottom.
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                c.At(x, y) = Hsv(hue + 360.0f * float(y) / float(c.Height()), 0.75f, 1.0f);
    } else if (style == "puff") {
        // A soft, uneven puff of white smoke, tinted when drawn.
        Rng rng(seed);
        for (int i = 0; i < 9; ++i) {
            const float a = rng.Unit() * 2 * kPi, d = rng.Unit() * 0.18f * fw;
            c.Glow(fw / 2 + std::cos(a) * d, fh / 2 + std::sin(a) * d, fw * (0.18f + 0.12f * rng.Unit()),
                   Rgba{0.93f, 0.93f, 0.93f, 0.75f});
        }
        c.Noise(seed, 0.03f);
    } else if (style == "frost") {
        // Frost at an ice column's foot: a pale, see-through bank of rime with
        // crystals standing up from it, in the image's upper part ("reach",
        // percent of its height, default 30) and clear below. The Ice Storm
        // board centres the image a little below the field's bottom, so only
        // the upper part lies inside the field; what is below stays clear
        // over the frame's bottom rim.
        const float reach = fh * float(src.GetInt("reach", 30)) / 100, foot = reach - fh * 0.02f;
        Rng rng(seed);
        c.Glow(fw / 2, foot, fw * 0.42f, Hsv(hue, 0.35f, 1.0f, 0.55f));
        const Sdf bank = [=](float x, float y) {
            return std::max(std::hypot((x - fw / 2) / (fw * 0.4f), (y - foot) / (reach * 0.4f)) - 1, y - foot) *
                   reach * 0.4f;
        };
        c.Fill(bank, [=](float, float y, float) {
            return Mix(Hsv(hue, 0.12f, 1.0f, 0.85f), Hsv(hue, 0.4f, 0.95f, 0.6f), std::clamp((y - reach * 0.5f) / (reach * 0.5f), 0.0f, 1.0f));
        });
        for (int i = 0; i < 9; ++i) {
            const float x = fw * (0.18f + 0.64f * (float(i) + rng.Unit() * 0.6f) / 9), tall = reach * (0.45f + 0.45f * rng.Unit());
            const float lean = (rng.Unit() - 0.5f) * 0.5f, half = fw * 0.018f;
            c.Fill([=](float px, float py) {
                // A thin spike from the bank's top up to its point.
                const float t = std::clamp((foot - py) / tall, 0.0f, 1.0f);
                const float cx = x + lean * (foot - py);
                return std::max({std::fabs(px - cx) - half * (1 - t), py - foot, foot - tall - py});
            }, [=](float, float, float) { return Hsv(hue, 0.08f, 1.0f, 0.9f); });
        }
        // Clear below the frost, fading out over its last rows.
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                c.At(x, y).a *= 1 - Smooth((float(y) - foot) / (reach - foot));
    } else {
        return *error = "unknown image style '" + style + "'", nullptr;
    }
    return canvas;
}

Canvas PriceRibbon(int scale)
{
    const float k = float(scale), w = 48 * k, h = 28 * k, notch = 5 * k;
    Canvas c{static_cast<int>(w), static_cast<int>(h)};
    const Sdf band = [=](float x, float y) {
        const float box = std::max(std::fabs(x - w / 2) - (w / 2 - k), std::fabs(y - h / 2) - (h / 2 - 2 * k));
        const float cut = std::min(x, w - x) - notch * (1 - std::fabs(y - h / 2) / (h / 2));
        return std::max(box, -cut);
    };
    c.Shadow(band, 0, k, 1.5f * k, 0.5f);
    c.LitShape(band, Hsv(350, 0.8f, 0.75f), 3 * k, 0.6f);
    c.Outline(band, k, Hsv(350, 0.7f, 0.3f, 0.9f));
    return c;
}

} // namespace contentgen
