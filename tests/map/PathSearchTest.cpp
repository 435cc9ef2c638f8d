#include "MapFixtures.h"

#include "map/CircleTangents.h"
#include "map/PathOpenList.h"
#include "map/PathPortal.h"
#include "map/VectorMap.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using namespace mapfixtures;

namespace
{
// Everything of a path's legs, seen through the map's own queries: no leg
// crosses a wall or runs inside one.
void ExpectOpenPath(const CVectorMap& map, const CPath& path)
{
    for (int i = 0; i + 1 < path.GetPointCount(); ++i)
    {
        const vect2f a = path.GetPoint(i);
        const vect2f b = path.GetPoint(i + 1);
        ASSERT_FALSE(map.RaycastNoHitPoint(a, b)) << "leg " << i << " crosses a wall";
        const float length = (b - a).Length();
        const int steps = std::max(1, static_cast<int>(length / 0.25f));
        for (int s = 0; s <= steps; ++s)
        {
            const vect2f p = Lerp(a, b, static_cast<float>(s) / steps);
            ASSERT_FALSE(map.IsInsideWall(p)) << "leg " << i << " at " << p.x << "," << p.y;
        }
    }
}

// An open path whose every point is also at least `clearance` from the walls.
void ExpectClearPath(const CVectorMap& map, const CPath& path, float clearance)
{
    ExpectOpenPath(map, path);
    for (int i = 0; i + 1 < path.GetPointCount(); ++i)
    {
        const vect2f a = path.GetPoint(i);
        const vect2f b = path.GetPoint(i + 1);
        const int steps = std::max(1, static_cast<int>((b - a).Length() / 0.25f));
        for (int s = 0; s <= steps; ++s)
        {
            const vect2f p = Lerp(a, b, static_cast<float>(s) / steps);
            ASSERT_FALSE(map.CircleHitsWall(p, clearance))
                << "leg " << i << " at " << p.x << "," << p.y << " keeps "
                << map.GetWallDistance(p, 2 * clearance);
        }
    }
}
} // namespace

TEST(PathSearchTest, RandomMapsGiveOpenPathsCloseToTheShortest)
{
    const float radius = CVectorMap::kDefaultPathRadius;
    double ratioSum = 0.0;
    int count = 0;
    // Seed 305 once sent a path round a whole block it only grazed.
    for (uint32_t seed : {101u, 102u, 103u, 104u, 105u, 305u})
    {
        CVectorMap map;
        // Passages at least 2.5 radii wide, so the clearance always fits.
        ASSERT_TRUE(map.ImportPolygons(RandomFloor(seed, 300.0f, 220.0f, 40, 2.5f * radius), {}));
        const CVisibilityReference reference(map);
        CRandomGenerator random;
        random.Seed(seed);
        for (int q = 0; q < 40; ++q)
        {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " query " << q);
            const vect2f from = RandomFloorPoint(map, random, radius + 0.5f);
            const vect2f to = RandomFloorPoint(map, random, radius + 0.5f);
            const CPath path = map.FindPathWithRadius(from, to, radius);
            ASSERT_GE(path.GetPointCount(), 2);
            EXPECT_EQ(path.GetPoint(0), from);
            EXPECT_EQ(path.GetPoint(path.GetPointCount() - 1), to);
            ExpectOpenPath(map, path);

            const double shortest = reference.ShortestLength(from, to);
            ASSERT_TRUE(std::isfinite(shortest));
            // The clearance costs a little at every corner, and the search
            // over portal midpoints now and then takes the far side of a
            // block; on the whole the paths must stay close to the shortest.
            EXPECT_LE(path.GetLength(), 1.5 * shortest + 2.0 * radius);
            ratioSum += path.GetLength() / shortest;
            ++count;
        }
    }
    EXPECT_LT(ratioSum / count, 1.1);
}

