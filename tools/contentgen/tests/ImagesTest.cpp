// Images as the generator draws them from their list lines.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "hostkit/testing/BuildPath.h"
#include "tools/contentgen/Images.h"

namespace {

using namespace contentgen;

// The list holding the one line, read as the generator reads it.
ResourceList ListOf(const std::string& line)
{
    ResourceList list;
    std::string error;
    EXPECT_TRUE(ParseResourceList({{"list.tsv", line + "\n"}}, &list, &error)) << error;
    return list;
}

TEST(ImagesTest, AnImageForEveryArtSetIsDrawnAtItsListedSizeAndTheOthersAtTheirSets)
{
    const ResourceList shared = ListOf("image\tIMAGE_BACKGROUNDS_X_LAYER3\tBackdrop_x\tbackdroplayer layer=3 res=0 "
                                       "size=512x384 path=images\\1536\\backgrounds\\x\\layer3");
    ASSERT_EQ(shared.mResources.size(), 1u);
    ASSERT_EQ(shared.mResources[0].ArtResolutions(), std::vector<int>{0});
    std::string error;
    std::unique_ptr<Canvas> layer = DrawImage(shared.mResources[0], shared, 0, FontFaces{}, &error);
    ASSERT_NE(layer, nullptr) << error;
    EXPECT_EQ(layer->Width(), 512);
    EXPECT_EQ(layer->Height(), 384);

    const ResourceList sets = ListOf("image\tIMAGE_X\tCommon\tpanel size=300x150");
    for (const auto& [artRes, w, h] : {std::tuple{600, 118, 59}, {768, 150, 75}, {1200, 235, 118}, {1536, 300, 150}}) {
        std::unique_ptr<Canvas> panel = DrawImage(sets.mResources[0], sets, artRes, FontFaces{}, &error);
        ASSERT_NE(panel, nullptr) << error;
        EXPECT_EQ(panel->Width(), w) << artRes;
        EXPECT_EQ(panel->Height(), h) << artRes;
    }
}

// A level backdrop as a 1024x768 screen shows it behind the board: each
// layer 2.2 times its size, 58 pixels left of the screen and 15 above it (the
// board's offset and the animation's placement), the nearer over the farther.
struct Backdrop {
    std::unique_ptr<Canvas> mLayers[3];
    std::vector<Rgba> mScreen = std::vector<Rgba>(1024 * 768);
    const Rgba& At(int x, int y) const { return mScreen[size_t(y) * 1024 + size_t(x)]; }
};

float Luma(const Rgba& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
float Value(const Rgba& c) { return std::max({c.r, c.g, c.b}); }
float Saturation(const Rgba& c) { return Value(c) > 0 ? 1 - std::min({c.r, c.g, c.b}) / Value(c) : 0; }

std::map<std::string, Backdrop> LevelBackdrops()
{
    ResourceList list;
    std::string error;
    EXPECT_TRUE(ReadResourceFolder(hostkit::testing::BuildPath("QV3_CONTENT_SOURCE_DIR"), &list, &error)) << error;
    std::map<std::string, Backdrop> scenes;
    for (const Resource& res : list.mResources)
        if (res.mSource.mStyle == "backdroplayer" && res.mGroup.rfind("Backdrop_", 0) == 0) {
            const int layer = res.mSource.GetInt("layer", 1);
            scenes[res.mGroup].mLayers[layer - 1] = DrawImage(res, list, 0, FontFaces{}, &error);
        }
    for (auto& [name, scene] : scenes)
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                Rgba out{0, 0, 0, 1};
                for (const auto& layer : scene.mLayers) {
                    if (!layer)
                        continue;
                    const int lx = std::min(layer->Width() - 1, int(float(x + 58) / 2.2f));
                    const int ly = std::min(layer->Height() - 1, int(float(y + 15) / 2.2f));
                    const Rgba& p = layer->At(lx, ly);
                    out = Rgba{out.r + (p.r - out.r) * p.a, out.g + (p.g - out.g) * p.a, out.b + (p.b - out.b) * p.a, 1};
                }
                scene.mScreen[size_t(y) * 1024 + size_t(x)] = out;
            }
    return scenes;
}

TEST(ImagesTest, LevelBackdropsHaveDepthAndStayCalmBehindTheBoard)
{
    const std::map<std::string, Backdrop> scenes = LevelBackdrops();
    EXPECT_EQ(scenes.size(), 14u);
    for (const auto& [name, scene] : scenes) {
        for (const auto& layer : scene.mLayers)
            ASSERT_TRUE(layer) << name << " lacks a layer";
        // Behind the board nothing is as bright or as saturated as a gem.
        float boardLuma = 0, brightest = 0, mostSaturated = 0;
        for (int y = 25; y < 745; ++y)
            for (int x = 340; x < 1005; ++x) {
                const Rgba& p = scene.At(x, y);
                boardLuma += Luma(p);
                brightest = std::max(brightest, Value(p));
                mostSaturated = std::max(mostSaturated, Saturation(p));
            }
        boardLuma /= float(720 * 665);
        EXPECT_LE(brightest, 0.72f) << name;
        EXPECT_LE(mostSaturated, 0.62f) << name;
        // The strip right of the board is no brighter than the scene behind it.
        float strip = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 1008; x < 1024; ++x) strip += Luma(scene.At(x, y));
        EXPECT_LE(strip / float(768 * 16), boardLuma + 0.01f) << name;
        // No one saturated colour (light enough to read as one) floods a third
        // of the screen.
        std::map<int, int> buckets;
        for (const Rgba& p : scene.mScreen)
            if (Saturation(p) > 0.4f && Value(p) > 0.2f) {
                const float hue = std::atan2(std::sqrt(3.0f) * (p.g - p.b), 2 * p.r - p.g - p.b);
                ++buckets[int(std::floor((hue + 3.1416f) / 0.35f)) * 16 + int(Value(p) * 10)];
            }
        for (const auto& [bucket, count] : buckets) EXPECT_LT(count, 1024 * 768 / 3) << name << " bucket " << bucket;
        // Depth: the sky lightens toward the horizon; the middle ground lies in
        // more haze (lighter) than the near ground; both are textured.
        const Canvas& sky = *scene.mLayers[0];
        EXPECT_LT(Luma(sky.At(sky.Width() / 2, 2)), Luma(sky.At(sky.Width() / 2, sky.Height() * 2 / 5))) << name;
        float mean[2] = {0, 0}, spread[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const Canvas& ground = *scene.mLayers[k + 1];
            std::vector<float> lumas;
            for (int y = ground.Height() * 4 / 5; y < ground.Height(); ++y)
                for (int x = 0; x < ground.Width(); ++x)
                    if (ground.At(x, y).a > 0.99f)
                        lumas.push_back(Luma(ground.At(x, y)));
            ASSERT_GT(lumas.size(), size_t(ground.Width())) << name << " layer " << k + 2 << " has no ground";
            for (float l : lumas) mean[k] += l / float(lumas.size());
            for (float l : lumas) spread[k] += (l - mean[k]) * (l - mean[k]) / float(lumas.size());
            EXPECT_GT(std::sqrt(spread[k]), 0.005f) << name << " layer " << k + 2 << " is a flat fill";
            EXPECT_LT(ground.At(ground.Width() / 2, 0).a, 0.01f) << name << " layer " << k + 2 << " hides the sky";
        }
        EXPECT_GT(mean[0], mean[1]) << name << ": the far ground is no hazier than the near";
    }
}

