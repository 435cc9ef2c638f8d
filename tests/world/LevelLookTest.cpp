#include "engine/Colour.h"
#include "engine/ConstantManager.h"
#include "engine/ParamMap.h"
#include "map/VectorMap.h"
#include "render/DecalLayer.h"
#include "render/GLDraw.h"
#include "render/LightMap.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "script/LevelSkinManager.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/GameLookTest.h"
#include "support/TempDir.h"
#include "ui/UIParent.h"
#include "world/contracts/Commandable.h"
#include "world/core/CommandType.h"
#include "world/input/GameWorldInput.h"
#include "world/core/EntityRings.h"
#include "world/level/GameWorld.h"
#include "world/core/RangeRing.h"
#include "support/fakes/FakeGameStateHost.h"
#include "world/OrderFakes.h"
#include "world/draw/WorldCamera.h"
#include "world/WorldTestSupport.h"
#include "world/draw/WorldDrawing.h"
#include "world/squad/WorldSquad.h"
#include "world/core/WeaponType.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A unit of the screenshot: a disc in its colour, with rings of its own.
class CMarkedEntity : public CTestEntity
{
public:
    CMarkedEntity(IEntityWorld* world, const vect2f& pos, const CColour& colour)
        : CTestEntity(world, pos, 2.0f), m_colour(colour), m_rings(this), m_range(this)
    {
        m_ringRadius = 3.0f;
        m_statusRings = &m_rings;
        m_rangeRing = &m_range;
        SetTeam(TEAM_BLUE);
    }
    void Draw() override
    {
        glPushMatrix();
        glTranslatef(GetPos().x, GetPos().y, 0.0f);
        m_colour.ApplyGL();
        DrawCircle(GetRadius(), true);
        glPopMatrix();
    }
    CEntityRings& Rings() { return m_rings; }
    CRangeRing& Range() { return m_range; }

private:
    CColour m_colour;
    CEntityRings m_rings;
    CRangeRing m_range;
};

// A squad marine of the picture, drawn as a disc.
class CDiscMarine : public CFakeOrderMarine
{
public:
    CDiscMarine(IEntityWorld* world, const vect2f& pos) : CFakeOrderMarine(world, pos, WT_AUTORIFLE, false)
    {
        m_radius = 1.5f;
        m_ringRadius = 3.0f;
    }
    void Draw() override
    {
        glPushMatrix();
        glTranslatef(GetPos().x, GetPos().y, 0.0f);
        glBindTexture(GL_TEXTURE_2D, 0);
        glColor4f(0.2f, 0.5f, 1.0f, 1.0f);
        DrawCircle(GetRadius(), true);
        glPopMatrix();
    }
};

// Something to build, drawn as a brown disc.
class CDiscSite : public CFakeActivatable
{
public:
    CDiscSite(IEntityWorld* world, const vect2f& pos) : CFakeActivatable(world, pos)
    {
        m_radius = 2.0f;
        m_ringRadius = 3.0f;
    }
    void Draw() override
    {
        glPushMatrix();
        glTranslatef(GetPos().x, GetPos().y, 0.0f);
        glBindTexture(GL_TEXTURE_2D, 0);
        glColor4f(0.5f, 0.35f, 0.15f, 1.0f);
        DrawCircle(GetRadius(), true);
        glPopMatrix();
    }
};

// The shipped crossing level in the default skin, with the game's own
// constants, colours, shaders and art: what a player sees of it.
class LevelLookTest : public CGameLookTest
{
protected:
    LevelLookTest() : CGameLookTest(kWidth, kHeight) {}
    void TearDown() override
    {
        m_world.reset();
        CEntityRings::ForgetCachedLook();
        CGameLookTest::TearDown();
    }
    CMarkedEntity* Add(const vect2f& pos, const CColour& colour)
    {
        auto* entity = new CMarkedEntity(m_world.get(), pos, colour);
        m_world->AddEntity(entity, false);
        return entity;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    LevelSkinManager m_skin;
    std::unique_ptr<CGameWorld> m_world;
};
} // namespace

