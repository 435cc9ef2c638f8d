#include "render/DecalLayer.h"
#include "render/DecalPlacementGrid.h"

#include "map/LevelSkin.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/TextureManager.h"
#include "support/GameAtlases.h"
#include "support/LogCapture.h"
#include "world/draw/MapDecalSite.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(DecalPlacementGrid, CirclesThatTouchDoNotOverlapAndTheBorderCellsCatchTheRest)
{
    CDecalPlacementGrid grid;
    grid.Reset(40.0f, 40.0f, 10.0f);
    EXPECT_EQ(grid.GetColumns(), 4);
    DecalNode inside;
    inside.centre = vect2f(5, 5);
    inside.radius = 2.0f;
    DecalNode beyond; // past the grid's right edge: kept in the border column
    beyond.centre = vect2f(1000, 5);
    beyond.radius = 1.0f;
    DecalNode spanning; // across four cells, tested once per query
    spanning.centre = vect2f(20, 20);
    spanning.radius = 3.0f;
    grid.Insert(&inside);
    grid.Insert(&beyond);
    grid.Insert(&spanning);
    struct Case
    {
        vect2f centre;
        float radius;
        bool overlaps;
    };
    const Case cases[] = {
        {{9, 5}, 2.0f, false},                                 // touching
        {{8.99f, 5}, 2.0f, true},                              // by any amount
        {{5, 30}, 2.0f, false},    {{1001.5f, 5}, 1.0f, true}, // beyond the grid on both sides
        {{-50, -50}, 1.0f, false},                             // below it
        {{24.5f, 20}, 2.0f, true}, {{26, 20}, 3.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.Overlaps(c.centre, c.radius), c.overlaps) << c.centre.x << ", " << c.centre.y;
}

namespace
{
// A 200 x 200 map: the floor inset by the fit margin (30 .. 170) with one
// 10 x 10 wall block at (90 .. 100, 90 .. 100); decals from the game's art.
class DecalPlacement : public ::testing::Test
{
protected:
    static constexpr float kBlockLow = 90.0f;
    static constexpr float kBlockHigh = 100.0f;

    void SetUp() override
    {
        ASSERT_TRUE(LoadGameAtlases());
        LevelMaterial wall;
        wall.solid = true;
        m_skin.SetMaterial(CVectorMap::kWallMaterial, wall);
        m_map.SetLevelSkin(&m_skin);
        const float low = kBlockLow - CVectorMap::kFitMargin;
        const float high = kBlockHigh - CVectorMap::kFitMargin;
        ASSERT_TRUE(m_map.ImportPolygons({Outline({{0, 0}, {140, 0}, {140, 140}, {0, 140}}),
                                          Outline({{low, low}, {high, low}, {high, high}, {low, high}})},
                                         {}));
        ASSERT_FLOAT_EQ(m_map.GetWidth(), 200.0f);
    }
    void TearDown() override { CTextureManager::GetInstance().Clear(); }

    static CPolygon Outline(const std::vector<vect2f>& points)
    {
        CPolygon polygon;
        for (const vect2f& p : points)
            polygon.AddPoint(p);
        polygon.SetFlag(PF_SOLID, true);
        return polygon;
    }
    // The quad's centre and half its width (its scale for a centred sprite).
    struct Decal
    {
        vect2f centre;
        float halfWidth;
        vect2f axis; // the sprite's vertical axis
        float alpha;
    };
    static std::vector<Decal> Decals(const CDecalLayer& layer)
    {
        std::vector<Decal> decals;
        const auto& v = layer.GetVertices();
        for (size_t i = 0; i + 3 < v.size(); i += 4)
        {
            const vect2f c0(v[i].x, v[i].y), c1(v[i + 1].x, v[i + 1].y), c2(v[i + 2].x, v[i + 2].y),
                c3(v[i + 3].x, v[i + 3].y);
            decals.push_back({(c0 + c1 + c2 + c3) * 0.25f, (c0 - c1).Length() * 0.5f, c0 - c3, v[i].a});
        }
        return decals;
    }
    static bool NearBlock(const vect2f& p, float margin)
    {
        return p.x > kBlockLow - margin && p.x < kBlockHigh + margin && p.y > kBlockLow - margin &&
               p.y < kBlockHigh + margin;
    }

    CLevelSkinTable m_skin;
    CVectorMap m_map;
    CMapDecalSite m_site{m_map, 1.0f / 15.0f};
};
} // namespace

// Shadows every 2 units along the outlines, all upright and as large as the
// constant asks: 40 units round the block give about 20.
TEST_F(DecalPlacement, NearWallShadowsLieEveryTwoUnitsAlongTheWalls)
{
    CDecalLayer layer(&m_site, 0, "WallShadows");
    layer.Clear();
    layer.CreateNearWallDecals();
    int aroundBlock = 0;
    for (const Decal& d : Decals(layer))
    {
        EXPECT_NEAR(d.halfWidth, 20.0f, 0.05f); // lengths by the fast inverse square root
        EXPECT_NEAR(d.axis.y, 0.0f, 1e-3f);     // angle 0: the sprite's vertical runs along +x
        EXPECT_GT(d.axis.x, 0.0f);
        if (NearBlock(d.centre, 0.5f))
            ++aroundBlock;
    }
    EXPECT_GE(aroundBlock, 19);
    EXPECT_LE(aroundBlock, 21);
}

// The fill packs the rectangle with circles that never overlap, covers the
// open floor, and inside a wall keeps only decals that can show past its edge.
TEST_F(DecalPlacement, FillCoversTheFloorWithoutOverlapsOrBuriedDecals)
{
    m_skin.SetNumber("FloorDecalOverlapFactor", 1.0f);
    m_skin.SetColour("FloorDecalColour", CColour(0.5f, 0.4f, 0.3f, 0.5f));
    CDecalLayer layer(&m_site, 0, "FloorNoise");
    layer.Clear();
    layer.CreateFillDecals(75.0f, 115.0f, 75.0f, 115.0f);
    const auto decals = Decals(layer);
    ASSERT_GT(decals.size(), 50u);
    float largest = 0.0f;
    for (size_t i = 0; i < decals.size(); ++i)
    {
        const Decal& a = decals[i];
        largest = std::max(largest, a.halfWidth);
        EXPECT_FLOAT_EQ(a.alpha, 0.5f);
        if (m_map.IsInsideWall(a.centre))
        {
            EXPECT_LT(m_map.GetWallDistance(a.centre, 100.0f), 1.5f * a.halfWidth)
                << a.centre.x << ", " << a.centre.y;
        }
        for (size_t j = i + 1; j < decals.size(); ++j)
        {
            const Decal& b = decals[j];
            // Overlap factor 1: the circles are the decals' own half widths
            // (the raw size and the width agree for the fill's sprites).
            EXPECT_GE((a.centre - b.centre).Length(), (a.halfWidth + b.halfWidth) * 0.99f) << i << ", " << j;
        }
    }
    // Open floor inside the rectangle lies near some decal.
    for (float x = 77.0f; x < 114.0f; x += 3.0f)
        for (float y = 77.0f; y < 114.0f; y += 3.0f)
        {
            if (NearBlock(vect2f(x, y), 0.0f))
                continue;
            float nearest = 1e9f;
            for (const Decal& d : decals)
                nearest = std::min(nearest, (d.centre - vect2f(x, y)).Length());
            EXPECT_LT(nearest, 3.0f * largest) << x << ", " << y;
        }
    // The block's middle is 5 units from its edge: deeper than any decal may lie.
    for (const Decal& d : decals)
        EXPECT_FALSE((d.centre - vect2f(95, 95)).Length() < 1.0f);
}

// Infestation stays on the outlines within the group's largest threshold (60)
// of the capture point, and on the floor within its own (24).
TEST_F(DecalPlacement, InfestationReachesOnlyAsFarAsItsSpritesThresholds)
{
    m_skin.SetNumber("WallInfestOverlapFactor", 1.5f);
    m_skin.SetNumber("WallInfestResolution", 2.0f);
    m_skin.SetColour("WallInfestColour", CColour(0.4f, 0.1f, 0.3f, 0.8f));
    const vect2f point(95.0f, 125.0f);
    CDecalLayer walls(&m_site, 0, "WallInfest");
    walls.Clear();
    walls.CreateWallInfestDecals(point);
    const auto wallDecals = Decals(walls);
    ASSERT_FALSE(wallDecals.empty());
    bool onBlock = false;
    for (const Decal& d : wallDecals)
    {
        EXPECT_LE((d.centre - point).Length(), 60.0f + 0.01f);
        EXPECT_LT(m_map.GetWallDistance(d.centre, 10.0f), 0.01f); // on an outline
        onBlock = onBlock || NearBlock(d.centre, 0.1f);
    }
    EXPECT_TRUE(onBlock);

    CDecalLayer floor(&m_site, 0, "FloorInfest");
    floor.Clear();
    floor.CreateFloorInfestDecals(point);
    const auto floorDecals = Decals(floor);
    ASSERT_GT(floorDecals.size(), 3u);
    float reach = 0.0f;
    for (const Decal& d : floorDecals)
        reach = std::max(reach, (d.centre - point).Length());
    EXPECT_LT(reach, 24.0f + 2.0f * floorDecals.front().halfWidth + 1.0f);
    // Outermost first, the point's own decal last, so it is drawn on top.
    EXPECT_LT((floorDecals.back().centre - point).Length(), 0.01f);
    EXPECT_GT((floorDecals.front().centre - point).Length(), (floorDecals.back().centre - point).Length());
}

// Wall texture starts on the outlines and grows only into the walls.
TEST_F(DecalPlacement, WallDecalsGrowFromTheOutlinesIntoTheWalls)
{
    m_skin.SetNumber("WallDecalOverlapFactor", 1.4f);
    m_skin.SetColour("WallDecalColour", CColour(1.0f, 1.0f, 1.0f, 1.0f));
    CDecalLayer layer(&m_site, 0, "WallContour");
    layer.Clear();
    layer.CreateWallDecals();
    const auto decals = Decals(layer);
    ASSERT_FALSE(decals.empty());
    int inside = 0;
    for (const Decal& d : decals)
    {
        const bool onOutline = m_map.GetWallDistance(d.centre, 10.0f) < 0.01f;
        EXPECT_TRUE(onOutline || m_map.IsInsideWall(d.centre)) << d.centre.x << ", " << d.centre.y;
        inside += m_map.IsInsideWall(d.centre) && !onOutline ? 1 : 0;
        // No shadow factor: full colour everywhere.
        EXPECT_FLOAT_EQ(d.alpha, 1.0f);
    }
    EXPECT_GT(inside, 0);
}

// A missing or non-positive overlap factor would make every circle infinite
// (or inside out): it is taken as 1, and said so in the log.
TEST_F(DecalPlacement, AnUnusableOverlapFactorIsTakenAsOne)
{
    for (const float factor : {0.0f, -2.0f, std::nanf("")})
    {
        m_skin.SetNumber("FloorDecalOverlapFactor", factor);
        CLogCapture log;
        CDecalLayer layer(&m_site, 0, "FloorNoise");
        layer.Clear();
        layer.CreateFillDecals(80.0f, 90.0f, 80.0f, 90.0f);
        EXPECT_TRUE(log.Contains("overlap factor FloorDecalOverlapFactor")) << factor;
        ASSERT_GT(layer.GetQuadCount(), 0) << factor;
        for (const DecalVertex& v : layer.GetVertices())
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << factor;
        // The seed decal is as wide as its sprite at the base sprite scale.
        float widest = 0.0f;
        for (const CSprite* sprite : layer.GetGroup()->GetMembers())
            widest = std::max(widest, sprite->GetWidth());
        EXPECT_GT(Decals(layer)[0].halfWidth, 0.0f);
        EXPECT_LE(Decals(layer)[0].halfWidth, 0.5f * widest * m_site.GetBaseSpriteScale() + 1e-4f);
    }
}

TEST_F(DecalPlacement, AGroupWithoutSpritesGetsNoDecalsFromAnyPass)
{
    m_skin.SetNumber("WallInfestResolution", 2.0f);
    CDecalLayer layer(&m_site, 0, "NoSuchGroup");
    layer.Clear();
    layer.CreateFillDecals(0, 200, 0, 200);
    layer.CreateNearWallDecals();
    layer.CreateWallDecals();
    layer.CreateWallInfestDecals(vect2f(95, 125));
    layer.CreateFloorInfestDecals(vect2f(95, 125));
    EXPECT_EQ(layer.GetQuadCount(), 0);
}
