/*
 * Checks the functions that fire spikes, launch grenades and lay mines by what they leave in a
 * headless level. The level's factory builds fakes under the projectile class names, and each fake
 * keeps the launch data and set-up it was given, so a test fires once and reads the fields back
 * without flying anything. Trails are found by type among the level's merged and pending entities.
 * The tests share two pieces of state that steer a spawn: the set of active mutations, and the
 * global random generator, whose seed must be set before firing for the draws to repeat.
 */
#include "effects/FlameTrail.h"
#include "effects/PlasmaTrail.h"
#include "effects/RibbonTrail.h"
#include "effects/AlienMineSpawner.h"
#include "effects/WeaponSpawners.h"
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeBulletSetup.h"
#include "support/fakes/FakeGrenadeSetup.h"
#include "support/fakes/FakeMutationManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/MutationManager.h"
#include "world/core/RoleIndex.h"
#include "world/core/SpatialGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int kStep = 16;

// A level whose factory makes fakes under the projectile and structure class
// names, with a mutation manager the test switches.
class SpawnersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The spawners ask for classes by name, so a fake takes the place of the real projectile
        // as long as it is registered under exactly that name.
        m_factory.Register("CBullet",
                           [](const EntitySpawn& s) -> CEntity*
                           { return new CFakeBulletSetup(s.world, s.position); });
        m_factory.Register("CGrenade",
                           [](const EntitySpawn& s) -> CEntity*
                           { return new CFakeGrenadeSetup(s.world, s.position); });
        m_factory.Register("CZombieMine",
                           [](const EntitySpawn& s) -> CEntity*
                           { return new CTestEntity(s.world, s.position); });
        world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IMutationManager>(&mutations));
        SetEntityFactoryOf(*world, m_factory);
        // The tests count on this place and size: a centre at (50, 50) and a radius of 2 give the
        // spread of 48 to 52 and the 40 units to the usual target.
        shooter = new CTestEntity(Entities(), vect2f(50, 50), 2.0f);
        shooter->SetTeam(TEAM_RED);
        Entities()->AddEntity(shooter, true);
        // The generator is a singleton that outlives each test, so without a fixed seed the
        // jitters would depend on which tests ran before.
        CRandomGenerator::GetInstance().Seed(108);
    }
    // Members are destroyed in reverse order, so m_factory, declared last, would go before the
    // world. Resetting here ends the world while the factory and the mutation manager it was given
    // still exist.
    void TearDown() override { world.reset(); }

    IEntityWorld* Entities() { return &EntitiesOf(*world); }

    // The entities of type T added since the test began (pending or merged).
    template <class T> std::vector<T*> Added()
    {
        // Nothing marks where a test began: both lists are searched whole, so a test that wants
        // only its latest additions takes the size before and subtracts. Merged entities come
        // first and pending ones after them, which lets back() stand for the newest.
        std::vector<T*> found;
        for (const auto* list : {&EntityListOf(*world), &PendingEntitiesOf(*world)})
            for (CEntity* e : *list)
                if (auto* t = dynamic_cast<T*>(e))
                    found.push_back(t);
        return found;
    }

    CFakeBulletSetup* Spike(int sizeClass, float poison, bool spread = false)
    {
        // The target lies 40 units from the shooter straight along x, so the range and the spread
        // can be checked on one axis. The result is null when no spike was made or when it is not
        // the fake.
        return dynamic_cast<CFakeBulletSetup*>(
            FireSpike(shooter, vect2f(90, 50), 120, sizeClass, poison, spread));
    }

    CFakeMutationManager mutations;
    HeadlessWorld world;
    // Handed to the world by AddEntity, so the fixture does not delete it.
    CTestEntity* shooter = nullptr;

private:
    CEntityFactory m_factory;
};
} // namespace

