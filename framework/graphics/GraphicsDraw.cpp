// Fills, outlines, lines and polygons of the drawing context.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "framework/graphics/Graphics.h"

namespace Vilo {

namespace {

// Most spans one PolyFill hands to the device; further spans are dropped.
constexpr int kMaxPolyFillSpans = 8192;

// Clips the line to the inclusive pixel range of clip; false when nothing is left.
// The end points may come back swapped.
bool DrawLineClipHelper(double& x1, double& y1, double& x2, double& y2, const TRect<int>& clip) {
    const double left = clip.x;
    const double right = clip.x + clip.width - 1;
    const double top = clip.y;
    const double bottom = clip.y + clip.height - 1;

    // Ordering the ends by x lets each side test look at one end. With left 0, a line from (-10,
    // 0) to (10, 20) gets y1 += 10 * 20 / 20 and starts at (0, 10). The divisor is not zero there,
    // because x1 < left <= x2.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 < left) {
        if (x2 < left) return false;
        y1 += (left - x1) * (y2 - y1) / (x2 - x1);
        x1 = left;
    }
    // The test uses the outer edge of the last pixel: with left 0 and width 100 an end at 99.5
    // stays, while one at 100 is cut back to 99. y2 has to move before x2, since its formula needs
    // the old x2.
    if (x2 >= left + clip.width) {
        if (x1 >= left + clip.width) return false;
        y2 += (right - x2) * (y2 - y1) / (x2 - x1);
        x2 = right;
    }

    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 < top) {
        if (y2 < top) return false;
        x1 += (top - y1) * (x2 - x1) / (y2 - y1);
        y1 = top;
    }
    if (y2 >= top + clip.height) {
        if (y1 >= top + clip.height) return false;
        x2 += (bottom - y2) * (x2 - x1) / (y2 - y1);
        y2 = bottom;
    }
    return true;
}

} // namespace

void Graphics::Clear(Color& color) {
    SetAsCurrentContext();
    mDevice->Clear(color);
}

// The translation is truncated to whole pixels and the clipping is done here, before the device
// sees the rectangle. The alpha test looks at the final colour, so a colour multiplier with alpha
// 0 suppresses the fill as well.
void Graphics::FillRect(int x, int y, int w, int h) {
    const Color& color = GetFinalColor();
    if (color.mAlpha == 0) return;
    SetAsCurrentContext();
    mDevice->FillRect(TRect<int>(x + int(mTransX), y + int(mTransY), w, h).Intersection(mClipRect), color,
                      mDrawMode);
}

void Graphics::FillRect(const TRect<int>& rect) { FillRect(rect.x, rect.y, rect.width, rect.height); }

void Graphics::DrawRect(int x, int y, int w, int h) {
    const Color& color = GetFinalColor();
    if (color.mAlpha == 0) return;
    const int tx = int(mTransX);
    const int ty = int(mTransY);
    // The outline includes column x + w and row y + h, so w = 10 and h = 5 touch 11 by 6 pixels.
    TRect<int> outer(x + tx, y + ty, w + 1, h + 1);
    if (outer.Intersection(mClipRect) == outer) {
        SetAsCurrentContext();
        mDevice->DrawRect(TRect<int>(x + tx, y + ty, w, h), color, mDrawMode);
        return;
    }
    // An outline that crosses the clip is built from fills, which translate and clip by themselves
    // and so take the untranslated x and y. The side strips leave out the top and bottom rows, so
    // that a translucent colour does not hit the corners twice.
    FillRect(x, y, w + 1, 1);
    FillRect(x, y + h, w + 1, 1);
    FillRect(x, y + 1, 1, h - 1);
    FillRect(x + w, y + 1, 1, h - 1);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    double fx1 = x1 + mTransX;
    double fy1 = y1 + mTransY;
    double fx2 = x2 + mTransX;
    double fy2 = y2 + mTransY;
    if (!DrawLineClipHelper(fx1, fy1, fx2, fy2, mClipRect)) return;
    SetAsCurrentContext();
    mDevice->DrawLine(fx1, fy1, fx2, fy2, GetFinalColor(), mDrawMode, false);
}

