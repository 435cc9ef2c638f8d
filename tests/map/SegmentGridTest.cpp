#include "map/SegmentGrid.h"

#include "engine/RandomGenerator.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
struct Walls
{
    std::vector<std::unique_ptr<Segment>> segments;

    const Segment* Add(vect2f a, vect2f b)
    {
        segments.push_back(std::make_unique<Segment>(a, b));
        return segments.back().get();
    }
    void FillGrid(CSegmentGrid& grid, float cellSize, float width, float height) const
    {
        grid.Init(cellSize, width, height);
        for (const auto& s : segments)
            grid.InsertSegment(s.get());
    }
};

// Short walls scattered over a 100 x 80 field, some crossing each other.
Walls RandomWalls(uint32_t seed, int count)
{
    CRandomGenerator random;
    random.Seed(seed);
    Walls walls;
    for (int i = 0; i < count; ++i)
    {
        const vect2f a(random.GetRange(2.0f, 98.0f), random.GetRange(2.0f, 78.0f));
        vect2f b = a + vect2f(random.GetRange(-12.0f, 12.0f), random.GetRange(-12.0f, 12.0f));
        // Walls stay on the grid, as the map's margin keeps them.
        b.x = Clamp(b.x, 1.0f, 99.0f);
        b.y = Clamp(b.y, 1.0f, 79.0f);
        walls.Add(a, b);
    }
    return walls;
}

// Closed triangles, as walls always come in closed outlines: a wall's end is
// the next wall's start, whose corner cells cover the end as well.
Walls RandomOutlines(uint32_t seed, int count)
{
    CRandomGenerator random;
    random.Seed(seed);
    Walls walls;
    for (int i = 0; i < count; ++i)
    {
        const vect2f centre(random.GetRange(10.0f, 90.0f), random.GetRange(10.0f, 70.0f));
        vect2f corners[3];
        for (vect2f& c : corners)
            c = centre + vect2f(random.GetRange(-8.0f, 8.0f), random.GetRange(-8.0f, 8.0f));
        for (int k = 0; k < 3; ++k)
            walls.Add(corners[k], corners[(k + 1) % 3]);
    }
    return walls;
}

float BruteRaycast(const Walls& walls, vect2f from, vect2f to)
{
    float best = -1.0f;
    for (const auto& s : walls.segments)
    {
        vect2f hit;
        const float t = s->IntersectParam(from, to, hit);
        if (t >= 0.0f && (best < 0.0f || t < best))
            best = t;
    }
    return best;
}
} // namespace

TEST(SegmentGridTest, RaycastAgreesWithEveryWallCheckedByHand)
{
    for (uint32_t seed : {1u, 2u, 3u})
    {
        const Walls walls = RandomWalls(seed, 120);
        for (float cellSize : {1.0f, 4.0f, 16.0f})
        {
            CSegmentGrid grid;
            walls.FillGrid(grid, cellSize, 100.0f, 80.0f);
            CRandomGenerator random;
            random.Seed(seed * 77u);
            for (int i = 0; i < 400; ++i)
            {
                // Rays start anywhere, also a little off the map, and run 0 to 60 long.
                const vect2f from(random.GetRange(-5.0f, 105.0f), random.GetRange(-5.0f, 85.0f));
                const vect2f to =
                    from + MakePolar(random.GetRange(0.0f, 60.0f), random.GetRange(0.0f, TWO_PI));
                const float expected = BruteRaycast(walls, from, to);
                vect2f hit;
                const Segment* found = grid.Raycast(from, to, hit);
                ASSERT_EQ(found != nullptr, expected >= 0.0f)
                    << "seed " << seed << " cell " << cellSize << " ray " << i;
                if (found)
                {
                    vect2f again;
                    EXPECT_FLOAT_EQ(found->IntersectParam(from, to, again), expected);
                    EXPECT_NEAR((hit - (from + (to - from) * expected)).Length(), 0.0f, 1e-3f);
                }
            }
        }
    }
}

