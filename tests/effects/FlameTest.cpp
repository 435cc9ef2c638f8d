#include "effects/BloodSplat.h"
#include "effects/ExplosionGraphic.h"
#include "effects/Fire.h"
#include "effects/Flame.h"

#include "engine/RandomGenerator.h"
#include "render/LightMap.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int kStep = 16;
constexpr int kAttacker = 4242;

class FlameTest : public ::testing::Test
{
protected:
    FlameTest() : world(MakeHeadlessWorld()) { CRandomGenerator::GetInstance().Seed(37); }

    IEntityWorld* Entities() { return &EntitiesOf(*world); }

    // A shootable entity in the grid, where area queries find it.
    CTestEntity* Target(const vect2f& pos, CEntity::TeamId team, int hitPoints = 100)
    {
        auto* entity = new CTestEntity(Entities(), pos, 0.5f, hitPoints);
        entity->SetTeam(team);
        entity->SetFlag(true, EF_SHOOTABLE);
        entity->SetMass(1.0f);
        entity->SetBurnDuration(4.0f);
        Entities()->AddEntity(entity, true);
        return entity;
    }

    std::unique_ptr<CFlame> Flame(const vect2f& from, int pierce, float push = 10.0f)
    {
        return std::make_unique<CFlame>(Entities(), kAttacker, TEAM_BLUE, from, from + vect2f(10, 0), 30.0f,
                                        push, pierce);
    }

    HeadlessWorld world;
};
} // namespace

// Touching two enemies in one step, a flame that does not pierce burns the
// first only and goes out; one that pierces burns both, slowing at each.
TEST_F(FlameTest, OnlyAPiercingFlameReachesTheSecondEnemy)
{
    for (int pierce : {0, 1})
    {
        CTestEntity* first = Target(vect2f(50, 50), TEAM_RED);
        CTestEntity* second = Target(vect2f(50.2f, 50), TEAM_RED);
        auto flame = Flame(vect2f(50.1f, 50), pierce);
        flame->Update(kStep);
        const int burnt = (first->GetHitPoints() == 99) + (second->GetHitPoints() == 99);
        const int lit = (first->GetBurnSourceKey() == kAttacker) + (second->GetBurnSourceKey() == kAttacker);
        EXPECT_EQ(burnt, pierce ? 2 : 1) << "pierce " << pierce;
        EXPECT_EQ(lit, burnt) << "pierce " << pierce;
        EXPECT_EQ(flame->GetIsDead(), pierce == 0);
        // Aimed with the fast inverse square root, good to 0.2 %.
        const float speed = 30.0f * std::pow(0.85f, float(burnt));
        EXPECT_NEAR(flame->GetVel().Length(), speed, speed * 0.002f);
        first->Kill();
        second->Kill();
        StepWorld(*world, kStep);
    }
}

TEST_F(FlameTest, SparesFriendsAndWhatCannotBeShot)
{
    CTestEntity* friendly = Target(vect2f(50, 50), TEAM_BLUE);
    CTestEntity* prop = Target(vect2f(50, 50), TEAM_RED);
    prop->SetFlag(false, EF_SHOOTABLE);
    CTestEntity* farAway = Target(vect2f(50, 51), TEAM_RED);
    auto flame = Flame(vect2f(50, 50), 0);
    flame->Update(kStep);
    EXPECT_EQ(friendly->GetHitPoints(), 100);
    EXPECT_EQ(prop->GetHitPoints(), 100);
    EXPECT_EQ(farAway->GetHitPoints(), 100);
    EXPECT_FALSE(flame->GetIsDead());
}

// The push falls with the square of the distance flown and is gone at 20 units.
TEST_F(FlameTest, PushFadesWithTheDistanceFlown)
{
    struct Case
    {
        int flownMs; // at 30 units a second, in whole steps
        float knockBack;
    };
    // Mass 1 and no earlier push: the entity keeps half the impulse.
    const Case cases[] = {{0, 5.0f}, {400, 5.0f * (1.0f - 144.0f / 400.0f)}};
    for (const Case& c : cases)
    {
        CTestEntity* victim = Target(vect2f(50, 50), TEAM_RED);
        auto flame = Flame(vect2f(50, 50), 1);
        for (int t = 0; t < c.flownMs; t += kStep)
            flame->Update(kStep);
        victim->SetKnockBack(vect2f());
        flame->Update(0);
        EXPECT_NEAR(victim->GetKnockBack().x, c.knockBack, 0.05f) << c.flownMs;
        victim->Kill();
        StepWorld(*world, kStep);
    }
}

