#include "engine/Matrix3f.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectNear(const vect2f& a, const vect2f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}
} // namespace

TEST(Matrix3f, ProductAppliesLeftFirst)
{
    const matrix3f t = MakeTranslation(10, 0);
    const matrix3f s(2, 0, 0, 0, 2, 0);
    EXPECT_EQ((t * s).TransformPoint(vect2f(1, 0)), vect2f(22, 0));
    EXPECT_EQ((s * t).TransformPoint(vect2f(1, 0)), vect2f(12, 0));
    EXPECT_EQ(matrix3f::Identity().Get(2, 2), 1.0f);
    matrix3f m;
    m.Set(2, 0, 4.0f);
    EXPECT_EQ(m.TransformPoint(vect2f(0, 0)), vect2f(4, 0));
}

// A leading matrix or translate with comma-separated numbers; every other
// text is the identity.
TEST(Matrix3f, ReadsALeadingMatrixOrTranslateOnly)
{
    const struct
    {
        const char* text;
        vect2f in;
        vect2f out;
    } cases[] = {
        {"translate(10,20)", vect2f(1, 1), vect2f(11, 21)},
        {"translate( -1e1 , +2.5e0 )", vect2f(0, 0), vect2f(-10, 2.5f)},
        {"translate(7)", vect2f(1, 1), vect2f(8, 1)},
        {"matrix(1,0,0,1,5,7)", vect2f(0, 0), vect2f(5, 7)},
        {"matrix(0,1,-1,0,0,0)", vect2f(1, 0), vect2f(0, 1)},
        {"matrix(2, 0, 0, 3, 1, 1)", vect2f(1, 1), vect2f(3, 4)},
        // Only the first of a list counts.
        {"translate(10,0) scale(2)", vect2f(1, 0), vect2f(11, 0)},
        {"translate(10,0) translate(5,5)", vect2f(0, 0), vect2f(10, 0)},
        // A number the C library cannot read is 0.
        {"translate(a,3)", vect2f(1, 1), vect2f(1, 4)},
        // Numbers must be separated by commas: this is one number.
        {"translate(10 20)", vect2f(1, 1), vect2f(11, 1)},
        // Not understood: the identity.
        {"matrix(1 0 0 1 5 5)", vect2f(3, 4), vect2f(3, 4)},
        {"matrix(1,2,3)", vect2f(3, 4), vect2f(3, 4)},
        {"scale(2)", vect2f(3, 4), vect2f(3, 4)},
        {"rotate(90)", vect2f(3, 4), vect2f(3, 4)},
        {"skewX(45)", vect2f(3, 4), vect2f(3, 4)},
        {"scale(2) translate(10,0)", vect2f(3, 4), vect2f(3, 4)},
        {" translate(10,20)", vect2f(3, 4), vect2f(3, 4)},
        {"Translate(10,20)", vect2f(3, 4), vect2f(3, 4)},
        {"translate 5", vect2f(3, 4), vect2f(3, 4)},
        {"", vect2f(3, 4), vect2f(3, 4)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectNear(ParseSVGTransform(c.text).TransformPoint(c.in), c.out);
    }
    EXPECT_EQ(ParseSVGTransform("matrix(1,0,0,1,5,7)"), ParseSVGTransform("translate(5,7)"));
}

// Numbers beyond a float read as infinities, never as undefined conversions.
TEST(Matrix3f, HugeNumbersReadAsInfinities)
{
    const matrix3f m = ParseSVGTransform("translate(1e300,-1e300)");
    EXPECT_EQ(m.Get(2, 0), HUGE_VALF);
    EXPECT_EQ(m.Get(2, 1), -HUGE_VALF);
}
