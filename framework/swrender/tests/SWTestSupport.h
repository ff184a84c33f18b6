#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "framework/swrender/SWFormat0555.h"
#include "framework/swrender/SWFormat0565.h"
#include "framework/swrender/SWFormat0888.h"
#include "framework/swrender/SWFormat8888.h"
#include "framework/swrender/SWHelper.h"
#include "framework/swrender/SWTri.h"

namespace Vilo::SWTest {

using SWHelper::SWDiffuse;
using SWHelper::SWTextureInfo;
using SWHelper::SWVertex;

constexpr int32_t kOne = 0x10000;

// A 16.16 number from a value in pixels (or texels, or channel units).
constexpr int32_t Fx(double value) { return static_cast<int32_t>(value * 65536.0); }

// A vertex at (x, y) pixels; colour and texture fields zero.
inline SWVertex At(double x, double y) { return SWVertex{Fx(x), Fx(y), 0, 0, 0, 0, 0, 0}; }

// The same vertex with a packed colour 0xAARRGGBB and texel position (u, v).
inline SWVertex With(SWVertex v, uint32_t argb, double u = 0, double tv = 0) {
    v.a = int32_t((argb >> 24) & 0xFF) << 16;
    v.r = int32_t((argb >> 16) & 0xFF) << 16;
    v.g = int32_t((argb >> 8) & 0xFF) << 16;
    v.b = int32_t(argb & 0xFF) << 16;
    v.u = Fx(u);
    v.v = Fx(tv);
    return v;
}

// A destination of width x height pixels inside a one-pixel canary border,
// so that a write outside the destination shows.
template <typename Pixel>
class Canvas {
public:
    static constexpr Pixel kCanary = static_cast<Pixel>(0xA5A5A5A5u);

    Canvas(int width, int height, Pixel fill = 0)
        : mWidth(width), mHeight(height), mStore(size_t(width + 2) * size_t(height + 2), kCanary) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = fill;
    }

