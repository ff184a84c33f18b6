// Fill rate of the software rasteriser's triangle fillers, per destination
// format and drawing mode, on one large quad and on many small triangles,
// against pixman compositing the same pixels in the same run. Every case
// covers the same 512 x 512 square, so items per second are pixels per second.
//   swrender/<format>/<mode>/<size>  our fillers through SWDrawTriangle
//   pixman/<format>/<mode>/<size>    pixman on the same square and format:
//     gouraud modes: pixman_composite_triangles of a linear gradient (pixman
//       has no per-vertex colours; the gradient runs from the square's
//       top-left corner to its bottom-right one, black to the far corner's
//       colour, at the vertices' alpha) over the same triangles;
//     textured modes: pixman_image_composite32 of the texture scaled 2x with
//       the same filter, one call for the large square, one per 16 x 16 tile
//       for the small one; additive is PIXMAN_OP_ADD.
//   swrender/shape/...  the same through the shape front end (clip, fan).
// Each reference runs before its case; the case's counter "vs_pixman" is its
// CPU time over the reference's median (below 1: faster than pixman).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWHelper.h"
#include "framework/swrender/SWTri.h"

namespace {

using namespace Vilo;
using SWHelper::SWDiffuse;
using SWHelper::SWTextureInfo;
using SWHelper::SWVertex;

constexpr int kDestWidth = 1024;
constexpr int kDestHeight = 768;
constexpr int kOriginX = 256;
constexpr int kOriginY = 128;
constexpr int kSquare = 512;
constexpr int kTile = 16;
constexpr int kTextureSide = 256;
constexpr int64_t kPixels = int64_t(kSquare) * kSquare;

struct Format {
    const char* name;
    int code;
    pixman_format_code_t pixman;
    int bytesPerPixel;
};
const Format kFormats[] = {{"8888", SWHelper::kFormatARGB8888, PIXMAN_a8r8g8b8, 4},
                           {"0888", SWHelper::kFormatRGB888, PIXMAN_x8r8g8b8, 4},
                           {"0565", SWHelper::kFormatRGB565, PIXMAN_r5g6b5, 2},
                           {"0555", SWHelper::kFormatRGB555, PIXMAN_x1r5g5b5, 2}};

struct Mode {
    const char* name;
    bool textured, textureAlpha, blend, additive;
    uint32_t vertexAlpha; // untextured modes: the vertices' alpha
    pixman_op_t op;
    pixman_filter_t filter;
};
const Mode kModes[] = {
    {"gouraud", false, false, false, false, 255, PIXMAN_OP_OVER, PIXMAN_FILTER_NEAREST},
    {"gouraud-blend", false, false, false, false, 128, PIXMAN_OP_OVER, PIXMAN_FILTER_NEAREST},
    {"nearest", true, false, false, false, 255, PIXMAN_OP_SRC, PIXMAN_FILTER_NEAREST},
    {"nearest-alpha", true, true, false, false, 255, PIXMAN_OP_OVER, PIXMAN_FILTER_NEAREST},
    {"bilinear-alpha", true, true, true, false, 255, PIXMAN_OP_OVER, PIXMAN_FILTER_BILINEAR},
    {"additive", true, true, false, true, 255, PIXMAN_OP_ADD, PIXMAN_FILTER_NEAREST},
};

// Texels with a pattern; alpha textures fade from transparent to opaque.
std::vector<uint32_t> MakeTexels(bool withAlpha) {
    std::vector<uint32_t> texels(size_t(kTextureSide) * kTextureSide);
    for (int y = 0; y < kTextureSide; ++y)
        for (int x = 0; x < kTextureSide; ++x) {
            uint32_t alpha = withAlpha ? uint32_t(x + y) / 2 : 255;
            texels[size_t(y) * kTextureSide + x] = alpha << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(x ^ y);
        }
    return texels;
}

// The square as triangles: two large ones, or two per 16 x 16 tile.
std::vector<std::array<SWVertex, 3>> Triangles(bool small, uint32_t alpha) {
    const int step = small ? kTile : kSquare;
    auto corner = [&](int x, int y) {
        const int32_t channel = int32_t((x * 255) / kSquare) << 16;
        return SWVertex{(kOriginX + x) << 16,
                        (kOriginY + y) << 16,
                        int32_t(alpha) << 16,
                        channel,
                        int32_t((y * 255) / kSquare) << 16,
                        0x800000,
                        (x / 2) << 16,
                        (y / 2) << 16};
    };
    std::vector<std::array<SWVertex, 3>> triangles;
    for (int y = 0; y < kSquare; y += step)
        for (int x = 0; x < kSquare; x += step) {
            triangles.push_back({corner(x, y), corner(x + step, y), corner(x, y + step)});
            triangles.push_back({corner(x + step, y), corner(x + step, y + step), corner(x, y + step)});
        }
    return triangles;
}

// CPU time of the calling thread in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The pixman references' CPU times per iteration, one entry per repetition,
// by case name (format/mode/size).
std::map<std::string, std::vector<double>>& ReferenceTimes() {
    static std::map<std::string, std::vector<double>> times;
    return times;
}

// Runs body once per iteration and returns the CPU time per iteration.
template <typename Body>
double TimedLoop(benchmark::State& state, Body&& body) {
    const double start = ThreadSeconds();
    for (auto _ : state) body();
    return state.iterations() > 0 ? (ThreadSeconds() - start) / double(state.iterations()) : 0.0;
}

// Sets "vs_pixman": seconds per iteration over the median of the reference's.
void ReportRatio(benchmark::State& state, const std::string& caseName, double seconds) {
    std::vector<double> reference = ReferenceTimes()[caseName];
    if (reference.empty() || seconds <= 0) return;
    std::nth_element(reference.begin(), reference.begin() + reference.size() / 2, reference.end());
    state.counters["vs_pixman"] = seconds / reference[reference.size() / 2];
}

std::string CaseName(const Format& format, const Mode& mode, bool small) {
    return std::string(format.name) + "/" + mode.name + (small ? "/small" : "/large");
}

void OurFill(benchmark::State& state, const Format& format, const Mode& mode, bool small) {
    SWTri_AddAllDrawTriFuncs();
    std::vector<uint8_t> dest(size_t(kDestWidth) * kDestHeight * format.bytesPerPixel);
    const std::vector<uint32_t> texels = MakeTexels(mode.textureAlpha);
    SWTextureInfo texture{texels.data(), kTextureSide, uint32_t(texels.size())};
    SWDiffuse diffuse{255, 255, 255, 255};
    std::vector<std::array<SWVertex, 3>> triangles = Triangles(small, mode.vertexAlpha);
    const unsigned pitch = unsigned(kDestWidth * format.bytesPerPixel);
    const double seconds = TimedLoop(state, [&] {
        for (auto& t : triangles)
            SWHelper::SWDrawTriangle(mode.textured, mode.textureAlpha, !mode.textured, false, t.data(),
                                     reinterpret_cast<unsigned*>(dest.data()), pitch, &texture, diffuse, format.code,
                                     mode.blend, mode.additive);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    });
    state.SetItemsProcessed(state.iterations() * kPixels);
    ReportRatio(state, CaseName(format, mode, small), seconds);
}

void OurShape(benchmark::State& state, const Format& format, const Mode& mode, bool small) {
    SWTri_AddAllDrawTriFuncs();
    std::vector<uint8_t> dest(size_t(kDestWidth) * kDestHeight * format.bytesPerPixel);
    std::vector<uint32_t> texels = MakeTexels(mode.textureAlpha);
    MemoryImage image(nullptr);
    image.SetBits(texels.data(), kTextureSide, kTextureSide);
    const float step = float(small ? kTile : kSquare);
    std::vector<SWHelper::XYZStruct> strips;
    const std::pair<float, float> corners[] = {{0.f, 0.f}, {step, 0.f}, {0.f, step}, {step, step}};
    for (float y = 0; y < kSquare; y += step)
        for (float x = 0; x < kSquare; x += step)
            for (auto [dx, dy] : corners)
                strips.push_back({kOriginX + x + dx, kOriginY + y + dy, (x + dx) / kSquare, (y + dy) / kSquare,
                                  int64_t(int32_t(mode.vertexAlpha << 24 | 0x804020))});
    const TRect<int> clip(0, 0, kDestWidth, kDestHeight);
    const double seconds = TimedLoop(state, [&] {
        for (size_t i = 0; i < strips.size(); i += 4)
            SWHelper::SWDrawShape(&strips[i], 4, mode.textured ? &image : nullptr, Color::White, mode.additive ? 1 : 0,
                                  clip, dest.data(), kDestWidth * format.bytesPerPixel, format.code, mode.blend,
                                  !mode.textured);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    });
    state.SetItemsProcessed(state.iterations() * kPixels);
    ReportRatio(state, CaseName(format, mode, small), seconds);
}

using PixmanImage = std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)>;

