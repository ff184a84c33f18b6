/*
 * Paints one landscape from back to front: sky gradient, glow, disc, three bands of hills, then
 * noise, so each step covers what lies under it. The index sets the base hue (60 degrees apart for
 * six photos) and seeds the random numbers, whose draws follow one sequence: an extra draw changes
 * everything placed after it.
 */
#include "tools/contentgen/SamplePhotos.h"

#include <cmath>

namespace contentgen {

Canvas SamplePhoto(int index)
{
    const float w = kSamplePhotoWidth, h = kSamplePhotoHeight;
    const float hue = float(index) * 360.0f / kSamplePhotos;
    Canvas c(kSamplePhotoWidth, kSamplePhotoHeight);
    const Sdf all = RoundRect(w / 2, h / 2, w / 2 + 2, h / 2 + 2, 0);
    c.Fill(all, [&](float, float y, float) {
        return Mix(Hsv(hue + 200, 0.5f, 0.95f), Hsv(hue + 170, 0.35f, 0.7f), y / h);
    });
    Rng rng(uint32_t(index) + 11);
    c.Glow(w * (0.2f + 0.6f * rng.Unit()), h * 0.3f, 60, Hsv(hue + 40, 0.3f, 1.0f, 0.7f));
    c.LitShape(Circle(w * (0.2f + 0.6f * rng.Unit()), h * (0.2f + 0.1f * rng.Unit()), 22), Hsv(hue + 45, 0.6f, 1.0f),
               4, 0.5f);
    // Three ranges of hills, the nearer ones darker.
    for (int layer = 0; layer < 3; ++layer) {
        // Crests sit around rows 132, 168 and 204 of 240, each swinging 18 pixels either way.
        const float base = h * (0.55f + 0.15f * float(layer));
        const float phase = rng.Unit() * 6.28f, wave = 0.01f + 0.02f * rng.Unit();
        const Sdf hills = [=](float x, float y) { return base + std::sin(x * wave + phase) * 18.0f - y; };
        c.Fill(hills, [&](float, float, float) {
            return Hsv(hue + 90 + 20 * float(layer), 0.55f, 0.75f - 0.2f * float(layer));
        });
    }
    c.Noise(uint32_t(index) + 3, 0.03f);
    return c;
}

} // namespace contentgen
