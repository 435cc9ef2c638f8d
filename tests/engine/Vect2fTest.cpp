#include "engine/Vect2f.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <tinyxml.h>

TEST(Vect2f, ArithmeticAndComparison)
{
    vect2f a(1, 2), b(3, 5);
    EXPECT_EQ(a + b, vect2f(4, 7));
    EXPECT_EQ(b - a, vect2f(2, 3));
    EXPECT_EQ(a * 2.0f, vect2f(2, 4));
    EXPECT_EQ(b / 2.0f, vect2f(1.5f, 2.5f));
    vect2f c = a;
    EXPECT_EQ(c += b, vect2f(4, 7));
    EXPECT_EQ(c, vect2f(4, 7));
    EXPECT_TRUE(vect2f(1, 2) < vect2f(1, 3));
    EXPECT_TRUE(vect2f(0, 9) < vect2f(1, 0));
    EXPECT_FALSE(vect2f(1, 2) == vect2f(1, 2.001f));
    EXPECT_EQ(a.Dot(b), 13.0f);
    EXPECT_EQ(vect2f(1, 0).Perp(vect2f(0, 1)), 1.0f);
}

TEST(Vect2f, FastAndExactLengths)
{
    EXPECT_FLOAT_EQ(vect2f(1, 0).FLength(), 1.0016958f);
    EXPECT_FLOAT_EQ(vect2f(1, 0).InvLength(), 0.99830717f);
    EXPECT_EQ(vect2f(3, 4).Length(), 5.0f);
    EXPECT_EQ(vect2f(0, 0).Length(), 0.0f);
    EXPECT_NEAR(vect2f(0, 0).FLength(), 5.05e-20f, 0.01e-20f);
}

TEST(Vect2f, NormalizeChangesReceiverAndLeavesZeroAlone)
{
    vect2f zero;
    EXPECT_EQ(zero.Normalize(), vect2f(0, 0));
    EXPECT_FALSE(zero.GetIsNan());
    vect2f v(3, 4);
    const vect2f copy(v);
    const vect2f returned = v.Normalize();
    EXPECT_EQ(returned, v);
    EXPECT_NEAR(v.Length(), 1.0f, 0.002f);
    EXPECT_EQ(copy, vect2f(3, 4));
}

// Above the x axis the plain atan2; on and below it 2 pi is added, so a
// direction along +x is 2 pi and (-1, +0) is 3 pi.
TEST(Vect2f, GetAngleCountsFromTwoPiOnAndBelowTheXAxis)
{
    const struct
    {
        vect2f v;
        float angle;
    } cases[] = {
        {vect2f(0, 1), PI / 2},       {vect2f(1, 1), PI / 4},  {vect2f(1, 0), TWO_PI},
        {vect2f(0, -1), 3 * PI / 2},  {vect2f(-1, 0), 3 * PI}, {vect2f(-1, -0.0f), PI},
        {vect2f(1, -1e-30f), TWO_PI}, {vect2f(0, 0), TWO_PI},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.v.GetAngle(), c.angle, 1e-6f) << c.v.x << "," << c.v.y;
}

// The heading is the double atan2 rounded to float once; the float atan2
// of this library lands one unit away for these two.
TEST(Vect2f, GetAngleRoundsTheDoubleArcTangentOnce)
{
    EXPECT_EQ(vect2f(-122.776917f, 47.3420715f).GetAngle(), 0x1.63043ap+1f);
    EXPECT_EQ(vect2f(-105.275085f, -74.4007568f).GetAngle(), 0x1.e0df76p+1f);
}

// Cosine, sine and the arc cosine between two vectors are taken in double
// and rounded once; the float functions of this library land one unit away
// for these angles, which would steer a unit differently on another build.
TEST(Vect2f, RotationsAndAnglesRoundTheDoubleFunctionsOnce)
{
    // cos(0.000545915042) is 0.99999982 in double; the float cosine gives 0.99999988.
    EXPECT_EQ(vect2f(1, 0).Rotate(0x1.1e377ap-11f), vect2f(0x1.fffffap-1f, 0x1.1e377ap-11f));
    EXPECT_EQ(MakePolar(1.0f, 0x1.1e377ap-11f), vect2f(0x1.fffffap-1f, 0x1.1e377ap-11f));
    // sin(0.0149877993) rounds to ...a10, the float sine gives ...a12.
    EXPECT_EQ(vect2f(1, 0).Rotate(0x1.eb1ec6p-7f), vect2f(0x1.fff148p-1f, 0x1.eb1a1p-7f));
    EXPECT_EQ(MakePolar(1.0f, 0x1.eb1ec6p-7f), vect2f(0x1.fff148p-1f, 0x1.eb1a1p-7f));
    EXPECT_EQ(vect2f(1, 0).GetAngle(vect2f(-100.0f, 0x1.2b851ep+1f)), 0x1.8740f6p+1f);
}

