/*
 * Draws dressed maps into an offscreen context and judges them by reading pixels back. The fixture
 * sets a wall material of known colour, and Draw and At share one scale so that world points map
 * to the pixels drawn for them. The trim method is a process-wide constant read while geometry is
 * built, so each test sets it before loading or generating its map. Samples too close to walls or
 * masks are skipped, because trims and bands would blend into the colour being checked.
 */
#include "MapFixtures.h"

#include "engine/ConstantManager.h"
#include "engine/PathAliases.h"
#include "engine/RandomGenerator.h"
#include "map/LevelSkin.h"
#include "map/VectorMap.h"
#include "render/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/GameAtlases.h"
#include "support/GameShaders.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <vector>

namespace
{
constexpr int kWidth = 600;
constexpr int kHeight = 450;
constexpr float kScale = 0.5f; // pixels per world unit: the whole level fits
} // namespace

// Maps dressed by a skin of ours: walls filled in the wall colour, trims
// along their edges, masks banded, open floor left to the floor pass.
class MapDressingDrawTest : public CGLTest
{
protected:
    // The context comes first because the shaders and atlases are loaded into it. Each step is
    // asserted, so a failure stops the setup there.
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight)) << m_gl.Error();
        ASSERT_TRUE(LoadGameShaders());
        ASSERT_TRUE(LoadGameAtlases());
        LevelMaterial wall;
        wall.trimGroup = "WallContour";
        // These read back as bytes: 0.5 * 255 rounds to 128 and 0.4 * 255 is 102, the values the
        // tests compare against.
        wall.colour[0] = 0.5f;
        wall.colour[1] = 0.4f;
        wall.colour[2] = 0.3f;
        wall.solid = true;
        m_skin.SetMaterial(CVectorMap::kWallMaterial, wall);
        m_map.SetLevelSkin(&m_skin);
    }
    // The trim method outlives the fixture, so without this reset a later test would start with
    // the one chosen here.
    void TearDown() override
    {
        SetTrimMethod("");
        CTextureManager::GetInstance().Clear();
        CGLTest::TearDown();
    }
    // The process-wide constant the rebuild reads.
    static void SetTrimMethod(const std::string& method)
    {
        CConstantManager::GetInstance().SetString("TrimMethod", method);
    }

    void Draw()
    {
        // glScalef multiplies the current matrix, so the state is reset first. Otherwise a second
        // Draw in the same test would run at 0.25 instead of 0.5.
        m_gl.ResetState();
        glScalef(m_scale, m_scale, 1.0f);
        // The level's own order: fills, then wall edges, then masks.
        m_map.DrawPolygons();
        m_map.DrawPolygonEdges();
        m_map.DrawMasks();
    }
    // Valid only for the scale used by the last Draw. At 0.5 the world point (4, 4) reads pixel
    // (2, 2), with fractions cut off.
    CGLTestContext::Pixel At(const vect2f& p)
    {
        return m_gl.ReadPixel(static_cast<int>(p.x * m_scale), static_cast<int>(p.y * m_scale));
    }

    // Declared before the map, and so destroyed after it, because the map is handed this object's
    // address.
    CLevelSkinTable m_skin;
    CVectorMap m_map;
    // The random map replaces this with the smaller of the two fitting ratios, so that both sides
    // fit: a map of 200 x 300 would get min(3, 1.5) = 1.5.
    float m_scale = kScale;
};

