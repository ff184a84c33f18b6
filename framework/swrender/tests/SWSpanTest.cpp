#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/swrender/SWFiller.h"
#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

using SWRaster::Format8888;

// The ARGB8888 over operator written out for one pixel: source channels
// already scaled by alpha, integer division by alpha out.
uint32_t OverOnePixel(uint32_t dest, uint32_t alpha, uint32_t sr, uint32_t sg, uint32_t sb) {
    const uint32_t da = dest >> 24;
    const uint32_t inverse = 256 - alpha;
    const uint32_t outA = 256 - inverse * (256 - da) / 256;
    auto channel = [&](uint32_t source, uint32_t destination) {
        return std::min<uint32_t>((source * 256 + inverse * (destination * da / 256)) / outA, 255);
    };
    return (outA - 1) << 24 | channel(sr, (dest >> 16) & 0xFF) << 16 | channel(sg, (dest >> 8) & 0xFF) << 8 |
           channel(sb, dest & 0xFF);
}

// What a source code does to a pixel, one pixel at a time.
uint32_t ComposeOnePixel(uint32_t dest, uint32_t code, bool premultiplied) {
    const uint32_t alpha = code >> 24;
    if (alpha == 0) return dest;
    if (alpha == 255) return code;
    auto source = [&](int shift) {
        const uint32_t channel = (code >> shift) & 0xFF;
        return premultiplied ? channel : channel * alpha / 256;
    };
    return OverOnePixel(dest, alpha, source(16), source(8), source(0));
}

// The span compositing steps: four pixels at a time, and eight (where the
// processor has AVX2; else the fillers never call it).
using SpanStep = void (*)(uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied);

void FourAtATime(uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied) {
    if (premultiplied)
        Format8888::ComposeCodesByFour<true>(pixels, count, SWRaster::CodesFrom{codes});
    else
        Format8888::ComposeCodesByFour<false>(pixels, count, SWRaster::CodesFrom{codes});
}

std::vector<SpanStep> SpanSteps() {
    std::vector<SpanStep> steps{FourAtATime};
    if (SWRaster::gComposesEight) steps.push_back(SWRaster::ComposeSpanEight8888);
    return steps;
}

TEST(SpanCompositing, EveryAlphaOverEveryDestinationAlphaAndChannelMatchesTheOnePixelRule) {
    // One span per (alpha, destination alpha): 256 pixels whose channels run
    // through every value, some of them left or covered.
    std::vector<uint32_t> pixels(256), codes(256), before(256);
    for (SpanStep step : SpanSteps())
    for (bool premultiplied : {false, true})
        for (uint32_t alpha = 1; alpha < 255; ++alpha)
            for (uint32_t da = 0; da < 256; ++da) {
                for (uint32_t i = 0; i < 256; ++i) {
                    before[i] = da << 24 | i << 16 | (255 - i) << 8 | ((i * 37 + alpha) & 0xFF);
                    const uint32_t colour = ((i * 11 + da) & 0xFF) << 16 | ((i * 5) & 0xFF) << 8 | (255 - i);
                    codes[i] = (i % 16 == 3 ? 0u : i % 16 == 7 ? 255u : alpha) << 24 | colour;
                }
                pixels = before;
                step(pixels.data(), codes.data(), 256, premultiplied);
                for (uint32_t i = 0; i < 256; ++i)
                    ASSERT_EQ(ComposeOnePixel(before[i], codes[i], premultiplied), pixels[i])
                        << std::hex << "code " << codes[i] << " over " << before[i] << " premultiplied "
                        << premultiplied;
            }
}

TEST(SpanCompositing, ShortSpansAndTailsTouchOnlyTheirPixels) {
    for (SpanStep step : SpanSteps())
        for (int count = 1; count <= 17; ++count) {
            std::vector<uint32_t> pixels(20, 0x80402010u), codes(20, 0x80FFFFFFu);
            step(pixels.data() + 1, codes.data(), count, true);
            for (int i = 0; i < 20; ++i) {
                const bool inside = i >= 1 && i <= count;
                EXPECT_EQ(inside ? ComposeOnePixel(0x80402010u, 0x80FFFFFFu, true) : 0x80402010u, pixels[i])
                    << count << " " << i;
            }
        }
}

