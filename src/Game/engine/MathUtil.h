#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Scalar helpers and the float constants of the engine's maths. Everything here
// is inlined: these run many times per entity in every 16 ms step.

constexpr float PI = 3.14159265358979323846f;                                 // 0x40490fdb
constexpr float DEG2RAD = static_cast<float>(3.14159265358979323846 / 180.0); // 0x3c8efa35
constexpr float RAD2DEG = static_cast<float>(180.0 / 3.14159265358979323846); // 0x42652ee1
constexpr float TWO_PI = 2.0f * PI;

inline uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline float FloatFromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// One bit trick and one Newton step: at most about 0.18 % below 1/sqrt(v).
// Zero gives about 1.98e19 rather than infinity, which keeps Normalize NaN-free.
inline float FastInvSqrt(float v)
{
    const float half = v * 0.5f;
    const int32_t i = static_cast<int32_t>(FloatBits(v));
    const uint32_t guessBits = 0x5f3759dfu - static_cast<uint32_t>(i >> 1);
    float y = FloatFromBits(guessBits);
    y = y * (1.5f - half * y * y);
    return y;
}

inline float FastSqrt(float v)
{
    return 1.0f / FastInvSqrt(v);
}

// Cosine and sine of a float angle, taken in double and rounded once: the
// float overloads miss that value for about one angle in a thousand, and
// rotations feed the simulation, so every build must agree.
inline float RoundedCos(float angle)
{
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}
inline float RoundedSin(float angle)
{
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

// NaN passes through unchanged: neither comparison holds for it.
inline float Clamp(float value, float low, float high)
{
    if (low > value)
        return low;
    if (high < value)
        return high;
    return value;
}

inline int ClampInt(int value, int low, int high)
{
    if (low > value)
        return low;
    if (high < value)
        return high;
    return value;
}

inline float Pow4(float x)
{
    float r = x * x;
    r = x * r;
    return x * r;
}

inline float Pow5(float x)
{
    float r = x * x;
    r = x * r;
    r = x * r;
    return x * r;
}

// Result in [-180, 180].
inline float WrapDegrees(float angle)
{
    float r = static_cast<float>(std::fmod(angle, 360.0f));
    if (r > 180.0f)
        r -= 360.0f;
    if (r < -180.0f)
        r += 360.0f;
    return r;
}