// The size class chooses the impact; the poison share, with the sharpness
// mutation on a large spike, chooses between poison alone and a mix.
TEST_F(SpawnersTest, SpikeImpactAndDamageMixFollowSizeAndPoison)
{
    struct Case
    {
        int sizeClass;
        float poison;
        bool sharpness;
        const char* impact;
        int damageType;
        float poisonShare; // of the secondary damage, when mixed
    };
    // Going by the rows, the poison argument is the share of plain damage: 0 gives pure poison,
    // and 0.3 gives DT_NORMAL with 1 - 0.3 = 0.7 of poison beside it. With sharpness a large spike
    // at 0 becomes 0.5, leaving 0.5, and one at 0.8 becomes 1.3, is held at 1 and leaves 0. A
    // large spike shows the sharp impact as soon as its share is above 0.
    const Case cases[] = {
        {0, 0.0f, false, "SmallSpikeImpact", DT_POISON, 0.0f},
        {1, 0.3f, false, "MediumSpikeImpact", DT_NORMAL, 0.7f},
        {2, 0.0f, false, "LargeSpikeImpact", DT_POISON, 0.0f},
        {3, 0.0f, false, "LargeSpikeImpact", DT_POISON, 0.0f},
        {2, 0.4f, false, "SharpSpikeImpact", DT_NORMAL, 0.6f},
        // Sharpness lifts a large spike's share by a half, never past 1.
        {2, 0.0f, true, "SharpSpikeImpact", DT_NORMAL, 0.5f},
        {2, 0.8f, true, "SharpSpikeImpact", DT_NORMAL, 0.0f},
        // ... and leaves the others alone.
        {1, 0.0f, true, "MediumSpikeImpact", DT_POISON, 0.0f},
        // A share outside 0 to 1 is clamped.
        {0, -2.0f, false, "SmallSpikeImpact", DT_POISON, 0.0f},
        {1, 7.0f, false, "MediumSpikeImpact", DT_NORMAL, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "class " << c.sizeClass << " poison " << c.poison << " sharpness " << c.sharpness);
        // The set is shared by all rows, so a sharpness left from the row before would change the
        // next result.
        mutations.active.clear();
        if (c.sharpness)
            mutations.active.insert(ZU_SHARPNESS);
        CFakeBulletSetup* spike = Spike(c.sizeClass, c.poison);
        ASSERT_NE(spike, nullptr);
        EXPECT_EQ(spike->impactEffect, c.impact);
        EXPECT_EQ(spike->damageType, c.damageType);
        if (c.damageType == DT_NORMAL)
        {
            EXPECT_EQ(spike->secondaryType, DT_POISON);
            EXPECT_NEAR(spike->secondaryFraction, c.poisonShare, 1e-6f);
        }
        else
        {
            EXPECT_EQ(spike->secondaryType, 0) << "pure poison has no second damage";
        }
    }
}

TEST_F(SpawnersTest, ASpikeFliesFromItsShooterAtItsTarget)
{
    CFakeBulletSetup* spike = Spike(1, 0.0f);
    ASSERT_NE(spike, nullptr);
    ASSERT_TRUE(spike->launched);
    EXPECT_EQ(spike->launch.shooterKey, shooter->GetHandleKey());
    EXPECT_EQ(spike->launch.team, TEAM_RED);
    EXPECT_EQ(spike->launch.damage, 120);
    EXPECT_EQ(spike->launch.start.x, 50.0f) << "no spread: from the shooter's centre";
    EXPECT_NEAR(spike->launch.range, 44.0f, 1e-4f) << "1.1 times the 40 units to the target";
    // 180 with a jitter of -20 to 20, the first of the draws replayed in
    // LargeSpikesAlwaysTrailARibbon.
    EXPECT_GE(spike->launch.speed, 160.0f);
    EXPECT_LE(spike->launch.speed, 200.0f);
    // Class 1: 2 x a jitter of 0.8 to 1.2.
    EXPECT_GE(spike->scale, 1.6f);
    EXPECT_LE(spike->scale, 2.4f);
    // An exact value, unlike the scale: the size jitter must not reach the radius.
    EXPECT_FLOAT_EQ(spike->GetRadius(), 0.8f);
    EXPECT_EQ(spike->knockback, -1.0f) << "no knockback without the mutation";
}

