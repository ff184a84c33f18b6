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
    // Integer edges are found in a wider type, so rectangles that reach past
    // the type's range do not wrap.
    TRect Intersection(const TRect& r) const {
        using Wide = std::conditional_t<std::is_integral_v<T>, long long, T>;
        const Wide left = std::max<Wide>(x, r.x);
        const Wide right = std::min<Wide>(Wide(x) + width, Wide(r.x) + r.width);
        const Wide top = std::max<Wide>(y, r.y);
        const Wide bottom = std::min<Wide>(Wide(y) + height, Wide(r.y) + r.height);
        if (right - left < 0 || bottom - top < 0) return TRect();
        // No wider than the rectangle with the larger left (or top) edge, so
        // the size fits T.
        return TRect(T(left), T(top), T(right - left), T(bottom - top));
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