PixmanImage Wrap(pixman_image_t* image) { return PixmanImage(image, &pixman_image_unref); }

void PixmanFill(benchmark::State& state, const Format& format, const Mode& mode, bool small) {
    std::vector<uint32_t> destStore(size_t(kDestWidth) * kDestHeight * format.bytesPerPixel / 4);
    PixmanImage dest = Wrap(pixman_image_create_bits(format.pixman, kDestWidth, kDestHeight, destStore.data(),
                                                     kDestWidth * format.bytesPerPixel));
    std::vector<uint32_t> texels = MakeTexels(mode.textureAlpha);
    PixmanImage texture = Wrap(pixman_image_create_bits(mode.textureAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                                                        kTextureSide, kTextureSide, texels.data(), kTextureSide * 4));
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(texture.get(), &scale);
    pixman_image_set_filter(texture.get(), mode.filter, nullptr, 0);

    // Premultiplied stops: black, then the square's far corner (red and
    // green full, blue half) at the vertices' alpha.
    const uint16_t alpha = uint16_t(mode.vertexAlpha * 257);
    const pixman_gradient_stop_t stops[] = {
        {pixman_int_to_fixed(0), {0, 0, uint16_t(alpha / 2), alpha}},
        {pixman_int_to_fixed(1), {alpha, alpha, uint16_t(alpha / 2), alpha}},
    };
    const pixman_point_fixed_t from{pixman_int_to_fixed(kOriginX), pixman_int_to_fixed(kOriginY)};
    const pixman_point_fixed_t to{pixman_int_to_fixed(kOriginX + kSquare), pixman_int_to_fixed(kOriginY + kSquare)};
    PixmanImage gradient = Wrap(pixman_image_create_linear_gradient(&from, &to, stops, 2));
    std::vector<pixman_triangle_t> triangles;
    for (const auto& t : Triangles(small, mode.vertexAlpha)) {
        pixman_triangle_t p;
        p.p1 = {t[0].x, t[0].y};
        p.p2 = {t[1].x, t[1].y};
        p.p3 = {t[2].x, t[2].y};
        triangles.push_back(p);
    }
    const int step = small ? kTile : kSquare;
    const double seconds = TimedLoop(state, [&] {
        if (!mode.textured) {
            pixman_composite_triangles(mode.op, gradient.get(), dest.get(), PIXMAN_a8, 0, 0, 0, 0,
                                       int(triangles.size()), triangles.data());
        } else {
            for (int y = 0; y < kSquare; y += step)
                for (int x = 0; x < kSquare; x += step)
                    pixman_image_composite32(mode.op, texture.get(), nullptr, dest.get(), x, y, 0, 0, kOriginX + x,
                                             kOriginY + y, step, step);
        }
        benchmark::DoNotOptimize(destStore.data());
        benchmark::ClobberMemory();
    });
    state.SetItemsProcessed(state.iterations() * kPixels);
    ReferenceTimes()[CaseName(format, mode, small)].push_back(seconds);
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const Format& format : kFormats)
        for (const Mode& mode : kModes)
            for (bool small : {false, true}) {
                const std::string suffix = CaseName(format, mode, small);
                benchmark::RegisterBenchmark(("pixman/" + suffix).c_str(), PixmanFill, format, mode, small);
                benchmark::RegisterBenchmark(("swrender/" + suffix).c_str(), OurFill, format, mode, small);
            }
    for (const Mode& mode : kModes)
        for (bool small : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("swrender/shape/8888/") + mode.name + (small ? "/small" : "/large")).c_str(), OurShape,
                kFormats[0], mode, small);
    return true;
}();

} // namespace
