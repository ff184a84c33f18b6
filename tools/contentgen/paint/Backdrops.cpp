#include "tools/contentgen/paint/Backdrops.h"
#include "tools/contentgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace contentgen {

namespace {

struct Hsvf {
    float h, s, v;
};

// The shapes a scene raises over its ridges.
enum class Feature { None, Peaks, Spikes, Pyramids, Domes, Canopies, Towers, Tubes, Floaters, Lanterns, Sails };

struct Scene {
    const char* mName;
    Hsvf mSkyTop, mHorizon;
    Hsvf mLight;         // the sun, moon or glow: its colour
    float mLightX, mLightY; // where it stands, as fractions of the picture
    Hsvf mFar, mMid, mNear; // the ridges' body colours, far to near
    Feature mFarShape, mMidShape, mNearShape;
    bool mCave;   // rock hangs from the top instead of a sky
    bool mStars;  // a night sky
    int mClouds;  // soft cloud banks in the sky
    bool mRays;   // light falls in shafts from above
};

// Each scene's own light and ground. The light stands left of the board (the
// score panel's side) or high above it, so the board's part of the scene
// stays dim; hues follow content/STYLE.md.
const Scene kScenes[] = {
    {"crystal_mountain_peak", {252, 0.55f, 0.2f}, {285, 0.35f, 0.55f}, {200, 0.2f, 1}, 0.17f, 0.22f,
     {262, 0.3f, 0.5f}, {285, 0.45f, 0.42f}, {255, 0.4f, 0.22f}, Feature::Peaks, Feature::Spikes, Feature::Spikes,
     false, true, 1, false},
    {"dark_cave_thing", {8, 0.45f, 0.06f}, {22, 0.5f, 0.3f}, {30, 0.6f, 1}, 0.16f, 0.62f, {14, 0.35f, 0.3f},
     {20, 0.45f, 0.24f}, {8, 0.45f, 0.13f}, Feature::Spikes, Feature::Domes, Feature::Domes, true, false, 0, false},
    {"desert_pyramids_sunset", {232, 0.45f, 0.28f}, {30, 0.55f, 0.72f}, {38, 0.6f, 1}, 0.2f, 0.3f,
     {28, 0.35f, 0.55f}, {30, 0.5f, 0.45f}, {22, 0.5f, 0.28f}, Feature::Pyramids, Feature::Pyramids, Feature::None,
     false, false, 2, false},
    {"fairy_cave_village", {215, 0.5f, 0.08f}, {200, 0.45f, 0.3f}, {180, 0.4f, 1}, 0.18f, 0.45f,
     {210, 0.35f, 0.32f}, {220, 0.4f, 0.28f}, {230, 0.45f, 0.15f}, Feature::Spikes, Feature::Towers,
     Feature::Lanterns, true, false, 0, false},
    {"floating_rock_city", {205, 0.45f, 0.32f}, {32, 0.35f, 0.68f}, {44, 0.5f, 1}, 0.15f, 0.3f, {210, 0.2f, 0.55f},
     {22, 0.4f, 0.4f}, {18, 0.45f, 0.22f}, Feature::Floaters, Feature::Towers, Feature::Floaters, false, false, 3,
     false},
    {"flying_sail_boat", {218, 0.5f, 0.3f}, {195, 0.3f, 0.72f}, {50, 0.3f, 1}, 0.2f, 0.2f, {210, 0.25f, 0.6f},
     {215, 0.35f, 0.45f}, {225, 0.45f, 0.25f}, Feature::None, Feature::Sails, Feature::None, false, false, 4, false},
    {"horse_forest_tree", {205, 0.45f, 0.28f}, {60, 0.35f, 0.6f}, {50, 0.5f, 1}, 0.14f, 0.35f, {150, 0.25f, 0.45f},
     {130, 0.45f, 0.35f}, {110, 0.5f, 0.18f}, Feature::Canopies, Feature::Canopies, Feature::Canopies, false,
     false, 2, true},
    {"Lion_tower_cascade", {222, 0.5f, 0.26f}, {44, 0.45f, 0.68f}, {44, 0.6f, 1}, 0.18f, 0.32f,
     {225, 0.25f, 0.5f}, {40, 0.4f, 0.42f}, {30, 0.45f, 0.22f}, Feature::Peaks, Feature::Towers, Feature::None,
     false, false, 2, false},
    {"pointy_ice_path", {212, 0.45f, 0.3f}, {190, 0.25f, 0.72f}, {190, 0.15f, 1}, 0.16f, 0.25f,
     {200, 0.25f, 0.6f}, {198, 0.35f, 0.5f}, {210, 0.4f, 0.3f}, Feature::Peaks, Feature::Spikes, Feature::Spikes,
     false, false, 2, false},
    {"tube_forest_night", {242, 0.55f, 0.1f}, {262, 0.4f, 0.32f}, {170, 0.3f, 1}, 0.18f, 0.2f, {250, 0.3f, 0.3f},
     {165, 0.45f, 0.3f}, {175, 0.5f, 0.16f}, Feature::Peaks, Feature::Tubes, Feature::Tubes, false, true, 0,
     false},
    {"water_bubble_city", {205, 0.5f, 0.16f}, {185, 0.3f, 0.5f}, {180, 0.25f, 1}, 0.3f, 0.02f, {195, 0.25f, 0.42f},
     {200, 0.35f, 0.32f}, {210, 0.45f, 0.18f}, Feature::Domes, Feature::Domes, Feature::Tubes, false, false, 0,
     true},
    {"lightning", {266, 0.45f, 0.16f}, {252, 0.35f, 0.42f}, {196, 0.5f, 1}, 0.16f, 0.28f, {260, 0.3f, 0.36f},
     {266, 0.35f, 0.28f}, {270, 0.4f, 0.14f}, Feature::Peaks, Feature::Spikes, Feature::None, false, false, 5,
     false},
    {"butterflies", {200, 0.4f, 0.45f}, {70, 0.3f, 0.75f}, {50, 0.45f, 1}, 0.15f, 0.3f, {150, 0.2f, 0.58f},
     {104, 0.45f, 0.42f}, {98, 0.55f, 0.24f}, Feature::None, Feature::Canopies, Feature::Lanterns, false, false, 3,
     false},
    {"lantern_plants_world", {155, 0.45f, 0.1f}, {172, 0.35f, 0.3f}, {350, 0.5f, 1}, 0.16f, 0.4f,
     {160, 0.3f, 0.28f}, {150, 0.45f, 0.24f}, {145, 0.5f, 0.13f}, Feature::Peaks, Feature::Lanterns,
     Feature::Lanterns, false, true, 0, false},
    // The menus: twilight indigo with a gold moon; the mine: rock and lamp light.
    {"menu", {252, 0.55f, 0.16f}, {285, 0.35f, 0.5f}, {44, 0.45f, 1}, 0.8f, 0.14f, {255, 0.3f, 0.42f},
     {262, 0.4f, 0.32f}, {250, 0.45f, 0.16f}, Feature::Peaks, Feature::Spikes, Feature::Canopies, false, true, 2,
     false},
    {"mine", {28, 0.45f, 0.1f}, {30, 0.5f, 0.34f}, {44, 0.6f, 1}, 0.5f, 0.3f, {26, 0.35f, 0.34f},
     {28, 0.45f, 0.26f}, {20, 0.5f, 0.14f}, Feature::Spikes, Feature::Domes, Feature::None, true, false, 0, false},
};

const Scene& SceneOf(const Resource& res)
{
    std::string name = res.mSource.Get("scene");
    if (name.empty() && res.mGroup.rfind("Backdrop_", 0) == 0)
        name = res.mGroup.substr(9);
    for (const Scene& scene : kScenes)
        if (name == scene.mName)
            return scene;
    return kScenes[std::size(kScenes) - 2]; // the menus' scene
}

Rgba Colour(const Hsvf& c, float alpha = 1) { return Hsv(c.h, c.s, c.v, alpha); }

// Smooth value noise over a lattice of the given pitch (pixels), 0..1.
float ValueNoise(uint32_t seed, float x, float y)
{
    const auto lattice = [seed](int i, int j) {
        uint32_t h = seed ^ (uint32_t(i) * 73856093u) ^ (uint32_t(j) * 19349663u);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return float(h & 0xFFFF) / 65535.0f;
    };
    const int i = int(std::floor(x)), j = int(std::floor(y));
    const float fx = Smooth(x - float(i)), fy = Smooth(y - float(j));
    const float a = lattice(i, j), b = lattice(i + 1, j), c = lattice(i, j + 1), d = lattice(i + 1, j + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Three octaves of value noise at a base pitch (pixels), 0..1.
float Fbm(uint32_t seed, float x, float y, float pitch)
{
    float sum = 0, weight = 0, k = 1;
    for (int octave = 0; octave < 3; ++octave, k *= 0.5f) {
        sum += ValueNoise(seed + uint32_t(octave) * 977u, x / (pitch * k), y / (pitch * k)) * k;
        weight += k;
    }
    return sum / weight;
}

// A ridge line: its top (y) at x, swinging within amp round base; "sharp"
// ridges have pointed crests.
struct Ridge {
    float mBase, mAmp, mF1, mF2, mP1, mP2;
    bool mSharp;
    float Top(float u) const // u across the picture, 0..1
    {
        const float a = std::sin(u * mF1 * 2 * kPi + mP1), b = std::sin(u * mF2 * 2 * kPi + mP2);
        const float swing = mSharp ? (1 - std::fabs(a)) * 2 - 1 : a;
        return mBase - mAmp * std::clamp(swing * 0.7f + b * 0.3f, -1.0f, 1.0f);
    }
};

// One of a feature's shapes: a signed distance in pixels.
Sdf FeatureShape(Feature kind, float x, float groundY, float size, float h, Rng& rng, float* glowY)
{
    switch (kind) {
    case Feature::Peaks:
    case Feature::Spikes:
    case Feature::Pyramids: {
        // A triangle standing on the ground, tall (spikes) or squat (pyramids).
        const float half = kind == Feature::Pyramids ? size * 0.9f : kind == Feature::Spikes ? size * 0.28f : size * 0.7f;
        const float top = groundY - (kind == Feature::Spikes ? size * 1.6f : size * 0.8f);
        const float lean = (rng.Unit() - 0.5f) * half * 0.5f;
        return [=](float px, float py) {
            const float t = std::clamp((py - top) / (groundY + h - top), 0.0f, 1.0f);
            const float cx = x + lean * (1 - t);
            const float halfAt = half * std::min(3.0f, (py - top) / (groundY - top)); // a foot spreading under the ground
            return std::max({std::fabs(px - cx) - halfAt, top - py, py - groundY - h});
        };
    }
    case Feature::Domes:
        return [=](float px, float py) { return std::max(std::hypot(px - x, py - groundY) - size * 0.7f, py - groundY - h); };
    case Feature::Canopies: {
        const float r = size * (0.45f + 0.25f * rng.Unit()), trunk = size * 0.07f, cy = groundY - size * 0.9f;
        return [=](float px, float py) {
            const float crown = std::min(std::hypot(px - x, py - cy) - r,
                                         std::hypot(px - x - r * 0.6f, py - cy - r * 0.3f) - r * 0.7f);
            const float stem = std::max(std::fabs(px - x) - trunk, std::max(cy - py, py - groundY - h));
            return std::min(crown, stem);
        };
    }
    case Feature::Towers: {
        const float half = size * (0.12f + 0.08f * rng.Unit()), top = groundY - size * (0.9f + 0.8f * rng.Unit());
        return [=](float px, float py) {
            const float body = std::max(std::fabs(px - x) - half, std::max(top - py, py - groundY - h));
            const float roofH = half * 2.2f;
            const float roof = std::max(std::fabs(px - x) - half * 1.25f * (py - (top - roofH)) / roofH,
                                        std::max(top - roofH - py, py - top));
            return std::min(body, roof);
        };
    }
    case Feature::Tubes: {
        const float half = size * (0.1f + 0.1f * rng.Unit()), top = groundY - size * (0.6f + 1.2f * rng.Unit());
        return [=](float px, float py) {
            const float body = std::max(std::fabs(px - x) - half, std::max(top - py, py - groundY - h));
            return std::min(body, std::hypot(px - x, py - top) - half * 1.5f);
        };
    }
    case Feature::Floaters: {
        // A rock hanging in the air: a flat top over a pointed underside.
        const float cy = groundY - size * (1.2f + 1.0f * rng.Unit()), rx = size * 0.6f, ry = size * 0.35f;
        return [=](float px, float py) {
            const float top = std::max(std::hypot((px - x) / rx, (py - cy) / (ry * 0.4f)) - 1, 0.0f);
            const float under = std::fabs(px - x) / rx + (py - cy) / (ry * 2) - 1;
            return py < cy ? top * ry * 0.4f : std::max(under * ry, cy - py);
        };
    }
    case Feature::Lanterns: {
        const float top = groundY - size * (0.8f + 0.7f * rng.Unit()), r = size * 0.16f;
        *glowY = top;
        return [=](float px, float py) {
            const float stem = std::max(std::fabs(px - x) - size * 0.03f, std::max(top - py, py - groundY - h));
            return std::min(stem, std::hypot(px - x, py - top) - r);
        };
    }
    case Feature::Sails: {
        const float mastTop = groundY - size * 1.4f, hull = groundY - size * 0.15f;
        return [=](float px, float py) {
            const float hullD = std::max(std::fabs(px - x) - size * 0.7f * (1 - (py - hull) / (size * 0.4f)),
                                         std::max(hull - py, py - hull - size * 0.25f));
            const float sail = std::max({x - px + size * 0.05f, px - x - size * 0.6f * (py - mastTop) / (hull - mastTop),
                                         mastTop - py, py - hull + size * 0.1f});
            return std::min(hullD, sail);
        };
    }
    case Feature::None:
        break;
    }
    return [](float, float) { return 1e9f; };
}

// The union of a ridge's ground (solid below its line) and its features.
struct Land {
    Ridge mRidge;
    std::vector<Sdf> mShapes;
    float mW, mH;
    std::vector<std::pair<float, float>> mGlows; // lit points (lantern heads)
    float operator()(float x, float y) const
    {
        float d = (mRidge.Top(x / mW) * mH - y);
        for (const Sdf& s : mShapes) d = std::min(d, s(x, y));
        return d;
    }
};

Land MakeLand(Feature kind, float base, float amp, bool sharp, float w, float h, uint32_t seed,
              float featureSize, int count)
{
    Rng rng(seed);
    Land land{Ridge{base, amp, 1 + rng.Unit() * 2, 3 + rng.Unit() * 4, rng.Unit() * 6, rng.Unit() * 6, sharp}, {}, w, h, {}};
    if (kind == Feature::None)
        return land;
    for (int i = 0; i < count; ++i) {
        // Spread across, a little jittered; a few crowd the score panel's side.
        const float u = std::clamp((float(i) + 0.2f + 0.6f * rng.Unit()) / float(count), 0.02f, 0.98f);
        const float x = u * w, ground = land.mRidge.Top(u) * h + featureSize * 0.1f;
        const float size = featureSize * (0.6f + 0.6f * rng.Unit());
        float glowY = -1;
        land.mShapes.push_back(FeatureShape(kind, x, ground, size, h, rng, &glowY));
        if (glowY >= 0)
            land.mGlows.emplace_back(x, glowY);
    }
    return land;
}

// The sky: a gradient from the top to the horizon, the light's glow and
// halo, stars or cloud banks, light shafts; a cave's rock hangs from the top.
void PaintSky(Canvas& c, const Scene& s, uint32_t seed)
{
    const float w = float(c.Width()), h = float(c.Height()), lx = s.mLightX * w, ly = s.mLightY * h;
    const float reach = std::max(w, h);
    const Rgba top = Colour(s.mSkyTop), horizon = Colour(s.mHorizon), light = Colour(s.mLight);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            // A curved horizon: the sky lightens toward the light's side too.
            const float t = Smooth(fy / (h * 0.8f) + 0.15f * (1 - std::hypot(fx - lx, fy - ly) / reach));
            Rgba p = Mix(top, horizon, t);
            const float d = std::hypot(fx - lx, fy - ly) / reach;
            const float halo = std::exp(-d * 5.0f) * 0.45f + std::exp(-d * 22.0f) * 0.5f;
            p = Mix(p, light, std::min(1.0f, halo));
            // Slow mottling: the sky is never one flat fill.
            const float mottle = (Fbm(seed, fx, fy, h * 0.25f) - 0.5f) * 0.08f;
            p.r = std::clamp(p.r + mottle, 0.0f, 1.0f);
            p.g = std::clamp(p.g + mottle, 0.0f, 1.0f);
            p.b = std::clamp(p.b + mottle, 0.0f, 1.0f);
            p.a = 1;
            c.At(x, y) = p;
        }
    Rng rng(seed);
    if (s.mStars)
        for (int i = 0; i < int(w * h / 5000); ++i) {
            const float x = rng.Unit() * w, y = rng.Unit() * h * 0.55f, r = std::max(0.5f, h * 0.0012f * (0.5f + rng.Unit()));
            c.Glow(x, y, r * 2.5f, Rgba{1, 1, 0.95f, (0.3f + 0.5f * rng.Unit()) * (1 - y / (h * 0.55f))});
        }
    c.Glow(lx, ly, h * 0.07f, Mix(light, Rgba{1, 1, 1, 1}, 0.5f)); // the disc itself
    const Rgba cloud = Mix(horizon, light, 0.4f);
    for (int bank = 0; bank < s.mClouds; ++bank) {
        const float cy = h * (0.12f + 0.3f * rng.Unit()), cx = w * rng.Unit(), spread = w * (0.2f + 0.2f * rng.Unit());
        for (int puff = 0; puff < 7; ++puff)
            c.Glow(cx + (rng.Unit() - 0.5f) * spread, cy + (rng.Unit() - 0.5f) * h * 0.04f, h * (0.05f + 0.05f * rng.Unit()),
                   Rgba{cloud.r, cloud.g, cloud.b, 0.22f});
    }
    if (s.mRays)
        for (int ray = 0; ray < 5; ++ray) {
            const float x0 = lx + (rng.Unit() - 0.3f) * w * 0.5f, slope = 0.25f + 0.2f * rng.Unit(), width = w * (0.01f + 0.02f * rng.Unit());
            c.Fill([=](float px, float py) { return std::fabs(px - (x0 + py * slope)) - width; },
                   [&](float, float py, float) { return Rgba{light.r, light.g, light.b, 0.12f * (1 - py / h)}; });
        }
    if (s.mCave) {
        // Rock hanging from the top: a ragged edge with stalactites.
        const float base = h * 0.12f;
        const Rgba rock = Colour({s.mSkyTop.h, s.mSkyTop.s, s.mSkyTop.v * 0.7f});
        c.Fill([=](float px, float py) {
            const float u = px / w;
            float edge = base + h * 0.05f * std::sin(u * 9 + 1.3f) + h * 0.03f * std::sin(u * 23);
            const float spike = std::fmod(u * 17 + 100, 1.0f);
            edge += h * 0.12f * std::max(0.0f, 1 - std::fabs(spike - 0.5f) * 6) * (0.5f + 0.5f * std::sin(u * 40));
            return py - edge;
        }, [&](float px, float py, float depth) {
            Rgba p = Mix(rock, Colour(s.mHorizon), std::min(1.0f, depth < 3 ? 0.3f : 0.0f) + 0.1f * Fbm(seed + 5, px, py, h * 0.05f));
            p.a = 1;
            return p;
        });
    }
}

// A ridge and its features painted over the canvas: the body colour darkens
// downward and is grained by noise; the crest catches the sky's light; haze
// (atmospheric perspective) mixes it toward the horizon colour.
void PaintLand(Canvas& c, const Scene& s, const Land& land, const Hsvf& body, float haze, uint32_t seed)
{
    const float h = float(c.Height()), w = float(c.Width());
    const Rgba base = Colour(body), lower = Colour({body.h, body.s, body.v * 0.55f}), mist = Colour(s.mHorizon);
    const Rgba rim = Mix(Colour(s.mLight), Rgba{1, 1, 1, 1}, 0.3f);
    const float lx = s.mLightX * w;
    const float grain = std::max(4.0f, h * 0.02f);
    c.Fill([&](float x, float y) { return land(x, y); }, [&](float x, float y, float depth) {
        const float down = std::clamp((y - land.mRidge.Top(x / w) * h) / (h * 0.35f), 0.0f, 1.0f);
        Rgba p = Mix(base, lower, down);
        // Strata and grain: two noise scales, the strata stretched sideways.
        const float strata = Fbm(seed, x * 0.35f, y * 1.6f, grain * 3) - 0.5f, speck = Fbm(seed + 3, x, y, grain) - 0.5f;
        const float k = 1 + strata * 0.35f + speck * 0.25f;
        p.r *= k, p.g *= k, p.b *= k;
        // The edge facing the light is lit; the far side falls into shade.
        const float rimWidth = std::max(1.5f, h * 0.006f);
        const bool facesUp = land(x, y - 3 * rimWidth) > 0;
        const float lit = facesUp ? std::exp(-depth / rimWidth) * (0.4f - 0.25f * std::min(1.0f, std::fabs(x - lx) / w)) : 0.0f;
        p = Mix(p, rim, std::max(0.0f, lit));
        // Mist gathers low in the far layers.
        p = Mix(p, mist, std::clamp(haze * (0.75f + 0.5f * down), 0.0f, 0.9f));
        p.a = 1;
        return p;
    });
    for (const auto& [gx, gy] : land.mGlows) {
        c.Glow(gx, gy, h * 0.05f, Colour(s.mLight, 0.8f));
        c.Glow(gx, gy, h * 0.015f, Rgba{1, 1, 0.9f, 0.9f});
    }
}

void ToHsv(const Rgba& c, float* h, float* s, float* v)
{
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    *v = mx;
    *s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        *h = 0;
        return;
    }
    if (mx == c.r)
        *h = 60 * std::fmod((c.g - c.b) / d + 6, 6.0f);
    else if (mx == c.g)
        *h = 60 * ((c.b - c.r) / d + 2);
    else
        *h = 60 * ((c.r - c.g) / d + 4);
}

// Keeps a scene calm where the board lies: no pixel past the saturation and
// value the style guide allows there, and the edges fall into shade so that no
// bright strip shows beside the board.
void Calm(Canvas& c, float boardFrom, float maxSat, float maxVal)
{
    const float w = float(c.Width());
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            Rgba& p = c.At(x, y);
            if (p.a <= 0)
                continue;
            const float u = (float(x) + 0.5f) / w;
            const float inBoard = Smooth((u - boardFrom + 0.06f) / 0.12f);
            const float edge = 1 - 0.45f * Smooth((u - 0.88f) / 0.08f) - 0.2f * Smooth((0.06f - u) / 0.06f);
            float hue, sat, val;
            ToHsv(p, &hue, &sat, &val);
            sat = std::min(sat, maxSat + (1 - inBoard) * 0.1f);
            val = std::min(val, maxVal + (1 - inBoard) * 0.15f) * edge;
            const float a = p.a;
            p = Hsv(hue, sat, val, a);
        }
}

