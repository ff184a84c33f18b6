/*
 * Turns a product's name into an enum value and paints that product's picture over the whole
 * canvas. Every measure derives from the canvas's width and height, so one layout serves any size.
 * Both painters work from back to front: a shadow goes down before its shape, and later shapes
 * cover earlier ones. Only the billboard needs the font, so only it can fail.
 */
#include "tools/contentgen/paint/Products.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/Paint.h"
#include "tools/contentgen/paint/GemMotif.h"
#include "tools/contentgen/paint/Lettering.h"
#include "tools/contentgen/paint/Shapes.h"
#include "tools/contentgen/paint/Style.h"

namespace contentgen {

namespace {

using style::Step;

// A felt table in a gold rim across the picture; five cards fanned over it,
// each with a gem of its own colour.
void Poker(Canvas& c)
{
    const float w = float(c.Width()), h = float(c.Height());
    const Sdf table = RoundRect(w / 2, h * 0.56f, w * 0.44f, h * 0.36f, h * 0.3f);
    c.Shadow(table, 0, h * 0.03f, h * 0.05f, 0.5f);
    c.LitShape(table, style::Gold(Step::Base), h * 0.05f, 0.9f);
    // Half sizes and corner radius are all h * 0.05 less than the table's, which leaves a gold rim
    // of even width.
    const Sdf felt = RoundRect(w / 2, h * 0.56f, w * 0.44f - h * 0.05f, h * 0.31f, h * 0.25f);
    c.Fill(felt, [&](float x, float y, float) {
        // Offsets are fractions of the canvas, so the shading is stretched with it; at the felt's
        // side, nearly 0.44 from the centre, the mix stays just short of fully dark.
        const float d = std::hypot((x - w / 2) / w, (y - h * 0.56f) / h);
        return Mix(style::Tone(style::kPoker.mMain, Step::Base), style::Tone(style::kPoker.mMain, Step::Dark), std::min(1.0f, d * 2.2f));
    });
    const float cardW = h * 0.22f, cardH = h * 0.32f;
    const float hues[5] = {0, 215, 130, 52, 285};
    for (int i = 0; i < 5; ++i) {
        const float t = float(i - 2);
        // t runs from -2 to 2: the outer cards tilt by 0.32 radians and sit h * 0.08 lower than
        // the middle one, which makes the fan's arc.
        const float angle = t * 0.16f, x = w / 2 + t * cardW * 1.05f, y = h * 0.5f + t * t * h * 0.02f;
        const Sdf card = TurnedBox(x, y, cardW / 2, cardH / 2, angle, cardW * 0.12f);
        c.Shadow(card, h * 0.01f, h * 0.02f, h * 0.025f, 0.5f);
        c.LitShape(card, Rgba{0.97f, 0.96f, 0.92f, 1}, cardW * 0.06f, 0.3f);
        c.Outline(TurnedBox(x, y, cardW * 0.4f, cardH * 0.43f, angle, cardW * 0.06f), std::max(1.0f, h * 0.006f),
                  style::Gold(Step::Base));
        c.LitShape(TurnedBox(x, y, cardW * 0.2f, cardW * 0.2f, angle + kPi / 4, cardW * 0.03f), Hsv(hues[i], 0.85f, 0.9f),
                   cardW * 0.1f, 0.8f);
    }
    DrawSparkle(c, w / 2 + cardW * 2.2f, h * 0.3f, h * 0.14f);
}

// A billboard saying "ADS" under a red "no" sign.
bool NoAds(Canvas& c, const std::string& face)
{
    const float w = float(c.Width()), h = float(c.Height());
    const float bw = h * 0.9f, bh = h * 0.56f, cx = w / 2, cy = h * 0.5f;
    const Sdf board = RoundRect(cx, cy, bw / 2, bh / 2, h * 0.06f);
    c.Shadow(board, 0, h * 0.03f, h * 0.05f, 0.5f);
    c.LitShape(board, style::Silver(Step::Base), h * 0.04f, 0.9f);
    const Sdf screen = RoundRect(cx, cy, bw / 2 - h * 0.04f, bh / 2 - h * 0.04f, h * 0.03f);
    c.Fill(screen, [&](float, float y, float) {
        return Mix(style::Tone(style::kClassic.mMain, Step::Base), style::Tone(style::kClassic.mMain, Step::Dark),
                   std::clamp((y - cy + bh / 2) / bh, 0.0f, 1.0f));
    });
    // A trial setting at size 100 gives the proportions. With h = 100 the limits are 63 wide and
    // 28 high; a probe of 200 x 80 gives min(0.315, 0.35), so size 31.5.
    const Lettering probe(face, U"ADS", 100, 0.04f);
    // Checked before dividing by the probe's size; the board is already painted by then.
    if (probe.Empty())
        return false;
    const Lettering ads(face, U"ADS", 100 * std::min(bw * 0.7f / probe.Width(), bh * 0.5f / probe.Height()), 0.04f);
    const Sdf text = ads.At(cx - ads.Width() / 2, cy - ads.Height() / 2);
    // Taking from the distance grows the letters outward, leaving a dark edge round the cream
    // ones.
    c.Fill([&](float x, float y) { return text(x, y) - h * 0.01f; }, [](float, float, float) { return style::Ink(0.9f); });
    c.Fill(text, [](float, float, float) { return style::Cream(); });
    // The sign: a thick red ring with a bar from upper left to lower right.
    const float r = h * 0.42f, t = h * 0.06f;
    // A band reaching t to either side of radius r, from h * 0.36 to h * 0.48, so it stays within
    // the canvas's height.
    const Sdf ring = [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - t; };
    const Sdf bar = TurnedBox(cx, cy, r, t, kPi / 4, t * 0.3f);
    const Sdf sign = Union({ring, bar});
    c.Shadow(sign, 0, h * 0.02f, h * 0.03f, 0.5f);
    c.Fill([&](float x, float y) { return sign(x, y) - h * 0.008f; }, [](float, float, float) { return Hsv(355, 0.8f, 0.3f); });
    c.LitShape(sign, Hsv(355, 0.85f, 0.9f), t * 0.8f, 0.7f);
    return true;
}

} // namespace

// Matches exactly, case included; *product is written only on a match.
bool ProductNamed(const std::string& name, Product* product)
{
    if (name == "poker")
        return *product = Product::Poker, true;
    if (name == "noads")
        return *product = Product::NoAds, true;
    return false;
}

bool DrawProduct(Canvas& c, Product product, const std::string& boldFace)
{
    if (product == Product::NoAds)
        return NoAds(c, boldFace);
    Poker(c);
    return true;
}

} // namespace contentgen
