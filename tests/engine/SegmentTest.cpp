/*
 * Checks the geometry of a directed line segment: its normal, nearest points, crossings with a
 * path, circle contacts and XML form. Direction matters, since reversing a segment flips its
 * normal. IntersectParam returns the fraction of the path travelled at the hit, or -1 for a miss,
 * and puts the crossing in an output argument. Many cases share one floor that runs along the x
 * axis from 0 to 10.
 */
#include "engine/Segment.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <tinyxml.h>

namespace
{
const Segment kFloor(vect2f(0, 0), vect2f(10, 0));
}

TEST(Segment, LengthNormalAndReverse)
{
    Segment s = kFloor;
    EXPECT_EQ(s.GetLength(), 10.0f);
    EXPECT_EQ(s.GetNormal(), vect2f(0, 1));
    s.Reverse();
    EXPECT_EQ(s.GetNormal(), vect2f(-0.0f, -1));
    EXPECT_EQ(s.GetStart(), vect2f(10, 0));
}

TEST(Segment, ZeroLengthHasZeroNormalAndActsAsAPoint)
{
    const Segment point(vect2f(2, 3), vect2f(2, 3));
    EXPECT_EQ(point.GetLength(), 0.0f);
    EXPECT_EQ(point.GetNormal(), vect2f(0, 0));
    EXPECT_FALSE(point.GetNormal().GetIsNan());

    vect2f closest;
    EXPECT_FLOAT_EQ(point.ClosestPoint(vect2f(5, 7), closest), 5.0f);
    EXPECT_EQ(closest, vect2f(2, 3));

    vect2f hit;
    // The path runs straight through the point, yet a segment without length is reported as a
    // miss.
    EXPECT_EQ(point.IntersectParam(vect2f(0, 3), vect2f(4, 3), hit), -1.0f);

    vect2f normal, contact;
    EXPECT_FALSE(point.CollideCircle(vect2f(20, 3), 1.0f, normal, contact));
    // The centre is exactly one radius away, so touching counts as a collision.
    EXPECT_TRUE(point.CollideCircle(vect2f(3, 3), 1.0f, normal, contact));
    EXPECT_EQ(contact, vect2f(2, 3));
    EXPECT_GT(normal.x, 0.99f);
}

TEST(Segment, ClosestPoints)
{
    // The two points past the ends form 3-4-5 triangles with the nearer end, which shows that the
    // result is held to the segment and not its infinite line.
    const struct
    {
        vect2f p;
        float distance;
        vect2f closest;
    } cases[] = {{vect2f(5, 3), 3, vect2f(5, 0)}, {vect2f(-4, 3), 5, vect2f(0, 0)}, {vect2f(13, 4), 5, vect2f(10, 0)},
                 {vect2f(5, -2), 2, vect2f(5, 0)}};
    for (const auto& c : cases)
    {
        vect2f closest;
        EXPECT_FLOAT_EQ(kFloor.ClosestPoint(c.p, closest), c.distance);
        EXPECT_EQ(closest, c.closest);
        EXPECT_FLOAT_EQ(kFloor.DistanceToPoint(c.p), c.distance);
    }
}

TEST(Segment, Crossings)
{
    vect2f hit;
    // The path climbs 20 units and meets the floor after 5, hence 5 / 20 = 0.25.
    EXPECT_FLOAT_EQ(kFloor.IntersectParam(vect2f(5, -5), vect2f(5, 15), hit), 0.25f);
    EXPECT_EQ(hit, vect2f(5, 0));
    EXPECT_EQ(kFloor.IntersectParam(vect2f(5, 1), vect2f(5, 15), hit), -1.0f);
    // A path that ends on the segment still counts as a hit.
    EXPECT_EQ(kFloor.IntersectParam(vect2f(5, -5), vect2f(5, 0), hit), 1.0f);
    // Reversed direction of travel: the same crossing, seen from the other side.
    EXPECT_FLOAT_EQ(kFloor.IntersectParam(vect2f(5, 15), vect2f(5, -5), hit), 0.75f);
    // Parallel, apart.
    EXPECT_EQ(kFloor.IntersectParam(vect2f(0, 1), vect2f(10, 1), hit), -1.0f);
    Segment other(vect2f(2, -1), vect2f(2, 1));
    EXPECT_TRUE(kFloor.Intersects(other, hit));
}

TEST(Segment, CollinearOverlapAndGap)
{
    vect2f hit;
    // For an overlapping path on the segment's own line the result is 1 and the hit is the path's
    // end, here x = 15, which lies beyond the floor.
    EXPECT_EQ(kFloor.IntersectParam(vect2f(5, 0), vect2f(15, 0), hit), 1.0f);
    EXPECT_EQ(hit, vect2f(15, 0));
    EXPECT_EQ(kFloor.IntersectParam(vect2f(-15, 0), vect2f(-5, 0), hit), -1.0f);
    EXPECT_EQ(kFloor.IntersectParam(vect2f(12, 0), vect2f(20, 0), hit), -1.0f);
    EXPECT_EQ(kFloor.IntersectParam(vect2f(2, 0), vect2f(3, 0), hit), 1.0f);
}

TEST(Segment, SpansY)
{
    const Segment s(vect2f(0, 0), vect2f(0, 10));
    // The lower end is excluded and the upper included, so of two segments stacked end to end only
    // one claims the shared height. A horizontal segment therefore spans nothing.
    EXPECT_FALSE(s.SpansY(0));
    EXPECT_TRUE(s.SpansY(10));
    EXPECT_TRUE(s.SpansY(5));
    EXPECT_FALSE(s.SpansY(-1));
    EXPECT_FALSE(kFloor.SpansY(0));
    EXPECT_EQ(Segment(vect2f(0, 0), vect2f(10, 10)).PointAtY(4), vect2f(4, 4));
}

TEST(Segment, CircleContacts)
{
    vect2f normal, contact;
    EXPECT_TRUE(kFloor.CollideCircle(vect2f(5, 2), 2, normal, contact));
    EXPECT_EQ(contact, vect2f(5, 0));
    EXPECT_EQ(normal, vect2f(0, 1));
    // From below, the normal points down: it follows the side the circle's centre is on, not the
    // segment's own normal.
    EXPECT_TRUE(kFloor.CollideCircleNormal(vect2f(5, -1), 2, normal));
    EXPECT_EQ(normal, vect2f(-0.0f, -1));
    EXPECT_TRUE(kFloor.CollideCircle(vect2f(12, 0), 2, normal, contact));
    EXPECT_EQ(contact, vect2f(10, 0));
    // The normal is only close to unit length, so code using it must not count on exactly 1.
    EXPECT_FLOAT_EQ(normal.x, 0.99830717f);
    EXPECT_FALSE(kFloor.CollideCircleSimple(vect2f(13, 0), 2));
    EXPECT_FALSE(kFloor.CollideCircleSimple(vect2f(5, 2.5f), 2));
}

TEST(Segment, XmlRoundTrip)
{
    const Segment s(vect2f(1.25f, -3), vect2f(0.1f, 7));
    // The caller owns the element that WriteXML returns.
    std::unique_ptr<TiXmlElement> element(s.WriteXML());
    EXPECT_STREQ(element->Value(), "Segment");
    Segment back;
    back.ReadXML(element.get());
    EXPECT_EQ(back.GetStart(), s.GetStart());
    EXPECT_EQ(back.GetEnd(), s.GetEnd());
    // The length has to follow the ends just read, not those the segment was constructed with.
    EXPECT_EQ(back.GetLength(), s.GetLength());
}
