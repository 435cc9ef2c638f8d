/*
 * Builds maps from seeds through CVectorMap::Randomize and checks the outlines, triangles and
 * paths that come out. Build seeds the shared random generator and then fills the fixture's one
 * map, so a test that compares two maps takes a copy with Outlines before it builds again. The
 * scaling tests use such copies to match a map of one size point by point with a larger or smaller
 * one from the same seed. The last test draws nothing at random: it imports hand-made boxes, runs
 * RebuildSolidOutlines and probes single points for open floor.
 */
#include "MapFixtures.h"

#include "engine/FileHashChecker.h"
#include "engine/PathAliases.h"
#include "engine/RandomGenerator.h"
#include "map/LevelSkin.h"
#include "map/VectorMap.h"
#include "support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <utility>

using mapfixtures::MakeBox;

namespace
{
// Random maps read the shipped edge shapes through the DATA alias.
class VectorMapRandomTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The alias has to be in place before the first Build, because Randomize reads the edge
        // shapes through it.
        CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
        LevelMaterial wall;
        wall.solid = true;
        m_skin.SetMaterial(CVectorMap::kWallMaterial, wall);
        m_map.SetLevelSkin(&m_skin);
    }

    // Whether a floor to walk on came of it.
    bool Build(uint32_t seed, float size, float t = 1.0f)
    {
        // The generator is a singleton that carries its state from one build to the next, so only
        // seeding directly before Randomize ties the map to the seed.
        CRandomGenerator::GetInstance().Seed(seed);
        m_map.Randomize(size, t);
        return !m_map.GetTriangles().empty();
    }

    // Copies the points out of the map. The copies outlast the next Build, which replaces the
    // polygons they came from.
    std::vector<std::vector<vect2f>> Outlines() const
    {
        std::vector<std::vector<vect2f>> out;
        for (const auto& polygon : m_map.GetPolygons())
            out.push_back(polygon->GetPoints());
        return out;
    }

    // Declared before m_map, which is given its address, so the table is destroyed after the map.
    CLevelSkinTable m_skin;
    CVectorMap m_map;
};

// Number of triangles reached from the first one across shared edges.
size_t ConnectedTriangles(const std::vector<std::unique_ptr<MapTriangle>>& triangles)
{
    using Edge = std::pair<std::pair<float, float>, std::pair<float, float>>;
    // Sorts the two ends so that an edge has one key whichever way it is walked: (10,0) to (0,0)
    // gives the same key as (0,0) to (10,0). Coordinates are compared exactly, so triangles count
    // as neighbours only if their shared corners are equal to the last bit.
    auto key = [](const vect2f& a, const vect2f& b)
    {
        std::pair<float, float> p(a.x, a.y), q(b.x, b.y);
        return p < q ? Edge(p, q) : Edge(q, p);
    };
    std::map<Edge, std::vector<size_t>> byEdge;
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        for (int k = 0; k < 3; ++k)
            byEdge[key(triangles[i]->corners[k], triangles[i]->corners[(k + 1) % 3])].push_back(i);
    }
    std::vector<bool> seen(triangles.size(), false);
    // The walk starts at triangle 0, so the list must not be empty; the caller asserts that first.
    std::vector<size_t> stack{0};
    seen[0] = true;
    size_t count = 0;
    while (!stack.empty())
    {
        const size_t i = stack.back();
        stack.pop_back();
        ++count;
        for (int k = 0; k < 3; ++k)
        {
            for (size_t j : byEdge[key(triangles[i]->corners[k], triangles[i]->corners[(k + 1) % 3])])
            {
                // The edge's list also holds triangle i itself, which is already marked. Marking
                // on push rather than on pop keeps a triangle from being stacked twice and counted
                // twice.
                if (!seen[j])
                {
                    seen[j] = true;
                    stack.push_back(j);
                }
            }
        }
    }
    return count;
}

// The mean of the corners lies inside a triangle that has area, away from its edges, which makes
// it a clear end point for a path.
vect2f Centroid(const MapTriangle& t)
{
    return (t.corners[0] + t.corners[1] + t.corners[2]) / 3.0f;
}
} // namespace

TEST_F(VectorMapRandomTest, TheSameSeedGivesTheSameMapBitForBit)
{
    ASSERT_TRUE(Build(1234, 4000.0f));
    const auto first = Outlines();
    // A different map in between means the third build has to make the first map again; it cannot
    // pass by leaving it in place.
    ASSERT_TRUE(Build(99, 4000.0f));
    EXPECT_NE(Outlines(), first) << "another seed, another map";
    ASSERT_TRUE(Build(1234, 4000.0f));
    EXPECT_EQ(Outlines(), first);
}