TEST(PathSearchTest, EndsOnAndOffTheFloor)
{
    CVectorMap map;
    ASSERT_TRUE(map.ImportPolygons({MakeBox(0, 0, 100, 60), MakeBox(40, 20, 60, 40)}, {}));
    // After the fit the floor spans (30, 30) .. (130, 90), the block (70, 50) .. (90, 70).
    const vect2f floor(40, 40);
    const vect2f inBlock(80, 60);
    const vect2f offMap(10, 10);
    const vect2f otherOff(10, 110);

    const CPath fromBlock = map.FindPath(inBlock, floor);
    EXPECT_TRUE(fromBlock.IsEmpty());
    EXPECT_EQ(fromBlock.GetLength(), 0.0f);
    EXPECT_TRUE(map.FindPath(floor, offMap).IsEmpty());

    // Both ends off the floor: the straight two-point path, walls or not.
    const CPath outside = map.FindPath(offMap, otherOff);
    ASSERT_EQ(outside.GetPointCount(), 2);
    EXPECT_EQ(outside.m_points[0], otherOff);
    EXPECT_EQ(outside.m_points[1], offMap);
    EXPECT_FLOAT_EQ(outside.GetLength(), 100.0f);

    // Both in one triangle: goal then start, and their distance.
    const MapTriangle* triangle = map.GetTriangleGrid().FindTriangle(floor);
    ASSERT_NE(triangle, nullptr);
    const vect2f centre = (triangle->corners[0] + triangle->corners[1] + triangle->corners[2]) / 3.0f;
    const CPath same = map.FindPath(floor, centre);
    ASSERT_EQ(same.GetPointCount(), 2);
    EXPECT_EQ(same.GetPoint(0), floor);
    EXPECT_EQ(same.GetPoint(1), centre);
    EXPECT_FLOAT_EQ(same.GetLength(), (centre - floor).Length());
}

TEST(PathSearchTest, StraightRunsAndOneCorner)
{
    CVectorMap map;
    // A floor with a wall block sticking up from the bottom edge.
    ASSERT_TRUE(map.ImportPolygons({MakeBox(0, 0, 200, 100), MakeBox(95, -1, 105, 50)}, {}));
    // Fit: the floor spans (30, 31) .. (230, 131), the block's top corners at
    // (125, 81) and (135, 81).

    // In plain sight: only the two ends, however many triangles lie between.
    const CPath straight = map.FindPath({40, 110}, {220, 115});
    ASSERT_EQ(straight.GetPointCount(), 2);

    // Low on both sides of the block, the path bends over its top corners:
    // goal, the touching point seen from the goal, the run along the
    // clearance above the block's top between the two corners' circles, one
    // within rounding of the start, start.
    const vect2f from(50, 60);
    const vect2f to(210, 60);
    const CPath around = map.FindPath(from, to);
    ASSERT_EQ(around.GetPointCount(), 7);
    ExpectOpenPath(map, around);
    const float r = CVectorMap::kDefaultPathRadius;
    EXPECT_NEAR(around.m_points[2].x, 135.0f, 0.05f);
    EXPECT_NEAR(around.m_points[2].y, 81.0f + r, 0.05f);
    EXPECT_NEAR(around.m_points[3].x, 125.0f, 0.05f);
    EXPECT_NEAR(around.m_points[3].y, 81.0f + r, 0.05f);

    // A gentle bend around one corner: goal, the touching point seen from the
    // goal, the one towards the start, one within rounding of the start, start.
    const CPath gentle = map.FindPath({40, 70}, {225, 85});
    ASSERT_EQ(gentle.GetPointCount(), 5);
    EXPECT_LT((gentle.m_points[3] - gentle.m_points[4]).Length(), 1e-3f);

    // The search leaves nothing behind for the next one.
    const CPath again = map.FindPath(from, to);
    EXPECT_EQ(again.m_points, around.m_points);
    EXPECT_EQ(again.GetLength(), around.GetLength());
}

TEST(PathSearchTest, WallCornersNearAStraightRunBecomeCorners)
{
    // The funnel only bends where the straight line would cut a wall; a line
    // that merely grazes a corner must still swing out to the clearance, or
    // the tangents round the funnel's corners now and then cut through the
    // wall beside them.
    CVectorMap map;
    ASSERT_TRUE(map.ImportPolygons({MakeBox(0, 0, 200, 100), MakeBox(95, -1, 105, 50)}, {}));
    const vect2f from(50, 83);
    const vect2f to(210, 83); // passes the block's top (y 81) 2 units above
    const CPath path = map.FindPath(from, to);
    ASSERT_GT(path.GetPointCount(), 2);
    ExpectClearPath(map, path, CVectorMap::kDefaultPathRadius * 0.95f);
}

