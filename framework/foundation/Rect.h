#pragma once

#include <algorithm>
#include <type_traits>

#include "framework/foundation/Point.h"

namespace Vilo {

// A rectangle: top-left corner plus size; the right edge x + width and the
// bottom edge y + height lie outside it.
template <typename T>
class TRect {
public:
    T x;
    T y;
    T width;
    T height;

    TRect() : x(0), y(0), width(0), height(0) {}
    TRect(T x, T y, T width, T height) : x(x), y(y), width(width), height(height) {}

    // The overlap of two rectangles. Rectangles that touch along an edge give
    // a zero-width (or zero-height) rectangle there; disjoint ones give (0,0,0,0).
    TRect Intersection(const TRect& r) const {
        T left = std::max(x, r.x);
        T right = std::min(x + width, r.x + r.width);
        T top = std::max(y, r.y);
        T bottom = std::min(y + height, r.y + r.height);
        if (right - left < 0 || bottom - top < 0) return TRect();
        return TRect(left, top, right - left, bottom - top);
    }

    // True when the rectangles share an area; touching ones do not intersect.
    bool Intersects(const TRect& r) const
        requires std::is_integral_v<T>
    {
        return x < r.x + r.width && y < r.y + r.height && r.x < x + width && r.y < y + height;
    }

    bool Contains(T px, T py) const
        requires std::is_integral_v<T>
    {
        return x <= px && px < x + width && y <= py && py < y + height;
    }

    bool Contains(const TPoint<T>& p) const
        requires std::is_integral_v<T>
    {
        return Contains(p.x, p.y);
    }

    bool operator==(const TRect& r) const
        requires std::is_integral_v<T>
    {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }

    // Grows by dx on the left and right and by dy at the top and bottom
    // (negative values shrink) and returns the grown rectangle.
    TRect Inflate(T dx, T dy)
        requires std::is_integral_v<T>
    {
        x -= dx;
        width += 2 * dx;
        y -= dy;
        height += 2 * dy;
        return *this;
    }

    TRect& Scale(double sx, double sy)
        requires std::is_floating_point_v<T>
    {
        x = static_cast<T>(x * sx);
        width = static_cast<T>(width * sx);
        y = static_cast<T>(y * sy);
        height = static_cast<T>(height * sy);
        return *this;
    }
};

} // namespace Vilo
