// What a player sees of the buildings: each one finished, with its head, and
// a blueprint under construction, drawn from the game's own atlases.

#include "human/Bunker.h"
#include "human/HumanBuilding.h"
#include "human/MediCenter.h"
#include "human/MineField.h"
#include "human/Mortar.h"
#include "human/SiegeGun.h"
#include "human/Turret.h"
#include "human/WeaponTurret.h"
#include "engine/ConstantManager.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/WorldCounters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kWidth = 960;
constexpr int kHeight = 720;
// Pixels per world unit in the picture.
constexpr float kZoom = 12.0f;
const vect2f kCentre(100.0f, 100.0f);
// The floor the pictures are drawn on, in 0-255.
constexpr int kFloor[] = {41, 38, 33};

class BuildingLookTest : public CGameLookTest
{
protected:
    BuildingLookTest(int width = kWidth, int height = kHeight)
        : CGameLookTest(width, height), m_width(width), m_height(height)
    {
    }
    void SetUp() override
    {
        CGameLookTest::SetUp();
        m_world = MakeHeadlessWorld(200.0f, 200.0f);
    }
    void TearDown() override
    {
        m_world.reset();
        CGameLookTest::TearDown();
    }

    template <class T> T* Add(T* building, bool complete)
    {
        EntitiesOf(*m_world).AddEntity(building, true);
        if (complete)
            building->CompleteBuilding();
        return building;
    }

    // Every entity in draw order on a dark floor, shadows first.
    void Draw()
    {
        MergePendingEntitiesOf(*m_world);
        m_gl.ResetState(kFloor[0] / 255.0f, kFloor[1] / 255.0f, kFloor[2] / 255.0f, 1.0f);
        glPushMatrix();
        glTranslatef(m_width / 2.0f, m_height / 2.0f, 0.0f);
        glScalef(kZoom, kZoom, 1.0f);
        glTranslatef(-kCentre.x, -kCentre.y, 0.0f);
        std::vector<CEntity*> entities = EntityListOf(*m_world);
        std::stable_sort(entities.begin(), entities.end(),
                         [](const CEntity* a, const CEntity* b)
                         { return a->GetDrawLayer() < b->GetDrawLayer(); });
        for (CEntity* entity : entities)
            entity->DrawShadow();
        for (CEntity* entity : entities)
            entity->Draw();
        glPopMatrix();
    }

    // Pixels near the colour within the square of half size (units) around the point.
    int CountNear(const vect2f& at, float half, int r, int g, int b, int tolerance = 24)
    {
        const int x = static_cast<int>(m_width / 2.0f + (at.x - kCentre.x) * kZoom);
        const int y = static_cast<int>(m_height / 2.0f + (at.y - kCentre.y) * kZoom);
        const int h = static_cast<int>(half * kZoom);
        return CountColour(std::max(0, x - h), std::max(0, y - h), std::min(m_width, x + h),
                           std::min(m_height, y + h), r, g, b, tolerance);
    }

    // The red and green the picture adds to the floor within the square of
    // half size (units) around the point: what light an after-image gives.
    long LightNear(const vect2f& at, float half)
    {
        const int x = static_cast<int>(m_width / 2.0f + (at.x - kCentre.x) * kZoom);
        const int y = static_cast<int>(m_height / 2.0f + (at.y - kCentre.y) * kZoom);
        const int h = static_cast<int>(half * kZoom);
        long light = 0;
        for (int py = std::max(0, y - h); py < std::min(m_height, y + h); ++py)
            for (int px = std::max(0, x - h); px < std::min(m_width, x + h); ++px)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(px, py);
                light += std::max(0, p.r - kFloor[0]) + std::max(0, p.g - kFloor[1]);
            }
        return light;
    }

    HeadlessWorld m_world;
    int m_width;
    int m_height;
};

// The steel plate of a finished building, and the gun barrels' darker grey.
constexpr int kPlate[] = {0x5d, 0x6b, 0x78};
constexpr int kBarrel[] = {0x4a, 0x56, 0x60};

