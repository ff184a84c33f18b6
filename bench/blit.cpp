// Memory-image blits against pixman compositing the same images in the same
// run: a 256 x 256 sprite with mixed alpha (an opaque disc with a soft edge,
// transparent corners) drawn onto an opaque 1024 x 768 destination.
//   blit/normal/white      MemoryImage::Blt, draw mode 0, no colour
//   blit/normal/colour     the same with a colour (255, 200, 100, 200)
//   blit/additive/white    draw mode 1, no colour
//   blit/additive/colour   draw mode 1 with the colour
//   pixman/over/...        pixman_image_composite32(PIXMAN_OP_OVER) of the
//                          sprite premultiplied; "colour" adds a solid
//                          component-alpha mask of the same colour
//   pixman/add/...         the same with PIXMAN_OP_ADD
// Items per second are sprite pixels per second. Each of our cases prints
// x_pixman: its time over pixman's for the same blit, the two timed in turn.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/graphics/MemoryImage.h"

namespace {

using namespace Vilo;

constexpr int kDestWidth = 1024;
constexpr int kDestHeight = 768;
constexpr int kSprite = 256;
constexpr int kX = 300;
constexpr int kY = 200;
const Color kTint(255, 200, 100, 200);

// Straight-alpha sprite: colour varies across it, alpha is 255 inside a
// disc, falls off over a 24-pixel rim and is 0 in the corners.
std::vector<uint32_t> SpritePixels() {
    std::vector<uint32_t> bits(size_t(kSprite) * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            double d = std::hypot(x - 127.5, y - 127.5);
            int a = d < 104 ? 255 : d < 128 ? int(255 * (128 - d) / 24) : 0;
            uint32_t r = uint32_t(x), g = uint32_t(y), b = uint32_t((x + y) / 2);
            bits[size_t(y) * kSprite + size_t(x)] = uint32_t(a) << 24 | r << 16 | g << 8 | b;
        }
    return bits;
}

// Our blit of the sprite onto its destination, set up once.
class Ours {
public:
    Ours(int drawMode, bool tinted) : mDrawMode(drawMode), mColor(tinted ? kTint : Color::White) {
        mSource.SetBits(mSprite.data(), kSprite, kSprite, true);
        mDest.SetBits(mDestBits.data(), kDestWidth, kDestHeight, true);
    }
    void Draw() {
        mDest.Blt(&mSource, kX, kY, TRect<int>(0, 0, kSprite, kSprite), mColor, mDrawMode);
        benchmark::DoNotOptimize(mDest.mBits.get());
    }

private:
    int mDrawMode;
    Color mColor;
    std::vector<uint32_t> mSprite = SpritePixels();
    std::vector<uint32_t> mDestBits = std::vector<uint32_t>(size_t(kDestWidth) * kDestHeight, 0xFF204060);
    MemoryImage mSource{nullptr};
    MemoryImage mDest{nullptr};
};

// pixman compositing the same blit, on premultiplied pixels.
class Pixman {
public:
    Pixman(pixman_op_t op, bool tinted) : mOp(op) {
        for (uint32_t& p : mSprite) {
            uint32_t a = p >> 24;
            auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
            p = a << 24 | scale(p >> 16 & 255) << 16 | scale(p >> 8 & 255) << 8 | scale(p & 255);
        }
        mSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, mSprite.data(), kSprite * 4);
        mDest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestWidth, kDestHeight, mDestBits.data(), kDestWidth * 4);
        if (tinted) {
            auto channel = [](int c, int a) { return uint16_t(c * a / 255 * 257); };
            pixman_color_t colour = {channel(kTint.mRed, kTint.mAlpha), channel(kTint.mGreen, kTint.mAlpha),
                                     channel(kTint.mBlue, kTint.mAlpha), uint16_t(kTint.mAlpha * 257)};
            mMask = pixman_image_create_solid_fill(&colour);
            pixman_image_set_component_alpha(mMask, 1);
        }
    }
    ~Pixman() {
        if (mMask) pixman_image_unref(mMask);
        pixman_image_unref(mSource);
        pixman_image_unref(mDest);
    }
    Pixman(const Pixman&) = delete;
    Pixman& operator=(const Pixman&) = delete;
    void Draw() {
        pixman_image_composite32(mOp, mSource, mMask, mDest, 0, 0, 0, 0, kX, kY, kSprite, kSprite);
        benchmark::DoNotOptimize(mDestBits.data());
    }

private:
    pixman_op_t mOp;
    std::vector<uint32_t> mSprite = SpritePixels();
    std::vector<uint32_t> mDestBits = std::vector<uint32_t>(size_t(kDestWidth) * kDestHeight, 0xFF204060);
    pixman_image_t* mSource = nullptr;
    pixman_image_t* mDest = nullptr;
    pixman_image_t* mMask = nullptr;
};

// Seconds of the fastest of five rounds of 200 draws.
template <class Blit>
double FastestRound(Blit& blit) {
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i) blit.Draw();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Our blit; its counter x_pixman is our time over pixman's for the same blit,
// the two timed in turn right after the loop.
void OurBlit(benchmark::State& state, int drawMode, bool tinted, pixman_op_t op) {
    Ours ours(drawMode, tinted);
    for (auto _ : state) ours.Draw();
    state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
    Pixman pixman(op, tinted);
    state.counters["x_pixman"] = FastestRound(ours) / FastestRound(pixman);
}

void PixmanBlit(benchmark::State& state, pixman_op_t op, bool tinted) {
    Pixman pixman(op, tinted);
    for (auto _ : state) pixman.Draw();
    state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

BENCHMARK_CAPTURE(OurBlit, normal/white, DRAW_MODE_NORMAL, false, PIXMAN_OP_OVER);
BENCHMARK_CAPTURE(PixmanBlit, over/white, PIXMAN_OP_OVER, false);
BENCHMARK_CAPTURE(OurBlit, normal/colour, DRAW_MODE_NORMAL, true, PIXMAN_OP_OVER);
BENCHMARK_CAPTURE(PixmanBlit, over/colour, PIXMAN_OP_OVER, true);
BENCHMARK_CAPTURE(OurBlit, additive/white, DRAW_MODE_ADDITIVE, false, PIXMAN_OP_ADD);
BENCHMARK_CAPTURE(PixmanBlit, add/white, PIXMAN_OP_ADD, false);
BENCHMARK_CAPTURE(OurBlit, additive/colour, DRAW_MODE_ADDITIVE, true, PIXMAN_OP_ADD);
BENCHMARK_CAPTURE(PixmanBlit, add/colour, PIXMAN_OP_ADD, true);

} // namespace
