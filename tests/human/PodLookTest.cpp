// What a player sees of the towed pods and the special buildings: each body
// in its own colours, a blueprint in blue ink, and a finished tech station
// with its research icons circling it.

#include "human/MediPod.h"
#include "human/PropBuilding.h"
#include "human/RobotPod.h"
#include "human/SpiderBot.h"
#include "human/TechStation.h"
#include "human/TeleBeacon.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/WorldServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr int kWidth = 960;
constexpr int kHeight = 480;
// Pixels per world unit in the picture.
constexpr float kZoom = 12.0f;
const vect2f kCentre(100.0f, 100.0f);

using Pixel = CGLTestContext::Pixel;

// Shows the world around kCentre at 12 pixels a unit, so 960 x 480 pixels cover 80 x 40 units: x
// from 60 to 140, y from 80 to 120. Entities must be placed within that to be seen.
class PodLookTest : public CGameLookTest
{
protected:
    PodLookTest() : CGameLookTest(kWidth, kHeight) {}
    void TearDown() override
    {
        // Releases the world and its entities while the base class is still set up.
        m_world.reset();
        CGameLookTest::TearDown();
    }

    template <class T> T* Place(T* entity)
    {
        EntitiesOf(*m_world).AddEntity(entity, true);
        MergePendingEntitiesOf(*m_world);
        // A fixed heading keeps the picture the same from run to run.
        entity->SetAngle(0.0f);
        return entity;
    }

    void Draw(const std::vector<CEntity*>& entities)
    {
        m_gl.ResetState(0.12f, 0.12f, 0.14f, 1.0f);
        glPushMatrix();
        // OpenGL applies these to a point from the last to the first: move kCentre to the origin,
        // scale, then shift to the middle of the picture. Count repeats the same sums, so change
        // both together.
        glTranslatef(kWidth / 2.0f, kHeight / 2.0f, 0.0f);
        glScalef(kZoom, kZoom, 1.0f);
        glTranslatef(-kCentre.x, -kCentre.y, 0.0f);
        // Later entities are drawn over earlier ones, and each shadow falls on whatever was drawn
        // before it.
        for (CEntity* entity : entities)
        {
            entity->DrawShadow();
            entity->Draw();
        }
        glPopMatrix();
    }

    // Pixels matching the test in the square of half side `half` units at pos.
    int Count(const vect2f& pos, float half, const std::function<bool(const Pixel&)>& test)
    {
        // The medical pod at (70, 108) lands on pixel 480 - 30 x 12 = 120 across and 240 + 8 x 12
        // = 336 down; a half side of 1.5 units gives a square of 36 x 36 pixels.
        const int x = static_cast<int>(kWidth / 2.0f + (pos.x - kCentre.x) * kZoom);
        const int y = static_cast<int>(kHeight / 2.0f + (pos.y - kCentre.y) * kZoom);
        const int h = static_cast<int>(half * kZoom);
        int count = 0;
        for (int py = y - h; py < y + h; ++py)
            for (int px = x - h; px < x + h; ++px)
                if (px >= 0 && py >= 0 && px < kWidth && py < kHeight && test(m_gl.ReadPixel(px, py)))
                    ++count;
        return count;
    }

    HeadlessWorld m_world;
};

bool IsMedicRed(const Pixel& p)
{
    return p.r > 170 && p.g < 90 && p.b < 90;
}
bool IsRobotAmber(const Pixel& p)
{
    return p.r > 200 && p.g > 140 && p.g < 200 && p.b < 90;
}
bool IsBeaconCyan(const Pixel& p)
{
    return p.b > 200 && p.g > 150 && p.r < 170;
}
bool IsBlueprintInk(const Pixel& p)
{
    // Compares the channels with each other instead of asking for one colour, so lighter and
    // darker ink both match.
    return p.b > 130 && p.b > p.r + 50 && p.g > p.r;
}
bool IsStationIcon(const Pixel& p)
{
    return p.g > 200 && p.b > 180 && p.r > 150;
}
bool IsPropLamp(const Pixel& p)
{
    return p.r > 200 && p.g > 160 && p.b < 110;
}