TEST(PathSearchTest, SharpTurnsCutAcrossTheirCircles)
{
    CVectorMap map;
    ASSERT_TRUE(map.ImportPolygons({MakeBox(0, 0, 200, 100), MakeBox(95, -1, 105, 50)}, {}));
    const float r = CVectorMap::kDefaultPathRadius;

    // Up one side of the block, over its top and down the other: each top
    // corner turns the path by about a right angle, and the path still holds
    // only the touching points, two for each pair of circles.
    const CPath over = map.FindPath({120, 40}, {140, 40});
    ASSERT_EQ(over.GetPointCount(), 7);
    ExpectOpenPath(map, over);
    EXPECT_NEAR(over.m_points[2].y, 81.0f + r, 0.05f);
    EXPECT_NEAR(over.m_points[3].y, 81.0f + r, 0.05f);

    // Round the block's left top corner (125, 81) to a goal 2 units beside
    // it: goal, the run over the top between the corners' circles, the
    // touching point towards the start, one within rounding of the start,
    // start; no touching point seen from the goal.
    const vect2f nearCorner(123, 79);
    const CPath close = map.FindPath({140, 40}, nearCorner);
    ASSERT_EQ(close.GetPointCount(), 6);
    EXPECT_EQ(close.m_points[0], nearCorner);
    EXPECT_NEAR(close.m_points[1].x, 125.0f, 0.05f);
    EXPECT_NEAR(close.m_points[1].y, 81.0f + r, 0.05f);
    ExpectOpenPath(map, close);
}

TEST(PathSearchTest, EarlierSearchesLeaveNoTraceInLaterOnes)
{
    // A search resets only the portals it meets; stale state from any
    // earlier search must still never show. The same query on a map fresh
    // from the build and on one that has answered many others gives the
    // same path bit for bit.
    const auto floor = RandomFloor(211u, 300.0f, 220.0f, 40, 2.5f * CVectorMap::kDefaultPathRadius);
    CVectorMap busy;
    ASSERT_TRUE(busy.ImportPolygons(floor, {}));
    CRandomGenerator random;
    random.Seed(17);
    std::vector<std::pair<vect2f, vect2f>> queries;
    for (int q = 0; q < 30; ++q)
        queries.emplace_back(RandomFloorPoint(busy, random, 1.0f), RandomFloorPoint(busy, random, 1.0f));
    for (const auto& q : queries)
        busy.FindPathWithRadius(q.first, q.second, 3.0f);
    for (const auto& q : queries)
    {
        CVectorMap fresh;
        ASSERT_TRUE(fresh.ImportPolygons(floor, {}));
        const CPath expected = fresh.FindPathWithRadius(q.second, q.first, 4.0f);
        const CPath path = busy.FindPathWithRadius(q.second, q.first, 4.0f);
        EXPECT_EQ(path.m_points, expected.m_points);
        EXPECT_EQ(path.GetLength(), expected.GetLength());
    }
}

TEST(PathSearchTest, ClearanceOfZeroGivesTheTautPath)
{
    // Every corner circle has radius 0: nothing may divide by it.
    CVectorMap map;
    ASSERT_TRUE(map.ImportPolygons({MakeBox(0, 0, 200, 100), MakeBox(95, -1, 105, 50)}, {}));
    const CPath path = map.FindPathWithRadius({50, 60}, {210, 60}, 0.0f);
    ASSERT_GE(path.GetPointCount(), 3);
    for (const vect2f& p : path.m_points)
        EXPECT_FALSE(p.GetIsNan() || p.GetIsInfinite());
    // Over the block's two top corners and no further.
    const float taut =
        (vect2f(125, 81) - vect2f(50, 60)).Length() + 10.0f + (vect2f(210, 60) - vect2f(135, 81)).Length();
    EXPECT_NEAR(path.GetLength(), taut, 0.05f);
}