// A few walls leave most of the field open, where short rays are answered
// without walking cells: rays that end just short of a wall, start on one,
// or cross a block's border next to one must still see exactly the walls a
// check of every wall sees.
TEST(SegmentGridTest, ShortRaysOverOpenFloorAgreeWithEveryWallCheckedByHand)
{
    Walls walls;
    walls.Add({20.0f, 20.0f}, {20.0f, 36.0f}); // on a block border for cells of 1 and 4
    walls.Add({41.3f, 10.0f}, {47.9f, 17.2f});
    walls.Add({70.0f, 60.5f}, {62.0f, 60.5f});
    walls.Add({0.5f, 75.0f}, {9.5f, 79.5f}); // along the field's edge
    CRandomGenerator random;
    random.Seed(31);
    for (float cellSize : {1.0f, 0.5f, 4.0f})
    {
        CSegmentGrid grid;
        walls.FillGrid(grid, cellSize, 100.0f, 80.0f);
        int hits = 0;
        for (int i = 0; i < 6000; ++i)
        {
            // Half the rays start near a wall's end, so many end right at it.
            const vect2f from =
                i % 2 ? vect2f(random.GetRange(-1.0f, 101.0f), random.GetRange(-1.0f, 81.0f))
                      : walls.segments[i / 2 % 4]->GetStart() +
                            MakePolar(random.GetRange(0.0f, 5.0f), random.GetRange(0.0f, TWO_PI));
            const vect2f to = from + MakePolar(random.GetRange(0.0f, 8.0f), random.GetRange(0.0f, TWO_PI));
            const float expected = BruteRaycast(walls, from, to);
            vect2f hit;
            ASSERT_EQ(grid.Raycast(from, to, hit) != nullptr, expected >= 0.0f)
                << "cell " << cellSize << " ray " << i << " from " << from.x << "," << from.y << " to "
                << to.x << "," << to.y;
            hits += expected >= 0.0f;
        }
        EXPECT_GT(hits, 100) << "too few rays met a wall to tell anything";
    }
}

// Walls that come in one by one while the grid answers rays: each new wall
// shortens the open floor around every block near it, so a short ray on
// what was open floor a moment ago must meet the wall now, at every
// distance from it the open floor is told by.
TEST(SegmentGridTest, ShortRaysSeeEachWallFromTheMomentItIsListed)
{
    CRandomGenerator random;
    random.Seed(47);
    for (float cellSize : {1.0f, 0.5f})
    {
        Walls walls;
        CSegmentGrid grid;
        grid.Init(cellSize, 100.0f, 80.0f);
        for (int wall = 0; wall < 12; ++wall)
        {
            const vect2f a(random.GetRange(5.0f, 95.0f), random.GetRange(5.0f, 75.0f));
            grid.InsertSegment(
                walls.Add(a, a + MakePolar(random.GetRange(0.5f, 3.0f), random.GetRange(0.0f, TWO_PI))));
            int hits = 0;
            for (int i = 0; i < 400; ++i)
            {
                // From up to 40 cells off the new wall's start, rays up to 8 long.
                const vect2f from =
                    a + MakePolar(random.GetRange(0.0f, 40.0f * cellSize), random.GetRange(0.0f, TWO_PI));
                const vect2f to =
                    from + MakePolar(random.GetRange(0.0f, 8.0f), random.GetRange(0.0f, TWO_PI));
                const float expected = BruteRaycast(walls, from, to);
                vect2f hit;
                ASSERT_EQ(grid.Raycast(from, to, hit) != nullptr, expected >= 0.0f)
                    << "cell " << cellSize << " wall " << wall << " ray " << i << " from " << from.x << ","
                    << from.y << " to " << to.x << "," << to.y;
                hits += expected >= 0.0f;
            }
            EXPECT_GT(hits, 0) << "no ray met wall " << wall;
        }
    }
}

