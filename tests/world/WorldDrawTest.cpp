#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/Preferences.h"
#include "map/LevelSkin.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"
#include "render/DecalLayer.h"
#include "render/LightMap.h"
#include "render/TextureCache.h"
#include "render/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/GameAtlases.h"
#include "support/GameShaders.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityRings.h"
#include "world/level/GameWorld.h"
#include "world/contracts/Commandable.h"
#include "world/OrderFakes.h"
#include "world/core/RangeRing.h"
#include "support/fakes/FakeActivation.h"
#include "support/fakes/FakeHumanForces.h"
#include "world/draw/WorldCamera.h"
#include "support/fakes/FakeWorldInputHandler.h"
#include "world/WorldTestSupport.h"
#include "world/core/WeaponType.h"
#include "world/draw/WorldDrawing.h"
#include "world/squad/WorldSquad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
constexpr int kSize = 128;

// A flat square in its own colour, with status and range rings of its own.
class CSquareEntity : public CTestEntity
{
public:
    CSquareEntity(IEntityWorld* world, const vect2f& pos, int layer, const CColour& colour)
        : CTestEntity(world, pos, 3.0f), m_colour(colour), m_rings(this), m_range(this)
    {
        SetDrawLayer(layer);
        m_statusRings = &m_rings;
        m_rangeRing = &m_range;
    }
    void Draw() override
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        m_colour.ApplyGL();
        glRectf(GetPos().x - 3.0f, GetPos().y - 3.0f, GetPos().x + 3.0f, GetPos().y + 3.0f);
    }
    void SetRingRadius(float radius) { m_ringRadius = radius; }
    CEntityRings& Rings() { return m_rings; }
    CRangeRing& Range() { return m_range; }

private:
    CColour m_colour;
    CEntityRings m_rings;
    CRangeRing m_range;
};

// A square that a marine could be sent to activate.
// A square a marine could build, labelled "Build".
class CActivatableSquare : public TFakeActivation<CSquareEntity>
{
public:
    template <class... Args>
    explicit CActivatableSquare(Args&&... args) : TFakeActivation<CSquareEntity>(std::forward<Args>(args)...)
    {
        verb = "Build";
    }
};

void LoadColours(const char* xml)
{
    TiXmlDocument document;
    document.Parse(xml);
    ASSERT_NE(document.RootElement(), nullptr);
    CColourManager::GetInstance().Initialize(document.RootElement());
}