// Every layer grows from the shipped skin, the cache takes the level, and the
// frame shows lights, splats, rings and the selection over it. Set
// KRELVANE_LEVEL_LOOK_SCREENSHOT to a file to look at it.
TEST_F(LevelLookTest, TheCrossingLevelDrawsInItsSkinWithLightsDecalsAndRings)
{
    ASSERT_TRUE(m_skin.LoadDefaultSkin());
    // A coarser cache and larger decals than the game's defaults keep the
    // test quick: a few dozen tiles, a few thousand decals.
    CConstantManager::GetInstance().SetString("CameraMaxScale", "4");
    m_world = std::make_unique<CGameWorld>(nullptr, CParamMap());
    CVectorMap& map = m_world->GetVectorMap();
    map.SetLevelSkin(&m_skin);
    ASSERT_TRUE(map.ImportSvgLevel("GAMEDATA:levels/crossing/crossing.svg"));
    m_world->RebuildSpatialGrid();
    m_world->GetCamera().SetScreenSize(kWidth, kHeight);

    // Two capture points for the infestation, on open floor.
    std::vector<vect2f> floor;
    for (float x = 20.0f; x < map.GetWidth() - 20.0f && floor.size() < 2; x += 7.0f)
    {
        const vect2f p(x, map.GetHeight() * (floor.empty() ? 0.3f : 0.7f));
        if (!map.IsInsideWall(p) && map.GetWallDistance(p, 10.0f) >= 10.0f)
            floor.push_back(p);
    }
    ASSERT_EQ(floor.size(), 2u);
    for (const vect2f& p : floor)
    {
        CMarkedEntity* point = Add(p, CColour(0.6f, 0.2f, 0.8f, 1.0f));
        RegisterCapturePoint(*m_world, point, false);
    }
    m_world->MergePendingEntities();
    m_world->GetDrawing().ApplyLevelSkin();
    for (const auto id :
         {CWorldDrawing::DL_BG_NOISE, CWorldDrawing::DL_WALL_SHADOWS, CWorldDrawing::DL_WALL_NOISE,
          CWorldDrawing::DL_WALL_INFEST, CWorldDrawing::DL_FLOOR_INFEST})
        EXPECT_GT(m_world->GetDrawing().GetDecalLayer(id).GetQuadCount(), 0) << id;

    // A squad by the first point, one of them hurt and selected, a disabled
    // building's range, lights and blood.
    const vect2f centre = floor[0];
    CMarkedEntity* hurt = Add(centre + vect2f(8, 2), CColour(0.2f, 0.6f, 1.0f, 1.0f));
    hurt->Rings().SetHealthRingEnabled(true);
    hurt->SetHPFraction(0.6f);
    CMarkedEntity* building = Add(centre + vect2f(-10, -6), CColour(0.7f, 0.7f, 0.7f, 1.0f));
    building->Rings().SetBuildProgress(0.4f);
    building->Range().SetPrimaryRadius(12.0f);
    building->Range().UseAltColours();
    building->Range().SetAltFlag(true);
    Add(centre + vect2f(4, -8), CColour(0.2f, 0.6f, 1.0f, 1.0f));
    m_world->MergePendingEntities();
    m_world->GetSelection().push_back(EHandle<>(hurt));

    m_world->Enter(0);
    m_world->GetCamera().Set(centre, 4.0f);
    CLightMap& lights = m_world->GetDrawing().GetLightMap();
    lights.AddLight(centre + vect2f(8, 2), 15.0f, 0, 0, CColour(0.5f, 0.4f, 0.2f, 0.5f));
    lights.AddLight(centre + vect2f(-20, 10), 10.0f, 0, 0, CColour(0.1f, 0.3f, 0.6f, 0.4f));
    CDecalLayer& splats = m_world->GetDrawing().GetSplatLayer();
    splats.Clear();
    for (int i = 0; i < 12; ++i)
        splats.AddGroupDecal(centre + vect2f(-6.0f + i * 1.3f, 6.0f - (i % 3) * 2.0f), 1.2f, i * 0.9f,
                             CColour(0.35f, 0.02f, 0.02f, 0.7f));

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    glAlphaFunc(GL_GREATER, 0.3f);
    m_world->Draw(16);
    m_gl.SaveScreenshotIfAsked("KRELVANE_LEVEL_LOOK_SCREENSHOT");

    // The light brightens the ground beside the lit unit, clear of its
    // selection marker's rim, against the same ground in a frame without light.
    const vect2f lit = m_world->GetCamera().WorldToScreen(centre + vect2f(8, 10));
    const CGLTestContext::Pixel withLight = m_gl.ReadPixel(int(lit.x), int(lit.y));
    m_world->GetDrawing().SetDrawFlag(CWorldDrawing::DF_LIGHTING, false);
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_world->Draw(16);
    const CGLTestContext::Pixel without = m_gl.ReadPixel(int(lit.x), int(lit.y));
    EXPECT_GT(withLight.r + withLight.g + withLight.b, without.r + without.g + without.b + 30);
}