// How much of a level backdrop's width the score panel's side takes before
// the board begins (the board puts layer x = 0.34 of the width at its left edge).
constexpr float kBoardFrom = 0.34f;

} // namespace

float RidgeBase(int layer) { return layer == 2 ? 0.55f : 0.75f; }
float RidgeAmplitude(int layer) { return layer == 2 ? 0.15f : 0.1f; }

void DrawBackdrop(Canvas& c, const Resource& res)
{
    const Scene& s = SceneOf(res);
    const uint32_t seed = HashName(res.mName);
    const float w = float(c.Width()), h = float(c.Height());
    const std::string& style = res.mSource.mStyle;
    const int layer = style == "backdrop" ? 0 : res.mSource.GetInt("layer", 1);
    const float feature = h * 0.14f;
    const int count = std::max(3, int(w / (h * 0.16f)));
    if (layer <= 1) {
        PaintSky(c, s, seed);
        // The far ridge, deep in haze, and for a whole scene the middle and near ones.
        PaintLand(c, s, MakeLand(s.mFarShape, 0.5f, 0.1f, true, w, h, seed + 1, feature * 0.8f, count), s.mFar, 0.55f,
                  seed + 11);
        if (layer == 0) {
            PaintLand(c, s, MakeLand(s.mMidShape, 0.7f, 0.07f, false, w, h, seed + 2, feature, count / 2 + 1), s.mMid,
                      0.3f, seed + 12);
            PaintLand(c, s, MakeLand(s.mNearShape, 0.88f, 0.05f, false, w, h, seed + 3, feature * 0.8f, count / 3 + 1),
                      s.mNear, 0.05f, seed + 13);
        }
    } else {
        const bool mid = layer == 2;
        Land land = MakeLand(mid ? s.mMidShape : s.mNearShape, RidgeBase(layer), RidgeAmplitude(layer), false, w, h,
                             seed + uint32_t(layer), feature * (mid ? 1.0f : 0.9f), mid ? count : count * 2 / 3);
        // A layer standing at one side of the screen ("taper=left" or "right":
        // the side facing the middle) sinks to the bottom toward that side, so
        // it ends in a slope, not an edge.
        const std::string taper = res.mSource.Get("taper");
        if (!taper.empty()) {
            const Land flat = land;
            land.mShapes = {[flat, taper, w, h](float x, float y) {
                const float fromEdge = taper == "right" ? w - x : x;
                const float t = Smooth(fromEdge / (w * 0.45f));
                return flat(x, y) + (1 - t) * h;
            }};
            land.mRidge.mBase = 2; // the ground itself lies below the picture
        }
        PaintLand(c, s, land, mid ? s.mMid : s.mNear, mid ? 0.3f : 0.05f, seed + 20 + uint32_t(layer));
    }
    // Level backdrops and the boards' pictures stay calm behind the board; the
    // menus' scenes may be a little brighter.
    const bool level = res.mGroup.rfind("Backdrop_", 0) == 0;
    Calm(c, level ? kBoardFrom : 0.0f, 0.55f, level ? 0.62f : 0.7f);
    // A level backdrop's layer under the next one ("covered"): the animation
    // moves its layers only sideways, and the next layer is solid across its
    // whole width from its lowest dip down, so those rows of this layer never
    // show. They are left empty, and the game does not draw them.
    if (res.mSource.GetInt("covered", 0) != 0) {
        const float dip = h * (RidgeBase(layer + 1) + RidgeAmplitude(layer + 1));
        // Past the dip: the edge's antialiasing and a filtered sample's reach.
        for (int y = std::max(0, int(std::ceil(dip)) + 3); y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) c.At(x, y) = Rgba{0, 0, 0, 0};
    }
}

} // namespace contentgen