// Edge i joins point i to the next one, the last wrapping to point 0. x is taken at the row's
// centre: from (0, 0) to (10, 20), dx is 0.5 and row 0 starts at 0.25. The two y values must
// differ; PolyFill ensures it by inserting edges that cross the row centre.
void Graphics::PFInsert(int i, int row) {
    const TPoint<int>& a = mPFPoints[i];
    const TPoint<int>& b = mPFPoints[i + 1 < mPFPointCount ? i + 1 : 0];
    const TPoint<int>& upper = a.y < b.y ? a : b;
    const TPoint<int>& lower = a.y < b.y ? b : a;
    PFEdge edge;
    edge.dx = double(lower.x - upper.x) / double(lower.y - upper.y);
    edge.x = edge.dx * (row + 0.5 - upper.y - mTransY) + upper.x + mTransX;
    edge.i = i;
    mPFEdges.push_back(edge);
}

// A missing edge is ignored, which happens when both its ends lie above the first visible row.
void Graphics::PFDelete(int i) {
    auto it = std::find_if(mPFEdges.begin(), mPFEdges.end(), [i](const PFEdge& e) { return e.i == i; });
    if (it != mPFEdges.end()) mPFEdges.erase(it);
}

void Graphics::PolyFill(const TPoint<int>* points, int count, bool convex) {
    SetAsCurrentContext();
    if (convex && mDevice->CanFillPoly()) {
        mDevice->FillPoly(points, count, &mClipRect, GetFinalColor(), mDrawMode, int(mTransX), int(mTransY));
        return;
    }

    const int clipLeft = mClipRect.x;
    const int clipRight = mClipRect.x + mClipRect.width - 1;
    const int clipTop = mClipRect.y;
    const int clipBottom = mClipRect.y + mClipRect.height - 1;
    mPFPointCount = count;
    mPFPoints = points;
    if (count < 1) return;

    // Point indices by ascending y; equal y keep their index order so that the
    // comparison is a strict weak ordering.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [points](int a, int b) {
        return points[a].y != points[b].y ? points[a].y < points[b].y : a < b;
    });

    // A row counts when its centre lies within the polygon's height: y from 0 to 10 gives rows 0
    // to 9.
    const int firstRow = std::max(clipTop, int(std::ceil(points[order.front()].y - 0.5 + mTransY)));
    const int lastRow = std::min(clipBottom, int(std::floor(points[order.back()].y - 0.5 + mTransY)));

    std::array<RenderDevice::Span, kMaxPolyFillSpans> spans;
    int spanCount = 0;
    mPFEdges.clear();
    int k = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        // Takes in the points down to this row's centre, in order of y. For the two edges at each
        // point, a neighbour above the previous centre ends the edge and one below this centre
        // starts it. The first row also catches up on points above the clip.
        while (k < count && points[order[k]].y + mTransY <= row + 0.5) {
            const int i = order[k];
            const int previous = i > 0 ? i - 1 : count - 1;
            if (points[previous].y + mTransY <= row - 0.5)
                PFDelete(previous);
            else if (points[previous].y + mTransY > row + 0.5)
                PFInsert(previous, row);
            const int next = i + 1 < count ? i + 1 : 0;
            if (points[next].y + mTransY <= row - 0.5)
                PFDelete(i);
            else if (points[next].y + mTransY > row + 0.5)
                PFInsert(i, row);
            ++k;
        }

        // Edges may cross between rows, so they are sorted again before being paired; the space
        // between the first and second is filled, between the second and third not.
        std::sort(mPFEdges.begin(), mPFEdges.end(), [](const PFEdge& a, const PFEdge& b) { return a.x < b.x; });
        for (size_t j = 0; j + 1 < mPFEdges.size(); j += 2) {
            PFEdge& first = mPFEdges[j];
            PFEdge& second = mPFEdges[j + 1];
            // Pixels whose centres lie between the edges are filled: 2.0 to 5.0 gives columns 2 to
            // 4.
            const int left = std::max(clipLeft, int(std::ceil(first.x - 0.5)));
            const int right = std::min(clipRight, int(std::floor(second.x - 0.5)));
            if (left <= right && spanCount < kMaxPolyFillSpans) spans[spanCount++] = {row, left, right - left + 1};
            // Both edges step to the next row even when the span was clipped away or dropped.
            first.x += first.dx;
            second.x += second.dx;
        }
    }

    mDevice->FillScanLines(spans.data(), spanCount, GetFinalColor(), mDrawMode);
    mPFEdges.clear();
    mPFPoints = nullptr;
}

} // namespace Vilo
