#include "engine/MathUtil.h"
#include "human/BaseWeapon.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "world/contracts/EffectSpawner.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The numbers a test starts from; a test changes its rig's copy.
WeaponNumbers TestNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 100.0f;
    numbers.maxTurnRate = 1000.0f;
    numbers.fireArc = 10.0f;
    numbers.shotInterval = 100;
    numbers.burstInterval = 500;
    numbers.burstSize = 3;
    numbers.damageType = 1;
    numbers.range = 20.0f;
    return numbers;
}

// A weapon that reads numbers a test owns, recording each shot.
class CTestWeapon : public CBaseWeapon
{
public:
    struct Shot
    {
        vect2f muzzle;
        vect2f aimPoint;
        int shotsLeft;
        int burstShots;
    };

    CTestWeapon(CEntity* owner, const WeaponNumbers& numbers, bool* destroyed = nullptr)
        : CBaseWeapon(owner, numbers), m_destroyed(destroyed)
    {
    }
    ~CTestWeapon() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity*) override
    {
        shots.push_back({muzzle, aimPoint, GetShotsLeft(), GetBurstShots()});
    }
    float GetAimOvershoot(CEntity*) override { return overshoot; }

    float overshoot = 0.0f;
    std::vector<Shot> shots;

private:
    bool* m_destroyed;
};

struct WeaponRig
{
    WeaponRig()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IEffectSpawner>(&effects))),
          owner(&EntitiesOf(*world), vect2f(50.0f, 50.0f)), target(&EntitiesOf(*world), vect2f(60.0f, 50.0f)),
          weapon(&owner, numbers)
    {
        weapon.SetAngle(0.0f);
    }

    CFakeEffectSpawner effects;
    HeadlessWorld world;
    CTestEntity owner;
    CTestEntity target;
    WeaponNumbers numbers = TestNumbers();
    CTestWeapon weapon;
};

TEST(BaseWeapon, FirstShotCountsAsTheEndOfABurstThenFullBurstsFollow)
{
    WeaponRig rig;
    std::vector<int> cooldownAfterShot;
    for (int step = 0; step < 200 && rig.weapon.shots.size() < 8; ++step)
    {
        rig.weapon.UpdateCooldown(16);
        if (rig.weapon.AimAndFire(16, &rig.target))
            cooldownAfterShot.push_back(rig.weapon.GetCooldown());
    }
    ASSERT_EQ(cooldownAfterShot.size(), 8u);
    EXPECT_EQ(cooldownAfterShot, (std::vector<int>{500, 100, 100, 500, 100, 100, 500, 100}));
    // Fire sees a full burst on the very first shot and each burst's first,
    // which is how a weapon plays its volley sound once per burst.
    std::vector<bool> firstOfBurst;
    for (const CTestWeapon::Shot& shot : rig.weapon.shots)
        firstOfBurst.push_back(shot.shotsLeft == shot.burstShots);
    EXPECT_EQ(firstOfBurst, (std::vector<bool>{true, true, false, false, true, false, false, true}));
    EXPECT_FALSE(rig.owner.GetIsEnabled()) << "a shot gives the owner away";
}

TEST(BaseWeapon, ContinuousFireWhenTheBurstIntervalIsTheShotInterval)
{
    WeaponRig rig;
    rig.numbers.burstInterval = rig.numbers.shotInterval = 48;
    int steps = 0;
    while (rig.weapon.shots.size() < 5 && steps < 100)
    {
        ++steps;
        rig.weapon.UpdateCooldown(16);
        rig.weapon.AimAndFire(16, &rig.target);
    }
    // One shot on the first step, then one every third step.
    EXPECT_EQ(steps, 13);
}

TEST(BaseWeapon, CooldownIsBoundedOnBothSides)
{
    struct Case
    {
        int added;
        int dt;
        int expected;
    } cases[] = {
        {40, 16, 24},
        {10, 16, 0},
        {16, 16, 0},
        {0, -16, 0}, // never above the last period (0 before any shot)
    };
    for (const Case& c : cases)
    {
        WeaponRig rig;
        rig.weapon.AddCooldown(c.added);
        rig.weapon.UpdateCooldown(c.dt);
        EXPECT_EQ(rig.weapon.GetCooldown(), c.expected) << c.added << " ms, dt " << c.dt;
        EXPECT_EQ(rig.weapon.GetIsReady(), c.expected == 0);
    }

    WeaponRig rig; // after a shot the period is the burst interval
    rig.weapon.TryFire(rig.target.GetPos(), &rig.target);
    rig.weapon.UpdateCooldown(100);
    rig.weapon.UpdateCooldown(-1000);
    EXPECT_EQ(rig.weapon.GetCooldown(), 500);
}

