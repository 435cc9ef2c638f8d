/*
 * Checks a float rectangle held as minX, maxX, minY and maxY: how it is built, grown, joined and
 * measured against points.
 */
#include "engine/Rectf.h"

#include <gtest/gtest.h>

TEST(Rectf, ConstructionFromCornersSorts)
{
    const rectf r(vect2f(5, 8), vect2f(1, 2));
    EXPECT_EQ(r.minX, 1);
    EXPECT_EQ(r.maxX, 5);
    EXPECT_EQ(r.minY, 2);
    EXPECT_EQ(r.maxY, 8);
    // Four plain numbers are taken as minX, maxX, minY, maxY without sorting, so the height here
    // is 2 - 8 = -6.
    const rectf raw(5, 1, 8, 2);
    EXPECT_EQ(raw.minX, 5);
    EXPECT_EQ(raw.GetWidth(), 4);
    EXPECT_EQ(raw.GetHeight(), -6);
}

TEST(Rectf, ContainsEdgesAndExpands)
{
    rectf r;
    r.SetCentred(vect2f(0, 0), 4, 2);
    // The rectangle spans -2..2 by -1..1, so this corner point counts as inside.
    EXPECT_TRUE(r.Contains(vect2f(2, 1)));
    EXPECT_FALSE(r.Contains(vect2f(2.01f, 0)));
    r.Expand(vect2f(10, -5));
    EXPECT_EQ(r.maxX, 10);
    EXPECT_EQ(r.minY, -5);
    EXPECT_EQ(r.GetCentre(), vect2f(4, -2));
    r.Clear();
    EXPECT_EQ(r.GetWidth(), 0);
}

TEST(Rectf, DistanceToCornersAndEdges)
{
    const rectf r(0, 10, 0, 10);
    const struct
    {
        vect2f p;
        float distance;
    } cases[] = {
        {vect2f(5, 5), 0},   {vect2f(10, 10), 0}, {vect2f(-3, 14), 5}, {vect2f(13, 14), 5},
        {vect2f(-3, -4), 5}, {vect2f(13, -4), 5}, {vect2f(5, -2), 2},  {vect2f(5, 12), 2},
        {vect2f(-1, 5), 1},  {vect2f(11, 5), 1},
    };
    // The tolerance scales with the distance: 0.01 at 5 but none at 0, so points inside or on the
    // edge must give exactly 0.
    for (const auto& c : cases)
        EXPECT_NEAR(r.DistanceTo(c.p), c.distance, c.distance * 0.002f) << c.p.x << "," << c.p.y;
}

TEST(Rectf, UnionHoldsBothEvenWhenTheyAreApart)
{
    const rectf u = rectf(0, 10, 5, 6).Union(rectf(20, 30, -4, 1));
    EXPECT_EQ(0.0f, u.minX);
    EXPECT_EQ(30.0f, u.maxX);
    EXPECT_EQ(-4.0f, u.minY);
    EXPECT_EQ(6.0f, u.maxY);
}