// A 200 x 200 level with a red wall block at 90 .. 110 on a grey floor,
// seen at one pixel per unit around (100, 100): the block covers pixels
// 54 .. 74 of the 128 x 128 surface.
class WorldDrawTest : public CGLTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kSize, kSize)) << m_gl.Error();
        ASSERT_TRUE(LoadGameShaders());
        ASSERT_TRUE(LoadGameAtlases());
        Preferences::GetInstance().SetCursor(true); // no software cursor in the read-back
        // The occlusion shading near walls has a test of its own, and so
        // have the near-wall shadows that dressing the map would lay.
        CConstantManager::GetInstance().SetString("AmbientOcculusion", "false");
        CConstantManager::GetInstance().SetString("CreateNearWallDecals", "false");
        m_world = MakeHeadlessWorld(200.0f, 200.0f);
        LevelMaterial wall;
        wall.solid = true;
        wall.colour[0] = 1.0f;
        wall.colour[1] = 0.0f;
        wall.colour[2] = 0.0f;
        m_skin.SetMaterial(CVectorMap::kWallMaterial, wall);
        CVectorMap& map = m_world->GetVectorMap();
        map.SetLevelSkin(&m_skin);
        const float m = CVectorMap::kFitMargin;
        ASSERT_TRUE(map.ImportPolygons({Box(0, 0, 140, 140), Box(90 - m, 90 - m, 110 - m, 110 - m)}, {}));
        m_world->RebuildSpatialGrid();
        // The test's own skin dresses the map, as a level's does once built:
        // no floor texture and no decals.
        m_world->GetDrawing().ApplyLevelSkin();
        m_world->GetCamera().SetScreenSize(kSize, kSize);
        m_world->GetCamera().Set(vect2f(100, 100), 1.0f);
    }
    void TearDown() override
    {
        m_world.reset();
        CTextureManager::GetInstance().Clear();
        CColourManager::GetInstance().Clear();
        CConstantManager::GetInstance().Clear();
        CEntityRings::ForgetCachedLook();
        Preferences::GetInstance().SetCursor(false);
        CGLTest::TearDown();
    }
    static CPolygon Box(float x0, float y0, float x1, float y1)
    {
        CPolygon polygon;
        for (const vect2f& p : {vect2f(x0, y0), vect2f(x1, y0), vect2f(x1, y1), vect2f(x0, y1)})
            polygon.AddPoint(p);
        polygon.SetFlag(PF_SOLID, true);
        polygon.SetColour(CColour(1.0f, 0.0f, 0.0f, 1.0f)); // outlines given directly keep their own look
        return polygon;
    }
    CSquareEntity* Add(const vect2f& pos, int layer, const CColour& colour)
    {
        auto* entity = new CSquareEntity(m_world.get(), pos, layer, colour);
        m_world->AddEntity(entity, false);
        m_world->MergePendingEntities();
        return entity;
    }
    // The world point's pixel.
    CGLTestContext::Pixel At(float x, float y)
    {
        return m_gl.ReadPixel(static_cast<int>(x - 100.0f + kSize / 2),
                              static_cast<int>(y - 100.0f + kSize / 2));
    }
    void DrawFrame()
    {
        m_gl.ResetState(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f); // as entering the world leaves it
        m_world->Draw(16);
    }

    CFakeMarine* AddMarine(const vect2f& pos)
    {
        auto* marine = new CFakeMarine(m_world.get(), pos, WT_AUTORIFLE, false);
        m_world->AddEntity(marine, false);
        m_world->MergePendingEntities();
        m_world->GetSquad().AddMarineToSquad(marine);
        return marine;
    }
    // How many separate runs of matching pixels a circle round the world
    // point crosses, sampled every half degree.
    int CountArcs(const vect2f& centre, float radius,
                  const std::function<bool(const CGLTestContext::Pixel&)>& match)
    {
        std::vector<bool> hits;
        for (int step = 0; step < 720; ++step)
        {
            const float a = step * 3.14159265f / 360.0f;
            hits.push_back(match(At(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a))));
        }
        int arcs = 0;
        for (size_t i = 0; i < hits.size(); ++i)
            arcs += hits[i] && !hits[(i + hits.size() - 1) % hits.size()];
        return arcs;
    }
    // Rings of four segments, 3 pixels thick, and plain colours for them.
    static void UseFourSegmentRings()
    {
        CConstantManager& constants = CConstantManager::GetInstance();
        for (const char* kind : {"HP", "Build", "Act"})
        {
            constants.SetString(std::string(kind) + "RingDivisions", "4");
            constants.SetString(std::string(kind) + "RingGapSize", "0.1");
            constants.SetString(std::string(kind) + "RingThickness", "3");
            constants.SetString(std::string(kind) + "RingScaleBias", "1");
        }
        constants.SetString("RingSeparatorSize", "4");
        LoadColours(
            R"(<colours><colour id="HPRingFull" color="#00ff00ff"/><colour id="HPRingEmpty" color="#ff0000ff"/>
        <colour id="BuildRingFull" color="#0000ffff"/><colour id="BuildRingEmpty" color="#ffff00ff"/></colours>)");
    }
    // Only the entities' own marks: no floor, walls or light in the way.
    void DrawMarksOnly()
    {
        for (CWorldDrawing::DrawFlag flag : {CWorldDrawing::DF_MAP_TEXTURE, CWorldDrawing::DF_WALL_STENCIL,
                                             CWorldDrawing::DF_WALL_DECALS, CWorldDrawing::DF_LIGHTING})
            m_world->GetDrawing().SetDrawFlag(flag, false);
        DrawFrame();
    }

    HeadlessWorld m_world;
    CLevelSkinTable m_skin;
};

bool IsRed(const CGLTestContext::Pixel& p)
{
    return p.r > 200 && p.g < 60 && p.b < 60;
}
bool IsWhite(const CGLTestContext::Pixel& p)
{
    return p.r > 200 && p.g > 200 && p.b > 200;
}

bool Is(const CGLTestContext::Pixel& p, int r, int g, int b)
{
    return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
}

} // namespace