TEST(BaseWeapon, TurnsByErrorWithAFloorAndTheWeaponsCeiling)
{
    struct Case
    {
        float error;       // degrees the facing lies left of the target
        float maxTurnRate; // degrees per second
        float expectedTurn;
    } cases[] = {
        {1.0f, 1000.0f, 0.8f},    // 50 deg/s floor over 16 ms
        {20.0f, 1000.0f, 6.4f},   // 20 deg/s per degree of error
        {20.0f, 100.0f, 1.6f},    // the weapon's ceiling
        {-20.0f, 1000.0f, -6.4f}, // the other way round
        {0.5f, 1000.0f, 0.5f},    // less than a step left: snaps onto the target
        {350.0f, 1000.0f, -3.2f}, // 350 left is 10 right: the short way
    };
    for (const Case& c : cases)
    {
        WeaponRig rig;
        rig.numbers.fireArc = 0.0f; // turning only
        rig.numbers.maxTurnRate = c.maxTurnRate;
        rig.weapon.SetAngle(c.error);
        rig.weapon.AimAndFire(16, &rig.target);
        EXPECT_NEAR(c.error - rig.weapon.GetAngle(), c.expectedTurn, 1e-3f) << "error " << c.error;
        EXPECT_TRUE(rig.weapon.shots.empty());
    }
}

TEST(BaseWeapon, FiresOnlyInsideTheArc)
{
    struct Case
    {
        float arc;
        float error;
        bool fires;
    } cases[] = {
        {1.0f, 1.5f, false},  {1.0f, 0.9f, true},    {1.0f, -0.9f, true},
        {90.0f, 80.0f, true}, {90.0f, 95.0f, false},
    };
    for (const Case& c : cases)
    {
        WeaponRig rig;
        rig.numbers.fireArc = c.arc;
        rig.weapon.SetAngle(c.error);
        EXPECT_EQ(rig.weapon.AimAndFire(16, &rig.target), c.fires) << "arc " << c.arc << " error " << c.error;
    }
}

TEST(BaseWeapon, ShotInsideTheArcGoesWhereTheBarrelPoints)
{
    WeaponRig rig;
    rig.weapon.SetMuzzleOffset(vect2f(1.0f, 0.0f));
    rig.weapon.overshoot = 2.0f;
    rig.weapon.SetAngle(5.0f);
    ASSERT_TRUE(rig.weapon.AimAndFire(16, &rig.target));
    const CTestWeapon::Shot& shot = rig.weapon.shots.at(0);
    // At the target's distance along the 5-degree barrel, then 2 units of
    // overshoot along the line to the target.
    const vect2f expected = rig.owner.GetPos() + MakePolar(10.0f, 5.0f * DEG2RAD) + vect2f(2.0f, 0.0f);
    // Lengths in the aiming step are the fast ones (within 0.2 %).
    EXPECT_NEAR(shot.aimPoint.x, expected.x, 0.03f);
    EXPECT_NEAR(shot.aimPoint.y, expected.y, 0.03f);
    EXPECT_NEAR(shot.muzzle.x, std::cos(5.0f * DEG2RAD), 1e-4f);
    EXPECT_NEAR(shot.muzzle.y, std::sin(5.0f * DEG2RAD), 1e-4f);
}

TEST(BaseWeapon, TargetInsideTheMuzzleRadiusIsShotWhateverTheFacing)
{
    WeaponRig rig;
    rig.numbers.fireArc = 1.0f;
    rig.weapon.SetMuzzleOffset(vect2f(3.0f, 0.0f));
    rig.target.SetPos(rig.owner.GetPos() + vect2f(-2.0f, 0.0f)); // behind the barrel
    ASSERT_TRUE(rig.weapon.AimAndFire(16, &rig.target));
    const CTestWeapon::Shot& shot = rig.weapon.shots.at(0);
    EXPECT_EQ(shot.aimPoint, rig.target.GetPos());
    EXPECT_EQ(shot.muzzle, vect2f()) << "an aim point nearer than the muzzle starts the shot at the centre";
}

