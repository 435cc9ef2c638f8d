// What a player sees of the aliens' structures: a hive that swells as it
// grows up, towers whose heads turn onto their targets, mines and an egg.

#include "alien/DefTower.h"
#include "alien/Hive.h"
#include "alien/MimicEgg.h"
#include "alien/ZombieMine.h"
#include "support/HeadlessWorld.h"
#include "support/WorldLookTest.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr int kWidth = 960;
constexpr int kHeight = 480;
// Pixels per world unit in the picture.
constexpr float kZoom = 16.0f;
const vect2f kCentre(100.0f, 100.0f);

class StructureLookTest : public CWorldLookTest
{
protected:
    StructureLookTest() : CWorldLookTest(kWidth, kHeight, kZoom, kCentre) { m_placeAtZeroAngle = true; }
    static bool IsFlesh(const CGLTestContext::Pixel& p) { return p.r > 60 && p.r > p.g + 25 && p.b > p.g; }
    // The pale green spike of a spitting tower's head (not its brighter
    // centre, not the darker body).
    static bool IsCactusHead(const CGLTestContext::Pixel& p) { return p.g > 175 && p.r < 180 && p.b < 130; }
};

TEST_F(StructureLookTest, HiveSwellsAsItGrowsUpAndTowerHeadsFaceTheirAim)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    IEntityWorld& entities = EntitiesOf(*m_world);

    CHive* hive = Place(new CHive(&entities, kCentre, false));
    hive->FinishSpawning();
    ASSERT_TRUE(hive->GetAnimationPlayer().HasFrames()) << "the hive's drawings are in the atlases";
    for (int i = 0; i < 100; ++i)
        SimulateWorld(*m_world, 16);
    ASSERT_TRUE(hive->GetIsYoung());
    Draw({hive});
    const int young = Count(kCentre, 7.0f, IsFlesh);
    EXPECT_GT(young, 0);

    hive->EndYouth();
    for (int i = 0; i < 100; ++i)
        SimulateWorld(*m_world, 16);
    Draw({hive});
    const int grown = Count(kCentre, 7.0f, IsFlesh);
    EXPECT_GT(grown, young + young / 4) << "the grown hive stands larger";

    const vect2f towerSpot = kCentre + vect2f(16.0f, 0.0f);
    CCactus* tower = Place(new CCactus(&entities, towerSpot));
    tower->ResetAnimations();
    for (const float heading : {0.0f, 180.0f})
    {
        tower->SetHeadAngle(heading);
        Draw({tower});
        const int right = Count(towerSpot + vect2f(1.0f, 0.0f), 0.8f, IsCactusHead);
        const int left = Count(towerSpot - vect2f(1.0f, 0.0f), 0.8f, IsCactusHead);
        if (heading == 0.0f)
            EXPECT_GT(right, left) << "the head points along its angle";
        else
            EXPECT_GT(left, right) << "the head points along its angle";
    }

    // The whole nest for the eye: the hive, a ring of towers, mines, an egg.
    std::vector<CEntity*> nest{hive};
    for (int i = 0; i < 6; ++i)
    {
        const vect2f spot = kCentre + MakePolar(12.0f, static_cast<float>(i) * 1.047f + 0.3f);
        CDefTower* ring = i % 2 ? static_cast<CDefTower*>(Place(new CCactus(&entities, spot)))
                                : static_cast<CDefTower*>(Place(new CSpawnNode(&entities, spot)));
        ring->ResetAnimations();
        ring->SetHeadAngle(static_cast<float>(i) * 60.0f);
        nest.push_back(ring);
    }
    for (int i = 0; i < 8; ++i)
        nest.push_back(Place(new CZombieMine(&entities, kCentre + MakePolar(20.0f, static_cast<float>(i) * 0.785f))));
    nest.push_back(Place(new CMimicEgg(&entities, kCentre + vect2f(-24.0f, 8.0f))));
    Draw(nest);
    EXPECT_GT(Count(kCentre + vect2f(-24.0f, 8.0f), 2.0f, IsFlesh), 0) << "the egg shows";
    m_gl.SaveScreenshotIfAsked("KRELVANE_STRUCTURE_LOOK_SCREENSHOT");
}
} // namespace