// Short rays at the edges of what the blocks can tell: on a block's border,
// one cell off a wall's block, and starting just past the grid's far sides
// (10 rows are not a whole number of blocks). Each must agree with a check
// of every wall. A ray with an end that is no finite number is refused, as
// the full walk refuses it, even where every wall lies on open floor.
TEST(SegmentGridTest, ShortRaysAtTheEdgesOfTheBlocksAgreeWithEveryWallCheckedByHand)
{
    Walls walls;
    walls.Add({18.5f, 9.2f}, {19.8f, 7.5f}); // in the last block column and row
    walls.Add({8.0f, 2.0f}, {8.0f, 3.5f});   // on the border of two block columns
    CSegmentGrid grid;
    walls.FillGrid(grid, 1.0f, 20.0f, 10.0f);
    struct Case
    {
        vect2f from, to;
    };
    const Case cases[] = {
        {{20.6f, 9.5f}, {17.0f, 8.0f}},   // from past the right edge back onto the wall
        {{20.9f, 10.9f}, {21.0f, 11.0f}}, // past both far edges, staying there
        {{19.9f, 10.7f}, {19.0f, 8.0f}},  // from past the top edge onto the wall
        {{4.0f, 2.5f}, {7.99f, 2.5f}},    // ending a hair short of the border wall
        {{4.0f, 2.5f}, {8.0f, 2.5f}},     // ending on it
        {{12.0f, 3.0f}, {8.0f, 3.0f}},    // from the next block column onto it
        {{12.0f, 4.0f}, {8.1f, 4.0f}},    // beside its end, one block off
        {{3.0f, 6.0f}, {3.0f, 2.0f}},     // open floor two blocks from any wall
    };
    vect2f hit;
    for (const Case& c : cases)
    {
        const float expected = BruteRaycast(walls, c.from, c.to);
        EXPECT_EQ(grid.Raycast(c.from, c.to, hit) != nullptr, expected >= 0.0f)
            << "from " << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{{nan, 2.5f}, {9.0f, 2.5f}}, Case{{4.0f, 2.5f}, {inf, 2.5f}},
                          Case{{4.0f, 2.5f}, {9.0f, nan}}, Case{{3.0f, 6.0f}, {3.0f, -inf}}})
        EXPECT_EQ(grid.Raycast(c.from, c.to, hit), nullptr) << "to " << c.to.x << "," << c.to.y;
}

// A list set in one cell alone, with no band of cells around its wall, is
// seen by short rays that reach it from every side: in the first row and
// column of a tile of cells (their bits lie in other words than the cells'
// before them) and in the grid's far part-tile. A cell whose list is taken
// away reads as empty again.
TEST(SegmentGridTest, ListsSetCellByCellAreSeenFromEverySideUntilTakenAway)
{
    Walls walls;
    // A 20 x 10 grid of cells of 1: tiles start at columns and rows 0 and 8.
    const Segment* atCorner = walls.Add({8.5f, 8.2f}, {8.5f, 8.8f});
    const Segment* atEdge = walls.Add({19.2f, 9.5f}, {19.8f, 9.5f});
    CSegmentGrid grid;
    grid.Init(1.0f, 20.0f, 10.0f);
    auto listOf = [](const Segment* wall)
    {
        auto list = std::make_unique<SegmentList>();
        list->AddUnique(wall);
        return list;
    };
    grid.SetCell(8, 8, listOf(atCorner));
    grid.SetCell(19, 9, listOf(atEdge));
    struct Case
    {
        vect2f from, to;
        const Segment* wall;
    };
    const Case cases[] = {
        {{6.5f, 8.5f}, {8.7f, 8.5f}, atCorner},  // from the tile to the left
        {{6.6f, 6.6f}, {8.7f, 8.7f}, atCorner},  // across the tiles' corner
        {{8.7f, 8.5f}, {8.3f, 8.5f}, atCorner},  // within the cell
        {{19.5f, 7.2f}, {19.5f, 9.7f}, atEdge},  // up into the last row
        {{18.6f, 9.1f}, {19.6f, 9.7f}, atEdge},  // into the last column
    };
    vect2f hit;
    for (const Case& c : cases)
        EXPECT_EQ(grid.Raycast(c.from, c.to, hit), c.wall)
            << "from " << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    grid.SetCell(8, 8, nullptr);
    EXPECT_EQ(grid.GetCell(8, 8), nullptr);
    EXPECT_EQ(grid.Raycast(cases[0].from, cases[0].to, hit), nullptr);
    vect2f normal;
    EXPECT_EQ(grid.FindCircleContact({8.5f, 8.5f}, 0.4f, normal), nullptr);
    EXPECT_EQ(grid.FindCircleContact({19.5f, 9.4f}, 0.2f, normal), atEdge);
}

