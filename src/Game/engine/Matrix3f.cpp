#include "engine/Matrix3f.h"

#include "engine/XmlValue.h"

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

matrix3f ParseSVGTransform(const std::string& text)
{
    // The numbers behind the first parenthesis, each ended by a comma or the
    // closing parenthesis; a number the C library cannot read is 0.
    const size_t open = text.find('(');
    size_t pos = open == std::string::npos ? 0 : open + 1;
    std::vector<float> numbers;
    for (;;)
    {
        const size_t end = text.find_first_of(",)", pos);
        const std::string number = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        numbers.push_back(TextToFloat(number.c_str(), 0.0f));
        if (end == std::string::npos || text[end] == ')')
            break;
        pos = end + 1;
    }
    // Only a leading matrix or translate is understood: our drawings are
    // saved with those two alone (Inkscape's "optimised" transforms off).
    if (text.compare(0, 7, "matrix(") == 0 && numbers.size() >= 6)
    {
        // SVG's (a b c d e f) maps x' = a x + c y + e, y' = b x + d y + f.
        return matrix3f(numbers[0], numbers[2], numbers[4], numbers[1], numbers[3], numbers[5]);
    }
    if (text.compare(0, 10, "translate(") == 0)
        return MakeTranslation(numbers[0], numbers.size() >= 2 ? numbers[1] : 0.0f);
    return matrix3f();
}
