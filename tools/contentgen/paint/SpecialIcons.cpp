#include "tools/contentgen/paint/SpecialIcons.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/contentgen/paint/GemMotif.h"
#include "tools/contentgen/paint/Gems.h"
#include "tools/contentgen/paint/Style.h"

namespace contentgen {

namespace {

// Tongues of fire behind the gem: where they stand (fractions of the icon
// across and down), their size and the point of their life they show.
constexpr float kTongues[][4] = {{0.5f, 0.3f, 0.62f, 0.3f}, {0.26f, 0.42f, 0.5f, 0.42f}, {0.74f, 0.42f, 0.5f, 0.36f},
                                 {0.36f, 0.32f, 0.46f, 0.2f}, {0.64f, 0.32f, 0.46f, 0.24f}};

void DrawFire(Canvas& c, float x0, float y0, float size)
{
    for (const auto& t : kTongues) {
        const float s = size * t[2];
        Canvas tongue(int(s) + 1, int(s) + 1);
        DrawFlameTongue(tongue, 0, 0, s, t[3]);
        c.Over(tongue, int(x0 + size * t[0] - s / 2), int(y0 + size * t[1] - s / 2));
    }
}

} // namespace

bool SpecialIconNamed(const std::string& name, SpecialIcon* icon)
{
    static const std::pair<const char*, SpecialIcon> kNames[] = {
        {"flame", SpecialIcon::Flame}, {"star", SpecialIcon::Star}, {"hypercube", SpecialIcon::Hypercube},
        {"time", SpecialIcon::Time}};
    for (const auto& [text, value] : kNames)
        if (name == text) {
            *icon = value;
            return true;
        }
    return false;
}

void DrawSpecialIcon(Canvas& c, SpecialIcon icon, float x0, float y0, float size)
{
    const float cx = x0 + size / 2, cy = y0 + size * 0.54f, r = size * 0.3f;
    switch (icon) {
    case SpecialIcon::Flame:
        // An orange gem in its fire.
        c.Glow(cx, cy - size * 0.05f, size * 0.48f, Hsv(30, 0.9f, 1, 0.55f));
        DrawFire(c, x0, y0, size);
        DrawGemMotif(c, cx, cy + size * 0.04f, r, 28, 0.9f);
        break;
    case SpecialIcon::Star:
        // A golden gem under a star of white light.
        c.Glow(cx, cy, size * 0.5f, Hsv(48, 0.5f, 1, 0.6f));
        DrawGemMotif(c, cx, cy, r, 50, 0.8f);
        DrawSparkle(c, cx, cy, size * 0.48f);
        break;
    case SpecialIcon::Hypercube:
        DrawHypercube(c, x0, y0, size, 1, 8, true);
        break;
    case SpecialIcon::Time: {
        // A blue gem carrying its seconds, as the board's time gems do.
        DrawGemMotif(c, cx, cy, r * 1.15f, 215, 0.85f);
        const Sdf five = Digits("5", cx, cy, size * 0.36f);
        c.Outline(five, std::max(1.0f, size * 0.03f), style::Tone(215, style::Step::Dark, 0.9f));
        c.LitShape(five, style::Cream(), size * 0.02f, 0.9f);
        break;
    }
    }
}

} // namespace contentgen
