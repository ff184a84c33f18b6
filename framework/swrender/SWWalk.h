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

// The rows of one triangle, visited from the top: Next() gives the covered
// run of the next row and its values. Row r is covered when top.y <= r <
// bottom.y; column c when left <= c < right on that row (edges at the
// pixel's corner, 16.16). Runs never leave the columns of the vertices'
// bounding box, whatever the edge arithmetic gives for slivers.
template <int kValues>
class TriangleRows {
public:
    using Vertex = WalkVertex<kValues>;
    using Values = WalkValues<kValues>;

    TriangleRows(const Vertex& v0, const Vertex& v1, const Vertex& v2) {
        const Vertex* p0 = &v0;
        const Vertex* p1 = &v1;
        const Vertex* p2 = &v2;
        // Stable sort by height: of two vertices at one height the earlier stays first.
        if (p0->y > p1->y) std::swap(p0, p1);
        if (p1->y > p2->y) std::swap(p1, p2);
        if (p0->y > p1->y) std::swap(p0, p1);

        mRow = CeilPixel(p0->y);
        mMidRow = CeilPixel(p1->y);
        mEndRow = CeilPixel(p2->y);
        if (mRow == mEndRow) return;

        const int64_t recipLong = Reciprocal(WrapSub(p2->y, p0->y));
        mDxLong = Gradient(WrapSub(p2->x, p0->x), recipLong);
        const int32_t dyMid = WrapSub(p1->y, p0->y);
        const int32_t xAtMid = WrapAdd(p0->x, Scale(mDxLong, dyMid));
        if (p1->x == xAtMid) {
            mEndRow = mRow;
            return;
        }

        Values longStep{};
        if constexpr (kValues > 0) {
            const int64_t recipX = Reciprocal(WrapSub(p1->x, xAtMid));
            for (int i = 0; i < kValues; ++i) {
                longStep.Set(i, Gradient(WrapSub(p2->value[i], p0->value[i]), recipLong));
                int64_t valueAtMid = int64_t(p0->value[i]) + ((int64_t(dyMid) * longStep[i]) >> 16);
                mSpanStep.Set(i, Gradient(int64_t(p1->value[i]) - valueAtMid, recipX));
            }
        }
        mLongStep = longStep;

        const int32_t preY = Low32(mRow * 65536 - p0->y);
        mXLong = WrapAdd(p0->x, Scale(mDxLong, preY));
        for (int i = 0; i < kValues; ++i) mOnLong.Set(i, WrapAdd(p0->value[i], Scale(longStep[i], preY)));

        mLongIsLeft = xAtMid < p1->x;
        mFirstColumn = std::min({v0.x, v1.x, v2.x}) >> 16;
        mEndColumn = CeilPixel(std::max({v0.x, v1.x, v2.x}));

        // A half as tall as the whole (the other half has no height) shares
        // the long edge's reciprocal.
        const int32_t dyLong = WrapSub(p2->y, p0->y), dyLower = WrapSub(p2->y, p1->y);
        if (mMidRow != mRow) {
            mDxShort = Gradient(WrapSub(p1->x, p0->x), dyMid == dyLong ? recipLong : Reciprocal(dyMid));
            mXShort = WrapAdd(p0->x, Scale(mDxShort, preY));
        }
        if (mEndRow != mMidRow) {
            mDxLower = Gradient(WrapSub(p2->x, p1->x), dyLower == dyLong ? recipLong : Reciprocal(dyLower));
            mXLower = WrapAdd(p1->x, Scale(mDxLower, Low32(mMidRow * 65536 - p1->y)));
        }
    }

    // The next row to visit and the end of the rows (nothing left when equal).
    int64_t Row() const { return mRow; }
    int64_t EndRow() const { return mEndRow; }
    // Each pixel to the right of a run's first adds this to its values.
    const Values& Step() const { return mSpanStep; }