// The list's line of the image, drawn at the art set.
std::unique_ptr<Canvas> Shipped(const ResourceList& list, const std::string& id, int artRes)
{
    const Resource* res = list.Find(id);
    if (res == nullptr) {
        ADD_FAILURE() << id << " is not in the list";
        return nullptr;
    }
    std::string error;
    std::unique_ptr<Canvas> image = DrawImage(*res, list, artRes, FontFaces{}, &error);
    EXPECT_NE(image, nullptr) << id << ": " << error;
    return image;
}

// The dark holes of the picture that its own opaque pixels enclose (none
// touches the transparent ground or the picture's edge): each hole's pixel
// count and middle.
struct Hole {
    int size;
    float x, y;
};

std::vector<Hole> EnclosedDarkHoles(const Canvas& c)
{
    const int w = c.Width(), h = c.Height();
    const auto dark = [&](int x, int y) { return c.At(x, y).a > 0.9f && Luma(c.At(x, y)) < 0.12f; };
    std::vector<char> seen(size_t(w * h), 0);
    std::vector<Hole> holes;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0 * w + x0)] || !dark(x0, y0))
                continue;
            std::vector<std::pair<int, int>> todo{{x0, y0}};
            seen[size_t(y0 * w + x0)] = 1;
            bool enclosed = true;
            Hole hole{0, 0, 0};
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                ++hole.size, hole.x += float(x), hole.y += float(y);
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || c.At(nx, ny).a < 0.5f) {
                        enclosed = false;
                        continue;
                    }
                    if (!seen[size_t(ny * w + nx)] && dark(nx, ny)) {
                        seen[size_t(ny * w + nx)] = 1;
                        todo.push_back({nx, ny});
                    }
                }
            }
            if (enclosed)
                holes.push_back({hole.size, hole.x / float(hole.size), hole.y / float(hole.size)});
        }
    std::sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) { return a.size > b.size; });
    return holes;
}