TEST(Vect2f, AngleBetween)
{
    EXPECT_NEAR(vect2f(1, 0).GetAngle(vect2f(0, 3)), PI / 2, 1e-5f);
    // Fast lengths put the cosine near -0.9966, which acos magnifies near PI.
    EXPECT_NEAR(vect2f(2, 0).GetAngle(vect2f(-1, 0)), PI, 0.1f);
    EXPECT_FALSE(std::isnan(vect2f(2, 0).GetAngle(vect2f(-1, 0))));
    EXPECT_NEAR(vect2f(1, 0).GetAngle(vect2f(0, 0)), PI / 2, 1e-6f);
}

TEST(Vect2f, Rotations)
{
    vect2f v(1, 2);
    EXPECT_EQ(vect2f(1, 2).Rotate90(false), vect2f(1, 2).Rotate90CCW());
    EXPECT_EQ(vect2f(1, 2).Rotate90(true), vect2f(1, 2).Rotate90CW());
    v.Rotate90CCW();
    EXPECT_EQ(v, vect2f(-2, 1));
    v.Rotate90CW();
    EXPECT_EQ(v, vect2f(1, 2));

    vect2f r(1, 0);
    r.Rotate(PI / 2);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);

    vect2f byDirection(2, 0);
    byDirection.Rotate(vect2f(0, 5));
    EXPECT_NEAR(byDirection.x, 0.0f, 1e-6f);
    EXPECT_NEAR(byDirection.y, 2.0f, 0.01f);

    const vect2f polar = MakePolar(2.0f, PI);
    EXPECT_NEAR(polar.x, -2.0f, 1e-6f);
    EXPECT_NEAR(polar.y, 0.0f, 1e-6f);
}

TEST(Vect2f, DistanceTestsAndSpecialValues)
{
    EXPECT_FALSE(IsDistLess(vect2f(1, 1), vect2f(1, 1), 0.0f));
    EXPECT_FALSE(IsDistLess(vect2f(0, 0), vect2f(3, 4), 5.0f));
    EXPECT_TRUE(IsDistLess(vect2f(0, 0), vect2f(3, 4), 5.001f));
    EXPECT_TRUE(MakeInfinite().GetIsInfinite());
    EXPECT_FALSE(vect2f(1, 2).GetIsInfinite());
    EXPECT_EQ(Lerp(vect2f(0, 0), vect2f(10, 20), 0.25f), vect2f(2.5f, 5));
    EXPECT_EQ(Lerp(vect2f(0, 0), vect2f(10, 0), 2.0f), vect2f(20, 0));
    vect2f f(1.5f, -1.5f);
    EXPECT_EQ(f.Floor(), vect2f(1, -2));
}

TEST(Vect2f, XmlRoundTripsBitForBit)
{
    std::unique_ptr<TiXmlElement> element(vect2f(1, 0).WriteXML());
    EXPECT_STREQ(element->Value(), "vect2f");
    EXPECT_STREQ(element->Attribute("x"), "0x3f800000");
    EXPECT_STREQ(element->Attribute("y"), "0");

    const vect2f awkward(-0.0f, std::numeric_limits<float>::denorm_min());
    std::unique_ptr<TiXmlElement> written(awkward.WriteXML());
    vect2f back(7, 7);
    EXPECT_TRUE(back.ReadXML(written.get()));
    EXPECT_EQ(FloatBits(back.x), FloatBits(awkward.x));
    EXPECT_EQ(FloatBits(back.y), FloatBits(awkward.y));
}

TEST(Vect2f, DecimalAndHexFormsDiffer)
{
    TiXmlElement element("position");
    element.SetAttribute("x", "12.5");
    element.SetAttribute("y", "-3");
    vect2f decimal, hex;
    EXPECT_TRUE(decimal.ReadXMLAttributes(&element));
    EXPECT_EQ(decimal, vect2f(12.5f, -3));
    hex.ReadXML(&element);
    EXPECT_NE(hex, decimal);

    TiXmlElement partial("vect2f");
    partial.SetAttribute("x", "0x3f800000");
    vect2f kept(5, 5);
    EXPECT_FALSE(kept.ReadXML(&partial));
    EXPECT_EQ(kept, vect2f(1, 5));
}