TEST(BaseWeapon, SettlesOnTheLeadAndTheMuzzleCorrection)
{
    struct Case
    {
        const char* name;
        vect2f targetOffset;
        vect2f targetVel;
        vect2f muzzle;
        float expectedAngle;
    } cases[] = {
        // Flight time t solves 20 t = |(20, 10 t)|: t = 2 / sqrt(3), a
        // heading of 30 degrees; five refinements come within 0.01 degrees.
        {"lead", vect2f(20.0f, 0.0f), vect2f(0.0f, 10.0f), vect2f(), 30.0f},
        // A muzzle 2 units left of the axis turns asin(2 / 10) to the right.
        {"muzzle", vect2f(10.0f, 0.0f), vect2f(), vect2f(0.0f, 2.0f), -std::asin(0.2f) * RAD2DEG},
    };
    for (const Case& c : cases)
    {
        WeaponRig rig;
        rig.numbers.projectileSpeed = 20.0f;
        rig.numbers.fireArc = 0.0f;
        rig.weapon.SetMuzzleOffset(c.muzzle);
        rig.target.SetPos(rig.owner.GetPos() + c.targetOffset);
        rig.target.SetVel(c.targetVel);
        for (int step = 0; step < 100; ++step)
            rig.weapon.AimAndFire(16, &rig.target);
        EXPECT_NEAR(WrapDegrees(rig.weapon.GetAngle()), c.expectedAngle, 0.05f) << c.name;
    }
}

// A gun whose shots fly at another speed each time it is asked, as the
// minigun's random speed does.
class CVaryingSpeedWeapon : public CTestWeapon
{
public:
    CVaryingSpeedWeapon(CEntity* owner, const WeaponNumbers& numbers) : CTestWeapon(owner, numbers) {}
    float GetProjectileSpeed() override { return speeds[asked++ % speeds.size()]; }

    std::vector<float> speeds;
    size_t asked = 0;
};

TEST(BaseWeapon, TheLeadAsksForTheSpeedAnewInEachOfItsFiveRounds)
{
    WeaponRig rig;
    CVaryingSpeedWeapon weapon(&rig.owner, rig.numbers);
    weapon.speeds = {20.0f, 40.0f, 10.0f, 40.0f, 20.0f, 1000.0f};
    // A muzzle radius beyond the target: the shot goes at the lead itself.
    weapon.SetMuzzleOffset(vect2f(100.0f, 0.0f));
    rig.target.SetPos(rig.owner.GetPos() + vect2f(20.0f, 0.0f));
    rig.target.SetVel(vect2f(0.0f, 10.0f));
    ASSERT_TRUE(weapon.AimAndFire(16, &rig.target));
    EXPECT_EQ(weapon.asked, 5u);
    vect2f lead = rig.target.GetPos();
    for (size_t round = 0; round < 5; ++round)
        lead = rig.target.GetPos() +
               rig.target.GetVel() * ((lead - rig.owner.GetPos()).Length() / weapon.speeds[round]);
    ASSERT_EQ(weapon.shots.size(), 1u);
    EXPECT_EQ(weapon.shots[0].aimPoint, lead);
}

TEST(BaseWeapon, InRangeCountsTheTargetsRadiusStrictly)
{
    WeaponRig rig; // range 20, target radius 1
    rig.target.SetPos(rig.owner.GetPos() + vect2f(20.9f, 0.0f));
    EXPECT_TRUE(rig.weapon.GetIsInRange(&rig.target));
    rig.target.SetPos(rig.owner.GetPos() + vect2f(21.0f, 0.0f));
    EXPECT_FALSE(rig.weapon.GetIsInRange(&rig.target));
}

TEST(BaseWeapon, MuzzleFlashAtTheTurnedMuzzleJoinsTheWorld)
{
    WeaponRig rig;
    rig.weapon.SetMuzzleOffset(vect2f(2.0f, 0.0f));
    rig.weapon.SetAngle(90.0f);
    rig.weapon.SpawnMuzzleFlash("MuzzleFlashRifle");
    ASSERT_EQ(rig.effects.flashes[FK_MUZZLE_FLASH].size(), 1u);
    const FlashRequest& flash = rig.effects.flashes[FK_MUZZLE_FLASH][0];
    EXPECT_NEAR(flash.position.x, 50.0f, 1e-4f);
    EXPECT_NEAR(flash.position.y, 52.0f, 1e-4f);
    EXPECT_EQ(flash.angle, 90.0f);
    EXPECT_EQ(flash.animation, "MuzzleFlashRifle");
}

TEST(BaseWeapon, OwnersDeleteTheirGunThroughTheBase)
{
    WeaponRig rig;
    bool destroyed = false;
    std::unique_ptr<CBaseWeapon> gun = std::make_unique<CTestWeapon>(&rig.owner, rig.numbers, &destroyed);
    gun.reset();
    EXPECT_TRUE(destroyed);
}
} // namespace