TEST(ImagesTest, PokersSkullsLookOutOfTwoEyesAndItsSlashCutsAcrossFromLowLeftToHighRight)
{
    ResourceList list;
    std::string error;
    ASSERT_TRUE(ReadResourceFolder(hostkit::testing::BuildPath("QV3_CONTENT_SOURCE_DIR"), &list, &error)) << error;
    for (const int artRes : {600, 1536}) {
        // At the smallest set and the largest, the two largest dark holes in
        // the bone are a pair of eyes: as large as each other, side by side in
        // the upper half, mirrored about the middle.
        for (const char* id : {"IMAGE_INGAMEUI_POKER_BAR_SKULL", "IMAGE_POKER_BAR_SKULL", "IMAGE_POKER_LARGE_SKULL"}) {
            SCOPED_TRACE(std::string(id) + " at " + std::to_string(artRes));
            const std::unique_ptr<Canvas> skull = Shipped(list, id, artRes);
            ASSERT_NE(skull, nullptr);
            const float w = float(skull->Width()), h = float(skull->Height());
            const std::vector<Hole> holes = EnclosedDarkHoles(*skull);
            if (holes.size() < 2) {
                ADD_FAILURE() << "no eyes";
                continue;
            }
            const Hole& a = holes[0];
            const Hole& b = holes[1];
            EXPECT_GE(float(b.size), 0.8f * float(a.size));
            EXPECT_GE(float(a.size + b.size), 0.03f * w * h) << "eyes too small to see";
            EXPECT_LT(std::max(a.y, b.y), h * 0.55f);
            EXPECT_NEAR(a.y, b.y, h * 0.03f);
            EXPECT_NEAR(a.x + b.x, w - 1, w * 0.03f);
            EXPECT_GT(std::fabs(a.x - b.x), w * 0.2f);
        }
        // The slash covers a band rising across its picture: its left end low,
        // its right end high, and the corners it leaves clear.
        SCOPED_TRACE("the slash at " + std::to_string(artRes));
        const std::unique_ptr<Canvas> slash = Shipped(list, "IMAGE_POKER_SKULL_SLASH", artRes);
        ASSERT_NE(slash, nullptr);
        const int w = slash->Width(), h = slash->Height();
        const auto middle = [&](int x0, int x1) {
            float weight = 0, sum = 0;
            for (int y = 0; y < h; ++y)
                for (int x = x0; x < x1; ++x) weight += slash->At(x, y).a, sum += slash->At(x, y).a * float(y);
            return weight > 0 ? sum / weight : -1;
        };
        const float left = middle(0, w / 4), right = middle(w * 3 / 4, w);
        ASSERT_GE(left, 0) << "nothing at the left end";
        ASSERT_GE(right, 0) << "nothing at the right end";
        EXPECT_GT(left - right, float(h) * 0.3f);
        EXPECT_LT(slash->At(0, 0).a + slash->At(w - 1, h - 1).a, 0.1f);
    }
}

} // namespace