TEST_F(MapDressingDrawTest, WallsTrimsAndMasksOfTheCrossingLevelDraw)
{
    SetTrimMethod("outer");
    ASSERT_TRUE(m_map.ImportSvgLevel("GAMEDATA:levels/crossing/crossing.svg"));
    // At half a pixel per unit the target holds 1200 x 900 units. A larger level would put sample
    // points outside it.
    ASSERT_LE(m_map.GetWidth() * kScale, kWidth);
    ASSERT_LE(m_map.GetHeight() * kScale, kHeight);
    Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_SCREENSHOT");

    const auto& polygons = m_map.GetPolygons();
    {
        SCOPED_TRACE("every wall block is filled in the wall colour");
        for (size_t i = 1; i < polygons.size(); ++i)
        {
            // The block's point farthest inside: its centre when that is in it.
            const vect2f centre = polygons[i]->GetCentre();
            // The centre of a concave block can fall outside it, and a narrow block has no point
            // clear of its edges. The 8 units are 4 pixels here.
            if (!polygons[i]->IsPointInside(centre) || m_map.GetWallDistance(centre, 8.0f) < 8.0f)
                continue;
            const CGLTestContext::Pixel p = At(centre);
            EXPECT_EQ(p.r, 128) << "block " << i;
            EXPECT_EQ(p.g, 102) << "block " << i;
        }
    }
    {
        SCOPED_TRACE("rock beyond the floor outline is filled too");
        const CGLTestContext::Pixel p = At({4.0f, 4.0f});
        EXPECT_EQ(p.r, 128);
    }
    {
        SCOPED_TRACE("open floor away from the walls stays clear");
        CRandomGenerator random;
        random.Seed(3);
        int checked = 0;
        while (checked < 20)
        {
            // Beyond the trims' reach and the masks' bands.
            const vect2f p = mapfixtures::RandomFloorPoint(m_map, random, 20.0f);
            bool nearMask = false;
            for (const auto& mask : m_map.GetMasks())
            {
                rectf b = mask->GetBounds();
                // The padded bounding box may reject points that are in fact clear of the mask,
                // which costs only another draw from the generator. Only accepted points count
                // towards the 20.
                nearMask = nearMask ||
                           (p.x > b.minX - 30 && p.x < b.maxX + 30 && p.y > b.minY - 30 && p.y < b.maxY + 30);
            }
            if (nearMask)
                continue;
            ++checked;
            EXPECT_EQ(At(p).a, 0) << p.x << "," << p.y;
        }
    }
    // Counted before the next Draw, which replaces this frame.
    const int dressed = m_gl.CountLit(0, 0, kWidth, kHeight);
    {
        SCOPED_TRACE("the trims dress the floor side of every block edge");
        SetTrimMethod("");
        // The new trim method takes effect only once the geometry is built again. Fills and masks
        // are the same in both frames, so the extra lit pixels come from trims over open floor;
        // 500 of them cover 2000 square units.
        m_map.Rebuild();
        Draw();
        const int bare = m_gl.CountLit(0, 0, kWidth, kHeight);
        EXPECT_GT(dressed, bare + 500) << "outer trims reach up to 7 units into the floor";
        for (size_t i = 1; i < polygons.size(); ++i)
        {
            EXPECT_TRUE(polygons[i]->GetTrimStrip().empty());
            EXPECT_FALSE(polygons[i]->GetFillTriangles().empty());
        }
    }
    {
        SCOPED_TRACE("masks fade out over their band");
        // Edges of masks whose band lies over open floor: the band is
        // brighter near the mask than near its outer edge.
        int edges = 0;
        for (const auto& mask : m_map.GetMasks())
        {
            for (int i = 0; i < mask->GetPointCount(); ++i)
            {
                // Samples sit 3 and 21 units out from the middle of the edge, about 1.5 and 10.5
                // pixels. They read the frame drawn without trims, so trims add nothing to the
                // brightness.
                const vect2f edge = (mask->GetPoint(i) + mask->GetNextPoint(i)) / 2.0f;
                const vect2f out = mask->GetEdgeNormal(i);
                const vect2f nearPoint = edge + out * 3.0f;
                const vect2f farPoint = edge + out * 21.0f;
                // Wall colour would spoil either sample, and on a short edge the bands of the
                // adjoining edges come too near the middle.
                if (m_map.IsInsideWall(farPoint) || m_map.IsInsideWall(nearPoint) ||
                    m_map.GetWallDistance(farPoint, 10.0f) < 10.0f ||
                    m_map.GetWallDistance(nearPoint, 10.0f) < 10.0f ||
                    (mask->GetPoint(i) - mask->GetNextPoint(i)).Length() < 30.0f)
                    continue;
                ++edges;
                EXPECT_GT(At(nearPoint).r, At(farPoint).r + 40) << "mask edge " << i;
                EXPECT_GT(At(farPoint).r, 0) << "mask edge " << i;
            }
        }
        // Guards against the conditions above skipping every edge, which would leave the fade
        // untested.
        EXPECT_GT(edges, 0);
    }
}

TEST_F(MapDressingDrawTest, ARandomMapDrawsItsRockAndLeavesItsFloorOpen)
{
    SetTrimMethod("overlapped");
    // Randomize is passed no generator, so the shared one is seeded to get the same map on each
    // run.
    CRandomGenerator::GetInstance().Seed(2026);
    m_map.Randomize(40000.0f, 0.0f);
    ASSERT_FALSE(m_map.GetTriangles().empty());
    // The whole map on screen, as large as it fits.
    m_scale = std::min(kWidth / m_map.GetWidth(), kHeight / m_map.GetHeight());
    ASSERT_GT(m_map.GetPolygons().size(), 1u) << "a map this size has wall blocks";
    Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_RANDOM_SCREENSHOT");

    // Floor triangles well away from every wall stay clear; the rock outside
    // the floor and inside the blocks is drawn.
    int open = 0;
    for (const auto& triangle : m_map.GetTriangles())
    {
        // The mean of the corners always lies inside the triangle, so it is a point of the floor.
        const vect2f c = (triangle->corners[0] + triangle->corners[1] + triangle->corners[2]) / 3.0f;
        if (m_map.GetWallDistance(c, 12.0f) < 12.0f)
            continue;
        ++open;
        EXPECT_EQ(At(c).a, 0) << c.x << "," << c.y;
    }
    EXPECT_GT(open, 10);
    for (size_t i = 1; i < m_map.GetPolygons().size(); ++i)
    {
        const vect2f centre = m_map.GetPolygons()[i]->GetCentre();
        // A block's centre may lie on the floor when the block is concave, so only centres within
        // rock and 4 units from its edges are compared.
        if (!m_map.IsInsideWall(centre) || m_map.GetWallDistance(centre, 4.0f) < 4.0f)
            continue;
        EXPECT_EQ(At(centre).r, 128) << "block " << i;
    }
    EXPECT_EQ(At({1.0f, 1.0f}).r, 128) << "beyond the floor outline";
}