// Every shipped skin's floor is a texture of the atlases that repeats: a
// texel one period along is the same texel (a clamped texture would smear
// its edge instead), and the tile keeps to the skin's floor colour on the
// whole, so the cached level looks as the skin means it to.
TEST_F(LevelLookTest, EveryShippedSkinsFloorIsARepeatingTextureOfTheAtlases)
{
    for (const char* skinFile : {"caves.lua", "hatchery.lua", "jungle.lua"})
    {
        SCOPED_TRACE(skinFile);
        LevelSkinManager skin;
        ASSERT_TRUE(skin.LoadLevelSkin(skinFile));
        std::string name;
        ASSERT_TRUE(skin.FindText("FloorTexture", name));
        CTexture* texture = CTextureManager::GetInstance().GetTexture(name);
        const int side = texture->GetWidth();
        ASSERT_GT(side, 0) << name << " is not in the atlases";
        ASSERT_LE(2 * side, kHeight);
        EXPECT_EQ(texture->GetHeight(), side);
        EXPECT_EQ(texture->GetWrapS(), static_cast<GLenum>(GL_REPEAT));
        EXPECT_EQ(texture->GetWrapT(), static_cast<GLenum>(GL_REPEAT));

        // Two periods each way, one texel to a pixel.
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        texture->Bind();
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(0.0f, 2.0f);
        glVertex2f(0.0f, 2.0f * side);
        glTexCoord2f(2.0f, 2.0f);
        glVertex2f(2.0f * side, 2.0f * side);
        glTexCoord2f(2.0f, 0.0f);
        glVertex2f(2.0f * side, 0.0f);
        glEnd();

        LevelMaterial floor;
        ASSERT_TRUE(skin.FindMaterial("Floor", floor));
        long sum[3] = {0, 0, 0};
        int mismatches = 0;
        int samples = 0;
        for (int y = 1; y < side - 1; y += 7)
            for (int x = 1; x < side - 1; x += 5)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                for (const auto& [dx, dy] : {std::pair<int, int>(side, 0), {0, side}, {side, side}})
                {
                    const CGLTestContext::Pixel q = m_gl.ReadPixel(x + dx, y + dy);
                    if (std::abs(p.r - q.r) > 2 || std::abs(p.g - q.g) > 2 || std::abs(p.b - q.b) > 2)
                        ++mismatches;
                }
                sum[0] += p.r;
                sum[1] += p.g;
                sum[2] += p.b;
                ++samples;
            }
        EXPECT_EQ(mismatches, 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(sum[c] / samples, floor.colour[c] * 255.0f, 24.0f) << "channel " << c;
    }
}