// Over many seeds: every map has a counter-clockwise floor and clockwise
// blocks inside the fit margin, triangulates, and is one region that paths
// cross from any triangle to any other.
TEST_F(VectorMapRandomTest, EveryRandomMapIsOneTriangulatedFloorThatPathsCross)
{
    // A generator of its own picks the triangles, so the picks repeat from run to run and take
    // nothing from the one that shapes the maps.
    CRandomGenerator picks;
    picks.Seed(5);
    for (uint32_t seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE(seed);
        // Seeds divisible by 3 build the larger size, which makes 100 large maps and 200 small
        // ones.
        const float size = seed % 3 == 0 ? 12000.0f : 4000.0f;
        ASSERT_TRUE(Build(seed, size));
        const auto& polygons = m_map.GetPolygons();
        ASSERT_FALSE(polygons.empty());
        EXPECT_FALSE(polygons[0]->IsClockwise());
        for (size_t i = 1; i < polygons.size(); ++i)
            EXPECT_TRUE(polygons[i]->IsClockwise()) << "block " << i;
        for (const auto& polygon : polygons)
        {
            EXPECT_TRUE(polygon->HasFlag(PF_SOLID));
            EXPECT_FALSE(polygon->GetFillTriangles().empty());
            const rectf b = polygon->GetBounds();
            EXPECT_GE(b.minX, 30.0f - 1e-3f);
            EXPECT_LE(b.maxX, m_map.GetWidth() - 30.0f + 1e-3f);
        }
        EXPECT_TRUE(m_map.GetMasks().empty());

        const auto& triangles = m_map.GetTriangles();
        ASSERT_FALSE(triangles.empty());
        // The flood fill from triangle 0 reaches the full count only if no part of the floor is
        // cut off.
        EXPECT_EQ(ConnectedTriangles(triangles), triangles.size());
        for (int k = 0; k < 3; ++k)
        {
            const MapTriangle& from =
                *triangles[picks.GetRangeInt(0, static_cast<int>(triangles.size()) - 1)];
            const MapTriangle& to = *triangles[picks.GetRangeInt(0, static_cast<int>(triangles.size()) - 1)];
            const CPath path = m_map.FindPath(Centroid(from), Centroid(to));
            EXPECT_FALSE(path.IsEmpty()) << "from triangle " << from.index << " to " << to.index;
        }
    }
}

TEST_F(VectorMapRandomTest, SizeSetsTheFloorArea)
{
    // The outline encloses the size before holes are cut, and the cut takes
    // at most half of it plus the dropped islands; the fit adds no area.
    for (uint32_t seed : {3u, 4u, 5u})
    {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(Build(seed, 4000.0f));
        float floor = m_map.GetPolygons()[0]->GetArea();
        for (size_t i = 1; i < m_map.GetPolygons().size(); ++i)
            floor -= m_map.GetPolygons()[i]->GetArea();
        // For size 4000 the floor left after the holes must lie between 1200 and 5200.
        EXPECT_GT(floor, 0.3f * 4000.0f);
        EXPECT_LT(floor, 1.3f * 4000.0f);
    }
}

TEST_F(VectorMapRandomTest, LargeMapsWithoutFullDetailAreMadeSmallAndScaledUp)
{
    // Size 40000 at t = 0 is the map of 10000 at the same seed, doubled.
    ASSERT_TRUE(Build(42, 10000.0f, 1.0f));
    // Size is an area, so four times the size means twice the length: the root of 40000 / 10000 is
    // 2.
    const auto small = Outlines();
    ASSERT_TRUE(Build(42, 40000.0f, 0.0f));
    const auto large = Outlines();
    ASSERT_EQ(large.size(), small.size());
    for (size_t i = 0; i < large.size(); ++i)
    {
        ASSERT_EQ(large[i].size(), small[i].size());
        for (size_t k = 0; k < large[i].size(); ++k)
        {
            // Both maps start at the margin of 30, so the margin is taken off before scaling and
            // put back after: x = 50 becomes 20 * 2 + 30 = 70.
            const vect2f expected = (small[i][k] - vect2f(30, 30)) * 2.0f + vect2f(30, 30);
            EXPECT_NEAR(large[i][k].x, expected.x, 0.05f);
            EXPECT_NEAR(large[i][k].y, expected.y, 0.05f);
        }
    }
}

