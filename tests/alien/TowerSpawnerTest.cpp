#include "AlienRig.h"

#include "alien/DefTower.h"
#include "alien/TowerSpawner.h"
#include "map/VectorMap.h"
#include "world/core/EHandle.h"

#include <gtest/gtest.h>

namespace
{
const vect2f kSpot(100.0f, 100.0f);

struct PlanterRig : AlienRig
{
    std::vector<CDefTower*> Towers()
    {
        MergePendingEntitiesOf(*world);
        std::vector<CDefTower*> towers;
        for (CEntity* e : EntityListOf(*world))
            if (auto* tower = dynamic_cast<CDefTower*>(e))
                towers.push_back(tower);
        return towers;
    }
};

TEST(TowerSpawner, PlantsRingsOfAlternatingTowersOneASecond)
{
    PlanterRig rig;
    // Followed by handle: the world removes it at the end of the step it plants its last in.
    const EHandle<CSpikeSpawner> planter(rig.Add(new CSpikeSpawner(&rig.Entities(), kSpot, 15)));
    rig.Step();
    // Ring 1 (radius 6) has room for five; 15 left is odd, so a spawn node first.
    std::vector<CDefTower*> towers = rig.Towers();
    ASSERT_EQ(towers.size(), 5u);
    EXPECT_NE(dynamic_cast<CSpawnNode*>(towers[0]), nullptr);
    EXPECT_NE(dynamic_cast<CCactus*>(towers[1]), nullptr);
    for (CDefTower* tower : towers)
        EXPECT_NEAR((tower->GetPos() - kSpot).Length(), 6.0f, 0.01f);
    // One flash on each tower's spot as it comes up.
    ASSERT_EQ(rig.effects.flashes[FK_PHYSICAL_EXPLOSION].size(), towers.size());
    for (size_t i = 0; i < towers.size(); ++i)
    {
        EXPECT_EQ(rig.effects.flashes[FK_PHYSICAL_EXPLOSION][i].position, towers[i]->GetPos());
        EXPECT_EQ(rig.effects.flashes[FK_PHYSICAL_EXPLOSION][i].scale, 4.5f);
    }

    rig.Step(1000 / 16 + 1);
    EXPECT_EQ(rig.Towers().size(), 15u) << "ring 2 (radius 12) takes the other ten";
    EXPECT_EQ(rig.effects.flashes[FK_PHYSICAL_EXPLOSION].size(), 15u);
    EXPECT_EQ(planter.GetPtr(), nullptr) << "all planted, it is gone";
}

TEST(TowerSpawner, SkipsWalledPlacesWithoutCountingThemAndStopsAfterFiveRings)
{
    PlanterRig rig;
    // Rock to the east and west: many places of every ring are blocked.
    rig.SetWalls(
        {AlienRig::Wall(40.0f, 40.0f, 96.0f, 160.0f), AlienRig::Wall(104.0f, 40.0f, 160.0f, 160.0f)});
    const CVectorMap& map = rig.Entities().GetVectorMap();
    ASSERT_FALSE(map.IsInsideWall(kSpot));
    // The world removes the planter at the end of the step it tries its
    // last ring in, so its count is checked on every step while it stands.
    const EHandle<CSpikeSpawner> planter(rig.Add(new CSpikeSpawner(&rig.Entities(), kSpot, 15)));
    for (int step = 0; step < 5 * 1000 / 16 + 5; ++step)
    {
        rig.Step();
        if (const CSpikeSpawner* standing = planter.GetPtr())
        {
            ASSERT_EQ(standing->GetTowersLeft(), 15 - static_cast<int>(rig.Towers().size()))
                << "skipped places do not count";
        }
    }
    EXPECT_EQ(planter.GetPtr(), nullptr) << "five rings tried";
    const std::vector<CDefTower*> towers = rig.Towers();
    EXPECT_LT(towers.size(), 15u);
    for (CDefTower* tower : towers)
    {
        EXPECT_FALSE(map.CircleHitsWall(tower->GetPos(), CSpikeSpawner::kClearance));
        EXPECT_FALSE(map.RaycastNoHitPoint(kSpot, tower->GetPos()));
    }
    EXPECT_EQ(rig.effects.flashes[FK_PHYSICAL_EXPLOSION].size(), towers.size())
        << "no flash where nothing came up";
}

TEST(TowerSpawner, AWalkerShotDeadStillPlantsItsTowers)
{
    PlanterRig rig;
    CSpawner* walker = rig.Add(new CSpawner(&rig.Entities(), kSpot));
    walker->SetMoveTarget(kSpot + vect2f(50.0f, 0.0f));
    walker->Damage(1000000, DT_NORMAL, 0, vect2f(1.0f, 0.0f));
    walker->Kill();
    ASSERT_TRUE(walker->GetIsDead());
    rig.Step(1100 / 16);
    int planters = 0;
    for (CEntity* e : EntityListOf(*rig.world))
        planters += dynamic_cast<CSpikeSpawner*>(e) ? 1 : 0;
    EXPECT_LE(planters, 1) << "one planter, however often it died";
    EXPECT_EQ(rig.Towers().size(), 15u);
}
} // namespace
