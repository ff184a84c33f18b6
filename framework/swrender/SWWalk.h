#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "framework/swrender/SWFixed.h"

// The scan conversion every filler shares: vertex order, rows, the long edge
// that carries the interpolated values, one horizontal gradient per value for
// the whole triangle, and spans under a top-left rule on the pixels' corners.
namespace Vilo::SWRaster {

// A vertex as the walk sees it: 16.16 position and kValues interpolated 16.16
// values (colour channels, texture coordinates).
template <int kValues>
struct WalkVertex {
    int32_t x;
    int32_t y;
    int32_t value[kValues > 0 ? kValues : 1];
};

// The current values at a pixel, in the order of WalkVertex::value, held in
// the lanes of one vector so that a pixel steps all of them in one addition
// (lanes are unsigned: 16.16 sums wrap around).
using Lanes4 = uint32_t __attribute__((vector_size(16)));
using Lanes8 = uint32_t __attribute__((vector_size(32)));

template <int kValues>
struct WalkValues {
    std::conditional_t<(kValues > 4), Lanes8, Lanes4> lanes{};

    int32_t operator[](int i) const { return static_cast<int32_t>(lanes[i]); }
    void Set(int i, int32_t v) { lanes[i] = static_cast<uint32_t>(v); }
    void Step(const WalkValues& step) { lanes += step.lanes; }
};

// Walks the triangle and calls span(Pixel* first, int count, const
// WalkValues<kValues>& values, const WalkValues<kValues>& step) for every
// row's run of covered pixels, from the top: values hold at the first pixel
// and each pixel to the right adds step. Row r is covered when top.y <= r <
// bottom.y; column c when left <= c < right on that row (edges at the pixel's
// corner, 16.16). Spans never leave the columns of the vertices' bounding
// box, whatever the edge arithmetic gives for slivers.
template <int kValues, typename Pixel, typename SpanFn>
void WalkTriangle(const WalkVertex<kValues>& v0, const WalkVertex<kValues>& v1, const WalkVertex<kValues>& v2,
                  Pixel* destBits, std::ptrdiff_t stride, SpanFn&& span) {
    using Vertex = WalkVertex<kValues>;
    const Vertex* p0 = &v0;
    const Vertex* p1 = &v1;
    const Vertex* p2 = &v2;
    // Stable sort by height: of two vertices at one height the earlier stays first.
    if (p0->y > p1->y) std::swap(p0, p1);
    if (p1->y > p2->y) std::swap(p1, p2);
    if (p0->y > p1->y) std::swap(p0, p1);

    const int64_t firstRow = CeilPixel(p0->y);
    const int64_t midRow = CeilPixel(p1->y);
    const int64_t endRow = CeilPixel(p2->y);
    if (firstRow == endRow) return;

    const int64_t recipLong = Reciprocal(WrapSub(p2->y, p0->y));
    const int32_t dxLong = Gradient(WrapSub(p2->x, p0->x), recipLong);
    const int32_t dyMid = WrapSub(p1->y, p0->y);
    const int32_t xAtMid = WrapAdd(p0->x, Scale(dxLong, dyMid));
    if (p1->x == xAtMid) return;

    WalkValues<kValues> longStep{};
    WalkValues<kValues> spanStep{};
    if constexpr (kValues > 0) {
        const int64_t recipX = Reciprocal(WrapSub(p1->x, xAtMid));
        for (int i = 0; i < kValues; ++i) {
            longStep.Set(i, Gradient(WrapSub(p2->value[i], p0->value[i]), recipLong));
            int64_t valueAtMid = int64_t(p0->value[i]) + ((int64_t(dyMid) * longStep[i]) >> 16);
            spanStep.Set(i, Gradient(int64_t(p1->value[i]) - valueAtMid, recipX));
        }
    }

    const int32_t preY = Low32(firstRow * 65536 - p0->y);
    int32_t xLong = WrapAdd(p0->x, Scale(dxLong, preY));
    WalkValues<kValues> onLong{};
    for (int i = 0; i < kValues; ++i) onLong.Set(i, WrapAdd(p0->value[i], Scale(longStep[i], preY)));

    const bool longIsLeft = xAtMid < p1->x;
    const int64_t firstColumn = std::min({v0.x, v1.x, v2.x}) >> 16;
    const int64_t endColumn = CeilPixel(std::max({v0.x, v1.x, v2.x}));
    Pixel* row = destBits + firstRow * stride;

    auto walkRows = [&](int64_t rows, int32_t xShort, int32_t dxShort) {
        for (; rows > 0; --rows) {
            const int32_t xLeft = longIsLeft ? xLong : xShort;
            const int32_t xRight = longIsLeft ? xShort : xLong;
            const int64_t start = std::max(CeilPixel(xLeft), firstColumn);
            const int64_t end = std::min(CeilPixel(xRight), endColumn);
            if (start < end) {
                const int32_t preX = Low32(start * 65536 - xLong);
                WalkValues<kValues> values{};
                for (int i = 0; i < kValues; ++i) values.Set(i, WrapAdd(onLong[i], Scale(spanStep[i], preX)));
                span(row + start, static_cast<int>(end - start), values, spanStep);
            }
            xLong = WrapAdd(xLong, dxLong);
            xShort = WrapAdd(xShort, dxShort);
            onLong.Step(longStep);
            row += stride;
        }
    };

    if (midRow != firstRow) {
        const int32_t dxShort = Gradient(WrapSub(p1->x, p0->x), Reciprocal(dyMid));
        walkRows(midRow - firstRow, WrapAdd(p0->x, Scale(dxShort, preY)), dxShort);
    }
    if (endRow != midRow) {
        const int32_t dxShort = Gradient(WrapSub(p2->x, p1->x), Reciprocal(WrapSub(p2->y, p1->y)));
        const int32_t preY2 = Low32(midRow * 65536 - p1->y);
        walkRows(endRow - midRow, WrapAdd(p1->x, Scale(dxShort, preY2)), dxShort);
    }
}

} // namespace Vilo::SWRaster
