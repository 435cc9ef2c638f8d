/*
 * Triangulates floors given as an outline followed by holes and checks the resulting mesh. Random
 * floors are built from fixed seeds, and the expected floor area is the outline's area less that
 * of the holes. ExpectSoundMesh then checks area, winding and neighbour links, on which the later
 * edge checks rely. Other tests cover the Delaunay property, repeatability, wall edges and
 * malformed outlines, which must either give a sound mesh or be refused with a log message.
 */
#include "map/FloorTriangulation.h"

#include "engine/RandomGenerator.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace
{
using Contours = std::vector<std::vector<vect2f>>;
using Point = CFloorTriangulation::Point;

// Signed area, positive when a, b, c run counter-clockwise: (0,0), (1,0), (0,1) gives 0.5, and
// swapping two corners gives -0.5. Callers rely on the sign to detect flipped triangles.
double Area(const Point& a, const Point& b, const Point& c)
{
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Shoelace sum over the edges, with the modulo closing the loop from the last point to the first.
// The absolute value makes the result independent of winding, so outlines and holes can be listed
// either way round. It holds only for outlines that do not cross themselves.
double ContourArea(const std::vector<vect2f>& contour)
{
    double sum = 0.0;
    for (size_t i = 0; i < contour.size(); ++i)
    {
        const vect2f& a = contour[i];
        const vect2f& b = contour[(i + 1) % contour.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(sum * 0.5);
}

std::vector<vect2f> Box(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A floor of 200 x 150 with wall blocks of random convex shape that never
// touch one another.
Contours RandomFloor(uint32_t seed, int blocks)
{
    // A local generator with a given seed makes the floor depend on the arguments alone, so a
    // failing seed can be run again. The bound on tries ends the search on a crowded floor, which
    // may then hold fewer blocks than asked for.
    CRandomGenerator random;
    random.Seed(seed);
    Contours contours = {Box(0, 0, 200, 150)};
    std::vector<std::pair<vect2f, float>> placed;
    for (int tries = 0; tries < 1000 && static_cast<int>(placed.size()) < blocks; ++tries)
    {
        const float radius = random.GetRange(3.0f, 12.0f);
        // Keeps the whole circle at least 2 units inside the outline: a radius of 12 allows x from
        // 14 to 186 and y from 14 to 136.
        const vect2f centre(random.GetRange(radius + 2, 198 - radius),
                            random.GetRange(radius + 2, 148 - radius));
        bool clear = true;
        for (const auto& other : placed)
            clear = clear && (centre - other.first).Length() > radius + other.second + 2.0f;
        // Blocks lie within their circles, and accepted circles are more than 2 units apart. That
        // also lets the hole areas be subtracted one by one without counting an overlap twice.
        if (!clear)
            continue;
        placed.emplace_back(centre, radius);
        const int corners = random.GetRangeInt(3, 8);
        std::vector<vect2f> hole;
        // The corners lie on one circle, which makes the block convex as long as they stay in
        // angular order. Even eight corners are about 0.785 radians apart, more than the 0.3 of
        // jitter, so none overtakes the next.
        for (int k = 0; k < corners; ++k)
            hole.push_back(centre + MakePolar(radius, TWO_PI * k / corners + random.GetRange(0.0f, 0.3f)));
        contours.push_back(hole);
    }
    return contours;
}

// Triangles cover exactly the floor, wind counter-clockwise, and neighbours
// agree with each other and share the two corners of their edge.
void ExpectSoundMesh(const CFloorTriangulation& mesh, double floorArea)
{
    const auto& points = mesh.GetPoints();
    const auto& triangles = mesh.GetTriangles();
    double area = 0.0;
    for (size_t t = 0; t < triangles.size(); ++t)
    {
        const auto& tri = triangles[t];
        const double a = Area(points[tri.points[0]], points[tri.points[1]], points[tri.points[2]]);
        // Each area must be positive on its own, since a flipped triangle could otherwise cancel
        // against another in the sum.
        EXPECT_GT(a, 0.0) << "triangle " << t;
        area += a;
        for (int j = 0; j < 3; ++j)
        {
            // Neighbour j lies across the edge opposite corner j, so for j = 0 the edge joins
            // corners 1 and 2. A negative index means there is no triangle on that side.
            const int n = tri.neighbours[j];
            const int e0 = tri.points[(j + 1) % 3];
            const int e1 = tri.points[(j + 2) % 3];
            if (n < 0)
                continue;
            const auto& other = triangles[n];
            // The link must be mutual and single: the neighbour has to name this triangle across
            // exactly one of its edges.
            int back = 0;
            for (int k = 0; k < 3; ++k)
                back += other.neighbours[k] == static_cast<int>(t);
            EXPECT_EQ(back, 1);
            int shared = 0;
            for (int k = 0; k < 3; ++k)
                shared += other.points[k] == e0 || other.points[k] == e1;
            EXPECT_EQ(shared, 2);
        }
    }
    // The margin scales with the floor: 0.03 square units for a full 200 x 150 one.
    EXPECT_NEAR(area, floorArea, floorArea * 1e-6);
}
} // namespace

TEST(FloorTriangulationTest, EveryInnerEdgeHasAnEmptyCircumcircleOnRandomFloors)
{
    for (uint32_t seed : {11u, 12u, 13u, 14u})
    {
        const Contours contours = RandomFloor(seed, 25);
        CFloorTriangulation mesh;
        ASSERT_TRUE(mesh.Triangulate(contours));
        double floorArea = ContourArea(contours[0]);
        for (size_t c = 1; c < contours.size(); ++c)
            floorArea -= ContourArea(contours[c]);
        ExpectSoundMesh(mesh, floorArea);

        const auto& points = mesh.GetPoints();
        int innerEdges = 0;
        for (const auto& tri : mesh.GetTriangles())
        {
            for (int j = 0; j < 3; ++j)
            {
                const int n = tri.neighbours[j];
                const int a = tri.points[(j + 1) % 3];
                const int b = tri.points[(j + 2) % 3];
                // Wall edges are exempt because they must stay even where a flip would give better
                // triangles.
                if (n < 0 || mesh.IsWallEdge(a, b))
                    continue;
                // An inner edge is met from both of its triangles, so a count of 100 stands for 50
                // edges.
                ++innerEdges;
                const auto& other = mesh.GetTriangles()[n];
                // Two of these three corners belong to the shared edge and lie on the circle
                // itself, which is why the bound admits zero. Four corners on one circle pass too,
                // as either diagonal is then valid.
                for (int k = 0; k < 3; ++k)
                {
                    const Point& d = points[other.points[k]];
                    EXPECT_LE(CFloorTriangulation::InCircle(points[tri.points[0]], points[tri.points[1]],
                                                            points[tri.points[2]], d),
                              0.0)
                        << "seed " << seed;
                }
            }
        }
        EXPECT_GT(innerEdges, 100);
        EXPECT_GT(mesh.GetFlipCount(), 0) << "the tessellator's own triangles should need flips";
    }
}

TEST(FloorTriangulationTest, SameInputGivesTheSameTriangles)
{
    const Contours contours = RandomFloor(21, 15);
    CFloorTriangulation first, second;
    ASSERT_TRUE(first.Triangulate(contours));
    ASSERT_TRUE(second.Triangulate(contours));
    // Sizes must match before the loop, which indexes both meshes by the first one's count. Order
    // counts as well: the same triangles listed differently would fail.
    ASSERT_EQ(first.GetTriangles().size(), second.GetTriangles().size());
    for (size_t t = 0; t < first.GetTriangles().size(); ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(first.GetTriangles()[t].points[k], second.GetTriangles()[t].points[k]);
            EXPECT_EQ(first.GetTriangles()[t].neighbours[k], second.GetTriangles()[t].neighbours[k]);
        }
    }
}

TEST(FloorTriangulationTest, WallEdgesAreNeverFlipped)
{
    // A long thin wall block in a square: the Delaunay choice would cut across
    // it, so its edges must survive as triangle edges.
    const Contours contours = {Box(0, 0, 100, 100), Box(20, 49, 80, 51)};
    CFloorTriangulation mesh;
    ASSERT_TRUE(mesh.Triangulate(contours));
    // The block is 60 x 2, which leaves 10000 - 120 = 9880 square units of floor.
    ExpectSoundMesh(mesh, 100.0 * 100.0 - 60.0 * 2.0);
    const auto& points = mesh.GetPoints();
    for (const auto& tri : mesh.GetTriangles())
    {
        // No triangle spans the block from below to above.
        double minY = 1e9, maxY = -1e9;
        for (int k = 0; k < 3; ++k)
        {
            const Point& p = points[tri.points[k]];
            if (p.x > 20.0 && p.x < 80.0)
            {
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
        EXPECT_FALSE(minY < 49.0 && maxY > 51.0);
    }
}

TEST(FloorTriangulationTest, BrokenOutlinesAreCleanedOrRefused)
{
    const float nan = std::nanf("");
    struct Case
    {
        const char* name;
        Contours contours;
        bool ok;
        // Written by hand because the shoelace sum fails on some cases: the bow tie's two lobes of
        // 25 would cancel to 0 instead of adding up to 50. The hole at the shared corner covers 4,
        // leaving 96.
        double area; // of the floor when triangulated
    } cases[] = {
        {"repeated points and a closing duplicate",
         {{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
         true,
         100.0},
        {"collinear points and a spike",
         {{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 14}, {10, 10}, {0, 10}}},
         true,
         100.0},
        {"a point that is not a number", {{{0, 0}, {10, 0}, {nan, 3}, {10, 10}, {0, 10}}}, true, 100.0},
        {"holes of two points, one point and none",
         {Box(0, 0, 10, 10), {{2, 2}, {3, 3}}, {{4, 4}}, {}, Box(6, 6, 8, 8)},
         true,
         96.0},
        {"a hole that is a line", {Box(0, 0, 10, 10), {{2, 2}, {4, 4}, {6, 6}}}, true, 100.0},
        {"a self-crossing outline (a bow tie)", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, true, 50.0},
        {"a hole sharing a corner with the outline",
         {Box(0, 0, 10, 10), {{0, 0}, {3, 1}, {1, 3}}},
         true,
         96.0},
        {"an outline with no area", {{{0, 0}, {5, 5}, {10, 10}}}, false, 0.0},
        {"an outline of two points", {{{0, 0}, {5, 5}}}, false, 0.0},
        {"nothing at all", {}, false, 0.0},
    };
    for (const Case& c : cases)
    {
        // Created before Triangulate so that it catches the refusal message, and anew for each
        // case so that an earlier case's text cannot satisfy the check.
        CLogCapture log;
        CFloorTriangulation mesh;
        const bool ok = mesh.Triangulate(c.contours);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (ok)
        {
            // The mesh checks report only triangle numbers, so the trace adds which case failed.
            SCOPED_TRACE(c.name);
            ExpectSoundMesh(mesh, c.area);
        }
        else
        {
            EXPECT_TRUE(mesh.GetTriangles().empty()) << c.name;
            EXPECT_NE(log.Text().find("Floor triangulation"), std::string::npos) << c.name;
        }
    }
}