TEST(SegmentGridTest, CircleAndDistanceQueriesSeeEveryWallWithinHalfACell)
{
    // The map picks a grid wider than the circle's diameter; within that the
    // centre's cell alone must answer as a scan over all walls would.
    const Walls walls = RandomOutlines(9, 50);
    CRandomGenerator random;
    random.Seed(5);
    for (float cellSize : {2.0f, 8.0f})
    {
        CSegmentGrid grid;
        walls.FillGrid(grid, cellSize, 100.0f, 80.0f);
        const float radius = cellSize * 0.5f - 0.01f;
        for (int i = 0; i < 2000; ++i)
        {
            const vect2f p(random.GetRange(0.0f, 99.9f), random.GetRange(0.0f, 79.9f));
            float exact = radius;
            bool touches = false;
            for (const auto& s : walls.segments)
            {
                exact = std::min(exact, s->DistanceToPoint(p));
                touches = touches || s->CollideCircleSimple(p, radius);
            }
            vect2f normal;
            EXPECT_EQ(grid.FindCircleContact(p, radius, normal) != nullptr, touches) << p.x << "," << p.y;
            EXPECT_FLOAT_EQ(grid.GetDistance(p, radius), exact);
        }
    }
}

TEST(SegmentGridTest, RaycastEdgeCases)
{
    Walls walls;
    const Segment* vertical = walls.Add({10.5f, 0.5f}, {10.5f, 9.5f});
    CSegmentGrid grid;
    walls.FillGrid(grid, 1.0f, 20.0f, 10.0f);
    vect2f hit;

    // Starting off the grid on the left still finds the wall inside.
    EXPECT_EQ(grid.Raycast({-30.0f, 5.0f}, {15.0f, 5.0f}, hit), vertical);
    EXPECT_FLOAT_EQ(hit.x, 10.5f);
    // Ending exactly on the wall, or touching only its end point, is a hit.
    EXPECT_EQ(grid.Raycast({5.0f, 5.0f}, {10.5f, 5.0f}, hit), vertical);
    EXPECT_EQ(grid.Raycast({5.0f, 9.5f}, {15.0f, 9.5f}, hit), vertical);
    // Short of the wall, zero length, or passing beyond its end: no hit.
    EXPECT_EQ(grid.Raycast({5.0f, 5.0f}, {10.4f, 5.0f}, hit), nullptr);
    EXPECT_EQ(grid.Raycast({10.0f, 5.0f}, {10.0f, 5.0f}, hit), nullptr);
    EXPECT_EQ(grid.Raycast({5.0f, 9.6f}, {15.0f, 9.6f}, hit), nullptr);
    // Broken input ends the walk instead of spinning on it.
    const float nan = std::nanf("");
    EXPECT_EQ(grid.Raycast({nan, 5.0f}, {15.0f, 5.0f}, hit), nullptr);
    EXPECT_EQ(grid.Raycast({5.0f, 5.0f}, {1e30f, 5.0f}, hit), vertical);
}