// A spread spike leaves from somewhere across the shooter's width, square to
// its aim; a shooter aiming at itself has no width to spread across.
TEST_F(SpawnersTest, SpreadSpikesLeaveAcrossTheShootersWidth)
{
    // Both start beyond the far side of the possible 48 to 52, so the first spike replaces them
    // both.
    float lowest = 100.0f, highest = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        CFakeBulletSetup* spike = Spike(0, 0.0f, true);
        ASSERT_NE(spike, nullptr);
        EXPECT_FLOAT_EQ(spike->launch.start.x, 50.0f) << "square to an aim along x";
        lowest = std::min(lowest, spike->launch.start.y);
        highest = std::max(highest, spike->launch.start.y);
    }
    EXPECT_GE(lowest, 48.0f);
    EXPECT_LE(highest, 52.0f);
    // The full width is 4. Forty spikes covering more than half of it show that the start really
    // varies.
    EXPECT_GT(highest - lowest, 2.0f);

    // The target is the shooter's own centre, so the aim has no length and no direction. The exact
    // comparisons also catch a start that is not a number, since that equals nothing.
    auto* self = dynamic_cast<CFakeBulletSetup*>(FireSpike(shooter, shooter->GetPos(), 10, 0, 0.0f, true));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->launch.start.x, 50.0f);
    EXPECT_EQ(self->launch.start.y, 50.0f);
}

TEST_F(SpawnersTest, OnlyALargeSpikeKnocksBackUnderSpikePower)
{
    mutations.active.insert(ZU_SPIKE_POWER);
    EXPECT_EQ(Spike(1, 0.0f)->knockback, -1.0f);
    EXPECT_EQ(Spike(2, 0.0f)->knockback, 400.0f);
    mutations.active.clear();
    EXPECT_EQ(Spike(2, 0.0f)->knockback, -1.0f) << "the mutation counts when the spike is fired";
}

// A large spike always trails a ribbon without drawing for it; the others
// draw one chance in ten.
TEST_F(SpawnersTest, LargeSpikesAlwaysTrailARibbon)
{
    CRandomGenerator::GetInstance().Seed(5);
    for (int i = 0; i < 20; ++i)
        Spike(2, 0.0f);
    EXPECT_EQ(Added<CRibbonTrail>().size(), 20u);

    // The draws a spike takes: the two jitters, and the ribbon's chance for
    // a small one only. What the generator gives next tells.
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Each pass fires from seed 6 and notes the generator's next value, then seeds again and makes
    // the expected draws by hand. The values agree only if the spike took the same draws; one more
    // or one fewer would shift every later random result in a replay.
    for (int sizeClass : {0, 2})
    {
        SCOPED_TRACE(sizeClass);
        random.Seed(6);
        Spike(sizeClass, 0.0f);
        const float next = random.GetRange(0.0f, 1.0f);
        random.Seed(6);
        random.GetRange(-20.0f, 20.0f);
        random.GetRange(0.8f, 1.2f);
        if (sizeClass != 2)
            random.GetBool(0.1f);
        EXPECT_EQ(random.GetRange(0.0f, 1.0f), next);
    }

    // The spikes above have already left ribbons, so only the growth from here counts.
    const size_t before = Added<CRibbonTrail>().size();
    for (int i = 0; i < 200; ++i)
        Spike(0, 0.0f);
    const size_t ribbons = Added<CRibbonTrail>().size() - before;
    // One chance in ten over 200 spikes gives about 20. The wide bounds tell that chance from
    // never and from always without fixing an exact count.
    EXPECT_GT(ribbons, 5u);
    EXPECT_LT(ribbons, 40u);
}

