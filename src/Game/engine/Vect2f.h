#pragma once

#include "engine/MathUtil.h"

#include <cmath>
#include <limits>

class TiXmlElement;

// The position, velocity, size and direction type of the whole game: two floats
// and nothing else, copied by value. Fast lengths go through FastInvSqrt;
// Length() is the exact one that geometry uses.
struct vect2f
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr vect2f() = default;
    constexpr vect2f(float x_, float y_) : x(x_), y(y_) {}

    void Set(float x_, float y_)
    {
        x = x_;
        y = y_;
    }

    vect2f operator+(const vect2f& o) const { return vect2f(x + o.x, y + o.y); }
    vect2f operator-(const vect2f& o) const { return vect2f(x - o.x, y - o.y); }
    vect2f operator-() const { return vect2f(-x, -y); }
    vect2f operator*(float s) const { return vect2f(x * s, y * s); }
    vect2f operator/(float s) const { return vect2f(x / s, y / s); }
    vect2f operator+=(const vect2f& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    vect2f operator-=(const vect2f& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    vect2f operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    vect2f operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact, no tolerance.
    bool operator==(const vect2f& o) const { return x == o.x && y == o.y; }
    bool operator!=(const vect2f& o) const { return !(*this == o); }
    // Lexicographic: the order of vectors as keys of sorted maps and sets.
    bool operator<(const vect2f& o) const { return x < o.x || (x == o.x && y < o.y); }

    float LengthSq() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSq()); }
    float FLength() const { return 1.0f / FastInvSqrt(LengthSq()); }
    float InvLength() const { return FastInvSqrt(LengthSq()); }
    float Dot(const vect2f& o) const { return x * o.x + y * o.y; }
    // Signed area of the pair: positive when o lies counter-clockwise of this.
    float Perp(const vect2f& o) const { return x * o.y - y * o.x; }

    // Direction in radians: atan2 when y > 0, else atan2 + 2*PI, so the result
    // lies in (0, 3*PI]; (1, 0) gives 2*PI.
    float GetAngle() const;
    // Unsigned angle to o in [0, PI], with fast lengths.
    float GetAngle(const vect2f& o) const;

    bool GetIsNan() const { return std::isnan(x) || std::isnan(y); }
    bool GetIsInfinite() const { return std::isinf(x) || std::isinf(y); }

    // These change the receiver and return the new value.
    vect2f Normalize()
    {
        const float inv = InvLength();
        x *= inv;
        y *= inv;
        return *this;
    }
    vect2f Floor()
    {
        x = std::floor(x);
        y = std::floor(y);
        return *this;
    }
    vect2f Rotate(float angle)
    {
        const float c = RoundedCos(angle);
        const float s = RoundedSin(angle);
        const float nx = c * x - s * y;
        const float ny = c * y + s * x;
        x = nx;
        y = ny;
        return *this;
    }
    vect2f Rotate(vect2f d)
    {
        d.Normalize();
        const float nx = d.x * x - d.y * y;
        const float ny = d.x * y + d.y * x;
        x = nx;
        y = ny;
        return *this;
    }
    vect2f Rotate90CCW()
    {
        Set(-y, x);
        return *this;
    }
    vect2f Rotate90CW()
    {
        Set(y, -x);
        return *this;
    }
    vect2f Rotate90(bool clockwise) { return clockwise ? Rotate90CW() : Rotate90CCW(); }

    // XML: "vect2f" element, x and y as hexadecimal float bit patterns (exact).
    TiXmlElement* WriteXML() const;
    // Missing or unreadable attributes leave that component unchanged; returns
    // false then.
    bool ReadXML(const TiXmlElement* element);
    // Decimal "x" and "y" attributes (object positions in level lists).
    bool ReadXMLAttributes(const TiXmlElement* element);
};

inline vect2f operator*(float s, const vect2f& v)
{
    return v * s;
}

inline vect2f MakePolar(float length, float angle)
{
    const float c = RoundedCos(angle);
    const float s = RoundedSin(angle);
    return vect2f(length * c, length * s);
}

// The start of nearest-point searches, before any point was found.
inline vect2f MakeInfinite()
{
    const float inf = std::numeric_limits<float>::infinity();
    return vect2f(inf, inf);
}

// Strict: equal distance is not less.
inline bool IsDistLess(const vect2f& a, const vect2f& b, float distance)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return dx * dx + dy * dy < distance * distance;
}

inline vect2f Lerp(const vect2f& a, const vect2f& b, float t)
{
    return a * (1.0f - t) + b * t;
}