    Pixel& At(int x, int y) { return mStore[size_t(y + 1) * Stride() + size_t(x + 1)]; }
    void* Bits() { return &At(0, 0); }
    unsigned Pitch() const { return unsigned(Stride() * sizeof(Pixel)); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    bool BorderIntact() const {
        for (int y = 0; y < mHeight + 2; ++y)
            for (int x = 0; x < mWidth + 2; ++x) {
                bool inside = x > 0 && y > 0 && x <= mWidth && y <= mHeight;
                if (!inside && mStore[size_t(y) * Stride() + size_t(x)] != kCanary) return false;
            }
        return true;
    }

    // Rows of the canvas as text: '#' where pixel != background, '.' elsewhere.
    std::vector<std::string> Mask(Pixel background = 0) {
        std::vector<std::string> rows;
        for (int y = 0; y < mHeight; ++y) {
            std::string row;
            for (int x = 0; x < mWidth; ++x) row += At(x, y) != background ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

private:
    size_t Stride() const { return size_t(mWidth + 2); }

    int mWidth;
    int mHeight;
    std::vector<Pixel> mStore;
};

// A texture of 0xAARRGGBB texels.
class Texture {
public:
    Texture(int width, std::initializer_list<uint32_t> texels) : mTexels(texels) {
        mInfo = SWTextureInfo{mTexels.data(), uint32_t(width), uint32_t(mTexels.size())};
    }
    Texture(int width, int height, uint32_t texel) : mTexels(size_t(width) * size_t(height), texel) {
        mInfo = SWTextureInfo{mTexels.data(), uint32_t(width), uint32_t(mTexels.size())};
    }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    const SWTextureInfo* Info() const { return &mInfo; }

private:
    std::vector<uint32_t> mTexels;
    SWTextureInfo mInfo;
};

inline void FillTable() { SWTri_AddAllDrawTriFuncs(); }

// Replaces the filler table with recorders: every filler call is kept with
// its table index and its three vertices. The table is restored afterwards.
class RecordingTable : public ::testing::Test {
protected:
    struct Call {
        int index;
        SWVertex vertices[3];
        SWTextureInfo texture;
    };
    static inline std::vector<Call> sCalls;

    // Without pair and rectangle fillers every triangle reaches the table alone.
    void SetUp() override {
        std::copy(std::begin(gDrawTriFunc), std::end(gDrawTriFunc), mSaved);
        std::copy(std::begin(gDrawTrianglePairFunc), std::end(gDrawTrianglePairFunc), mSavedPairs);
        std::copy(std::begin(gDrawRectangleFunc), std::end(gDrawRectangleFunc), mSavedRectangles);
        std::fill(std::begin(gDrawTrianglePairFunc), std::end(gDrawTrianglePairFunc), nullptr);
        std::fill(std::begin(gDrawRectangleFunc), std::end(gDrawRectangleFunc), nullptr);
        Install(std::make_integer_sequence<int, 256>());
        sCalls.clear();
    }
    void TearDown() override {
        std::copy(std::begin(mSaved), std::end(mSaved), gDrawTriFunc);
        std::copy(std::begin(mSavedPairs), std::end(mSavedPairs), gDrawTrianglePairFunc);
        std::copy(std::begin(mSavedRectangles), std::end(mSavedRectangles), gDrawRectangleFunc);
    }

private:
    template <int kIndex>
    static void Record(SWVertex* vertices, void*, unsigned, const SWTextureInfo* texture, SWDiffuse&) {
        sCalls.push_back(Call{kIndex, {vertices[0], vertices[1], vertices[2]}, *texture});
    }
    template <int... kIndices>
    static void Install(std::integer_sequence<int, kIndices...>) {
        ((gDrawTriFunc[kIndices] = &Record<kIndices>), ...);
    }

    DrawTriangleFunc mSaved[256] = {}, mSavedPairs[256] = {}, mSavedRectangles[256] = {};
};

// Draws triangle v with filler into canvas; checks the records and the border.
template <typename Pixel>
void Draw(DrawTriangleFunc filler, Canvas<Pixel>& canvas, SWVertex v0, SWVertex v1, SWVertex v2,
          const SWTextureInfo* texture = nullptr, SWDiffuse diffuse = {255, 255, 255, 255}) {
    static const SWTextureInfo kNoTexture{nullptr, 0, 0};
    SWVertex vertices[3] = {v0, v1, v2};
    filler(vertices, canvas.Bits(), canvas.Pitch(), texture ? texture : &kNoTexture, diffuse);
    EXPECT_EQ(0, std::memcmp(&vertices[0], &v0, sizeof v0));
    EXPECT_EQ(0, std::memcmp(&vertices[1], &v1, sizeof v1));
    EXPECT_EQ(0, std::memcmp(&vertices[2], &v2, sizeof v2));
    EXPECT_TRUE(canvas.BorderIntact());
}

// One pixel drawn over dest by a triangle covering exactly pixel (0, 0),
// every vertex carrying the colour and texel position of values.
template <typename Pixel>
Pixel DrawPixel(DrawTriangleFunc filler, Pixel dest, const SWVertex& values, const SWTextureInfo* texture = nullptr,
                SWDiffuse diffuse = {255, 255, 255, 255}) {
    Canvas<Pixel> canvas(1, 1, dest);
    auto corner = [&](double x, double y) {
        SWVertex v = values;
        v.x = Fx(x);
        v.y = Fx(y);
        return v;
    };
    Draw(filler, canvas, corner(0, 0), corner(1, 0), corner(0, 1), texture, diffuse);
    return canvas.At(0, 0);
}

// Pixel values that carry a colour and texel position only.
inline SWVertex Values(uint32_t argb, double u = 0, double v = 0) { return With(At(0, 0), argb, u, v); }

constexpr SWDiffuse kWhite{255, 255, 255, 255};
constexpr SWDiffuse Global(int32_t a, int32_t r = 255, int32_t g = 255, int32_t b = 255) { return {a, r, g, b}; }

// One pixel of a filler: the destination before, the vertices' values and
// the global colour, and the pixel expected after.
template <typename Pixel>
struct PixelCase {
    const char* name;
    DrawTriangleFunc filler;
    Pixel dest;
    SWVertex values;
    SWDiffuse diffuse;
    Pixel expected;
};

// The same with a texture of side x side copies of one texel.
template <typename Pixel>
struct TexelCase {
    const char* name;
    DrawTriangleFunc filler;
    uint32_t texel;
    Pixel dest;
    SWVertex values;
    SWDiffuse diffuse;
    Pixel expected;
    int side = 1;
};

template <typename Pixel, size_t N>
void CheckTexels(const TexelCase<Pixel> (&cases)[N]) {
    for (const TexelCase<Pixel>& c : cases) {
        Texture texture(c.side, c.side, c.texel);
        EXPECT_EQ(c.expected, DrawPixel<Pixel>(c.filler, c.dest, c.values, texture.Info(), c.diffuse)) << c.name;
    }
}

// Colour values with a 16.16 alpha of their own.
inline SWVertex Alpha(int32_t alpha16, uint32_t rgb) {
    SWVertex v = Values(0xFF000000u | rgb);
    v.a = alpha16;
    return v;
}

template <typename Pixel, size_t N>
void CheckPixels(const PixelCase<Pixel> (&cases)[N], const SWTextureInfo* texture = nullptr) {
    for (const PixelCase<Pixel>& c : cases)
        EXPECT_EQ(c.expected, DrawPixel<Pixel>(c.filler, c.dest, c.values, texture, c.diffuse)) << c.name;
}

} // namespace Vilo::SWTest
