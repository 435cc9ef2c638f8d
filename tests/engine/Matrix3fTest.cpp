#include "engine/Matrix3f.h"

#include <gtest/gtest.h>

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

TEST(Matrix3f, ParsesEveryTransformForm)
{
    const struct
    {
        const char* text;
        vect2f in;
        vect2f out;
    } cases[] = {
        {"translate(10,20)", vect2f(1, 1), vect2f(11, 21)},
        {"translate(10 20)", vect2f(1, 1), vect2f(11, 21)},
        {"translate(7)", vect2f(1, 1), vect2f(8, 1)},
        {"matrix(1,0,0,1,5,7)", vect2f(0, 0), vect2f(5, 7)},
        {"matrix(1 0 0 1 5 5)", vect2f(0, 0), vect2f(5, 5)},
        {"matrix(0,1,-1,0,0,0)", vect2f(1, 0), vect2f(0, 1)},
        {"matrix(2, 0, 0, 3, 1, 1)", vect2f(1, 1), vect2f(3, 4)},
        {"scale(2)", vect2f(1, 3), vect2f(2, 6)},
        {"scale(2,-1)", vect2f(1, 3), vect2f(2, -3)},
        {"rotate(90)", vect2f(1, 0), vect2f(0, 1)},
        {"rotate(90, 10, 10)", vect2f(11, 10), vect2f(10, 11)},
        {"rotate(-90 1 0)", vect2f(2, 0), vect2f(1, -1)},
        {"skewX(45)", vect2f(0, 1), vect2f(1, 1)},
        {"skewY(45)", vect2f(1, 0), vect2f(1, 1)},
        // A list: the rightmost applies first (scale, then translate).
        {"translate(10,0) scale(2)", vect2f(1, 0), vect2f(12, 0)},
        {"scale(2),translate(10,0)", vect2f(1, 0), vect2f(22, 0)},
        {"  translate( -1e1 , +2.5e0 )  ", vect2f(0, 0), vect2f(-10, 2.5f)},
        {"", vect2f(3, 4), vect2f(3, 4)},
    };
    for (const auto& c : cases)
    {
        matrix3f m;
        EXPECT_TRUE(ParseSVGTransform(c.text, m)) << c.text;
        SCOPED_TRACE(c.text);
        ExpectNear(m.TransformPoint(c.in), c.out);
    }
}

TEST(Matrix3f, MalformedTransformsAreReportedAsIdentity)
{
    for (const char* text : {"scale(", "bogus(1)", "matrix(1,2,3)", "translate(a,b)", "rotate(1,2)", "translate 5"})
    {
        matrix3f m(9, 9, 9, 9, 9, 9);
        EXPECT_FALSE(ParseSVGTransform(text, m)) << text;
        EXPECT_EQ(m, matrix3f()) << text;
        EXPECT_EQ(ParseSVGTransform(std::string(text)), matrix3f()) << text;
    }
}