// Entity bands: up to layer 22 under the wall stencil (hidden on walls), 23
// and up over the wall edges; the light falls on the ground, not on entities.
TEST_F(WorldDrawTest, PassesDrawInTheirOrder)
{
    Add(vect2f(95, 100), 22, CColour(0.0f, 1.0f, 0.0f, 1.0f));       // on the wall, under the stencil
    Add(vect2f(105, 100), 23, CColour(0.0f, 0.0f, 1.0f, 1.0f));      // on the wall, above it
    Add(vect2f(70, 70), 3, CColour(0.0f, 1.0f, 0.0f, 1.0f));         // on the lit floor
    Add(vect2f(130, 130), 8, CColour(0.0f, 0.0f, 1.0f, 0.2f));       // alpha test on: too faint to draw
    Add(vect2f(40, 70), INT32_MAX, CColour(1.0f, 0.0f, 1.0f, 1.0f)); // the last band takes every layer
    m_world->GetDrawing().GetLightMap().Init(kSize, kSize);
    m_world->GetDrawing().GetLightMap().AddLight(vect2f(70, 70), 12.0f, 0, 0,
                                                 CColour(0.3f, 0.3f, 0.3f, 0.3f));
    DrawFrame();
    m_gl.SaveScreenshotIfAsked("KRELVANE_WORLD_DRAW_SCREENSHOT");

    EXPECT_TRUE(Is(At(95, 100), 255, 0, 0)) << int(At(95, 100).g);
    EXPECT_TRUE(Is(At(105, 100), 0, 0, 255));
    EXPECT_TRUE(Is(At(70, 70), 0, 255, 0));      // not brightened by the light under it
    EXPECT_GT(At(74, 70).r, 115);                // the floor beside it is
    EXPECT_TRUE(Is(At(40, 130), 100, 100, 100)); // unlit floor keeps its colour
    EXPECT_TRUE(Is(At(130, 130), 100, 100, 100));
    EXPECT_TRUE(Is(At(40, 70), 255, 0, 255));
}

// With every flag off neither the map, the entities nor the lights show.
TEST_F(WorldDrawTest, EveryDebugFlagOffLeavesTheMapAndEntitiesOut)
{
    Add(vect2f(70, 70), 6, CColour(0.0f, 1.0f, 0.0f, 1.0f));
    m_world->GetDrawing().GetLightMap().Init(kSize, kSize);
    m_world->GetDrawing().GetLightMap().AddLight(vect2f(130, 130), 12.0f, 0, 0,
                                                 CColour(0.3f, 0.3f, 0.3f, 0.3f));
    for (int flag = 0; flag < CWorldDrawing::DF_COUNT; ++flag)
        m_world->GetDrawing().SetDrawFlag(static_cast<CWorldDrawing::DrawFlag>(flag), false);
    DrawFrame();
    for (const auto& p : {std::pair<float, float>(100, 100), {70, 70}, {130, 130}})
        EXPECT_TRUE(Is(At(p.first, p.second), 100, 100, 100)) << p.first << ", " << p.second;
    EXPECT_EQ(CWorldDrawing::ParseDrawFlag("Lightmap"), CWorldDrawing::DF_LIGHTMAP);
    EXPECT_EQ(CWorldDrawing::ParseDrawFlag("UI"), CWorldDrawing::DF_UI);
    EXPECT_EQ(CWorldDrawing::ParseDrawFlag("m_drawUI"), CWorldDrawing::DF_COUNT);
}