TEST_F(FlameTest, BurnsOutAfterHalfASecondOrAtAWall)
{
    auto flame = Flame(vect2f(50, 50), 0);
    for (int t = kStep; t <= 496; t += kStep)
    {
        flame->Update(kStep);
        ASSERT_FALSE(flame->GetIsDead()) << t;
    }
    flame->Update(kStep);
    EXPECT_TRUE(flame->GetIsDead());

    auto walled = Flame(vect2f(50, 50), 1);
    walled->OnWallCollision();
    EXPECT_TRUE(walled->GetIsDead());
}

TEST_F(FlameTest, LightsTheGroundWhileItFlies)
{
    CLightMap& lights = Entities()->GetLightMap();
    const int before = lights.GetLightCount();
    auto* flame = Flame(vect2f(50, 50), 0).release();
    Entities()->AddEntity(flame, false);
    EXPECT_EQ(lights.GetLightCount(), before + 1);
    // The light follows the flame and goes with it.
    for (int step = 0; step < 40; ++step)
        StepWorld(*world, kStep);
    EXPECT_EQ(lights.GetLightCount(), before);
}

// Aimed at its own muzzle it has no direction: it stays put, never a NaN.
TEST_F(FlameTest, AimedAtItsOwnPositionItStaysPut)
{
    CTestEntity* victim = Target(vect2f(50, 50), TEAM_RED);
    CFlame flame(Entities(), kAttacker, TEAM_BLUE, vect2f(50, 50), vect2f(50, 50), 30.0f, 10.0f, 1);
    EXPECT_EQ(flame.GetVel(), vect2f());
    flame.Update(kStep);
    EXPECT_EQ(victim->GetHitPoints(), 99);
    EXPECT_FALSE(victim->GetKnockBack().GetIsNan());
}

// A fire burns every enemy on it, 12 hit points a ms of standing in it, for
// 6 to 10 seconds.
TEST_F(FlameTest, AFireBurnsEnemiesOnItUntilItGoesOut)
{
    CTestEntity* enemy = Target(vect2f(50, 50), TEAM_RED, 200000);
    CTestEntity* friendly = Target(vect2f(50.5f, 50), TEAM_BLUE, 200000);
    CTestEntity* beside = Target(vect2f(52, 50), TEAM_RED, 200000);
    CFire fire(Entities(), kAttacker, TEAM_BLUE, vect2f(50, 50));
    EXPECT_GE(fire.GetLife(), 6000);
    EXPECT_LE(fire.GetLife(), 10000);
    fire.Update(kStep);
    EXPECT_EQ(enemy->GetHitPoints(), 200000 - 16 * 12);
    EXPECT_EQ(friendly->GetHitPoints(), 200000);
    EXPECT_EQ(beside->GetHitPoints(), 200000);
    int burnt = kStep;
    while (!fire.GetIsDead() && burnt < 20000)
    {
        fire.Update(kStep);
        burnt += kStep;
    }
    EXPECT_TRUE(fire.GetIsDead());
    EXPECT_GE(burnt, fire.GetLife());
    EXPECT_LT(burnt, fire.GetLife() + kStep);
}

// Area damage, flames and target searches never meet an effect: after a step
// in the world, none of them is in the spatial grid, burst or not.
TEST_F(FlameTest, EffectsStayOutOfTheGrid)
{
    std::vector<CEntity*> effects = {
        new CFlame(Entities(), kAttacker, TEAM_BLUE, vect2f(50, 50), vect2f(60, 50), 1.0f, 1.0f, 1),
        new CFire(Entities(), kAttacker, TEAM_BLUE, vect2f(50, 50)),
        new CExplosionGraphic(Entities(), vect2f(50, 50), 3.0f, "ExplosionFire", 500),
        new CBloodSplat(Entities(), vect2f(50, 50), 2.0f),
    };
    for (CEntity* effect : effects)
        Entities()->AddEntity(effect, false);
    // On the effects' side, so the fire spares it.
    CTestEntity* marker = Target(vect2f(50, 50), TEAM_BLUE);
    StepWorld(*world, kStep);
    StepWorld(*world, kStep);
    std::vector<CEntity*> found;
    Entities()->GetSpatialGrid().QueryCircle(vect2f(50, 50), 3.0f, found);
    EXPECT_NE(std::find(found.begin(), found.end(), marker), found.end()) << "the grid was filled";
    for (CEntity* effect : effects)
    {
        ASSERT_TRUE(IsInWorld(*world, effect));
        EXPECT_EQ(std::find(found.begin(), found.end(), effect), found.end());
    }
}