TEST_F(BuildingLookTest, EachFinishedBuildingShowsItsBodyAndItsHeadPointsWhereItAims)
{
    IEntityWorld& world = EntitiesOf(*m_world);
    auto* turret = Add(new CTurret(&world, kCentre + vect2f(-30.0f, 12.0f)), true);
    auto* mortar = Add(new CMortar(&world, kCentre + vect2f(-22.0f, 12.0f)), true);
    auto* shield = Add(new CMediCenter(&world, kCentre + vect2f(-12.0f, 12.0f)), true);
    auto* gun = Add(new CSiegeGun(&world, kCentre + vect2f(2.0f, 12.0f)), true);
    auto* bunker = Add(new CBunker(&world, kCentre + vect2f(22.0f, 12.0f)), true);
    auto* mines = Add(new CMineField(&world, kCentre + vect2f(-12.0f, -14.0f)), true);
    for (int i = 0; i < 3; ++i)
        SimulateWorld(*m_world, 16); // the field arms
    for (CHumanBuilding* building : std::vector<CHumanBuilding*>{turret, mortar, shield, gun, bunker, mines})
        ASSERT_TRUE(building->GetAnimationPlayer().HasFrames())
            << building->GetBuildingKey() << " has its drawings";
    turret->GetWeapon().SetAngle(0.0f);
    gun->SetHeadAngle(90.0f);
    Draw();

    for (CHumanBuilding* building : std::vector<CHumanBuilding*>{turret, mortar, shield, gun, bunker})
        EXPECT_GT(
            CountNear(building->GetPos(), building->GetRadius() + 1.0f, kPlate[0], kPlate[1], kPlate[2]), 20)
            << building->GetBuildingKey() << ": its steel plate";
    // The turret's barrel reaches out to the right (1.5 units), not to the left.
    EXPECT_GT(CountNear(turret->GetPos() + vect2f(1.1f, 0.0f), 0.3f, kBarrel[0], kBarrel[1], kBarrel[2], 8),
              0)
        << "the barrel to the right";
    EXPECT_EQ(CountNear(turret->GetPos() + vect2f(-1.1f, 0.0f), 0.3f, kBarrel[0], kBarrel[1], kBarrel[2], 8),
              0)
        << "nothing to the left";
    // The siege gun's twin barrels (3.2 units long) point up.
    EXPECT_GT(CountNear(gun->GetPos() + vect2f(0.6f, 2.5f), 0.3f, kBarrel[0], kBarrel[1], kBarrel[2], 8), 0)
        << "barrels up";
    EXPECT_EQ(CountNear(gun->GetPos() + vect2f(0.6f, -2.5f), 0.3f, kBarrel[0], kBarrel[1], kBarrel[2], 8), 0)
        << "not down";
    // The mines ring the field in the fresh red.
    EXPECT_GT(CountNear(mines->GetPos(), 8.0f, 0xff, 0x5a, 0x3c, 40), 20) << "the armed mines";
    m_gl.SaveScreenshotIfAsked("KRELVANE_BUILDINGS_LOOK_SCREENSHOT");
}

TEST_F(BuildingLookTest, ABlueprintIsALineDrawingInPlanBlue)
{
    IEntityWorld& world = EntitiesOf(*m_world);
    auto* planned = Add(new CTurret(&world, kCentre + vect2f(-10.0f, 0.0f)), false);
    auto* site = Add(new CSiegeGun(&world, kCentre + vect2f(10.0f, 0.0f)), false);
    CountersOf(*m_world).ChangeBuildPoints(50);
    site->SetAutoBuild(true);
    for (int i = 0; i < 200; ++i)
        SimulateWorld(*m_world, 16);
    // Without engineering researched the plan waits for a marine to build it.
    ASSERT_TRUE(planned->GetIsPlanned());
    ASSERT_TRUE(site->GetIsConstructing());
    Draw();
    struct Case
    {
        CHumanBuilding* building;
        int r, g, b;
    };
    // The plan's lines in the blue of its status tint: the waiting plan's
    // fainter ("BuildingPlanned"), the site's brighter ("BuildingConstructing").
    const Case cases[] = {{planned, 0x52, 0x89, 0xac}, {site, 0x82, 0xb9, 0xd6}};
    for (const Case& c : cases)
    {
        const float reach = c.building->GetRadius() + 1.0f;
        EXPECT_GT(CountNear(c.building->GetPos(), reach, c.r, c.g, c.b, 30), 30)
            << c.building->GetBuildingKey() << ": its plan lines";
    }
    m_gl.SaveScreenshotIfAsked("KRELVANE_BLUEPRINT_LOOK_SCREENSHOT");
}
// A recycled turret leaves its body and its head in the teleporter's glow,
// which fades fast at first and then slowly: half way through its second
// the light it adds is about a quarter of what it was, not a half.
class AfterImageLookTest : public BuildingLookTest, public ::testing::WithParamInterface<std::pair<int, int>>
{
protected:
    AfterImageLookTest() : BuildingLookTest(GetParam().first, GetParam().second) {}
};

TEST_P(AfterImageLookTest, ARecycledTurretGlowsAndFadesFastThenSlowly)
{
    IEntityWorld& world = EntitiesOf(*m_world);
    world.GetServices().Find<IMarineUpgradeManager>()->ActivateUpgrade(MU_RECYCLE);
    CConstantManager::GetInstance().SetString("TurretBPCost", "8");
    auto* turret = Add(new CTurret(&world, kCentre), true);
    turret->GetWeapon().SetAngle(30.0f);
    const vect2f at = turret->GetPos();
    Draw();
    const long standing = LightNear(at, 2.0f);
    turret->Recycle();
    ASSERT_TRUE(turret->GetIsDead());
    SimulateWorld(*m_world, 16); // the turret leaves, its after-images stay
    Draw();
    const long start = LightNear(at, 2.0f);
    EXPECT_GT(start, standing) << "the after-image glows brighter than the turret stood";
    m_gl.SaveScreenshotIfAsked("KRELVANE_AFTERIMAGE_START_SCREENSHOT");
    for (int t = 16; t < 500; t += 16)
        SimulateWorld(*m_world, 16);
    Draw();
    const long half = LightNear(at, 2.0f);
    m_gl.SaveScreenshotIfAsked("KRELVANE_AFTERIMAGE_HALF_SCREENSHOT");
    // 496 of 1000 ms gone: (504 / 984)^2 of the light at the first draw
    // (16 ms in), about 0.26; an even fade would leave about 0.51.
    const double share = static_cast<double>(half) / static_cast<double>(start);
    EXPECT_GT(share, 0.18) << half << " of " << start;
    EXPECT_LT(share, 0.36) << half << " of " << start;
    for (int t = 0; t < 520; t += 16)
        SimulateWorld(*m_world, 16);
    Draw();
    EXPECT_LT(LightNear(at, 2.0f), start / 50) << "gone after its second";
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, AfterImageLookTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });
} // namespace
