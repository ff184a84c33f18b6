// The game's panel frames: a full-screen 1024 x 768 panel box tiled from a
// 96 x 96 nine-part image (corners 38, middle strips 20) onto an opaque
// memory image, against pixman compositing the same corners, edge strips and
// centre with PIXMAN_REPEAT_NORMAL under the same clips, in the same run.
//   tilecenter/opaque   Qv3Widget::DrawImageBoxTileCenter, colour white
//   tilecenter/fading   the same at alpha 100 (colourised)
//   pixman/opaque       nine pixman_image_composite32(OVER) calls, repeating source
//   pixman/fading       the same with a solid alpha-100 mask
// Items per second are destination pixels per second.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3Widget.h"

namespace {

using namespace Vilo;

constexpr int kWidth = 1024, kHeight = 768, kImage = 96;

std::vector<uint32_t> BoxPixels() {
    std::vector<uint32_t> bits(size_t(kImage) * kImage);
    for (int y = 0; y < kImage; ++y)
        for (int x = 0; x < kImage; ++x)
            bits[size_t(y) * kImage + size_t(x)] = 0xC0000000u | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | 0x40;
    return bits;
}

void OurBox(benchmark::State& state, int alpha) {
    std::vector<uint32_t> box = BoxPixels();
    MemoryImage image(nullptr);
    image.SetBits(box.data(), kImage, kImage, true);
    std::vector<uint32_t> destBits(size_t(kWidth) * kHeight, 0xFF204060);
    MemoryImage dest(nullptr);
    dest.SetBits(destBits.data(), kWidth, kHeight, true);
    Graphics g(&dest);
    g.SetColorizeImages(alpha != 255);
    g.SetColor(Color(255, 255, 255, alpha));
    for (auto _ : state) {
        Qv3Widget::DrawImageBoxTileCenter(&g, TRect<int>(0, 0, kWidth, kHeight), &image, false, 0, 0);
        benchmark::DoNotOptimize(dest.mBits.get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The nine regions of the box: destination rectangle and source origin.
struct Region {
    int dx, dy, dw, dh, sx, sy, sw, sh;
};

void PixmanBox(benchmark::State& state, int alpha) {
    std::vector<uint32_t> box = BoxPixels();
    for (uint32_t& p : box) { // premultiply
        const uint32_t a = p >> 24;
        auto ch = [&](int shift) { return ((p >> shift & 0xFF) * a / 255) << shift; };
        p = a << 24 | ch(16) | ch(8) | ch(0);
    }
    std::vector<uint32_t> destBits(size_t(kWidth) * kHeight, 0xFF204060);
    pixman_image_t* dest =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, destBits.data(), kWidth * 4);
    const int o = QV3WIDGET_IMAGEBOX_OFFSET, cw = kImage / 2 - o, mw = kImage - 2 * cw;
    const Region regions[] = {
        {0, 0, cw, cw, 0, 0, cw, cw},
        {kWidth - cw, 0, cw, cw, cw + mw, 0, cw, cw},
        {0, kHeight - cw, cw, cw, 0, cw + mw, cw, cw},
        {kWidth - cw, kHeight - cw, cw, cw, cw + mw, cw + mw, cw, cw},
        {cw, 0, kWidth - 2 * cw, cw, cw, 0, mw, cw},
        {cw, kHeight - cw, kWidth - 2 * cw, cw, cw, cw + mw, mw, cw},
        {0, cw, cw, kHeight - 2 * cw, 0, cw, cw, mw},
        {kWidth - cw, cw, cw, kHeight - 2 * cw, cw + mw, cw, cw, mw},
        {cw, cw, kWidth - 2 * cw, kHeight - 2 * cw, cw, cw, mw, mw},
    };
    // One repeating source per region, cut out of the box image.
    std::vector<std::vector<uint32_t>> cuts;
    std::vector<pixman_image_t*> sources;
    for (const Region& r : regions) {
        std::vector<uint32_t> cut(size_t(r.sw) * r.sh);
        for (int y = 0; y < r.sh; ++y)
            for (int x = 0; x < r.sw; ++x) cut[size_t(y) * r.sw + x] = box[size_t(r.sy + y) * kImage + r.sx + x];
        cuts.push_back(std::move(cut));
        pixman_image_t* source =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, r.sw, r.sh, cuts.back().data(), r.sw * 4);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_NORMAL);
        sources.push_back(source);
    }
    pixman_color_t maskColor{0, 0, 0, uint16_t(alpha * 257)};
    pixman_image_t* mask = alpha != 255 ? pixman_image_create_solid_fill(&maskColor) : nullptr;
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(regions); ++i) {
            const Region& r = regions[i];
            pixman_image_composite32(PIXMAN_OP_OVER, sources[i], mask, dest, 0, 0, 0, 0, r.dx, r.dy, r.dw, r.dh);
        }
        benchmark::DoNotOptimize(destBits.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    if (mask != nullptr) pixman_image_unref(mask);
    for (pixman_image_t* source : sources) pixman_image_unref(source);
    pixman_image_unref(dest);
}

BENCHMARK_CAPTURE(OurBox, tilecenter / opaque, 255);
BENCHMARK_CAPTURE(OurBox, tilecenter / fading, 100);
BENCHMARK_CAPTURE(PixmanBox, pixman / opaque, 255);
BENCHMARK_CAPTURE(PixmanBox, pixman / fading, 100);

} // namespace