    // The run of the next row, [start, end) with values at start (start <
    // end when the row covers any pixel); moves on to the row below.
    [[gnu::always_inline]] void Next(int64_t& start, int64_t& end, Values& values) {
        if (mRow == mMidRow) {
            mXShort = mXLower;
            mDxShort = mDxLower;
        }
        const int32_t xLeft = mLongIsLeft ? mXLong : mXShort;
        const int32_t xRight = mLongIsLeft ? mXShort : mXLong;
        start = std::max(CeilPixel(xLeft), mFirstColumn);
        end = std::min(CeilPixel(xRight), mEndColumn);
        if (start < end) {
            const int32_t preX = Low32(start * 65536 - mXLong);
            for (int i = 0; i < kValues; ++i) values.Set(i, WrapAdd(mOnLong[i], Scale(mSpanStep[i], preX)));
        }
        mXLong = WrapAdd(mXLong, mDxLong);
        mXShort = WrapAdd(mXShort, mDxShort);
        mOnLong.Step(mLongStep);
        ++mRow;
    }

private:
    int64_t mRow = 0, mMidRow = 0, mEndRow = 0;
    int64_t mFirstColumn = 0, mEndColumn = 0;
    bool mLongIsLeft = false;
    int32_t mXLong = 0, mDxLong = 0;
    // The short edge of the current half, and that of the lower half.
    int32_t mXShort = 0, mDxShort = 0, mXLower = 0, mDxLower = 0;
    Values mOnLong{}, mLongStep{}, mSpanStep{};
};

// Walks the triangle and calls span(Pixel* first, int count, const
// WalkValues<kValues>& values, const WalkValues<kValues>& step) for every
// row's run of covered pixels (as TriangleRows gives them), from the top:
// values hold at the first pixel and each pixel to the right adds step.
template <int kValues, typename Pixel, typename SpanFn>
void WalkTriangle(const WalkVertex<kValues>& v0, const WalkVertex<kValues>& v1, const WalkVertex<kValues>& v2,
                  Pixel* destBits, std::ptrdiff_t stride, SpanFn&& span) {
    TriangleRows<kValues> rows(v0, v1, v2);
    Pixel* row = destBits + rows.Row() * stride;
    WalkValues<kValues> values{};
    while (rows.Row() < rows.EndRow()) {
        int64_t start, end;
        rows.Next(start, end, values);
        if (start < end) {
            // The row below mostly starts near this one: ask for it while
            // this one is drawn (a prefetch past the destination is harmless).
            __builtin_prefetch(row + stride + start, 1);
            span(row + start, static_cast<int>(end - start), values, rows.Step());
        }
        row += stride;
    }
}

// A row's run of one triangle: columns [start, end), the values at start and
// the step of each pixel to the right.
template <int kValues>
struct RowRun {
    int64_t start;
    int64_t end;
    WalkValues<kValues> values;
    const WalkValues<kValues>* step;
};

// Whether four corners (16.16 positions x, y) are those of an upright
// rectangle in the order top left, top right, bottom left, bottom right,
// left before right and top above bottom.
template <typename Corner>
constexpr bool IsUprightRectangle(const Corner& topLeft, const Corner& topRight, const Corner& bottomLeft,
                                  const Corner& bottomRight) {
    return topLeft.y == topRight.y && bottomLeft.y == bottomRight.y && topLeft.x == bottomLeft.x &&
           topRight.x == bottomRight.x && topLeft.x < topRight.x && topLeft.y < bottomLeft.y;
}

// The rows of a triangle pair that halves an upright rectangle along its
// rising diagonal: first = (top left, top right, bottom left), second = (top
// right, bottom left, bottom right), left < right and top < bottom. Next()
// gives a row's runs exactly as two TriangleRows give them, from what those
// have in common here: both have the same rows, the vertical edges carry the
// values, and the diagonal is the first's lower short edge and the second's
// upper one, stepped alike. So the first's runs start at one column with
// values stepping by a row step, and end where the second's start.
template <int kValues>
class RectangleRows {
public:
    using Vertex = WalkVertex<kValues>;
    using Values = WalkValues<kValues>;

