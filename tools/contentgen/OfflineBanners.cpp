#include "tools/contentgen/OfflineBanners.h"
#include "tools/contentgen/Paint.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {
}

Canvas OfflineBannerFrame()
{
    const float w = kOfflineBannerFrameWidth, h = kOfflineBannerFrameHeight;
    Canvas c(kOfflineBannerFrameWidth, kOfflineBannerFrameHeight);
    const Sdf rim = RoundRect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 10);
    c.LitShape(rim, Hsv(40, 0.55f, 0.7f), 4, 0.7f);
    c.Outline(rim, 1.5f, Hsv(35, 0.6f, 0.25f, 0.9f));
    // The well the banner covers: dark, a pixel larger than the banner.
    c.Fill(RoundRect(w / 2, h / 2, kOfflineBannerWidth / 2.0f + 1, kOfflineBannerHeight / 2.0f + 1, 3),
           [](float, float, float) { return Hsv(35, 0.4f, 0.12f); });
    return c;
}

Canvas OfflineBanner(int index)
{
    const float w = kOfflineBannerWidth, h = kOfflineBannerHeight;
    const float hue = index == 0 ? 210.0f : 285.0f;
    Canvas c(kOfflineBannerWidth, kOfflineBannerHeight);
    c.Fill(RoundRect(w / 2, h / 2, w / 2 + 2, h / 2 + 2, 0), [&](float x, float y, float) {
        return Mix(Hsv(hue, 0.55f, 0.85f), Hsv(hue + 30, 0.7f, 0.25f), 0.6f * y / h + 0.4f * x / w);
    });
    // A big star at the left with a row of gems running from it, seeded by
    // the banner.
    const Sdf star = Star(h * 0.6f, h / 2, h * 0.4f, h * 0.18f, 5, -kPi / 2);
    c.Shadow(star, 2, 3, 4, 0.5f);
    c.LitShape(star, Hsv(48, 0.85f, 1.0f), 7, 0.9f);
    Rng rng(uint32_t(index) + 1);
    for (int i = 0; i < 7; ++i) {
        const float cx = h * 1.35f + float(i) * h * 0.48f, cy = h / 2 + (rng.Unit() - 0.5f) * h * 0.3f;
        const Sdf gem = Polygon(cx, cy, h * 0.17f, 4 + i % 3, rng.Unit() * kPi);
        c.Shadow(gem, 2, 2, 3, 0.4f);
        c.LitShape(gem, Hsv(float(i) * 51, 0.8f, 0.9f), 4, 0.8f);
    }
    // The button that invites the tap, at the right.
    const Sdf button = RoundRect(w - h * 1.1f, h / 2, h * 0.8f, h * 0.26f, h * 0.24f);
    c.LitShape(button, Hsv(index == 0 ? 120.0f : 30.0f, 0.75f, 0.9f), 5, 0.6f);
    c.Outline(button, 1.5f, Hsv(0, 0, 0.1f, 0.8f));
    c.Noise(uint32_t(index) + 7, 0.03f);
    return c;
}

} // namespace contentgen