// The RGB888 span steps, four pixels at a time and eight (where the
// processor has AVX2), against the format's one-pixel blend: every alpha
// over channels of every value, with codes that leave or cover mixed in, on
// spans of every length from one pixel to beyond a block, whose neighbours
// stay as they were.
TEST(SpanCompositing, Rgb888StepsMatchTheOnePixelBlend) {
    using SWRaster::Format0888;
    std::vector<SpanStep> steps{[](uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied) {
        if (premultiplied)
            SWRaster::ComposeByFour<Format0888, true>(pixels, count, SWRaster::CodesFrom{codes});
        else
            SWRaster::ComposeByFour<Format0888, false>(pixels, count, SWRaster::CodesFrom{codes});
    }};
    if (SWRaster::gComposesEight) steps.push_back(SWRaster::ComposeSpanEight0888);
    std::vector<uint32_t> pixels(258), codes(256), before(258);
    for (SpanStep step : steps)
        for (bool premultiplied : {false, true})
            for (uint32_t alpha = 1; alpha < 255; ++alpha) {
                for (uint32_t i = 0; i < 258; ++i)
                    before[i] = (i * 13 & 0xFF) << 24 | i << 16 | (255 - i) << 8 | ((i * 37 + alpha) & 0xFF);
                for (uint32_t i = 0; i < 256; ++i) {
                    const uint32_t colour = ((i * 11 + alpha) & 0xFF) << 16 | ((i * 5) & 0xFF) << 8 | (255 - i);
                    codes[i] = (i % 16 == 3 ? 0u : i % 16 == 7 ? 255u : alpha) << 24 | colour;
                }
                const int count = alpha % 5 == 0 ? 256 : int(alpha % 70) + 1;
                pixels = before;
                step(pixels.data() + 1, codes.data(), count, premultiplied);
                for (int i = 0; i < 258; ++i) {
                    const uint32_t code = i >= 1 && i <= count ? codes[i - 1] : 0, a = code >> 24;
                    uint32_t expected = a == 255 ? code : before[i];
                    if (a != 0 && a != 255) {
                        if (premultiplied)
                            Format0888::Blend<true>(&expected, code & 0xFFFFFF, a);
                        else
                            Format0888::Blend<false>(&expected, code & 0xFFFFFF, a);
                    }
                    ASSERT_EQ(expected, pixels[i]) << std::hex << "code " << code << " over " << before[i]
                                                   << " premultiplied " << premultiplied << " count " << count;
                }
            }
}

// ARGB8888 with the fillers' per-pixel path: every pixel goes through the
// one-pixel rule above.
struct OnePixel8888 {
    using Pixel = uint32_t;
    static constexpr int kSlot = 0;
    static constexpr bool kAddsSaturated = false;
    static constexpr bool kFoldsGlobalIntoVertexColours = false;

    static void StoreOpaque(Pixel* pixel, uint32_t colour) { *pixel = 0xFF000000u | colour; }
    static uint32_t ShadedCode(uint32_t alpha, uint32_t r, uint32_t g, uint32_t b) {
        return Format8888::ShadedCode(alpha, r, g, b);
    }
    template <bool kPremultiplied>
    static void Blend(Pixel* pixel, uint32_t colour, uint32_t alpha) {
        *pixel = ComposeOnePixel(*pixel, alpha << 24 | colour, kPremultiplied);
    }
};

template <unsigned... kFlags>
constexpr auto OnePixelFillers(std::integer_sequence<unsigned, kFlags...>) {
    return std::array<DrawTriangleFunc, sizeof...(kFlags)>{&SWRaster::DrawTriangle<OnePixel8888, kFlags>...};
}

// A reproducible run of numbers.
class Numbers {
public:
    uint32_t Next(uint32_t below) {
        mState = mState * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(mState >> 33) % below;
    }

private:
    uint64_t mState = 0x5EED;
};