    static bool Fits(const Vertex* first, const Vertex* second) {
        auto same = [](const Vertex& a, const Vertex& b) {
            bool equal = a.x == b.x && a.y == b.y;
            for (int i = 0; i < kValues; ++i) equal &= a.value[i] == b.value[i];
            return equal;
        };
        return same(second[0], first[1]) && same(second[1], first[2]) &&
               IsUprightRectangle(first[0], first[1], first[2], second[2]);
    }

    RectangleRows(const Vertex* first, const Vertex* second) : RectangleRows(first[0], first[1], first[2], second[2]) {}

    // The rows of the pair cut from the rectangle of those corners (of which
    // IsUprightRectangle holds).
    RectangleRows(const Vertex& topLeft, const Vertex& topRight, const Vertex& bottomLeft, const Vertex& bottomRight) {
        const int32_t left = topLeft.x, top = topLeft.y;
        mRight = topRight.x;
        mRow = CeilPixel(top);
        mEndRow = CeilPixel(bottomLeft.y);
        if (mRow == mEndRow) return;
        const int32_t height = WrapSub(bottomLeft.y, top);
        const int64_t recipLong = Reciprocal(height);
        const int32_t preY = Low32(mRow * 65536 - top);
        mDxDiagonal = Gradient(WrapSub(left, mRight), recipLong);
        mXDiagonal = WrapAdd(mRight, Scale(mDxDiagonal, preY));
        mLeftColumn = CeilPixel(left);
        mFirstColumn = left >> 16;
        mEndColumn = CeilPixel(mRight);
        if constexpr (kValues > 0) {
            // The second's width is the first's negated (but for a width
            // that wraps around), and so is its reciprocal.
            const int32_t width = WrapSub(mRight, left);
            const int64_t recipFirst = Reciprocal(width);
            const int64_t recipSecond = width != INT32_MIN ? -recipFirst : Reciprocal(WrapSub(left, mRight));
            const int32_t preX = Low32(mLeftColumn * 65536 - left);
            for (int i = 0; i < kValues; ++i) {
                mFirstRowStep.Set(i, Gradient(WrapSub(bottomLeft.value[i], topLeft.value[i]), recipLong));
                mFirstStep.Set(i, Gradient(int64_t(topRight.value[i]) - topLeft.value[i], recipFirst));
                mFirst.Set(i, WrapAdd(WrapAdd(topLeft.value[i], Scale(mFirstRowStep[i], preY)),
                                      Scale(mFirstStep[i], preX)));
                mSecondRowStep.Set(i, Gradient(WrapSub(bottomRight.value[i], topRight.value[i]), recipLong));
                const int64_t atBottomLeft = int64_t(topRight.value[i]) + ((int64_t(height) * mSecondRowStep[i]) >> 16);
                mSecondStep.Set(i, Gradient(int64_t(bottomLeft.value[i]) - atBottomLeft, recipSecond));
                mSecondOnRight.Set(i, WrapAdd(topRight.value[i], Scale(mSecondRowStep[i], preY)));
            }
        }
    }

    int64_t Row() const { return mRow; }
    int64_t EndRow() const { return mEndRow; }
    // The steps of the first's runs and of the second's, along a row and
    // from row to row.
    const Values& FirstStep() const { return mFirstStep; }
    const Values& SecondStep() const { return mSecondStep; }
    const Values& FirstRowStep() const { return mFirstRowStep; }
    const Values& SecondRowStep() const { return mSecondRowStep; }
    // The first's runs start at the left column; no run reaches the end column.
    int64_t LeftColumn() const { return mLeftColumn; }
    int64_t EndColumn() const { return mEndColumn; }
    // The values of the current row: the first's at the left column, and
    // the second's at a column.
    const Values& First() const { return mFirst; }
    Values SecondAt(int64_t column) const {
        Values values;
        const int32_t preX = Low32(column * 65536 - mRight);
        for (int i = 0; i < kValues; ++i) values.Set(i, WrapAdd(mSecondOnRight[i], Scale(mSecondStep[i], preX)));
        return values;
    }
    // Where the second's runs start on the last row (the diagonal only
    // moves left from row to row), but for a diagonal whose sums wrap
    // around: then INT64_MIN.
    int64_t LastDiagonalColumn() const {
        const int64_t x = int64_t(mXDiagonal) + int64_t(mDxDiagonal) * (mEndRow - 1 - mRow);
        return x < INT32_MIN || x > INT32_MAX ? INT64_MIN : std::max(CeilPixel(int32_t(x)), mFirstColumn);
    }