TEST_F(SpawnersTest, GrenadesCarryTheirTypesBlastAndTrail)
{
    struct Case
    {
        int type;
        float speed;
        int damageTypes;
        float blastRadius;
        int damage;
        const char* explosion;
        float acceleration;
        bool plasma;
        bool flame;
    };
    // Type 1 starts slow and speeds up, 30 with an acceleration of 150, where type 0 holds 120.
    // Type 5 has no set-up of its own: it is still launched and listed, but with no damage, blast
    // or trail.
    const Case cases[] = {
        {0, 120.0f, DT_GRENADE, 4.2f, 6300, "BlastExplosion", 0.0f, false, true},
        {1, 30.0f, DT_EXPLOSIVE, 6.5f, 18900, "ConcussionExplosion", 150.0f, true, false},
        {5, 120.0f, 0, 0.0f, 0, "", 0.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        // Trails of the earlier rows stay in the level, so each row compares against its own
        // starting counts.
        const size_t plasmaBefore = Added<CPlasmaTrail>().size();
        const size_t flameBefore = Added<CFlameTrail>().size();
        // The target comes first and the start second: this one flies from (50, 50) to (80, 90).
        auto* grenade = dynamic_cast<CFakeGrenadeSetup*>(
            LaunchGrenade(vect2f(80, 90), vect2f(50, 50), c.type, shooter, false));
        ASSERT_NE(grenade, nullptr);
        EXPECT_EQ(GetGrenadeDamageType(c.type), c.damageTypes);
        EXPECT_EQ(grenade->launch.damageTypes, c.damageTypes);
        EXPECT_EQ(grenade->launch.speed, c.speed);
        EXPECT_EQ(grenade->launch.throwerKey, shooter->GetHandleKey());
        EXPECT_EQ(grenade->blastRadius, c.blastRadius);
        EXPECT_EQ(grenade->damage, c.damage);
        EXPECT_EQ(grenade->explosionEffect, c.explosion);
        EXPECT_EQ(grenade->acceleration, c.acceleration);
        EXPECT_TRUE(Entities()->GetRoles().Has(ER_GRENADE, grenade)) << "listed whatever its type";
        EXPECT_EQ(Added<CPlasmaTrail>().size() - plasmaBefore, c.plasma ? 1u : 0u);
        const auto flames = Added<CFlameTrail>();
        // Must stop the test on a mismatch, because back() on an empty list below would be
        // undefined.
        ASSERT_EQ(flames.size() - flameBefore, c.flame ? 1u : 0u);
        if (c.flame)
        {
            EXPECT_EQ(flames.back()->GetFollowedKey(), grenade->GetHandleKey());
            // 30 across and 40 up make 50.
            EXPECT_FLOAT_EQ(flames.back()->GetRemainingLength(), 50.0f) << "start to target";
        }
        if (c.plasma)
        {
            EXPECT_EQ(Added<CPlasmaTrail>().back()->GetOwnerKey(), grenade->GetHandleKey());
        }
    }
}

TEST_F(SpawnersTest, ASapShellTrailsPlasmaButIsNotListed)
{
    auto* shell = dynamic_cast<CFakeGrenadeSetup*>(SpawnSapGrenade(vect2f(80, 50), vect2f(40, 40), shooter));
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->launch.speed, 70.0f);
    EXPECT_EQ(shell->launch.damageTypes, DT_EXPLOSIVE);
    // The start given, not the shooter's centre at 50; LaunchGrenadeFrom below does take the
    // thrower's place.
    EXPECT_EQ(shell->launch.start.x, 40.0f);
    EXPECT_EQ(shell->blastRadius, 6.5f);
    EXPECT_EQ(shell->damage, 18900);
    EXPECT_EQ(shell->acceleration, 150.0f);
    EXPECT_EQ(shell->explosionEffect, "SapExplosion");
    // Unlike a grenade from LaunchGrenade, so whatever looks grenades up by this role does not
    // meet the shell.
    EXPECT_FALSE(Entities()->GetRoles().Has(ER_GRENADE, shell));
    ASSERT_EQ(Added<CPlasmaTrail>().size(), 1u);
    EXPECT_EQ(Added<CPlasmaTrail>().back()->GetOwnerKey(), shell->GetHandleKey());

    auto* tossed = dynamic_cast<CFakeGrenadeSetup*>(LaunchGrenadeFrom(vect2f(60, 60), 0, shooter, true));
    ASSERT_NE(tossed, nullptr);
    EXPECT_EQ(tossed->launch.start.x, 50.0f) << "from the thrower";
}