// Triangles of every size over 64 x 40 pixels, vertex alphas from below
// zero to above 255, texture positions inside and outside the texture.
std::vector<std::array<SWVertex, 3>> TriangleTable(Numbers& numbers) {
    std::vector<std::array<SWVertex, 3>> triangles;
    for (int t = 0; t < 60; ++t) {
        const int size = t % 3 == 0 ? 64 : t % 3 == 1 ? 12 : 3;
        std::array<SWVertex, 3> triangle;
        const int x0 = int(numbers.Next(64)), y0 = int(numbers.Next(40));
        for (SWVertex& v : triangle) {
            // Inside the canvas: the fillers leave clipping to their callers.
            v.x = std::clamp((x0 + int(numbers.Next(2 * size + 1)) - size) * kOne + int32_t(numbers.Next(kOne)), 0,
                             64 * kOne);
            v.y = std::clamp((y0 + int(numbers.Next(2 * size + 1)) - size) * kOne + int32_t(numbers.Next(kOne)), 0,
                             40 * kOne);
            v.a = int32_t(numbers.Next(300 * kOne)) - 20 * kOne;
            v.r = int32_t(numbers.Next(256 * kOne));
            v.g = int32_t(numbers.Next(256 * kOne));
            v.b = int32_t(numbers.Next(256 * kOne));
            v.u = int32_t(numbers.Next(12 * kOne)) - 2 * kOne;
            v.v = int32_t(numbers.Next(12 * kOne)) - 2 * kOne;
        }
        triangles.push_back(triangle);
    }
    return triangles;
}

// Destinations: opaque rows (the division-free path) and rows of every alpha
// (16-bit pixels keep the low bits).
template <typename Pixel>
void FillDestination(Canvas<Pixel>& canvas) {
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const uint32_t alpha = (y / 4) % 2 ? 255u : uint32_t(x * 37 + y * 11) & 0xFF;
            canvas.At(x, y) = Pixel(alpha << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 6) << 8 | uint32_t(x ^ y));
        }
}

// The family in table slot slot draws what the reference fillers (by flags)
// draw, over the table of triangles: textured members nearest and filtered,
// inside the texture and past its edges.
template <typename Pixel, size_t N>
void ExpectFillersMatch(int slot, const std::array<DrawTriangleFunc, N>& reference) {
    // Texels with every kind of alpha: transparent, at the thresholds, opaque.
    const uint32_t alphas[] = {0, 8, 9, 100, 239, 240, 255, 255};
    std::vector<uint32_t> texels(64);
    Numbers numbers;
    for (uint32_t& t : texels) t = alphas[numbers.Next(8)] << 24 | numbers.Next(0x1000000);
    SWTextureInfo info{texels.data(), 8, uint32_t(texels.size())};

    const std::vector<std::array<SWVertex, 3>> triangles = TriangleTable(numbers);
    const SWDiffuse diffuses[] = {kWhite, {128, 200, 100, 50}, {300, 255, 64, 255}};
    for (unsigned flags = 0; flags < N; ++flags)
        for (const SWDiffuse& diffuse : diffuses) {
            Canvas<Pixel> spans(64, 40), pixels(64, 40), untouched(64, 40);
            FillDestination(spans);
            FillDestination(pixels);
            FillDestination(untouched);
            for (const auto& t : triangles) {
                Draw(gDrawTriFunc[SWRaster::TableIndex(slot, flags)], spans, t[0], t[1], t[2], &info, diffuse);
                Draw(reference[flags], pixels, t[0], t[1], t[2], &info, diffuse);
            }
            int drawn = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 64; ++x) {
                    ASSERT_EQ(pixels.At(x, y), spans.At(x, y)) << "slot " << slot << " flags " << flags
                                                               << " diffuse alpha " << diffuse.a << " at " << x << ","
                                                               << y;
                    drawn += spans.At(x, y) != untouched.At(x, y);
                }
            // Members with a texture or vertex colours draw most of the canvas.
            if (flags & (SWRaster::kFlagTex | SWRaster::kFlagMod)) {
                EXPECT_GT(drawn, 1000) << slot << " " << flags;
            }
        }
}