TEST_F(VectorMapRandomTest, ADetailShareAboveOneMakesTheMapLargerAndScalesItDown)
{
    // Size 40000 at t = 2 works on 10000 x (1 - 2) + 40000 x 2 = 70000: the
    // map of 70000 at the same seed, shrunk by the root of 40000 / 70000.
    ASSERT_TRUE(Build(42, 70000.0f, 1.0f));
    const auto large = Outlines();
    ASSERT_TRUE(Build(42, 40000.0f, 2.0f));
    const auto shrunk = Outlines();
    // About 0.756, so a point at x = 130 in the large map is expected near 105.6 in the shrunk
    // one.
    const float factor = std::sqrt(40000.0f / 70000.0f);
    ASSERT_EQ(shrunk.size(), large.size());
    for (size_t i = 0; i < shrunk.size(); ++i)
    {
        ASSERT_EQ(shrunk[i].size(), large[i].size());
        for (size_t k = 0; k < shrunk[i].size(); ++k)
        {
            const vect2f expected = (large[i][k] - vect2f(30, 30)) * factor + vect2f(30, 30);
            EXPECT_NEAR(shrunk[i][k].x, expected.x, 0.05f);
            EXPECT_NEAR(shrunk[i][k].y, expected.y, 0.05f);
        }
    }
    // Only a share below 0, or none, is taken as 1.
    for (float t : {-0.5f, std::nanf("")})
    {
        SCOPED_TRACE(t);
        CLogCapture log;
        // The bad share does not stop the build; a map still comes out, along with the log line.
        ASSERT_TRUE(Build(42, 40000.0f, t));
        EXPECT_TRUE(log.Contains("detail share"));
    }
}

TEST_F(VectorMapRandomTest, SmallMapsHaveNoBudgetForHoles)
{
    for (uint32_t seed = 1; seed <= 10; ++seed)
    {
        ASSERT_TRUE(Build(seed, 500.0f));
        // One polygon is the outline alone, with no block cut into it.
        EXPECT_EQ(m_map.GetPolygons().size(), 1u) << seed;
    }
}

TEST_F(VectorMapRandomTest, MapsWithoutAreaAreRefusedWithALogLine)
{
    for (float size : {0.0f, -100.0f, std::nanf(""), INFINITY})
    {
        SCOPED_TRACE(size);
        CLogCapture log;
        EXPECT_FALSE(Build(7, size));
        EXPECT_TRUE(m_map.GetPolygons().empty());
        EXPECT_TRUE(m_map.GetTriangles().empty());
        EXPECT_TRUE(log.Contains("cannot be made"));
    }
}

// Hand-made outlines: a floor 100 x 100 and blocks that touch, split or sit
// inside it. The import's fit moves everything first.
TEST_F(VectorMapRandomTest, SubtractionKeepsTheLargestFloorRegionWithItsHoles)
{
    struct Case
    {
        const char* name;
        CPolygon block;
        size_t outlines;
        // Both points are in the coordinates of the boxes as drawn, before the fit moves them.
        vect2f open, walled;
    };
    // In the second case the block covers x from 60 to 70 and leaves 60 x 100 on the left and 30 x
    // 100 on the right. The right side is dropped, so (85, 50) counts as walled although no block
    // covers it.
    const Case cases[] = {
        {"a block over the outline becomes a notch in it", MakeBox(80, 40, 120, 60), 1, {50, 50}, {90, 50}},
        {"a block across the floor leaves the larger side", MakeBox(60, -10, 70, 110), 1, {30, 50}, {85, 50}},
        {"a block inside stays a hole", MakeBox(40, 40, 60, 60), 2, {20, 20}, {50, 50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_map.ImportPolygons({MakeBox(0, 0, 100, 100), c.block}, {}));
        // The fit only shifts, so the place where the origin lands is the offset to add to each
        // drawn point.
        const vect2f fit = m_map.GetOffsetTransform().TransformPoint(vect2f(0, 0));
        // The import keeps the floor and the block as separate outlines; this call cuts one from
        // the other, which leaves one outline for a notch or a split and two for a hole.
        m_map.RebuildSolidOutlines();
        const auto& polygons = m_map.GetPolygons();
        ASSERT_EQ(polygons.size(), c.outlines);
        EXPECT_FALSE(polygons[0]->IsClockwise());
        // Open means inside the first outline and outside the rest. With a single outline the loop
        // does not run and the first one decides alone.
        auto open = [&](const vect2f& p)
        {
            bool inside = polygons[0]->IsPointInside(p + fit);
            for (size_t i = 1; i < polygons.size(); ++i)
                inside = inside && !polygons[i]->IsPointInside(p + fit);
            return inside;
        };
        EXPECT_TRUE(open(c.open));
        EXPECT_FALSE(open(c.walled));
    }
}
