#include "tools/contentgen/OfflineBanners.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {
constexpr float kPi = 3.14159265f;
}

Canvas OfflineBannerFrame()
{
    const float w = kOfflineBannerFrameWidth, h = kOfflineBannerFrameHeight;
    Canvas c(kOfflineBannerFrameWidth, kOfflineBannerFrameHeight);
    const Sdf rim = RoundRect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 10);
    c.LitShape(rim, Hsv(40, 0.55f, 0.7f), 5, 0.7f);
    c.Outline(rim, 1.5f, Hsv(35, 0.6f, 0.25f, 0.9f));
    // The well the banner covers: dark, one point larger than the banner.
    c.Fill(RoundRect(w / 2, 7 + kOfflineBannerHeight / 2.0f, kOfflineBannerWidth / 2.0f + 1,
                     kOfflineBannerHeight / 2.0f + 1, 3),
           [](float, float, float) { return Hsv(35, 0.4f, 0.12f); });
    return c;
}

Canvas OfflineBanner(int index)
{
    const float w = kOfflineBannerWidth, h = kOfflineBannerHeight;
    const float hue = index == 0 ? 210.0f : 285.0f;
    Canvas c(kOfflineBannerWidth, kOfflineBannerHeight);
    c.Fill(RoundRect(w / 2, h / 2, w / 2 + 2, h / 2 + 2, 0), [&](float, float y, float) {
        return Mix(Hsv(hue, 0.55f, 0.85f), Hsv(hue + 30, 0.7f, 0.25f), y / h);
    });
    // A ring of gems around a big star, seeded by the banner.
    Rng rng(uint32_t(index) + 1);
    for (int i = 0; i < 7; ++i) {
        const float angle = 2 * kPi * float(i) / 7 + rng.Unit() * 0.3f;
        const float cx = w / 2 + std::cos(angle) * 95, cy = h * 0.45f + std::sin(angle) * 75;
        const Sdf gem = Polygon(cx, cy, 17, 4 + i % 3, angle);
        c.Shadow(gem, 2, 3, 3, 0.4f);
        c.LitShape(gem, Hsv(float(i) * 51, 0.8f, 0.9f), 5, 0.8f);
    }
    const Sdf star = Star(w / 2, h * 0.45f, 48, 22, 5, -kPi / 2);
    c.Shadow(star, 3, 4, 5, 0.5f);
    c.LitShape(star, Hsv(48, 0.85f, 1.0f), 10, 0.9f);
    // The button that invites the tap.
    const Sdf button = RoundRect(w / 2, h - 30, 80, 16, 14);
    c.LitShape(button, Hsv(index == 0 ? 120.0f : 30.0f, 0.75f, 0.9f), 6, 0.6f);
    c.Outline(button, 1.5f, Hsv(0, 0, 0.1f, 0.8f));
    c.Noise(uint32_t(index) + 7, 0.03f);
    return c;
}

} // namespace contentgen