    // The next row's runs (the first triangle's, if any, then the second's)
    // into runs; returns their count and moves on to the row below.
    [[gnu::always_inline]] int Next(RowRun<kValues>* runs) {
        const int64_t diagonal = CeilPixel(mXDiagonal);
        int count = 0;
        const int64_t firstEnd = std::min(diagonal, mEndColumn);
        if (mLeftColumn < firstEnd) runs[count++] = {mLeftColumn, firstEnd, mFirst, &mFirstStep};
        const int64_t secondStart = std::max(diagonal, mFirstColumn);
        if (secondStart < mEndColumn) runs[count++] = {secondStart, mEndColumn, SecondAt(secondStart), &mSecondStep};
        Skip();
        return count;
    }

    // Moves on to the row below without forming the runs of this one.
    [[gnu::always_inline]] void Skip() {
        mXDiagonal = WrapAdd(mXDiagonal, mDxDiagonal);
        mFirst.Step(mFirstRowStep);
        mSecondOnRight.Step(mSecondRowStep);
        ++mRow;
    }

private:
    int64_t mRow = 0, mEndRow = 0;
    // The first's runs start at the left column; the second's never before
    // the rectangle's first column; both end by its end column.
    int64_t mLeftColumn = 0, mFirstColumn = 0, mEndColumn = 0;
    int32_t mRight = 0, mXDiagonal = 0, mDxDiagonal = 0;
    // The first's values at its runs' start, the second's on the right edge.
    Values mFirst{}, mFirstRowStep{}, mFirstStep{}, mSecondOnRight{}, mSecondRowStep{}, mSecondStep{};
};

// Calls runs(Pixel* row, const RowRun<kValues>* runs, int count) for every
// row of the rectangle's pair that covers a pixel, with that row's runs.
template <int kValues, typename Pixel, typename RunsFn>
void WalkRectangle(RectangleRows<kValues>& rows, Pixel* destBits, std::ptrdiff_t stride, RunsFn&& runs) {
    Pixel* row = destBits + rows.Row() * stride;
    for (; rows.Row() < rows.EndRow(); row += stride) {
        RowRun<kValues> found[2];
        if (const int count = rows.Next(found)) runs(row, found, count);
    }
}

// Walks two triangles row by row together and calls runs(Pixel* row, const
// RowRun<kValues>* runs, int count) for every row either covers, with that
// row's runs (one or two), the first triangle's before the second's. Pixels
// of different rows never meet, so drawing the runs in that order draws what
// walking the first triangle and then the second does.
template <int kValues, typename Pixel, typename RunsFn>
void WalkTrianglePair(const WalkVertex<kValues>* first, const WalkVertex<kValues>* second, Pixel* destBits,
                      std::ptrdiff_t stride, RunsFn&& runs) {
    if (RectangleRows<kValues>::Fits(first, second)) {
        RectangleRows<kValues> rows(first, second);
        WalkRectangle(rows, destBits, stride, runs);
        return;
    }
    TriangleRows<kValues> triangles[2] = {{first[0], first[1], first[2]}, {second[0], second[1], second[2]}};
    int64_t row = INT64_MAX, endRow = INT64_MIN;
    for (const TriangleRows<kValues>& t : triangles)
        if (t.Row() < t.EndRow()) {
            row = std::min(row, t.Row());
            endRow = std::max(endRow, t.EndRow());
        }
    for (; row < endRow; ++row) {
        RowRun<kValues> found[2];
        int count = 0;
        for (TriangleRows<kValues>& t : triangles) {
            if (t.Row() != row || row >= t.EndRow()) continue;
            RowRun<kValues>& run = found[count];
            t.Next(run.start, run.end, run.values);
            run.step = &t.Step();
            count += run.start < run.end;
        }
        if (count > 0) runs(destBits + row * stride, found, count);
    }
}

} // namespace Vilo::SWRaster
