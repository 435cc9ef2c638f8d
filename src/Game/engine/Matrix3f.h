#pragma once

#include "engine/Vect2f.h"

#include <string>

// 3x3 float matrix of 2D affine transforms, stored row by row; elements are
// addressed as (column, row). Rows (a b c), (d e f), (0 0 1) map (x, y) to
// (a*x + b*y + c, d*x + e*y + f).
class matrix3f
{
public:
    matrix3f() { SetIdentity(); }
    matrix3f(float a, float b, float c, float d, float e, float f) { SetAffine(a, b, c, d, e, f); }

    void Assign(const matrix3f& other) { *this = other; }
    float Get(int column, int row) const { return m_values[row * 3 + column]; }
    void Set(int column, int row, float value) { m_values[row * 3 + column] = value; }
    void SetAffine(float a, float b, float c, float d, float e, float f);
    void SetIdentity();

    vect2f TransformPoint(const vect2f& p) const;

    // A * B applies A first, then B (B·A in row-by-column notation). An SVG
    // element's matrix is its own transform * its parent's.
    matrix3f operator*(const matrix3f& b) const;
    bool operator==(const matrix3f& other) const;

    static matrix3f Identity() { return matrix3f(); }

private:
    float m_values[9];
};

matrix3f MakeTranslation(float tx, float ty);

// Reads an SVG "transform" attribute as our level and screen drawings write
// it: a leading "matrix(" with six numbers or "translate(" with two (one gives
// no vertical move), the numbers separated by commas. Anything else is the
// identity: scale, rotate and skew forms, white space between the numbers, and
// every transform of a list but the first.
matrix3f ParseSVGTransform(const std::string& text);