// Without a thrower, or without a class that takes the set-up, nothing is
// made and nothing is left behind.
TEST_F(SpawnersTest, MissingShootersAndClassesMakeNothing)
{
    EXPECT_EQ(FireSpike(nullptr, vect2f(1, 1), 10, 0, 0.0f, false), nullptr);
    EXPECT_EQ(LaunchGrenade(vect2f(1, 1), vect2f(), 0, nullptr, false), nullptr);
    EXPECT_EQ(LaunchGrenadeFrom(vect2f(1, 1), 0, nullptr, false), nullptr);
    EXPECT_EQ(SpawnSapGrenade(vect2f(1, 1), vect2f(), nullptr), nullptr);

    CEntityFactory plain;
    // A "bullet" that takes no bullet set-up.
    plain.Register("CBullet", [](const EntitySpawn& s) -> CEntity* { return new CTestEntity(s.world); });
    SetEntityFactoryOf(*world, plain);
    // Counted before the failing calls. A large spike and a type 1 grenade are used because both
    // are sure to bring a trail, so one made before the failure was noticed would raise the count.
    const size_t before = PendingEntitiesOf(*world).size();
    EXPECT_EQ(FireSpike(shooter, vect2f(90, 50), 10, 2, 0.0f, false), nullptr);
    EXPECT_EQ(LaunchGrenade(vect2f(1, 1), vect2f(), 1, shooter, false), nullptr) << "no grenade class";
    EXPECT_EQ(SpawnAlienMine(*Entities(), vect2f(10, 10), 0.0f), nullptr) << "no mine class";
    EXPECT_EQ(PendingEntitiesOf(*world).size(), before);
}

// A mine strictly closer than the radius blocks a new one; one exactly at
// the radius does not, nor does anything else standing there.
TEST_F(SpawnersTest, MinesKeepTheirDistanceFromOtherMines)
{
    CEntity* mine = SpawnAlienMine(*Entities(), vect2f(100, 100), 5.0f);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(Entities()->GetRoles().Has(ER_ALIEN_MINE, mine));
    // Like every spawned effect it joins the grid with the next step: area
    // queries of the step that laid it do not find it yet.
    auto inGrid = [this](CEntity* entity)
    {
        std::vector<CEntity*> found;
        Entities()->GetSpatialGrid().QueryCircle(entity->GetPos(), 1.0f, found);
        // Exactly one match, so an entity entered in the grid twice would fail as well.
        return std::count(found.begin(), found.end(), entity) == 1;
    };
    EXPECT_FALSE(inGrid(mine)) << "laid this step";
    SimulateWorld(*world, kStep);
    ASSERT_TRUE(inGrid(mine)) << "a step later";
    EXPECT_EQ(SpawnAlienMine(*Entities(), vect2f(103, 100), 5.0f), nullptr) << "3 units off";
    EXPECT_NE(SpawnAlienMine(*Entities(), vect2f(105, 100), 5.0f), nullptr) << "exactly at the radius";
    // Only 1 unit from the first mine, which a radius of 5 would refuse.
    EXPECT_NE(SpawnAlienMine(*Entities(), vect2f(101, 100), 0.0f), nullptr) << "no radius: no check";
    EXPECT_NE(SpawnAlienMine(*Entities(), vect2f(101, 100), -1.0f), nullptr);
    // Added straight into the grid and far from every mine, so it is the only thing that could
    // block the next one.
    Entities()->AddEntity(new CTestEntity(Entities(), vect2f(150, 150)), true);
    EXPECT_NE(SpawnAlienMine(*Entities(), vect2f(151, 150), 5.0f), nullptr) << "not a mine";
    SimulateWorld(*world, kStep);
    EXPECT_EQ(SpawnAlienMine(*Entities(), vect2f(102, 100), 5.0f), nullptr) << "and after a step";
    // The mines at x = 100, 105, 101, 101 and 151; the two refused ones left no entry.
    EXPECT_EQ(Entities()->GetRoles().GetKeys(ER_ALIEN_MINE).size(), 5u);
}
