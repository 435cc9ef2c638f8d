/*
 * Checks the spatial queries and edits of CVectorMap against known geometry and against slower
 * calculations over the plain outlines and walls. Maps are filled through ImportPolygons, which
 * shifts the outlines to start at a margin of 30, so a box corner drawn at (40, 20) is queried at
 * (70, 50). Raycasts, wall distances and inside tests run on seeded random floors and are compared
 * with a search over the walls or outlines. Grid choice, open spots and edits use small box maps
 * whose answers can be worked out by hand. Tests build their own maps and share no state.
 */
#include "MapFixtures.h"

#include "map/VectorMap.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace mapfixtures;

namespace
{
// The first outline is the floor, so being outside it counts as wall, as does being inside a later
// outline. It needs at least one polygon and looks at shape alone, not at the solid flag.
bool IsInsideWallByHand(const CVectorMap& map, const vect2f& p)
{
    if (!map.GetPolygons()[0]->IsPointInside(p))
        return true;
    for (size_t i = 1; i < map.GetPolygons().size(); ++i)
    {
        if (map.GetPolygons()[i]->IsPointInside(p))
            return true;
    }
    return false;
}

// The floor of 100 x 60 with one block, fitted to (30, 30) .. (130, 90).
void BuildBoxMap(CVectorMap& map)
{
    // A failed ASSERT returns only from this helper, which must return void for it; the calling
    // test runs on.
    ASSERT_TRUE(map.ImportPolygons({MakeBox(0, 0, 100, 60), MakeBox(40, 20, 60, 40)}, {}));
}
} // namespace

// Cells of one unit over a level 4,160 units wide would be 17 million per
// grid; the finest grids take wider cells instead, and answer as before.
TEST(VectorMapTest, SegmentGridsStayWithinTheirCellBound)
{
    CVectorMap map;
    ASSERT_TRUE(map.ImportPolygons({MakeBox(0, 0, 4100, 4100), MakeBox(2000, 2000, 2010, 2010)}, {}));
    const auto& grids = map.GetSegmentGrids();
    // Nominal cell sizes double from 1 up to 4096, the last power of two below the width of 4160,
    // which makes 13 grids.
    ASSERT_EQ(grids.size(), 13u);
    for (const auto& grid : grids)
    {
        // The counts are widened before multiplying, so the product cannot overflow an int.
        EXPECT_LE(size_t(grid->GetColumns()) * size_t(grid->GetRows()), CVectorMap::kMaxGridCells);
    }
    // Cells of 2 would still make 2080 x 2080, about 4.3 million, while cells of 4 make about 1.1
    // million. The grids meant for 1 and 2 therefore share the size of the third, and from 8
    // upwards the nominal size fits.
    EXPECT_EQ(grids[0]->GetCellSize(), 4.0f);
    EXPECT_EQ(grids[1]->GetCellSize(), 4.0f);
    EXPECT_EQ(grids[2]->GetCellSize(), 4.0f);
    EXPECT_EQ(grids[3]->GetCellSize(), 8.0f);
    vect2f hit;
    // The block starts at 2000 + 30 = 2030, and y = 2035 runs through its middle, so the ray must
    // stop at its left side.
    ASSERT_TRUE(map.Raycast({1000, 2035}, {3000, 2035}, hit));
    EXPECT_NEAR(hit.x, 2030.0f, 1e-3f);
    // The centre is 5 away from the block's side at x = 2030, within the radius of 6; the next one
    // is 10 away and clear.
    EXPECT_TRUE(map.CircleHitsWall({2025, 2035}, 6.0f));
    EXPECT_FALSE(map.CircleHitsWall({2020, 2035}, 6.0f));
}

// A level 8,260 units wide would need 4.3 million of the triangle grid's
// cells of 4 units; like the segment grids it takes cells of 8 instead.
TEST(VectorMapTest, TriangleGridStaysWithinTheCellBound)
{
    CVectorMap map;
    ASSERT_TRUE(map.ImportPolygons({MakeBox(0, 0, 8200, 8200), MakeBox(4000, 4000, 4010, 4010)}, {}));
    const CTriangleGrid& grid = map.GetTriangleGrid();
    EXPECT_EQ(grid.GetCellSize(), 8.0f);
    EXPECT_LE(size_t(grid.GetColumns()) * size_t(grid.GetRows()), CVectorMap::kMaxGridCells);
    // Rounding the column count down would leave a strip at the right edge without cells: 8260 / 8
    // is 1032.5, so 1033 columns are needed.
    EXPECT_GE(grid.GetColumns() * grid.GetCellSize(), map.GetWidth());
    // The block spans 4030 to 4040 after the fit, so 4045 is floor just past its corner and 4035
    // is its centre.
    EXPECT_NE(map.GetTriangleGrid().FindTriangle({4045, 4045}), nullptr);
    EXPECT_EQ(map.GetTriangleGrid().FindTriangle({4035, 4035}), nullptr); // inside the block
    EXPECT_FALSE(map.FindPath({100, 100}, {8100, 8100}).IsEmpty());
}

