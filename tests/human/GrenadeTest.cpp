/*
 * Checks when and where a grenade bursts, what blast it asks for and which positions count as
 * threatened by it. Throw puts a grenade with known values into a rig that records the blasts, and
 * the tests step that world and read the record. The first step only takes a grenade into the
 * world, so step counts must allow one more than the flight needs. The last test launches through
 * a headless world's own effect spawner instead, to see which grenades are listed as threats.
 */
#include "human/Grenade.h"
#include "ProjectileRig.h"

#include "support/HeadlessWorld.h"
#include "world/contracts/LaunchRequest.h"
#include "world/core/EHandle.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"

#include <gtest/gtest.h>

namespace
{
// A frag grenade of the player's, thrown from start at target and in the world.
CGrenade* Throw(ProjectileRig& rig, const vect2f& start, const vect2f& target, float speed = 120.0f)
{
    auto* grenade = new CGrenade(&rig.Entities(), 77, TEAM_BLUE, start, target, speed, DT_GRENADE);
    grenade->SetBlastRadius(4.2f)->SetDamage(6300)->SetExplosionEffect("BlastExplosion");
    // The world removes the grenade once it has burst, so the returned pointer must not be used
    // after stepping past that point.
    rig.Entities().AddEntity(grenade, false);
    return grenade;
}
} // namespace

TEST(Grenade, BurstsAtItsPointWithTheSharedExplosionOnce)
{
    ProjectileRig rig;
    // Followed by handle: the world removes it at the end of the step it bursts in.
    const EHandle<CGrenade> grenade(Throw(rig, vect2f(50.0f, 100.0f), vect2f(100.0f, 100.0f)));
    // 120 units a second: 1.92 a step; 46 to fly before it is within 4.
    rig.Step(23);
    EXPECT_TRUE(rig.effects.blasts[BK_EXPLOSION].empty()) << "still in flight";
    // Of these 25 steps 24 are flight: 24 * 1.92 = 46.08 of the 50 units, which leaves 3.92 and is
    // just within 4.
    rig.Step(2);
    ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u);
    const BlastRequest& blast = rig.effects.blasts[BK_EXPLOSION][0];
    EXPECT_EQ(blast.centre, vect2f(100.0f, 100.0f)) << "it is put on its point";
    EXPECT_EQ(blast.attackerKey, 77);
    EXPECT_EQ(blast.sparedTeam, TEAM_BLUE);
    EXPECT_FLOAT_EQ(blast.radius, 4.2f);
    EXPECT_EQ(blast.damage, 6300);
    // Throw sets no impulse, so this value comes from the grenade itself.
    EXPECT_FLOAT_EQ(blast.impulse, 60.0f);
    EXPECT_EQ(blast.damageType, DT_GRENADE);
    EXPECT_EQ(grenade.GetPtr(), nullptr) << "it dies with its burst, and the world removes it";

    // A wall and its point in one step still make one blast.
    CGrenade* second = Throw(rig, vect2f(50.0f, 100.0f), vect2f(52.0f, 100.0f));
    // Each of the three calls could burst it alone, as its point is only 2 units off. The world is
    // not stepped in between, so the pointer stays valid.
    second->OnWallCollision();
    second->Update(16);
    second->Explode();
    EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 2u) << "a grenade bursts at most once";
}

TEST(Grenade, AThrowShorterThanTheFuseDistanceBurstsInItsFirstStep)
{
    ProjectileRig rig;
    Throw(rig, vect2f(100.0f, 100.0f), vect2f(103.0f, 100.0f));
    rig.Step(1); // joins the world
    EXPECT_TRUE(rig.effects.blasts[BK_EXPLOSION].empty());
    rig.Step(1);
    ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u);
    EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].centre, vect2f(103.0f, 100.0f));
}

TEST(Grenade, BurstsEarlyOnlyOnEnemiesGrenadesStopAt)
{
    struct Case
    {
        const char* name;
        Entity_TeamId team;
        bool contactFlag;
        bool early;
    } cases[] = {
        {"a bulwark", TEAM_RED, true, true},
        {"a creature", TEAM_RED, false, false},
        {"a friend", TEAM_BLUE, true, false},
    };
    for (const Case& c : cases)
    {
        // A fresh rig for each case keeps the blast count at one.
        ProjectileRig rig;
        CTestEntity* obstacle = rig.AddTarget(vect2f(80.0f, 100.0f), 1.5f, 100, c.team);
        obstacle->SetFlag(c.contactFlag, EF_GRENADE_CONTACT);
        Throw(rig, vect2f(50.0f, 100.0f), vect2f(120.0f, 100.0f), 60.0f);
        // At 0.96 a step the 66 units to the fuse distance take 69 steps, plus one to join, so 80
        // are enough even when nothing stops it.
        rig.Step(80);
        ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u) << c.name;
        const float x = rig.effects.blasts[BK_EXPLOSION][0].centre.x;
        if (c.early)
            EXPECT_LT(x, 82.0f) << c.name;
        else
            EXPECT_EQ(x, 120.0f) << c.name;
    }
}