TEST_F(PodLookTest, PodsBeaconsStationsAndPropBuildingsShowTheirOwnLooks)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    IEntityWorld& entities = EntitiesOf(*m_world);
    IMarineUpgradeManager* upgrades = entities.GetServices().Find<IMarineUpgradeManager>();
    ASSERT_NE(upgrades, nullptr);
    // No prices are set here, so upgrades would start active. Locking them first means the station
    // begins with its research not yet in force.
    upgrades->LockUnfixedUpgrades();

    CMediPod* medi = Place(new CMediPod(&entities, vect2f(70.0f, 108.0f)));
    CRobotPod* robot = Place(new CRobotPod(&entities, vect2f(80.0f, 108.0f)));
    CTeleBeacon* beacon = Place(new CTeleBeacon(&entities, vect2f(92.0f, 108.0f)));
    CMediPod* blueprint = Place(new CMediPod(&entities, vect2f(70.0f, 94.0f)));
    CTechStation* station = Place(new CTechStation(&entities, vect2f(108.0f, 100.0f), MU_REGENERATION));
    CPropBuilding* prop = Place(new CPropBuilding(&entities, vect2f(132.0f, 100.0f)));
    CSpiderBot* bot = Place(new CSpiderBot(&entities, vect2f(84.0f, 94.0f)));
    // The blueprint is left out so that it stays unfinished, which makes it comparable with the
    // completed pod of the same class.
    for (CHumanBuilding* building : std::vector<CHumanBuilding*>{medi, robot, beacon, station, prop})
        building->CompleteBuilding();
    // The station's ring opens over half a second.
    for (int i = 0; i < 40; ++i)
        SimulateWorld(*m_world, 16);
    ASSERT_TRUE(station->GetIsApplied());
    // Checks that the animations have frames before any colour is counted, so missing art fails
    // here and not as a puzzling pixel count.
    for (CEntity* entity : std::vector<CEntity*>{medi, robot, beacon, station, prop, bot, blueprint})
        ASSERT_TRUE(entity->GetAnimationPlayer().HasFrames());

    Draw({prop, station, beacon, robot, medi, blueprint, bot});
    EXPECT_GT(Count(medi->GetPos(), 1.5f, IsMedicRed), 10) << "the medical pod's red cross";
    EXPECT_GT(Count(robot->GetPos(), 1.0f, IsRobotAmber), 10) << "the robot pod's amber eye";
    EXPECT_GT(Count(beacon->GetPos(), 1.5f, IsBeaconCyan), 10) << "the beacon's cyan core";
    EXPECT_GT(Count(blueprint->GetPos(), 2.0f, IsBlueprintInk), 10) << "a blueprint in blue ink";
    EXPECT_EQ(Count(blueprint->GetPos(), 2.0f, IsMedicRed), 0) << "no red cross on a blueprint";
    EXPECT_GT(Count(prop->GetPos(), 7.0f, IsPropLamp), 10) << "the prop building's lamps";
    // The icons orbit 10 units out, not on the station's centre.
    int ring = 0;
    // Twelve samples 0.5236 radians, or 30 degrees, apart go once round the ring. Their centres
    // lie about 5.2 units apart and each square is 2.4 wide, so no pixel is counted twice. The
    // icons move, so only the sum is tested.
    for (int i = 0; i < 12; ++i)
        ring +=
            Count(station->GetPos() + MakePolar(10.0f, static_cast<float>(i) * 0.5236f), 1.2f, IsStationIcon);
    EXPECT_GT(ring, 10) << "the research icons circle the station";
    m_gl.SaveScreenshotIfAsked("KRELVANE_POD_LOOK_SCREENSHOT");
}
} // namespace