TEST(VectorMapTest, PicksTheGridJustWiderThanTheRadius)
{
    CVectorMap map;
    BuildBoxMap(map); // 160 x 120: grids of cell size 1 .. 128
    ASSERT_EQ(map.GetSegmentGrids().size(), 8u);
    // The expected cell is the smallest power of two that is at least the radius plus 1: 3.0 needs
    // 4 and gets 4, 3.01 needs 4.01 and gets 8. Negative and NaN radii fall to the finest grid.
    struct Case
    {
        float radius;
        float cellSize;
    } cases[] = {{0.0f, 1},
                 {-2.0f, 1},
                 {0.3f, 2},
                 {1.0f, 2},
                 {1.5f, 4},
                 {3.0f, 4},
                 {3.01f, 8},
                 {100.0f, 128},
                 // Past the coarsest grid the coarsest answers.
                 {200.0f, 128},
                 {1e30f, 128},
                 {std::nanf(""), 1}};
    for (const Case& c : cases)
    {
        const CSegmentGrid* grid = map.GetSegmentGrid(c.radius);
        ASSERT_NE(grid, nullptr) << c.radius;
        EXPECT_EQ(grid->GetCellSize(), c.cellSize) << c.radius;
    }
    CVectorMap empty;
    // A map that was never filled has no grids, so callers have to be ready for null.
    EXPECT_EQ(empty.GetSegmentGrid(1.0f), nullptr);
}

TEST(VectorMapTest, RaycastsAgreeWithEveryWallCheckedByHand)
{
    for (uint32_t seed : {31u, 32u})
    {
        CVectorMap map;
        ASSERT_TRUE(map.ImportPolygons(RandomFloor(seed, 400.0f, 300.0f, 60, 3.0f), {}));
        CRandomGenerator random;
        random.Seed(seed);
        for (float length : {5.0f, 50.0f, 200.0f})
        {
            for (int i = 0; i < 500; ++i)
            {
                const vect2f from(random.GetRange(0.0f, map.GetWidth()),
                                  random.GetRange(0.0f, map.GetHeight()));
                const vect2f to = from + MakePolar(length, random.GetRange(0.0f, TWO_PI));
                // A negative value stands for no hit so far, matching the negative result
                // IntersectParam gives for a miss.
                float best = -1.0f;
                vect2f expected;
                for (const auto& wall : map.GetWallSegments())
                {
                    vect2f hit;
                    const float t = wall->IntersectParam(from, to, hit);
                    // The parameter grows from the start of the ray to its end, so the smallest
                    // one that is not negative belongs to the first wall met.
                    if (t >= 0.0f && (best < 0.0f || t < best))
                    {
                        best = t;
                        expected = hit;
                    }
                }
                vect2f hit;
                ASSERT_EQ(map.Raycast(from, to, hit), best >= 0.0f) << "length " << length << " ray " << i;
                if (best >= 0.0f)
                {
                    EXPECT_LT((hit - expected).Length(), 1e-3f);
                }
                // With no thickness the thick ray must agree with the plain one.
                EXPECT_EQ(map.ThickRaycast(from, to, 0.0f), best >= 0.0f);
            }
        }
    }
}

