#include "tools/contentgen/paint/Logo.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/paint/GemMotif.h"
#include "tools/contentgen/paint/Lettering.h"
#include "tools/contentgen/paint/Shapes.h"
#include "tools/contentgen/paint/Style.h"

namespace contentgen {

namespace {

using style::Step;

// The name with a dotless "i": the gem stands in for its dot.
const std::u32string kName = U"Quorv\u0131n";
constexpr size_t kLetterI = 5;

// A shape pushed back along (dx, dy): the union of its copies over the way,
// one a pixel.
Sdf Extruded(const Sdf& shape, float dx, float dy)
{
    const int steps = std::max(1, int(std::ceil(std::hypot(dx, dy))));
    return [=](float x, float y) {
        float d = shape(x, y);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            d = std::min(d, shape(x - dx * t, y - dy * t));
        }
        return d;
    };
}

Sdf Grown(const Sdf& shape, float by)
{
    return [=](float x, float y) { return shape(x, y) - by; };
}

// The lettering, fitted into the box, with its gem and sparkle.
bool DrawName(Canvas& c, const std::string& face, float x, float y, float w, float h)
{
    const Lettering probe(face, kName, 100, 0.01f);
    if (probe.Empty())
        return false;
    // The lettering's height leaves room above it for the gem and below it
    // for the extrusion and the outline.
    const float em = 100 * std::min(w * 0.9f / probe.Width(), h * 0.66f / probe.Height());
    const Lettering name(face, kName, em, 0.01f);
    const float inkH = name.Height(), depth = inkH * 0.07f, rim = std::max(1.0f, inkH * 0.05f);
    const float x0 = x + (w - name.Width()) / 2, y0 = y + (h - inkH) / 2 + inkH * 0.08f;
    const Sdf letters = name.At(x0, y0);
    const Lettering::Box dotless = name.Glyphs()[std::min(kLetterI, name.Glyphs().size() - 1)];
    const float gemR = std::max(2.0f, inkH * 0.17f);
    const float gemX = x0 + (dotless.mX0 + dotless.mX1) / 2, gemY = y0 + dotless.mY0 - gemR * 1.15f;

    const Sdf body = Extruded(letters, depth * 0.55f, depth);
    const Sdf all = Union({body, Circle(gemX, gemY, gemR)});
    c.Shadow(all, depth * 0.4f, depth * 1.2f, depth * 1.6f, 0.55f);
    c.Fill(Grown(all, rim), [](float, float, float) { return style::Ink(0.95f); });
    // The extrusion in the dark gold, darker toward the back.
    c.Fill(body, [&](float, float py, float) {
        return Mix(style::Gold(Step::Dark), style::Gold(Step::Deep), std::clamp((py - y0) / (inkH + depth), 0.0f, 1.0f));
    });
    c.LitShape(letters, style::Gold(Step::Base), std::max(1.5f, inkH * 0.08f), 0.9f);
    // A gloss over the upper half of the face, from the light step of gold.
    c.Fill(letters, [&](float, float py, float) {
        const float t = std::clamp((py - y0) / (inkH * 0.55f), 0.0f, 1.0f);
        return style::Gold(Step::Light, 0.55f * (1 - t));
    });
    c.Outline(letters, std::max(0.8f, inkH * 0.012f), style::Gold(Step::Light, 0.6f));
    DrawGemMotif(c, gemX, gemY, gemR, 215, 0.85f);
    // A sparkle on the shoulder of the "Q".
    const Lettering::Box q = name.Glyphs().front();
    DrawSparkle(c, x0 + q.mX0 + (q.mX1 - q.mX0) * 0.22f, y0 + q.mY0 + inkH * 0.12f, inkH * 0.28f);
    return true;
}

// The text in cream over a dark outline, its ink box centred on (cx, cy).
void DrawCreamText(Canvas& c, const Lettering& text, float cx, float cy, float rim)
{
    const Sdf shape = text.At(cx - text.Width() / 2, cy - text.Height() / 2);
    c.Fill(Grown(shape, rim), [](float, float, float) { return style::Ink(0.9f); });
    c.Fill(shape, [](float, float, float) { return style::Cream(); });
}

} // namespace

void DrawSign(Canvas& c, const std::string& boldFace, const std::u32string& text, float x, float y, float w, float h)
{
    const Lettering probe(boldFace, text, 100);
    if (probe.Empty())
        return;
    const float rim = std::max(1.0f, h * 0.05f);
    const float em = 100 * std::min((w - 2 * rim) / probe.Width(), (h - 2 * rim) / probe.Height());
    DrawCreamText(c, Lettering(boldFace, text, em), x + w / 2, y + h / 2, rim);
}

bool DrawLogo(Canvas& c, const std::string& boldFace, LogoLook look, float x, float y, float w, float h)
{
    switch (look) {
    case LogoLook::Title:
        return DrawName(c, boldFace, x, y, w, h);
    case LogoLook::Stamp: {
        const float inset = std::max(2.0f, h * 0.04f), radius = h * 0.22f;
        const Sdf plate = RoundRect(x + w / 2, y + h / 2, w / 2 - inset, h / 2 - inset, radius);
        c.Shadow(plate, 0, h * 0.03f, h * 0.05f, 0.5f);
        c.LitShape(plate, style::Gold(Step::Base), h * 0.08f, 0.9f);
        const float frame = h * 0.09f;
        const Sdf inner = RoundRect(x + w / 2, y + h / 2, w / 2 - inset - frame, h / 2 - inset - frame, radius - frame);
        c.Fill(inner, [&](float, float py, float) {
            return Mix(style::Tone(style::kBrand.mMain, Step::Dark), style::Tone(style::kBrand.mMain, Step::Deep),
                       std::clamp((py - y) / h, 0.0f, 1.0f));
        });
        c.Outline(inner, std::max(1.0f, h * 0.012f), style::Gold(Step::Dark));
        return DrawName(c, boldFace, x + frame * 1.5f, y + frame, w - 3 * frame, h - 2 * frame);
    }
    case LogoLook::Loader: {
        // The name over the top quarter; "Loading" centred on the box, where
        // the progress ring runs round it.
        if (!DrawName(c, boldFace, x, y, w, h * 0.25f))
            return false;
        DrawCreamText(c, Lettering(boldFace, U"Loading", std::max(6.0f, h * 0.032f), 0.02f), x + w / 2, y + h / 2,
                      std::max(1.0f, h * 0.003f));
        return true;
    }
    }
    return false;
}

} // namespace contentgen