TEST(PathSearchTest, PathReadsFromTheStart)
{
    CPath path;
    path.AddPoint({10, 0});
    path.AddPoint({10, 5});
    path.AddPoint({0, 5});
    EXPECT_FLOAT_EQ(path.GetLength(), 15.0f);
    EXPECT_EQ(path.GetPoint(0), vect2f(0, 5));
    EXPECT_EQ(path.GetPoint(2), vect2f(10, 0));
    EXPECT_EQ(path.GetPoint(3), vect2f(10, 0)); // past the end: the goal
}

TEST(PathSearchTest, OpenListPopsInOrderOfCost)
{
    CRandomGenerator random;
    random.Seed(3);
    std::vector<PathPortal> portals(300);
    PathOpenList list;
    for (PathPortal& p : portals)
    {
        p.f = static_cast<float>(random.GetRangeInt(0, 50)); // plenty of ties
        list.Push(&p);
    }
    // Lower some costs while they wait, as the search does.
    for (int i = 0; i < 100; ++i)
    {
        PathPortal& p = portals[random.GetRangeInt(0, 299)];
        p.f -= random.GetRange(0.0f, 20.0f);
        list.Update(&p);
    }
    // A portal already taken off the list is not in it any more: lowering
    // its cost must not move whatever entry now holds its old place.
    PathPortal* gone = list.Pop();
    gone->f = -1000.0f;
    list.Update(gone);
    // A newcomer cheaper than every waiting portal must come off first.
    PathPortal newcomer;
    newcomer.f = -500.0f;
    list.Push(&newcomer);
    EXPECT_EQ(list.Pop(), &newcomer);
    float last = -1e9f;
    size_t popped = 1;
    while (!list.Empty())
    {
        const PathPortal* p = list.Pop();
        EXPECT_GE(p->f, last);
        last = p->f;
        ++popped;
    }
    EXPECT_EQ(popped, portals.size());
}

TEST(PathSearchTest, TangentsTouchTheirCircles)
{
    const vect2f c(3, 4);
    const float r = 2.0f;
    const vect2f q(11, 1);
    for (bool side : {false, true})
    {
        const vect2f t = CircleTangentOffset(c, r, q, side);
        EXPECT_NEAR(t.Length(), r, 1e-2f);
        EXPECT_NEAR(t.Dot(q - (c + t)), 0.0f, 5e-2f); // the radius meets the tangent square
    }
    EXPECT_TRUE(CircleTangentOffset(c, r, {3.5f, 4}, true).GetIsNan());

    struct Case
    {
        float r1, r2;
        bool crossing;
        bool exists;
    } cases[] = {{2, 2, false, true}, {2, 3, true, true},    {2, 0, true, true}, {0, 3, false, true},
                 {5, 6, true, false}, {1, 12, false, false}, {0, 0, false, true}};
    const vect2f c1(0, 0), c2(10, 0);
    for (const Case& k : cases)
    {
        for (bool side : {false, true})
        {
            vect2f t1, t2;
            const bool ok = CircleCircleTangent(c1, k.r1, c2, k.r2, k.crossing, side, t1, t2);
            ASSERT_EQ(ok, k.exists) << k.r1 << " " << k.r2;
            if (!ok)
                continue;
            EXPECT_FALSE(t1.GetIsNan() || t2.GetIsNan());
            EXPECT_NEAR(t1.Length(), k.r1, 1e-2f);
            EXPECT_NEAR(t2.Length(), k.r2, 1e-2f);
            // The line through both touching points is square to each radius.
            const vect2f line = (c2 + t2) - (c1 + t1);
            EXPECT_NEAR(line.Dot(t1), 0.0f, 0.05f);
            EXPECT_NEAR(line.Dot(t2), 0.0f, 0.05f);
            // Crossing tangents have the circles on opposite sides of the line.
            EXPECT_EQ(t1.Dot(t2) < 0.0f, k.crossing && k.r1 > 0 && k.r2 > 0);
        }
    }
    // Two circles on one centre have no tangent.
    vect2f t1, t2;
    EXPECT_FALSE(CircleCircleTangent(c1, 2, c1, 2, false, true, t1, t2));
}