TEST(VectorMapTest, PointQueriesAgreeWithTheOutlines)
{
    CVectorMap map;
    ASSERT_TRUE(map.ImportPolygons(RandomFloor(41, 300.0f, 200.0f, 30, 3.0f), {}));
    CRandomGenerator random;
    random.Seed(41);
    for (int i = 0; i < 3000; ++i)
    {
        // Points reach up to 20 units past the map on each side, so the queries are also tried
        // where the grids have no cells.
        const vect2f p(random.GetRange(-20.0f, map.GetWidth() + 20),
                       random.GetRange(-20.0f, map.GetHeight() + 20));
        const float exact = ExactWallDistance(map, p);
        // Points right on a wall may fall either way.
        if (exact > 1e-3f)
        {
            EXPECT_EQ(map.IsInsideWall(p), IsInsideWallByHand(map, p)) << p.x << "," << p.y;
        }

        const float radius = random.GetRange(0.5f, 6.0f);
        const bool onMap = p.x >= 0 && p.x <= map.GetWidth() && p.y >= 0 && p.y <= map.GetHeight();
        // On the map the distance is capped at the radius asked for; off the map it is the full
        // distance. With a wall 9 away and a radius of 4 the answer is 4 on the map and 9 outside
        // it.
        EXPECT_FLOAT_EQ(map.GetWallDistance(p, radius), onMap ? std::min(exact, radius) : exact);
        // A circle that just touches a wall counts as hitting it.
        EXPECT_EQ(map.CircleHitsWall(p, radius), exact <= radius) << p.x << "," << p.y << " r " << radius;

        // The nearest wall point is a point on a wall; it is the nearest one
        // when that lies within the finer grids' reach, and never nearer.
        const vect2f nearest = map.GetNearestWallPoint(p);
        // An infinite point is the answer for no wall found, which must not happen on a floor with
        // walls.
        ASSERT_FALSE(nearest.GetIsInfinite());
        EXPECT_LT(ExactWallDistance(map, nearest), 1e-3f);
        EXPECT_GE((nearest - p).Length(), exact - 1e-3f);
        if (exact <= 1.0f)
        {
            EXPECT_NEAR((nearest - p).Length(), exact, 1e-3f) << p.x << "," << p.y;
        }
    }
}

TEST(VectorMapTest, AMapWithoutWallsFindsNothing)
{
    CVectorMap map;
    EXPECT_FALSE(map.RaycastNoHitPoint({0, 0}, {10, 10}));
    // With no outline there is no floor, so the point counts as inside the wall even though there
    // is no wall for a ray to hit.
    EXPECT_TRUE(map.IsInsideWall({5, 5}));
    // The point is off the map, where the distance is not capped, so having no walls shows as
    // infinity. The point (40, 40) further down is on the map and gets the cap of 2.5 instead.
    EXPECT_TRUE(std::isinf(map.GetWallDistance({-5, 5}, 1.0f)));
    EXPECT_TRUE(map.GetNearestWallPoint({5, 5}).GetIsInfinite());
    EXPECT_TRUE(map.FindPath({1, 1}, {2, 2}).GetPointCount() == 2);

    // Outlines that are not solid make no walls either.
    ASSERT_TRUE(map.ImportPolygons({MakeOutline({{0, 0}, {50, 0}, {50, 50}, {0, 50}}, false)}, {}));
    EXPECT_TRUE(map.GetWallSegments().empty());
    EXPECT_TRUE(map.GetNearestWallPoint({40, 40}).GetIsInfinite());
    EXPECT_FLOAT_EQ(map.GetWallDistance({40, 40}, 2.5f), 2.5f);
}

TEST(VectorMapTest, FindsOpenSpotsOnRingsAroundTheCentre)
{
    CVectorMap map;
    BuildBoxMap(map); // block from (70, 50) to (90, 70)
    // The block is 20 wide with its centre at (80, 60), so a search of 5 from there cannot get
    // out. From (71, 60) the left side is 1 away, and a circle of radius 1 is free a little more
    // than 2 units to the left.
    struct Case
    {
        const char* name;
        vect2f centre;
        float radius, distance;
        bool found;
    } cases[] = {
        {"a free centre is its own spot", {50, 40}, 1.0f, 5.0f, true},
        {"a blocked centre moves out", {71, 60}, 1.0f, 5.0f, true},
        {"a search shorter than half the radius tries the centre only", {71, 60}, 1.0f, 0.4f, false},
        {"no search distance at all tries the centre only", {71, 60}, 1.0f, 0.0f, false},
        {"no search distance, free centre", {50, 40}, 1.0f, 0.0f, true},
        {"deep in the block nothing is free", {80, 60}, 1.0f, 5.0f, false},
        {"a negative distance finds nothing", {50, 40}, 1.0f, -3.0f, false},
    };
    for (const Case& c : cases)
    {
        vect2f spot(-1, -1);
        EXPECT_EQ(map.FindOpenSpotNear(c.centre, c.radius, c.distance, spot), c.found) << c.name;
        if (!c.found)
            continue;
        EXPECT_FALSE(spot.GetIsNan()) << c.name;
        EXPECT_LE((spot - c.centre).Length(), c.distance + 1e-3f) << c.name;
        EXPECT_FALSE(map.CircleHitsWall(spot, c.radius)) << c.name;
        // The circle test alone is not enough: a small circle deep in the block touches no wall,
        // as at (80, 60), where the nearest side is 10 away.
        EXPECT_FALSE(map.IsInsideWall(spot)) << c.name;
    }
    vect2f spot;
    // A free centre has to come back exactly, not as a nearby point on a ring.
    EXPECT_EQ(map.FindOpenSpotNear({50, 40}, 1.0f, 5.0f, spot), true);
    EXPECT_EQ(spot, vect2f(50, 40));
}

