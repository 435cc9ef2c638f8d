#pragma once

#include <luabind/object_fwd.hpp>
#include <string>

// The colour value of the whole game: four floats r, g, b, a, default opaque
// black. Nothing clamps the channels; values are used as they come. Named
// colours from the colour table arrive premultiplied by alpha.
class CColour
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    CColour() = default;
    CColour(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Channels in 0..255.
    CColour(int r_, int g_, int b_, int a_) : r(r_ / 255.0f), g(g_ / 255.0f), b(b_ / 255.0f), a(a_ / 255.0f)
    {
    }

    void Set(float r_, float g_, float b_, float a_)
    {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }
    void Assign(const CColour& other) { *this = other; }

    // Makes this the current GL drawing colour.
    void ApplyGL() const;

    // A colour table of a script (skin materials, decal colours): its text
    // field "color" read by ParseColour when not empty, else the number fields
    // "r", "g", "b" (0 when missing) and "a" (1 when missing). No
    // premultiplication. A nil or non-table object gives opaque black.
    static CColour LoadFromTable(const luabind::object& table);

    bool operator==(const CColour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const CColour& o) const { return !(*this == o); }

    // Scales r, g, b in place (alpha kept) and returns the result.
    CColour ScaleRGB(float factor)
    {
        r *= factor;
        g *= factor;
        b *= factor;
        return *this;
    }
    // All four channels scaled.
    CColour operator*(float factor) const { return CColour(r * factor, g * factor, b * factor, a * factor); }
    CColour operator+(const CColour& o) const { return CColour(r + o.r, g + o.g, b + o.b, a + o.a); }
    CColour GetScaledRGB(float factor) const { return CColour(r * factor, g * factor, b * factor, a); }
};

// a x (1 - t) + b x t, channel by channel, alpha included. t is not clamped:
// outside 0..1 it extrapolates, which fades that overshoot on purpose.
inline CColour LerpColour(const CColour& a, const CColour& b, float t)
{
    const float s = 1.0f - t;
    return CColour(a.r * s + b.r * t, a.g * s + b.g * t, a.b * s + b.b * t, a.a * s + b.a * t);
}

// "none" is transparent black; "#rrggbb" and "#rrggbbaa" (either case) are
// read; anything else is opaque black. Non-hex characters count as 0.
CColour ParseColour(const std::string& text);
// True for the texts ParseColour reads as meant: "none", or "#" and six or
// eight hexadecimal digits.
bool IsColourText(const std::string& text);
// 0..15 for a hexadecimal digit, 0 for anything else.
int HexDigitValue(char c);