TEST(SpanCompositing, FillersMatchTheirPerPixelPathOverATableOfTriangles) {
    FillTable();
    ExpectFillersMatch<uint32_t>(0, OnePixelFillers(std::make_integer_sequence<unsigned, 32>()));
}

// A format's own per-pixel operations without its span compositing, so
// that every filler of the family sends each pixel to them.
template <typename P>
struct PerPixel {
    using Pixel = typename P::Pixel;
    static constexpr int kSlot = P::kSlot;
    static constexpr bool kAddsSaturated = P::kAddsSaturated;
    static constexpr bool kFoldsGlobalIntoVertexColours = P::kFoldsGlobalIntoVertexColours;

    static void StoreOpaque(Pixel* pixel, uint32_t colour) { P::StoreOpaque(pixel, colour); }
    template <bool kPremultiplied>
    static void Blend(Pixel* pixel, uint32_t colour, uint32_t alpha) {
        P::template Blend<kPremultiplied>(pixel, colour, alpha);
    }
    static void StoreAdditive(Pixel* pixel, uint32_t source) { P::StoreAdditive(pixel, source); }
};

template <typename P, unsigned... kFlags>
constexpr auto PerPixelFillers(std::integer_sequence<unsigned, kFlags...>) {
    return std::array<DrawTriangleFunc, sizeof...(kFlags)>{&SWRaster::DrawTriangle<PerPixel<P>, kFlags>...};
}

// The families without a division in their blend, every member (the
// additive ones too).
TEST(SpanCompositing, Rgb888Rgb565AndRgb555FillersMatchTheirPerPixelPath) {
    FillTable();
    auto expectFamily = [](auto format) {
        using P = decltype(format);
        ExpectFillersMatch<typename P::Pixel>(P::kSlot, PerPixelFillers<P>(std::make_integer_sequence<unsigned, 64>()));
    };
    expectFamily(SWRaster::Format0888{});
    expectFamily(SWRaster::Format0565{});
    expectFamily(SWRaster::Format0555{});
}

// The vertex-colour fillers with the colours walked across every triangle.
template <unsigned kFlags>
void Walked(SWVertex* v, void* bits, unsigned pitch, const SWTextureInfo* texture, SWDiffuse& diffuse) {
    SWRaster::FillTriangles<Format8888, kFlags, false, SWRaster::Primitive::Triangle>(v, bits, pitch, texture, diffuse);
}

template <unsigned... kFlags>
constexpr auto WalkedFillers(std::integer_sequence<unsigned, kFlags...>) {
    return std::array<DrawTriangleFunc, sizeof...(kFlags)>{&Walked<kFlags | SWRaster::kFlagMod>...};
}

TEST(SpanCompositing, TrianglesOfOneVertexColourDrawAsWithTheColourWalked) {
    FillTable();
    const auto walked = WalkedFillers(std::make_integer_sequence<unsigned, 32>());
    Numbers numbers;
    std::vector<uint32_t> texels(64);
    for (uint32_t& t : texels) t = numbers.Next(256) << 24 | numbers.Next(0x1000000);
    SWTextureInfo info{texels.data(), 8, uint32_t(texels.size())};
    std::vector<std::array<SWVertex, 3>> triangles = TriangleTable(numbers);
    for (auto& t : triangles)
        for (SWVertex& v : t) v.a = t[0].a, v.r = t[0].r, v.g = t[0].g, v.b = t[0].b;
    for (unsigned flags = 0; flags < 32; ++flags) {
        Canvas<uint32_t> flat(64, 40), walkedCanvas(64, 40);
        FillDestination(flat);
        FillDestination(walkedCanvas);
        const SWDiffuse diffuse{200, 128, 255, 64};
        for (const auto& t : triangles) {
            Draw(gDrawTriFunc[flags | SWRaster::kFlagMod], flat, t[0], t[1], t[2], &info, diffuse);
            Draw(walked[flags], walkedCanvas, t[0], t[1], t[2], &info, diffuse);
        }
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(walkedCanvas.At(x, y), flat.At(x, y)) << "flags " << flags << " at " << x << "," << y;
    }
}