TEST(VectorMapTest, RefusesOpenSpotSearchesWithoutARadius)
{
    CVectorMap map;
    BuildBoxMap(map);
    for (float radius : {0.0f, -1.0f, std::nanf("")})
    {
        CLogCapture log;
        vect2f spot(7, 7);
        EXPECT_FALSE(map.FindOpenSpotNear({50, 40}, radius, 5.0f, spot));
        // A refused search leaves the caller's point as it was.
        EXPECT_EQ(spot, vect2f(7, 7));
        EXPECT_TRUE(log.Contains("FindOpenSpotNear")) << radius;
    }
}

TEST(VectorMapTest, WindingAndFitFollowTheLargestOutline)
{
    CVectorMap map;
    // Two outlines of the same bounding-box area, both counter-clockwise, and
    // a clockwise mask: the first keeps counter-clockwise, the rest turn.
    std::vector<CPolygon> polygons = {MakeBox(0, 0, 10, 10), MakeBox(20, 0, 30, 10)};
    CPolygon mask = MakeBox(5, 5, 8, 8);
    // Two reversals cancel out and keep the box counter-clockwise, so the clockwise mask checked
    // below can only come from the import.
    mask.Reverse();
    mask.Reverse(); // counter-clockwise, as drawn
    ASSERT_FALSE(mask.IsClockwise());
    map.ImportPolygons(polygons, {mask});
    // Both boxes have an area of 100, and the tie goes to the one that comes first.
    EXPECT_FALSE(map.GetPolygons()[0]->IsClockwise());
    EXPECT_TRUE(map.GetPolygons()[1]->IsClockwise());
    EXPECT_TRUE(map.GetMasks()[0]->IsClockwise());

    // Fitting again changes nothing: the outlines already start at the margin.
    const rectf before = map.GetPolygons()[1]->GetBounds();
    map.FitBounds();
    EXPECT_EQ(map.GetPolygons()[1]->GetBounds().minX, before.minX);
    EXPECT_EQ(map.GetPolygons()[0]->GetBounds().minY, 30.0f);
    // The outlines span 0 to 30 in x, and a margin of 30 on both sides makes 90.
    EXPECT_FLOAT_EQ(map.GetWidth(), 90.0f);
}

TEST(VectorMapTest, EditsFindTheOutlineNearAPoint)
{
    CVectorMap map;
    BuildBoxMap(map); // block corners (70, 50), (90, 50), (90, 70), (70, 70)
    vect2f vertex;
    // The corner (70, 50) is about 1.41 away, within the reach of 2; from (75, 55) it is about
    // 7.07 away and out of reach.
    EXPECT_TRUE(map.FindVertexNear({71, 51}, 2.0f, vertex));
    EXPECT_EQ(vertex, vect2f(70, 50));
    EXPECT_FALSE(map.FindVertexNear({75, 55}, 2.0f, vertex));

    const int before = map.GetPolygons()[1]->GetPointCount();
    // The point is 1 unit off the block's side at y = 50, so that side gains a vertex and the
    // block's point count rises by one.
    map.InsertContactPoint({80, 49}, 2.0f);
    EXPECT_EQ(map.GetPolygons()[1]->GetPointCount(), before + 1);

    map.MoveVertexNear({90, 70}, {92, 72}, 1.0f);
    // The corner's old place is about 2.83 from here, so a reach of 0.5 finds it only if it really
    // moved.
    EXPECT_TRUE(map.FindVertexNear({92, 72}, 0.5f, vertex));
    // The floor's outline is at least 18 units away from this point, so only the block loses its
    // flag.
    map.ClearSolidNear({92, 72}, 1.0f);
    EXPECT_FALSE(map.GetPolygons()[1]->HasFlag(PF_SOLID));
    EXPECT_TRUE(map.GetPolygons()[0]->HasFlag(PF_SOLID));

    EXPECT_TRUE(map.PolygonOverlapsOthers(1)); // the block lies within the outline's bounds
    EXPECT_TRUE(map.IsPointInAnyPolygon({50, 40}));
    // This point lies in the margin, before the floor starts at 30.
    EXPECT_FALSE(map.IsPointInAnyPolygon({10, 10}));
}
