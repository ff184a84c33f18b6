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
// Items per second are sprite pixels per second.

#include <benchmark/benchmark.h>
#include <pixman.h>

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

void OurBlit(benchmark::State& state, int drawMode, bool tinted) {
    std::vector<uint32_t> sprite = SpritePixels();
    MemoryImage source(nullptr);
    source.SetBits(sprite.data(), kSprite, kSprite, true);
    std::vector<uint32_t> destBits(size_t(kDestWidth) * kDestHeight, 0xFF204060);
    MemoryImage dest(nullptr);
    dest.SetBits(destBits.data(), kDestWidth, kDestHeight, true);
    const Color& color = tinted ? kTint : Color::White;
    TRect<int> rect(0, 0, kSprite, kSprite);
    for (auto _ : state) {
        dest.Blt(&source, kX, kY, rect, color, drawMode);
        benchmark::DoNotOptimize(dest.mBits.get());
    }
    state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void PixmanBlit(benchmark::State& state, pixman_op_t op, bool tinted) {
    // pixman works on premultiplied pixels.
    std::vector<uint32_t> sprite = SpritePixels();
    for (uint32_t& p : sprite) {
        uint32_t a = p >> 24;
        auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
        p = a << 24 | scale(p >> 16 & 255) << 16 | scale(p >> 8 & 255) << 8 | scale(p & 255);
    }
    std::vector<uint32_t> destBits(size_t(kDestWidth) * kDestHeight, 0xFF204060);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, sprite.data(), kSprite * 4);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestWidth, kDestHeight, destBits.data(), kDestWidth * 4);
    pixman_image_t* mask = nullptr;
    if (tinted) {
        auto channel = [](int c, int a) { return uint16_t(c * a / 255 * 257); };
        pixman_color_t colour = {channel(kTint.mRed, kTint.mAlpha), channel(kTint.mGreen, kTint.mAlpha),
                                 channel(kTint.mBlue, kTint.mAlpha), uint16_t(kTint.mAlpha * 257)};
        mask = pixman_image_create_solid_fill(&colour);
        pixman_image_set_component_alpha(mask, 1);
    }
    for (auto _ : state) {
        pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, kX, kY, kSprite, kSprite);
        benchmark::DoNotOptimize(destBits.data());
    }
    state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

BENCHMARK_CAPTURE(OurBlit, normal/white, DRAW_MODE_NORMAL, false);
BENCHMARK_CAPTURE(PixmanBlit, over/white, PIXMAN_OP_OVER, false);
BENCHMARK_CAPTURE(OurBlit, normal/colour, DRAW_MODE_NORMAL, true);
BENCHMARK_CAPTURE(PixmanBlit, over/colour, PIXMAN_OP_OVER, true);
BENCHMARK_CAPTURE(OurBlit, additive/white, DRAW_MODE_ADDITIVE, false);
BENCHMARK_CAPTURE(PixmanBlit, add/white, PIXMAN_OP_ADD, false);
BENCHMARK_CAPTURE(OurBlit, additive/colour, DRAW_MODE_ADDITIVE, true);
BENCHMARK_CAPTURE(PixmanBlit, add/colour, PIXMAN_OP_ADD, true);

} // namespace
