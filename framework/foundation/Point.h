#pragma once

#include <cmath>
#include <type_traits>

namespace Vilo {

// A 2D point over int or float coordinates.
template <typename T>
class TPoint {
public:
    T x;
    T y;

    TPoint() : x(0), y(0) {}
    TPoint(T x, T y) : x(x), y(y) {}

    TPoint operator+(const TPoint& p) const { return TPoint(x + p.x, y + p.y); }
    TPoint operator-(const TPoint& p) const { return TPoint(x - p.x, y - p.y); }

    // Component-wise product and scaling; float points only.
    TPoint operator*(const TPoint& p) const
        requires std::is_floating_point_v<T>
    {
        return TPoint(x * p.x, y * p.y);
    }
    TPoint operator*(float s) const
        requires std::is_floating_point_v<T>
    {
        return TPoint(x * s, y * s);
    }
    TPoint operator*(double s) const
        requires std::is_floating_point_v<T>
    {
        return TPoint(static_cast<T>(x * s), static_cast<T>(y * s));
    }
    TPoint operator/(float s) const
        requires std::is_floating_point_v<T>
    {
        return TPoint(x / s, y / s);
    }
    TPoint& operator+=(const TPoint& p)
        requires std::is_floating_point_v<T>
    {
        x += p.x;
        y += p.y;
        return *this;
    }

    // Euclidean length in double precision; an int point truncates it.
    T Magnitude() const {
        double dx = x, dy = y;
        return static_cast<T>(std::sqrt(dx * dx + dy * dy));
    }
};

} // namespace Vilo