// The shipped test yard as a player sees an order in progress: the selected
// marine's route (a walk, a queued assault and a move), red wedges round the
// other marine's grenade target and white ones offering the hovered site.
// Set KRELVANE_TEST_YARD_ORDERS_SCREENSHOT to a file to look at it.
TEST_F(LevelLookTest, TheTestYardShowsTheSquadsRoutesAndTheWedgesOfItsOrders)
{
    CTempDir user;
    CAliasScope userAlias("USER", user.Path());
    CFakeGameStateHost host;
    // The world reports to its host and folders as it goes: it goes first,
    // however the test ends.
    struct CWorldGoesFirst
    {
        std::unique_ptr<CGameWorld>& world;
        ~CWorldGoesFirst() { world.reset(); }
    } worldGoesFirst{m_world};
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", "DATA:levels/testyard/testyard.lua");
    params.SetParam("LevelSeed", "7");
    m_world = std::make_unique<CGameWorld>(&host, params);
    ASSERT_FALSE(m_world->HasFailed());
    m_world->GetCamera().SetScreenSize(kWidth, kHeight);
    const CVectorMap& map = m_world->GetVectorMap();
    const vect2f centre(map.GetWidth() * 0.5f, map.GetHeight() * 0.5f);

    auto add = [this, &map](CEntity* entity)
    {
        EXPECT_FALSE(map.IsInsideWall(entity->GetPos()));
        m_world->AddEntity(entity, false);
        return entity;
    };
    auto* leader = static_cast<CDiscMarine*>(add(new CDiscMarine(m_world.get(), centre + vect2f(-30, -8))));
    auto* thrower = static_cast<CDiscMarine*>(add(new CDiscMarine(m_world.get(), centre + vect2f(-30, -22))));
    auto* hive = static_cast<CMarkedEntity*>(
        add(new CMarkedEntity(m_world.get(), centre + vect2f(22, -16), CColour(0.3f, 0.3f, 0.3f, 1.0f))));
    hive->SetTeam(TEAM_RED);
    auto* site = static_cast<CDiscSite*>(add(new CDiscSite(m_world.get(), centre + vect2f(-2, -26))));
    m_world->MergePendingEntities();
    m_world->GetSquad().AddMarineToSquad(leader);
    m_world->GetSquad().AddMarineToSquad(thrower);

    // Walking to (10, 14) by (-14, 8), then an assault on, then a move back.
    const vect2f goal = centre + vect2f(10, 14);
    leader->hasRoute = true;
    leader->route.path = {goal, centre + vect2f(-14, 8)};
    leader->route.queued = {{ICommandable::CT_ATTACKMOVE, centre + vect2f(34, 14)},
                            {ICommandable::CT_MOVE, centre + vect2f(34, -4)}};
    thrower->grenadeTargets = {hive->GetHandleKey()};

    m_world->Enter(0);
    // The selection takes the activation order, as its command menu shows.
    CUIParent hud(m_world.get());
    auto* commandMenu = new CFakeBuildMenu(&hud);
    hud.AddChild(commandMenu, "commandMenu");
    m_world->GetHudLink().SetRoot(&hud);
    m_world->GetSelection().push_back(EHandle<>(leader));
    m_world->GetPlayerInput().RefreshCommandMenu();
    ASSERT_TRUE(commandMenu->IsEnabled(GetCommandName(ICommandable::CT_ACTIVATE)));
    m_world->GetDrawing().GetPointerTargets() = {EHandle<>(site)};
    m_world->GetCamera().Set(centre, 4.0f);
    m_world->SetGameTime(0);

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    glAlphaFunc(GL_GREATER, 0.3f);
    m_world->Draw(16);
    m_gl.SaveScreenshotIfAsked("KRELVANE_TEST_YARD_ORDERS_SCREENSHOT");

    auto pixel = [this](const vect2f& world)
    {
        const vect2f screen = m_world->GetCamera().WorldToScreen(world);
        return m_gl.ReadPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    };
    // The route's end marker in "NormalPath"; the first wedges point in from
    // angle 0 at game time 0, their solid middles a little outside the ring.
    const CGLTestContext::Pixel end = pixel(goal);
    EXPECT_GT(end.g, 170);
    EXPECT_GT(end.g, end.r + 60);
    const CGLTestContext::Pixel grenade = pixel(hive->GetPos() + vect2f(3.6f, 0.0f));
    EXPECT_GT(grenade.r, 200);
    EXPECT_LT(grenade.g, 60);
    const CGLTestContext::Pixel offer = pixel(site->GetPos() + vect2f(3.6f, 0.0f));
    EXPECT_GT(offer.r + offer.g + offer.b, 3 * 220);
    m_world->GetHudLink().SetRoot(nullptr);
}