TEST(Grenade, AProximityDelayLetsItFlyPastEnemiesAtFirst)
{
    ProjectileRig rig;
    CTestEntity* egg = rig.AddTarget(vect2f(60.0f, 100.0f), 2.0f, 100);
    egg->SetFlag(true, EF_GRENADE_CONTACT);
    CGrenade* grenade = Throw(rig, vect2f(55.0f, 100.0f), vect2f(150.0f, 100.0f), 60.0f);
    // Set before the first step, so it holds from the start of the flight, with the egg only 5
    // units ahead.
    grenade->SetProximityDelay(40.0f);
    rig.Step(100);
    ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u);
    EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].centre.x, 150.0f);
}

TEST(Grenade, ThreatensPositionsStrictlyWithinItsDangerRadiusOfItsPoint)
{
    ProjectileRig rig;
    CGrenade* grenade = Throw(rig, vect2f(50.0f, 100.0f), vect2f(100.0f, 100.0f));
    // The query looks in the role index, and Throw does not list the grenade there.
    rig.Entities().GetRoles().Register(ER_GRENADE, grenade);
    // The two points bracket the danger radius between 4.5 and 4.55, a little more than the blast
    // radius of 4.2.
    EXPECT_FALSE(GetIsSafeFromGrenades(rig.Entities().GetRoles(), vect2f(104.5f, 100.0f)));
    EXPECT_TRUE(GetIsSafeFromGrenades(rig.Entities().GetRoles(), vect2f(104.55f, 100.0f)));
    EXPECT_TRUE(GetIsSafeFromGrenades(rig.Entities().GetRoles(), vect2f(50.0f, 100.0f))) << "where it is now";
}

TEST(Grenade, AcceleratesAlongItsWay)
{
    ProjectileRig rig;
    CGrenade* grenade = Throw(rig, vect2f(20.0f, 100.0f), vect2f(180.0f, 100.0f), 30.0f);
    grenade->SetAcceleration(150.0f);
    rig.Step(1); // joins the world
    rig.Step(10);
    // Ten steps of 16 ms are 0.16 s, so the speed is 30 + 24 = 54. It has covered less than 9 of
    // its 160 units and is still in flight.
    EXPECT_NEAR(grenade->GetSpeed(), 30.0f + 150.0f * 0.16f, 1e-3f);
    EXPECT_NEAR(grenade->GetVel().x, grenade->GetSpeed(), 1e-3f);
}

// The level's own effects make the grenades units ask for: real grenades,
// marine throws listed in the grenade list, launcher shells not.
TEST(Grenade, TheLevelsEffectsMakeRealGrenadesForMarinesAndLaunchers)
{
    HeadlessWorld world = MakeHeadlessWorld();
    IEntityWorld& entities = EntitiesOf(*world);
    auto* thrower = new CTestEntity(&entities, vect2f(50.0f, 100.0f));
    thrower->SetTeam(TEAM_BLUE);
    entities.AddEntity(thrower, true);
    IEffectSpawner* effects = entities.GetServices().Find<IEffectSpawner>();
    ASSERT_NE(effects, nullptr);

    // The cast gives null for any other kind of entity, so the assertion below also checks the
    // type.
    auto* frag = dynamic_cast<CGrenade*>(effects->Launch(
        LaunchRequest::MarineGrenade(vect2f(80.0f, 100.0f), thrower->GetPos(), 0, thrower, true)));
    ASSERT_NE(frag, nullptr);
    EXPECT_EQ(frag->GetDamage(), 6300);
    EXPECT_FLOAT_EQ(frag->GetBlastRadius(), 4.2f);
    EXPECT_EQ(frag->GetShooterKey(), thrower->GetHandleKey());
    EXPECT_FALSE(GetIsSafeFromGrenades(entities.GetRoles(), vect2f(82.0f, 100.0f))) << "listed";

    auto* shell = dynamic_cast<CGrenade*>(
        effects->Launch(LaunchRequest::SapGrenade(vect2f(120.0f, 100.0f), thrower->GetPos(), thrower)));
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->GetDamage(), 18900);
    EXPECT_FLOAT_EQ(shell->GetSpeed(), 70.0f);
    // This is the shell's own point, 40 units from the frag's, so neither the shell nor the listed
    // frag makes it unsafe.
    EXPECT_TRUE(GetIsSafeFromGrenades(entities.GetRoles(), vect2f(120.0f, 100.0f))) << "a shell is not listed";

    auto* unlisted = effects->Launch(
        LaunchRequest::MarineGrenade(vect2f(150.0f, 100.0f), thrower->GetPos(), 1, thrower, false));
    ASSERT_NE(unlisted, nullptr);
    EXPECT_TRUE(GetIsSafeFromGrenades(entities.GetRoles(), vect2f(150.0f, 100.0f)));
}