// Triangle pairs drawn by the pair fillers (rows walked together, a row's
// runs composed as one span) and by the filler twice: the same pixels. The
// pairs are neighbours in the table (apart, overlapping, either order) and
// quads cut along either diagonal, each half first, with one colour for all
// six vertices or a colour of each vertex.
TEST(SpanCompositing, PairFillersDrawAsTheFillerTwice) {
    FillTable();
    Numbers numbers;
    std::vector<uint32_t> texels(64);
    for (uint32_t& t : texels) t = uint32_t(std::array{0, 8, 9, 100, 240, 255}[numbers.Next(6)]) << 24 | numbers.Next(0x1000000);
    SWTextureInfo info{texels.data(), 8, uint32_t(texels.size())};
    std::vector<std::array<SWVertex, 6>> pairs;
    const std::vector<std::array<SWVertex, 3>> table = TriangleTable(numbers);
    for (size_t i = 0; i + 1 < table.size(); ++i)
        pairs.push_back({table[i][0], table[i][1], table[i][2], table[i + 1][0], table[i + 1][1], table[i + 1][2]});
    for (int q = 0; q < 40; ++q) {
        const int32_t x0 = int32_t(numbers.Next(48 * kOne)), y0 = int32_t(numbers.Next(29 * kOne));
        const int32_t x1 = x0 + int32_t(numbers.Next(14 * kOne)) + kOne, y1 = y0 + int32_t(numbers.Next(9 * kOne)) + kOne;
        SWVertex corner[4] = {At(0, 0), At(0, 0), At(0, 0), At(0, 0)}; // top left, top right, bottom left, bottom right
        for (int k = 0; k < 4; ++k) {
            corner[k].x = k % 2 ? x1 : x0;
            corner[k].y = k / 2 ? y1 : y0;
            corner[k].u = (k % 2 ? 8 : 0) * kOne + int32_t(numbers.Next(kOne)) - kOne / 2;
            corner[k].v = (k / 2 ? 8 : 0) * kOne + int32_t(numbers.Next(kOne)) - kOne / 2;
            corner[k].a = int32_t(numbers.Next(256 * kOne));
            corner[k].r = int32_t(numbers.Next(256 * kOne));
            corner[k].g = int32_t(numbers.Next(256 * kOne));
            corner[k].b = int32_t(numbers.Next(256 * kOne));
        }
        if (q % 2 == 0)
            for (SWVertex& v : corner) v.a = corner[0].a, v.r = corner[0].r, v.g = corner[0].g, v.b = corner[0].b;
        const SWVertex &tl = corner[0], &tr = corner[1], &bl = corner[2], &br = corner[3];
        pairs.push_back({tl, tr, bl, tr, bl, br});
        pairs.push_back({tr, bl, br, tl, tr, bl});
        pairs.push_back({tl, tr, br, tl, br, bl});
        pairs.push_back({tl, br, bl, tr, br, tl});
    }
    const SWDiffuse diffuses[] = {kWhite, {128, 200, 100, 50}, {300, 255, 64, 255}};
    for (int index = 0; index < 256; index += index == 31 ? 97 : 1) // the ARGB8888 entries, additive ones too
        for (const SWDiffuse& diffuse : diffuses) {
            Canvas<uint32_t> paired(64, 40), twice(64, 40);
            FillDestination(paired);
            FillDestination(twice);
            for (std::array<SWVertex, 6> pair : pairs) {
                const std::array<SWVertex, 6> given = pair;
                SWDiffuse d = diffuse;
                auto draw = [&](auto dispatch, SWVertex* vertices, Canvas<uint32_t>& canvas) {
                    dispatch(index & 16, index & 8, index & 4, index & 2, vertices, static_cast<unsigned*>(canvas.Bits()),
                             canvas.Pitch(), &info, d, SWHelper::kFormatARGB8888, index & 1, index >= 128);
                };
                draw(SWHelper::SWDrawTrianglePair, pair.data(), paired);
                EXPECT_EQ(0, std::memcmp(pair.data(), given.data(), sizeof pair)) << index;
                draw(SWHelper::SWDrawTriangle, pair.data(), twice);
                draw(SWHelper::SWDrawTriangle, pair.data() + 3, twice);
            }
            ASSERT_TRUE(paired.BorderIntact() && twice.BorderIntact());
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_EQ(twice.At(x, y), paired.At(x, y))
                        << "entry " << index << " diffuse alpha " << diffuse.a << " at " << x << "," << y;
        }
    // The members that composite spans have pair fillers (those that only
    // cover too), a saturating format's textured additive ones none.
    EXPECT_NE(gDrawTrianglePairFunc[SWRaster::kFlagTex | SWRaster::kFlagTexAlpha], nullptr);
    EXPECT_NE(gDrawTrianglePairFunc[SWRaster::kFlagTex], nullptr);
    EXPECT_EQ(gDrawTrianglePairFunc[SWRaster::TableIndex(SWRaster::Format0888::kSlot,
                                                         SWRaster::kFlagTex | SWRaster::kFlagAdditive)],
              nullptr);
}