// A line from far off the grid is walked from its own ends, so its slope
// over the whole length decides where it changes row on the grid. A line too
// long for the walk's running sums (they would stop short of the grid, or
// never end) is cut to the grid first and still lists its cells there.
TEST(SegmentGridTest, LinesFromFarOffTheGridListTheCellsTheyPass)
{
    Walls walls;
    const Segment* wall = walls.Add({0.0f, 0.0f}, {1.0f, 0.0f});
    // The heights 1 - 4 * 2^-24 and 1 + 2 * 2^-23 lie exactly 2^-22 apart and
    // the line climbs through y = 1 at its middle, x = 9.5. Over the grid's
    // 22 cells alone it would climb less than the float epsilon, and so
    // would stay in one row.
    const float below = 1.0f - 4.0f / 16777216.0f;
    const float above = 1.0f + 2.0f / 8388608.0f;
    struct Case
    {
        const char* what;
        vect2f from, to;
        // The listed cells of each row: columns first .. last.
        int row, first, last;
        int row2, first2, last2;
    };
    const Case cases[] = {
        {"a slope over 2000 cells", {-990.5f, below}, {1009.5f, above}, 0, 0, 9, 1, 9, 19},
        {"the same backwards", {1009.5f, above}, {-990.5f, below}, 0, 0, 9, 1, 9, 19},
        {"4000 cells to the left", {-4000.0f, 2.5f}, {15.5f, 2.5f}, 2, 0, 15, 2, 0, 15},
        {"three million cells to the left", {-3e6f, 4.5f}, {30.0f, 4.5f}, 4, 0, 19, 4, 0, 19},
        {"beyond what the walk follows", {-1e9f, 6.5f}, {1e9f, 6.5f}, 6, 0, 19, 6, 0, 19},
        {"to 1e30", {5.5f, 8.5f}, {1e30f, 8.5f}, 8, 5, 19, 8, 5, 19},
    };
    for (const Case& c : cases)
    {
        CSegmentGrid grid;
        grid.Init(1.0f, 20.0f, 10.0f);
        grid.InsertAlongLine(c.from, c.to, wall);
        for (int r = 0; r < grid.GetRows(); ++r)
        {
            for (int col = 0; col < grid.GetColumns(); ++col)
            {
                const bool expected = (r == c.row && col >= c.first && col <= c.last) ||
                                      (r == c.row2 && col >= c.first2 && col <= c.last2);
                EXPECT_EQ(grid.GetCell(col, r) != nullptr, expected)
                    << c.what << ": cell " << col << "," << r;
            }
        }
    }
}

TEST(SegmentGridTest, EqualHitsInOneCellGoToTheLaterWall)
{
    Walls walls;
    walls.Add({2.2f, 2.1f}, {2.2f, 2.9f});
    const Segment* second = walls.Add({2.2f, 2.9f}, {2.2f, 2.1f});
    CSegmentGrid grid;
    walls.FillGrid(grid, 4.0f, 8.0f, 8.0f);
    vect2f hit;
    EXPECT_EQ(grid.Raycast({1.0f, 2.5f}, {3.0f, 2.5f}, hit), second);
}

TEST(SegmentGridTest, PointLookupsOffTheGridAndInEmptyCells)
{
    Walls walls;
    walls.Add({1.0f, 1.0f}, {3.0f, 1.0f});
    CSegmentGrid grid;
    walls.FillGrid(grid, 2.0f, 16.0f, 16.0f);

    EXPECT_FLOAT_EQ(grid.GetDistance({12.0f, 12.0f}, 3.5f), 3.5f);
    EXPECT_TRUE(grid.GetNearestPoint({12.0f, 12.0f}).GetIsInfinite());
    EXPECT_FLOAT_EQ(grid.GetDistance({2.0f, 1.5f}, 3.5f), 0.5f);
    EXPECT_EQ(grid.GetNearestPoint({2.0f, 1.5f}), vect2f(2.0f, 1.0f));
    // The right and top edges fall on a cell boundary and so lie off the grid.
    for (vect2f off : {vect2f(16.0f, 5.0f), vect2f(5.0f, 16.0f), vect2f(-0.1f, 5.0f)})
    {
        EXPECT_EQ(grid.GetDistance(off, 3.5f), 0.0f);
        EXPECT_TRUE(grid.GetNearestPoint(off).GetIsInfinite());
        vect2f normal;
        EXPECT_EQ(grid.FindCircleContact(off, 1.0f, normal), nullptr);
    }
}

TEST(SegmentGridTest, ShortSegmentLandsInItsBandAndStartCornerOnce)
{
    Walls walls;
    // Start at (5.3, 6.7) in cell (1, 1) of a 4-grid: nearest cell corner (4, 8).
    const Segment* s = walls.Add({5.3f, 6.7f}, {5.6f, 6.7f});
    CSegmentGrid grid;
    walls.FillGrid(grid, 4.0f, 16.0f, 16.0f);
    grid.InsertSegment(s); // a second insertion must not list it twice

    std::vector<std::pair<int, int>> listed;
    for (int r = 0; r < grid.GetRows(); ++r)
    {
        for (int c = 0; c < grid.GetColumns(); ++c)
        {
            if (const SegmentList* list = grid.GetCell(c, r))
            {
                EXPECT_EQ(list->GetSegments().size(), 1u);
                listed.emplace_back(c, r);
            }
        }
    }
    // Own cell, the band reaches row 2 above, the corner adds (0, 2) and (0, 1).
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(listed, expected);
}

