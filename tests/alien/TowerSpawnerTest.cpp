#include "AlienRig.h"

#include "alien/DefTower.h"
#include "alien/TowerSpawner.h"
#include "map/VectorMap.h"
#include "engine/MathUtil.h"
#include "world/core/EHandle.h"
#include "world/core/NotificationCenter.h"
#include "world/core/NotificationSubscriber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
const vect2f kSpot(100.0f, 100.0f);

// Counts the destruction notices of one id.
class CDestroyedNotices : public CNotificationSubscriber
{
public:
    CDestroyedNotices(CNotificationCenter* centre, const std::string& id) : m_id(id)
    {
        Subscribe(centre, NT_ENTITY_DESTROYED);
    }
    void OnNotification(NotificationType, const std::string& text, const vect2f*, const std::string&) override
    {
        count += text == m_id ? 1 : 0;
    }
    int count = 0;

private:
    std::string m_id;
};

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
    CDestroyedNotices notices(rig.Entities().GetNotificationCenter(), walker->GetId());
    walker->Damage(1000000, DT_NORMAL, 0, vect2f(1.0f, 0.0f));
    walker->Kill();
    ASSERT_TRUE(walker->GetIsDead());
    // Stepped once more before the world removes it: its walk is over, so
    // it ends itself again.
    rig.Step();
    EXPECT_EQ(notices.count, 3) << "each end announces it";
    rig.Step(1100 / 16);
    int planters = 0;
    for (CEntity* e : EntityListOf(*rig.world))
        planters += dynamic_cast<CSpikeSpawner*>(e) ? 1 : 0;
    EXPECT_LE(planters, 1) << "one planter, however often it died";
    EXPECT_EQ(rig.Towers().size(), 15u);
}

// The positions of a ring: the i-th of m places at i times the angular
// step from the start angle, the step worked out once.
TEST(TowerSpawner, PlacesARingByItsAngularStep)
{
    PlanterRig rig;
    auto* planter = rig.Add(new CSpikeSpawner(&rig.Entities(), kSpot, 15));
    const float start = planter->GetStartAngle();
    rig.Step(1000 / 16 + 2);
    // The second ring: ten places 12 units out.
    const std::vector<CDefTower*> towers = rig.Towers();
    ASSERT_EQ(towers.size(), 15u);
    const float step = TWO_PI / 10.0f;
    bool told = false;
    for (int i = 0; i < 10; ++i)
    {
        const float angle = static_cast<float>(i) * step + start;
        const vect2f expected = kSpot + vect2f(std::cos(angle) * 12.0f, std::sin(angle) * 12.0f);
        EXPECT_EQ(towers[5 + i]->GetPos().x, expected.x) << i;
        EXPECT_EQ(towers[5 + i]->GetPos().y, expected.y) << i;
        const float other = static_cast<float>(i) * TWO_PI / 10.0f + start;
        told = told || kSpot + vect2f(std::cos(other) * 12.0f, std::sin(other) * 12.0f) != expected;
    }
    EXPECT_TRUE(told) << "the ring tells the step apart from dividing each angle";
}

// The world steps every entity, also one killed earlier in the step.
TEST(TowerSpawner, APlanterKilledEarlierInTheStepStillPlantsThatStep)
{
    PlanterRig rig;
    auto* planter = rig.Add(new CSpikeSpawner(&rig.Entities(), kSpot, 15));
    planter->Kill(); // a script's kill
    rig.Step();
    EXPECT_EQ(rig.Towers().size(), 5u);
}
} // namespace