// Upright rectangles cut along their rising diagonal, as particles are drawn,
// through the pair fillers (which compose such a pair row by row as one
// rectangle), through the rectangle fillers given the four corners and
// through the filler twice: the same pixels. Rows run from a
// sliver to beyond one span block; texture positions step exactly by texels
// or not; vertex alphas reach 0 and every threshold.
TEST(SpanCompositing, RectanglePairsDrawAsTheFillerTwice) {
    FillTable();
    Numbers numbers;
    std::vector<uint32_t> mixed(64), white(64, 0xFFFFFFFFu);
    for (uint32_t& t : mixed)
        t = uint32_t(std::array{0, 8, 9, 100, 239, 240, 255}[numbers.Next(7)]) << 24 | numbers.Next(0x1000000);
    const SWTextureInfo textures[] = {{white.data(), 8, 64}, {mixed.data(), 8, 64}};
    const uint32_t alphas[] = {0, 1, 9, 128, 239, 240, 241, 255};
    std::vector<std::array<SWVertex, 6>> pairs;
    for (int q = 0; q < 120; ++q) {
        const int32_t width = q % 4 == 0 ? int32_t(numbers.Next(100 * kOne)) + 1 : int32_t(numbers.Next(10 * kOne)) + 1;
        const int32_t height = int32_t(numbers.Next(q % 3 == 0 ? 2 * kOne : 12 * kOne)) + 1;
        const int32_t x0 = int32_t(numbers.Next(uint32_t(160 * kOne - width)));
        const int32_t y0 = int32_t(numbers.Next(uint32_t(40 * kOne - height)));
        const bool exact = q % 2 == 0;
        SWVertex corner[4] = {At(0, 0), At(0, 0), At(0, 0), At(0, 0)}; // top left, top right, bottom left, bottom right
        for (int k = 0; k < 4; ++k) {
            corner[k].x = k % 2 ? x0 + width : x0;
            corner[k].y = k / 2 ? y0 + height : y0;
            corner[k].u = (k % 2 ? 8 : 0) * kOne + (exact ? 0 : int32_t(numbers.Next(kOne)) - kOne / 2);
            corner[k].v = (k / 2 ? 8 : 0) * kOne + (exact ? 0 : int32_t(numbers.Next(kOne)) - kOne / 2);
            corner[k].a = int32_t(alphas[numbers.Next(8)]) << 16;
            corner[k].r = int32_t(numbers.Next(256 * kOne));
            corner[k].g = int32_t(numbers.Next(256 * kOne));
            corner[k].b = int32_t(numbers.Next(256 * kOne));
        }
        if (q % 5 != 4)
            for (SWVertex& v : corner) v.a = corner[0].a, v.r = corner[0].r, v.g = corner[0].g, v.b = corner[0].b;
        pairs.push_back({corner[0], corner[1], corner[2], corner[1], corner[2], corner[3]});
    }
    // About a texel a pixel, corners and texture positions a few 1/65536 off
    // pixel and texel edges: where the halves' rounding differs, pixels fall
    // on either side of a texel's edge. The whole texture, then a cel a texel
    // inside it, upright and upside down (so the halves can part inside it
    // either way).
    for (int q = 0; q < 320; ++q) {
        const int32_t off = int32_t(q % 17) - 8;
        const int32_t first = q < 160 ? 0 : 1, side = 8 - first;
        const bool flipped = q >= 160 && q % 2 == 1;
        const int32_t x0 = int32_t(1 + numbers.Next(150)) * kOne - int32_t(numbers.Next(16));
        const int32_t y0 = int32_t(1 + numbers.Next(30)) * kOne - int32_t(numbers.Next(16));
        const int32_t width = side * kOne + int32_t(numbers.Next(5)) - 2;
        // Upside down, the cel is stretched or squeezed from top to bottom.
        const int32_t height = (flipped ? 2 + int32_t(numbers.Next(7)) : side) * kOne + int32_t(numbers.Next(5)) - 2;
        SWVertex corner[4] = {At(0, 0), At(0, 0), At(0, 0), At(0, 0)};
        for (int k = 0; k < 4; ++k) {
            corner[k] = With(corner[k], 0xC0FFFFFF);
            corner[k].x = k % 2 ? x0 + width : x0;
            corner[k].y = k / 2 ? y0 + height : y0;
            corner[k].u = (k % 2 ? 8 : first) * kOne + off;
            corner[k].v = ((k / 2 == 1) != flipped ? 8 : first) * kOne + off;
        }
        pairs.push_back({corner[0], corner[1], corner[2], corner[1], corner[2], corner[3]});
    }
    const SWDiffuse diffuses[] = {kWhite, {200, 255, 128, 64}, {300, 255, 64, 255}};
    int drawn = 0;
    for (int index = 0; index < 256; index += index == 31 ? 97 : 1)
        for (const SWTextureInfo& info : textures)
            for (const SWDiffuse& diffuse : diffuses) {
                Canvas<uint32_t> paired(160, 40), cornered(160, 40), twice(160, 40), untouched(160, 40);
                FillDestination(paired);
                FillDestination(cornered);
                FillDestination(twice);
                FillDestination(untouched);
                for (std::array<SWVertex, 6> pair : pairs) {
                    SWDiffuse d = diffuse;
                    auto draw = [&](auto dispatch, SWVertex* vertices, Canvas<uint32_t>& canvas) {
                        dispatch(index & 16, index & 8, index & 4, index & 2, vertices,
                                 static_cast<unsigned*>(canvas.Bits()), canvas.Pitch(), &info, d,
                                 SWHelper::kFormatARGB8888, index & 1, index >= 128);
                    };
                    draw(SWHelper::SWDrawTrianglePair, pair.data(), paired);
                    SWVertex corners[4] = {pair[0], pair[1], pair[2], pair[5]};
                    draw(SWHelper::SWDrawRectangle, corners, cornered);
                    draw(SWHelper::SWDrawTriangle, pair.data(), twice);
                    draw(SWHelper::SWDrawTriangle, pair.data() + 3, twice);
                }
                ASSERT_TRUE(paired.BorderIntact() && cornered.BorderIntact() && twice.BorderIntact());
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 160; ++x) {
                        ASSERT_EQ(twice.At(x, y), paired.At(x, y))
                            << "entry " << index << " diffuse alpha " << diffuse.a << " at " << x << "," << y;
                        ASSERT_EQ(twice.At(x, y), cornered.At(x, y))
                            << "rectangle, entry " << index << " diffuse alpha " << diffuse.a << " at " << x << ","
                            << y;
                        drawn += paired.At(x, y) != untouched.At(x, y);
                    }
            }
    EXPECT_GT(drawn, 500000);
}

} // namespace
} // namespace Vilo::SWTest