// Hostile and disabled ranges tint the ground: overlapping discs tint once,
// and never a wall.
TEST_F(WorldDrawTest, RangeDiscsTintEachPixelOnceAndNoWall)
{
    LoadColours(R"(<colours><colour id="RangeRingTertiary" color="#808080ff"/></colours>)");
    CSquareEntity* a = Add(vect2f(60, 70), 6, CColour(0.0f, 0.0f, 0.0f, 0.0f));
    CSquareEntity* b = Add(vect2f(75, 70), 6, CColour(0.0f, 0.0f, 0.0f, 0.0f));
    for (CSquareEntity* e : {a, b})
    {
        e->Range().UseDefaultColours();
        e->Range().SetPrimaryRadius(12.0f);
        e->Range().SetAltFlag(true);
    }
    CSquareEntity* c = Add(vect2f(100, 112), 6, CColour(0.0f, 0.0f, 0.0f, 0.0f)); // reaches over the wall
    c->Range().UseDefaultColours();
    c->Range().SetPrimaryRadius(6.0f);
    c->Range().SetAltFlag(true);
    m_world->GetDrawing().SetDrawFlag(CWorldDrawing::DF_LIGHTING, false);
    DrawFrame();
    m_gl.SaveScreenshotIfAsked("KRELVANE_RANGE_DISC_SCREENSHOT");
    const int once = At(52, 70).r;
    EXPECT_NEAR(once, 50, 2);                 // grey 100 times 0.5
    EXPECT_EQ(At(67, 70).r, once);            // both discs
    EXPECT_TRUE(Is(At(100, 108), 255, 0, 0)); // wall untouched
    EXPECT_NEAR(At(100, 114).r, 50, 2);
    EXPECT_TRUE(Is(At(40, 70), 100, 100, 100));
}

// "RingSeparatorSize" 4, selection radius 20, thickness 3 pixels (bias 1) at
// camera scale 2: the health ring spans radii 22 to 23.5, the build ring 16.5
// to 18; segment 0 is centred straight up.
TEST_F(WorldDrawTest, StatusRingsHaveTheirRadii)
{
    UseFourSegmentRings();
    CSquareEntity* e = Add(vect2f(60, 60), 6, CColour(0.0f, 0.0f, 0.0f, 0.0f));
    e->SetTeam(TEAM_BLUE);
    e->SetRingRadius(20.0f);
    e->Rings().SetHealthRingEnabled(true);
    e->Rings().SetBuildProgress(0.5f);
    e->Rings().SetActivationProgress(0.5f);
    e->SetHPFraction(0.75f); // a quarter lost: segment 0 (top) red
    m_world->GetCamera().Set(vect2f(60, 60), 2.0f);
    m_world->GetDrawing().SetDrawFlag(CWorldDrawing::DF_MAP_TEXTURE, false);
    m_world->GetDrawing().SetDrawFlag(CWorldDrawing::DF_LIGHTING, false);
    m_gl.ResetState();
    m_world->Draw(16);
    m_gl.SaveScreenshotIfAsked("KRELVANE_RINGS_SCREENSHOT");

    const int cx = kSize / 2;
    const int cy = kSize / 2;
    // In pixels (x2): health 44 .. 47, build 33 .. 36; straight up is segment 0.
    EXPECT_GT(m_gl.ReadPixel(cx, cy + 45).r, 200) << "lost health in the first segment";
    EXPECT_EQ(m_gl.ReadPixel(cx, cy + 40).a, 0) << "the separator";
    EXPECT_EQ(m_gl.ReadPixel(cx, cy + 50).a, 0);
    EXPECT_GT(m_gl.ReadPixel(cx, cy + 34).b, 200) << "half built: the first segments filled";
    EXPECT_EQ(m_gl.ReadPixel(cx, cy + 30).a, 0);
    EXPECT_GT(m_gl.ReadPixel(cx, cy - 45).g, 200) << "health kept below";
    EXPECT_GT(m_gl.ReadPixel(cx, cy - 34).r, 200) << "not yet built below";
}

// Entering the level caches its static look tile by tile: the cached frame
// shows the walls where the live one does.
TEST_F(WorldDrawTest, TheCachedLevelShowsTheWalls)
{
    m_world->Enter(0);
    ASSERT_TRUE(m_world->GetDrawing().GetTextureCache().HasTiles());
    EXPECT_TRUE(m_world->GetDrawing().GetTextureCache().IsComplete());
    m_gl.ResetState(1.0f, 1.0f, 1.0f, 1.0f);
    m_world->GetDrawing().SetDrawFlag(CWorldDrawing::DF_LIGHTING, false);
    m_world->Draw(16);
    m_gl.SaveScreenshotIfAsked("KRELVANE_LEVEL_CACHE_SCREENSHOT");
    EXPECT_TRUE(Is(At(100, 100), 255, 0, 0));
    EXPECT_TRUE(Is(At(92, 108), 255, 0, 0));
    // No floor texture: the tile keeps the empty ground it started with.
    EXPECT_TRUE(Is(At(60, 60), 0, 0, 0));
}

// A skin without a floor texture paints no floor of its own: its "Floor"
// colour stays off the ground, which shows what lies beneath, as does a
// skin whose texture the atlases lack.
TEST_F(WorldDrawTest, AFloorWithoutATextureIsNotPainted)
{
    LevelMaterial floor;
    floor.colour[0] = 0.0f;
    floor.colour[1] = 1.0f;
    floor.colour[2] = 0.0f;
    m_skin.SetMaterial("Floor", floor);
    for (const char* texture : {"", "NoSuchFloorTexture"})
    {
        SCOPED_TRACE(texture);
        m_skin.SetText("FloorTexture", texture);
        m_world->GetDrawing().ApplyLevelSkin();
        DrawFrame();
        EXPECT_TRUE(Is(At(60, 60), 100, 100, 100)) << "the ground under the floor";
        EXPECT_TRUE(Is(At(100, 100), 255, 0, 0)) << "the wall";
    }
}

// The occlusion shading: floor whose point 4 left and 4 up lies in a wall
// darkens by half, floor 20 units or more from every wall not at all.
TEST_F(WorldDrawTest, WallsShadeTheFloorBesideThem)
{
    CConstantManager::GetInstance().SetString("AmbientOcculusion", "true");
    m_gl.ResetState(1.0f, 1.0f, 1.0f, 1.0f);
    m_world->GetDrawing().DrawLevelToTexture(rectf(36, 164, 36, 164)); // one unit a pixel, like the frame
    EXPECT_NEAR(At(112, 100).r, 128, 12);
    EXPECT_NEAR(At(60, 135).r, 255, 2);
    const int beside = At(86, 96).r; // 4 .. 6 units off the block
    EXPECT_GT(beside, 140);
    EXPECT_LT(beside, 230);
    EXPECT_TRUE(Is(At(100, 100), 255, 0, 0));
}

// What the pointer shows in each input mode: the placement preview's rings at
// the building's ranges, a plain ring for aimed orders, nothing otherwise.
TEST_F(WorldDrawTest, OrderGraphicsFollowTheInputMode)
{
    LoadColours(R"(<colours><colour id="ConstructionRange" color="#00ff00ff"/>
        <colour id="ConstructionDeniedRange" color="#ff00ffff"/><colour id="CommandGraphic" color="#0000ffff"/></colours>)");
    struct Case
    {
        InputMode mode;
        const char* action;
        float ringRadius;  // where a ring must show (0: none)
        float clearRadius; // where nothing may show
    };
    // The pointer at (60, 100) on open floor; one pixel is one unit.
    const Case cases[] = {
        {IM_PLACE, "Mortar", 59.0f, 45.0f}, // range ring inside 60; between 33 and 60 only the faint fill
        {IM_PLACE, "Mortar", 32.5f, 20.0f}, // minimum-range ring
        {IM_PLACE, "Unknown", 0.0f, 5.0f},  // no blueprint: no rings, no sprite
        {IM_GRENADE_AIM, "", 6.5f, 3.0f},   // grenade aim
        {IM_IDLE, "", 0.0f, 6.5f},          // idle: nothing
    };
    for (const Case& c : cases)
    {
        m_world->GetDrawing().SetInputMode(c.mode);
        m_world->GetDrawing().SetPendingAction(c.action);
        m_world->GetCamera().SetMousePosition(static_cast<uint16_t>(60 - 100 + kSize / 2),
                                              static_cast<uint16_t>(kSize / 2));
        m_world->GetDrawing().SetDrawFlag(CWorldDrawing::DF_MAP_TEXTURE, false);
        m_world->GetDrawing().SetDrawFlag(CWorldDrawing::DF_WALL_STENCIL, false);
        m_gl.ResetState();
        m_world->Draw(16);
        if (c.ringRadius > 0.0f)
        {
            EXPECT_GT(At(60.0f, 100.0f + c.ringRadius).a, 100) << c.mode << " " << c.action;
        }
        EXPECT_LT(At(60.0f, 100.0f + c.clearRadius).a, 70) << c.mode << " " << c.action;
    }
}

// The end of a mission fades the picture to black over its last second.
TEST_F(WorldDrawTest, TheEndOfAMissionFadesToBlack)
{
    m_world->GetDrawing().SetFadeOut(250, 1000);
    DrawFrame();
    EXPECT_NEAR(At(60, 60).r, 25, 2); // grey 100 under black at alpha 0.75
    m_world->GetDrawing().SetFadeOut(1000, 1000);
    DrawFrame();
    EXPECT_TRUE(Is(At(60, 60), 100, 100, 100));
}

// A marine's route lies on the floor: over the lowest entity band, under the
// units and off the walls. Moves show dots, the queued assault triangles in
// its own colour, each order's point its end marker.
TEST_F(WorldDrawTest, OrderPathsLieOnTheFloorUnderTheUnits)
{
    LoadColours(R"(<colours><colour id="NormalPath" color="#00ff00ff"/>
        <colour id="AssaultPath" color="#0000ffff"/></colours>)");
    // Walking from (40, 60) to (40, 130), then an assault to (76, 130), then
    // a move into the wall block.
    CFakeMarine* marine = AddMarine(vect2f(40, 60));
    marine->hasRoute = true;
    marine->route.path = {vect2f(40, 130)};
    marine->route.queued = {{ICommandable::CT_ATTACKMOVE, vect2f(76, 130)},
                            {ICommandable::CT_MOVE, vect2f(100, 100)}};
    Add(vect2f(40, 106), 3, CColour(1.0f, 1.0f, 0.0f, 1.0f)); // under the path
    Add(vect2f(40, 82), 6, CColour(1.0f, 0.0f, 1.0f, 1.0f));  // over it
    DrawFrame();
    m_gl.SaveScreenshotIfAsked("KRELVANE_ORDER_PATH_SCREENSHOT");

    // A dot every 12 units (twice the 6-unit dot at one pixel a unit) back
    // from the goal, the goal's own the end marker.
    for (float y : {130.0f, 118.0f, 94.0f, 70.0f})
        EXPECT_TRUE(Is(At(40, y), 0, 255, 0)) << y;
    EXPECT_TRUE(Is(At(40, 112), 100, 100, 100)) << "between two dots";
    EXPECT_TRUE(Is(At(40, 106), 0, 255, 0)) << "the dot over the lower band";
    EXPECT_TRUE(Is(At(40, 82), 255, 0, 255)) << "the unit over the dot";
    // The assault leg: 36 units hold two triangles 16 apart (twice the
    // triangle's width), the first at the order's point.
    EXPECT_TRUE(Is(At(76, 130), 0, 0, 255));
    EXPECT_TRUE(Is(At(58, 130), 0, 0, 255));
    EXPECT_TRUE(Is(At(67, 130), 100, 100, 100));
    EXPECT_TRUE(Is(At(100, 100), 255, 0, 0)) << "the end marker inside the wall stays hidden";
}

// Only a live squad marine with a route shows one, and only while the
// order paths are drawn.
TEST_F(WorldDrawTest, OnlyLiveMarinesWithARouteShowOne)
{
    LoadColours(R"(<colours><colour id="NormalPath" color="#00ff00ff"/></colours>)");
    CFakeMarine* live = AddMarine(vect2f(40, 60));
    CFakeMarine* dead = AddMarine(vect2f(55, 60));
    CFakeMarine* idle = AddMarine(vect2f(70, 60));
    for (CFakeMarine* marine : {live, dead, idle})
    {
        marine->hasRoute = marine != idle;
        marine->route.path = {marine->GetPos() + vect2f(0, 20)};
    }
    dead->Die(0);
    DrawFrame();
    EXPECT_TRUE(Is(At(40, 80), 0, 255, 0));
    EXPECT_TRUE(Is(At(55, 80), 100, 100, 100));
    EXPECT_TRUE(Is(At(70, 80), 100, 100, 100));
    m_world->GetDrawing().SetDrawFlag(CWorldDrawing::DF_COMMAND_PATHS, false);
    DrawFrame();
    EXPECT_TRUE(Is(At(40, 80), 100, 100, 100));
}

// Red wedges close in on every grenade target of the squad: three to six by
// how large the target looks, turning with the game time, over every entity.
TEST_F(WorldDrawTest, GrenadeTargetsAreRingedWithRedWedges)
{
    Add(vect2f(137, 100), 30, CColour(0.0f, 0.0f, 1.0f, 1.0f)); // under the largest ring's first wedge
    CFakeMarine* thrower = AddMarine(vect2f(40, 40));
    CFakeMarine* second = AddMarine(vect2f(45, 40));
    struct Case
    {
        float selectionRadius;
        float sampleRadius; // through the wedges' solid middle at game time 0, outside the ring
        int wedges;
        float clearFrom; // no wedge reaches this far out (0: not checked)
    };
    // At one pixel a unit the 16-pixel wedges fit 0.24 times the selection
    // radius round; fewer than three fit up to 12.7, and the three shrink
    // with the ring: at 6 to less than half their length.
    const Case cases[] = {{6.0f, 7.2f, 3, 13.0f},
                          {12.5f, 15.0f, 3, 0.0f},
                          {19.0f, 20.2f, 4, 0.0f},
                          {24.0f, 24.2f, 5, 0.0f},
                          {40.0f, 37.0f, 6, 0.0f}};
    for (const Case& c : cases)
    {
        CSquareEntity* target = Add(vect2f(100, 100), 6, CColour(0.0f, 0.0f, 0.0f, 0.0f));
        target->SetRingRadius(c.selectionRadius);
        // Two throwers at one target, and a target already gone.
        thrower->grenadeTargets = {target->GetHandleKey(), 987654};
        second->grenadeTargets = {target->GetHandleKey()};
        m_world->SetGameTime(0);
        DrawMarksOnly();
        EXPECT_EQ(CountArcs(vect2f(100, 100), c.sampleRadius, IsRed), c.wedges) << c.selectionRadius;
        EXPECT_TRUE(IsRed(At(100 + c.sampleRadius, 100))) << "the first wedge at angle 0";
        if (c.clearFrom > 0.0f)
        {
            EXPECT_FALSE(IsRed(At(100 + c.clearFrom, 100))) << c.selectionRadius;
        }
    }
    EXPECT_TRUE(IsRed(At(137, 100))) << "the wedge over the top band";

    // 600 ms on, the six wedges round the largest target have turned 30
    // degrees (0.3 degrees per 6 ms) and moved out to 1.05 of the ring.
    CSquareEntity* large = Add(vect2f(100, 100), 6, CColour(0.0f, 0.0f, 0.0f, 0.0f));
    large->SetRingRadius(40.0f);
    thrower->grenadeTargets = {large->GetHandleKey()};
    second->grenadeTargets.clear();
    const float out = 38.5f;
    const vect2f turned(out * std::cos(3.14159265f / 6.0f), out * std::sin(3.14159265f / 6.0f));
    DrawMarksOnly();
    EXPECT_FALSE(IsRed(At(100 + turned.x, 100 + turned.y)));
    m_world->SetGameTime(600);
    DrawMarksOnly();
    EXPECT_TRUE(IsRed(At(100 + turned.x, 100 + turned.y)));
    EXPECT_FALSE(IsRed(At(100 + out, 100)));
    EXPECT_EQ(CountArcs(vect2f(100, 100), out, IsRed), 6);

    // Nobody aiming: no wedges.
    thrower->grenadeTargets.clear();
    DrawMarksOnly();
    EXPECT_EQ(CountArcs(vect2f(100, 100), out, IsRed), 0);
}

// White wedges offer the one hovered entity for activation only while no
// order waits for its point, the pointer is off the HUD, the entity can be
// activated and the selection takes the order.
TEST_F(WorldDrawTest, ActivationWedgesNeedEveryConditionOfTheOffer)
{
    CFakeInputHandler commands;
    m_world->SetInputHandler(&commands);
    auto* site = new CActivatableSquare(m_world.get(), vect2f(100, 100), 6, CColour(0.0f, 0.0f, 0.0f, 0.0f));
    site->SetRingRadius(12.5f); // three wedges, their middles 15 units out at game time 0
    m_world->AddEntity(site, false);
    m_world->MergePendingEntities();
    // Something plain in the same place, as large.
    CSquareEntity* other = Add(vect2f(100, 100), 6, CColour(0.0f, 0.0f, 0.0f, 0.0f));
    other->SetRingRadius(12.5f);
    struct Case
    {
        const char* what;
        InputMode mode;
        bool overUI;
        bool twoHovered;
        bool available;
        bool commandEnabled;
        bool plain; // the hovered entity cannot be activated at all
        int wedges;
    };
    const Case cases[] = {
        {"offered", IM_IDLE, false, false, true, true, false, 3},
        {"an order waits for its point", IM_COMMAND_TARGET, false, false, true, true, false, 0},
        {"pointer over the HUD", IM_IDLE, true, false, true, true, false, 0},
        {"two hovered", IM_IDLE, false, true, true, true, false, 0},
        {"not available", IM_IDLE, false, false, false, true, false, 0},
        {"the selection cannot activate", IM_IDLE, false, false, true, false, false, 0},
        {"nothing to activate", IM_IDLE, false, false, true, true, true, 0},
    };
    for (const Case& c : cases)
    {
        m_world->GetDrawing().SetInputMode(c.mode);
        m_world->GetDrawing().SetPointerOverUI(c.overUI);
        site->available = c.available;
        commands.enabled.clear();
        if (c.commandEnabled)
            commands.enabled.insert("Command:Activate");
        std::vector<EHandle<>>& hovered = m_world->GetDrawing().GetPointerTargets();
        hovered.clear();
        hovered.push_back(c.plain ? EHandle<>(other) : EHandle<>(site));
        if (c.twoHovered)
            hovered.push_back(EHandle<>(other));
        m_world->SetGameTime(0);
        DrawMarksOnly();
        EXPECT_EQ(CountArcs(vect2f(100, 100), 15.0f, IsWhite), c.wedges) << c.what;
    }
    m_world->SetInputHandler(nullptr);
}

// A hovered entity that could be activated offers itself instead of showing
// its health, unless it is notable (a threat shows its health anyway).
TEST_F(WorldDrawTest, AHoveredSiteShowsItsHealthOnlyWhenNotOffered)
{
    UseFourSegmentRings();
    auto* site = new CActivatableSquare(m_world.get(), vect2f(60, 60), 6, CColour(0.0f, 0.0f, 0.0f, 0.0f));
    site->SetRingRadius(20.0f);
    site->SetTeam(TEAM_BLUE);
    m_world->AddEntity(site, false);
    m_world->MergePendingEntities();
    m_world->GetDrawing().GetPointerTargets() = {EHandle<>(site)};
    m_world->GetCamera().Set(vect2f(60, 60), 2.0f);
    struct Case
    {
        bool available;
        bool notable;
        bool health;
    };
    for (const Case& c : {Case{true, false, false}, Case{false, false, true}, Case{true, true, true}})
    {
        site->available = c.available;
        site->SetNotable(c.notable);
        m_gl.ResetState();
        m_world->Draw(16);
        // The health ring spans 44 .. 47 pixels out at this scale.
        EXPECT_EQ(m_gl.ReadPixel(kSize / 2, kSize / 2 + 45).g > 200, c.health)
            << c.available << " " << c.notable;
    }
}

// The floor's fill decals grow only where the skin names their group and the
// constant allows them.
TEST_F(WorldDrawTest, FillDecalsNeedTheSkinsFloorNoiseGroup)
{
    struct Case
    {
        const char* group;  // the skin's "FloorNoiseDecals"; null for none
        const char* create; // "CreateFillDecals"
        bool decals;
    };
    for (const Case& c :
         {Case{nullptr, "true", false}, Case{"FloorNoise", "false", false}, Case{"FloorNoise", "true", true}})
    {
        CLevelSkinTable skin = m_skin;
        if (c.group)
            skin.SetText("FloorNoiseDecals", c.group);
        CConstantManager::GetInstance().SetString("CreateFillDecals", c.create);
        m_world->GetVectorMap().SetLevelSkin(&skin);
        m_world->GetDrawing().ApplyLevelSkin();
        EXPECT_EQ(m_world->GetDrawing().GetDecalLayer(CWorldDrawing::DL_BG_NOISE).GetQuadCount() > 0,
                  c.decals)
            << (c.group ? c.group : "no group") << " " << c.create;
        m_world->GetVectorMap().SetLevelSkin(&m_skin);
    }
}

// A route drawn without its art (atlases missing) draws nothing and ends:
// without a marker's width there is no spacing to step along it by.
TEST_F(WorldDrawTest, ARouteWithoutItsArtDrawsNothing)
{
    CTextureManager::GetInstance().Clear();
    CFakeMarine* marine = AddMarine(vect2f(40, 60));
    marine->hasRoute = true;
    marine->route.path = {vect2f(40, 130)};
    marine->route.queued = {{ICommandable::CT_MOVE, vect2f(70, 130)}};
    DrawFrame();
    EXPECT_TRUE(Is(At(40, 130), 100, 100, 100));
    EXPECT_TRUE(Is(At(70, 130), 100, 100, 100));
}

// The pointer's tip is the pixel a click lands on: the drawn arrow's tip
// must sit on the pointer, not a sprite's width away from it, or a player
// aiming with the tip clicks beside what he aims at.
TEST_F(WorldDrawTest, TheDrawnCursorsTipIsWhereTheClickLands)
{
    Preferences::GetInstance().SetCursor(false);
    const int px = 50;
    const int py = 80; // from the bottom, as the world counts
    m_world->GetCamera().SetMousePosition(px, py);
    DrawMarksOnly();
    int left = kSize;
    int top = -1;
    bool onTheTip = false;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (!Is(m_gl.ReadPixel(x, y), 100, 100, 100))
            {
                left = std::min(left, x);
                top = std::max(top, y);
                onTheTip = onTheTip || (std::abs(x - px) <= 2 && std::abs(y - py) <= 2);
            }
    ASSERT_GE(top, 0) << "no cursor drawn";
    EXPECT_TRUE(onTheTip) << "the arrow reaches from x " << left << " up to y " << top;
    // The arrow points up and left: nothing of it lies beyond the tip.
    EXPECT_GE(left, px - 1);
    EXPECT_LE(top, py + 1);
}
