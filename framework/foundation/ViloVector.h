#pragma once

#include <cmath>

namespace Vilo {

class ViloVector2 {
public:
    float x;
    float y;

    ViloVector2() : x(0), y(0) {}
    ViloVector2(float x, float y) : x(x), y(y) {}

    ViloVector2 operator+(const ViloVector2& v) const { return ViloVector2(x + v.x, y + v.y); }
    ViloVector2 operator-(const ViloVector2& v) const { return ViloVector2(x - v.x, y - v.y); }
    ViloVector2 operator*(float s) const { return ViloVector2(x * s, y * s); }
    ViloVector2 operator/(float s) const { return ViloVector2(x / s, y / s); }

    float Dot(const ViloVector2& v) const { return x * v.x + y * v.y; }
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // The vector turned by a quarter turn.
    ViloVector2 Perp() const { return ViloVector2(-y, x); }
    // The unit vector in the same direction; the zero vector stays zero.
    ViloVector2 Normalize() const {
        float m = Magnitude();
        return m != 0 ? *this / m : *this;
    }
};

class ViloVector3 {
public:
    float x;
    float y;
    float z;

    ViloVector3(float x, float y, float z) : x(x), y(y), z(z) {}
};

} // namespace Vilo
