#include "engine/Matrix3f.h"

#include "engine/Log.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

void matrix3f::SetAffine(float a, float b, float c, float d, float e, float f)
{
    const float values[9] = {a, b, c, d, e, f, 0.0f, 0.0f, 1.0f};
    std::memcpy(m_values, values, sizeof m_values);
}

void matrix3f::SetIdentity() { SetAffine(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f); }

vect2f matrix3f::TransformPoint(const vect2f& p) const
{
    return vect2f(m_values[0] * p.x + m_values[1] * p.y + m_values[2],
                  m_values[3] * p.x + m_values[4] * p.y + m_values[5]);
}

matrix3f matrix3f::operator*(const matrix3f& b) const
{
    matrix3f c;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += b.Get(k, row) * Get(col, k);
            c.Set(col, row, sum);
        }
    return c;
}

bool matrix3f::operator==(const matrix3f& other) const
{
    return std::memcmp(m_values, other.m_values, sizeof m_values) == 0;
}

matrix3f MakeTranslation(float tx, float ty) { return matrix3f(1.0f, 0.0f, tx, 0.0f, 1.0f, ty); }

namespace
{
void SkipSeparators(const char*& p)
{
    while (*p && (std::isspace(static_cast<unsigned char>(*p)) || *p == ','))
        ++p;
}

// One transform function: name, "(", numbers, ")". Returns false on malformed
// text; out holds the function's matrix in SVG terms (x' = a x + c y + e).
bool ParseOne(const char*& p, matrix3f& out)
{
    const char* nameStart = p;
    while (std::isalpha(static_cast<unsigned char>(*p)))
        ++p;
    const std::string name(nameStart, p);
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (name.empty() || *p != '(')
        return false;
    ++p;

    std::vector<float> n;
    for (;;)
    {
        SkipSeparators(p);
        if (*p == ')')
        {
            ++p;
            break;
        }
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        if (end == p)
            return false;
        n.push_back(static_cast<float>(value));
        p = end;
    }

    // SVG's (a b c d e f) maps x' = a x + c y + e, y' = b x + d y + f.
    auto svg = [&](float a, float b, float c, float d, float e, float f) { out.SetAffine(a, c, e, b, d, f); };
    if (name == "matrix" && n.size() == 6)
        svg(n[0], n[1], n[2], n[3], n[4], n[5]);
    else if (name == "translate" && (n.size() == 1 || n.size() == 2))
        out = MakeTranslation(n[0], n.size() == 2 ? n[1] : 0.0f);
    else if (name == "scale" && (n.size() == 1 || n.size() == 2))
        svg(n[0], 0.0f, 0.0f, n.size() == 2 ? n[1] : n[0], 0.0f, 0.0f);
    else if (name == "rotate" && (n.size() == 1 || n.size() == 3))
    {
        const double radians = n[0] * 3.14159265358979323846 / 180.0;
        const float c = static_cast<float>(std::cos(radians));
        const float s = static_cast<float>(std::sin(radians));
        svg(c, s, -s, c, 0.0f, 0.0f);
        if (n.size() == 3)
        {
            // rotate(a, cx, cy) = translate(cx, cy) rotate(a) translate(-cx, -cy)
            out = MakeTranslation(-n[1], -n[2]) * out * MakeTranslation(n[1], n[2]);
        }
    }
    else if (name == "skewX" && n.size() == 1)
        svg(1.0f, 0.0f, static_cast<float>(std::tan(n[0] * 3.14159265358979323846 / 180.0)), 1.0f, 0.0f, 0.0f);
    else if (name == "skewY" && n.size() == 1)
        svg(1.0f, static_cast<float>(std::tan(n[0] * 3.14159265358979323846 / 180.0)), 0.0f, 1.0f, 0.0f, 0.0f);
    else
        return false;
    return true;
}
} // namespace

bool ParseSVGTransform(const std::string& text, matrix3f& out)
{
    matrix3f result;
    const char* p = text.c_str();
    SkipSeparators(p);
    while (*p)
    {
        matrix3f one;
        if (!ParseOne(p, one))
        {
            out = matrix3f();
            return false;
        }
        // In "A B" the point meets B first, then A.
        result = one * result;
        SkipSeparators(p);
    }
    out = result;
    return true;
}

matrix3f ParseSVGTransform(const std::string& text)
{
    matrix3f m;
    if (!ParseSVGTransform(text, m))
        CLog::GetInstance().Printf("Cannot read SVG transform \"%s\"; using the identity", text.c_str());
    return m;
}