TEST(SegmentGridTest, InsideTestCountsEdgesToTheRight)
{
    // A floor outline (counter-clockwise) with a diamond-shaped wall block
    // whose left and right tips sit on the height y = 10.
    Walls walls;
    const vect2f outline[] = {{2, 2}, {30, 2}, {30, 20}, {2, 20}};
    const vect2f block[] = {{10, 10}, {15, 15}, {20, 10}, {15, 5}};
    for (int i = 0; i < 4; ++i)
    {
        walls.Add(outline[i], outline[(i + 1) % 4]);
        walls.Add(block[i], block[(i + 1) % 4]);
    }
    CSegmentGrid grid;
    walls.FillGrid(grid, 1.0f, 32.0f, 22.0f);

    struct Case
    {
        vect2f p;
        bool inside;
    } cases[] = {
        {{5, 10}, false},  // floor, left of the block, level with its tips
        {{25, 10}, false}, // floor, right of the block, level with its tips
        {{15, 10}, true},  // in the block
        {{5, 15}, false},  // floor, level with the block's top tip
        {{1, 10}, true},   // between the map edge and the outline
        {{5, 25}, true},   // above the grid
        {{5, -1}, true},   // below the grid
        {{40, 10}, true},  // right of the grid
        {{-3, 10}, true},  // left of the grid: outside the outline
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.IsInside(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(SegmentGridTest, FindsSegmentsByExactEnds)
{
    Walls walls;
    const Segment* a = walls.Add({3.5f, 3.5f}, {6.5f, 3.5f});
    const Segment* b = walls.Add({6.5f, 3.5f}, {6.5f, 7.5f});
    CSegmentGrid grid;
    walls.FillGrid(grid, 2.0f, 10.0f, 10.0f);
    EXPECT_EQ(grid.FindSegmentStartingAt({6.5f, 3.5f}), b);
    EXPECT_EQ(grid.FindSegmentEndingAt({6.5f, 3.5f}), a);
    EXPECT_EQ(grid.FindSegmentStartingAt({6.5f, 3.51f}), nullptr);
    EXPECT_EQ(grid.FindSegmentStartingAt({60.0f, 3.5f}), nullptr);
}

// A wide cell of a large level lists thousands of walls; past the first few
// the list looks repeats up instead of scanning, and must answer the same.
TEST(SegmentGridTest, ListKeepsFirstInsertionOrderAndRefusesRepeatsWhateverItsLength)
{
    Walls walls;
    std::vector<const Segment*> added;
    for (int i = 0; i < 200; ++i)
        added.push_back(walls.Add({float(i), 0.0f}, {float(i), 1.0f}));
    SegmentList list;
    for (size_t count : {1u, 5u, 40u, 200u})
    {
        for (size_t i = list.GetSegments().size(); i < count; ++i)
            EXPECT_TRUE(list.AddUnique(added[i])) << i;
        // Every one listed so far, the first and the latest included, is refused.
        for (size_t i = 0; i < count; ++i)
            EXPECT_FALSE(list.AddUnique(added[i])) << i << " of " << count;
        EXPECT_EQ(list.GetSegments(), std::vector<const Segment*>(added.begin(), added.begin() + count));
    }
    // A copy of a long list refuses the same repeats and takes new walls.
    CSegmentGrid grid;
    grid.Init(4.0f, 8.0f, 8.0f);
    auto copy = std::make_unique<SegmentList>(list);
    EXPECT_FALSE(copy->AddUnique(added[123]));
    EXPECT_TRUE(copy->AddUnique(walls.Add({0, 0}, {1, 1})));
    EXPECT_EQ(copy->GetSegments().size(), 201u);
    EXPECT_EQ(list.GetSegments().size(), 200u);
    grid.SetCell(0, 0, std::move(copy));
    EXPECT_EQ(grid.GetCell(0, 0)->GetSegments().size(), 201u);
}
