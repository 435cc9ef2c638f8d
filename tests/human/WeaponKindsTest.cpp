/*
 * Fires the weapon kinds at test targets and checks damage, sound, flash, spread, burst length and
 * what stops a shot. Tables hold makers instead of guns, because a gun needs the owner that a
 * GunRange creates; Arm then builds the gun facing +x. A test either calls TryFire, for one shot
 * at a given point, or Step, which runs cooldown, aiming and then the world. Hits are gathered by
 * a listener in the world and sounds by an observer on the audio singleton, while effects go to a
 * fake where a test attaches one. The random generator is seeded for each range, so spread and
 * volley lengths repeat from run to run.
 */
#include "audio/AudioEngine.h"
#include "engine/RandomGenerator.h"
#include "human/Bullet.h"
#include "human/WeaponAutorifle.h"
#include "human/WeaponBunkerTurret.h"
#include "human/WeaponFlamethrower.h"
#include "human/WeaponFusionRifle.h"
#include "human/WeaponMelee.h"
#include "human/MarineWeapons.h"
#include "human/WeaponMinigun.h"
#include "human/WeaponRPG.h"
#include "human/WeaponSaw.h"
#include "human/WeaponSilencer.h"
#include "human/WeaponSniperRifle.h"
#include "human/WeaponTurret.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "world/core/DamageListener.h"
#include "world/contracts/EffectSpawner.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/StatManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using MakeWeapon = std::function<std::unique_ptr<CBaseWeapon>(CEntity*)>;

template <class W> MakeWeapon Make()
{
    // Captures nothing: the weapon class is fixed by the template argument, so one maker can serve
    // any number of owners.
    return [](CEntity* owner) { return std::make_unique<W>(owner); };
}

// Every hit the world hears of.
class CHitRecorder : public CDamageListener
{
public:
    struct Hit
    {
        CEntity* victim;
        int amount;
        int type;
        int attackerKey;
    };
    // Registers itself at once, so hits are recorded from construction on and the world has to
    // exist by then.
    explicit CHitRecorder(IEntityWorld* world) : CDamageListener(world) { Register(); }
    void OnDamage(CEntity* victim, int amount, int type, int attackerKey) override
    {
        hits.push_back({victim, amount, type, attackerKey});
    }
    std::vector<Hit> hits;
};

// Every sound the game meant to play while it lives.
struct SoundRecorder
{
    SoundRecorder()
    {
        // The observer keeps this object's address, so a recorder must stay where it was made and
        // must not be copied. Sounds played before it is set are not counted, which is why tests
        // create it after arming the gun.
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { names.push_back(name); });
    }
    // Takes the observer away before the address it holds becomes stale.
    ~SoundRecorder() { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }
    int Count(const std::string& name) const
    {
        int n = 0;
        // Compares entire names and adds each match as 1, so a sound whose name merely begins
        // alike does not count.
        for (const std::string& played : names)
            n += played == name;
        return n;
    }
    std::vector<std::string> names;
};

// A level with a marine-side gunner at (100, 100) facing +x and an alien
// target ahead of it, stepping the gun as its owners do.
struct GunRange
{
    explicit GunRange(const WorldServicesSetUp& setUp = nullptr)
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), setUp)), hits(&Entities())
    {
        // Seeded before anything is fired, so that the random parts of a shot come out the same in
        // each run.
        CRandomGenerator::GetInstance().Seed(5u);
        owner = new CTestEntity(&Entities(), vect2f(100.0f, 100.0f), 1.0f, 1000);
        owner->SetTeam(TEAM_BLUE);
        Entities().AddEntity(owner, true);
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }

    // The hit points are far above the heaviest blow tested, 250000, so a target survives unless a
    // test lowers them. A test replaces the default flags to make a target that also stops shots.
    CTestEntity* AddTarget(const vect2f& pos, float radius = 1.0f, int flags = EF_SHOOTABLE)
    {
        CTestEntity* target = new CTestEntity(&Entities(), pos, radius, 100000000);
        target->SetFlag(true, flags);
        target->SetTeam(TEAM_RED);
        // In the world's list, as a target that has stood there a while: a
        // blow without a limit reaches as many as the list holds.
        Entities().AddEntity(target, true);
        MergePendingEntitiesOf(*world);
        return target;
    }

    std::unique_ptr<CBaseWeapon> Arm(const MakeWeapon& make)
    {
        std::unique_ptr<CBaseWeapon> gun = make(owner);
        // Angle 0 points along +x, where the targets stand, so no time goes into turning. The
        // caller owns the gun and declares it after the range, so it is destroyed before its
        // owner.
        gun->SetAngle(0.0f);
        return gun;
    }

    // One step of the owner's gun, then of the world; true when it fired.
    bool Step(CBaseWeapon& gun, CEntity* target)
    {
        // Cooldown runs first, so a gun that becomes ready in this step can fire in it, and the
        // world moves last, so a new shot starts its flight in the same step. Without a target the
        // gun only cools down and the world goes on.
        gun.UpdateCooldown(16);
        const bool fired = target && gun.AimAndFire(16, target);
        SimulateWorld(*world, 16);
        return fired;
    }

    // Steps until the gun's first hit on the target; null when none came.
    const CHitRecorder::Hit* FirstHitOn(CBaseWeapon& gun, CEntity* target, int maxSteps)
    {
        // Each pass searches the record from its start, so a hit made before this call can be
        // returned too. The result points into the vector and must be read before the next step,
        // which may add hits and move the storage.
        for (int i = 0; i < maxSteps; ++i)
        {
            Step(gun, target);
            // The close-combat push reports a hit of nothing before the blow.
            for (const CHitRecorder::Hit& hit : hits.hits)
                if (hit.victim == target && hit.amount != 0)
                    return &hit;
        }
        return nullptr;
    }

    // The order of the members matters: the hit recorder is built from the world, so the world is
    // declared first, and being destroyed in reverse order it outlives the recorder.
    HeadlessWorld world;
    CHitRecorder hits;
    CTestEntity* owner = nullptr;
};

TEST(WeaponKinds, EachKindHitsWithItsDamageAndType)
{
    struct Case
    {
        const char* name;
        MakeWeapon make;
        // Differs by weapon so that the target is within reach: 3 or 4 units for the blades and
        // fists, 40 for the sniper rifle.
        float distance;
        // The amount of the first hit that is not zero. For the minigun that is 92% of 19540,
        // which is 17976.8 and is cut to 17976.
        int damage;
        int type;
    } cases[] = {
        {"autorifle", Make<CWeaponAutorifle>(), 15.0f, 3500, DT_NORMAL},
        // 8% of the minigun's 19540 comes as grenade damage instead.
        {"minigun", Make<CWeaponMinigun>(), 15.0f, 17976, DT_NORMAL},
        {"bunker turret", Make<CWeaponBunkerTurret>(), 20.0f, 15000, DT_NORMAL},
        {"turret", Make<CWeaponTurret>(), 20.0f, 15000, DT_NORMAL},
        {"fusion rifle", Make<CWeaponFusionRifle>(), 15.0f, 7500, DT_NORMAL},
        {"silencer", Make<CWeaponSilencer>(), 20.0f, 250000, DT_EXPLOSIVE},
        // Flames set alight and scorch with a token point; the fire does the rest.
        {"flamethrower", Make<CWeaponFlamethrower>(), 8.0f, 1, DT_BURN},
        {"sniper rifle", Make<CWeaponSniperRifle>(), 40.0f, 91002, DT_SNIPER},
        {"melee", Make<CWeaponMelee>(), 4.0f, 6000, DT_NORMAL},
        {"saw", Make<CWeaponSaw>(), 3.0f, 40000, DT_NORMAL},
    };
    for (const Case& c : cases)
    {
        GunRange range;
        CTestEntity* target = range.AddTarget(vect2f(100.0f + c.distance, 100.0f));
        std::unique_ptr<CBaseWeapon> gun = range.Arm(c.make);
        // Allows 120 steps of 16 ms, a little under two seconds, for aiming, cooldown and flight.
        const CHitRecorder::Hit* hit = range.FirstHitOn(*gun, target, 120);
        ASSERT_NE(hit, nullptr) << c.name;
        EXPECT_EQ(hit->amount, c.damage) << c.name;
        EXPECT_EQ(hit->type, c.type) << c.name;
        EXPECT_EQ(hit->attackerKey, range.owner->GetHandleKey()) << c.name << ": the kill is the owner's";
        EXPECT_LT(target->GetHitPoints(), target->GetMaxHitPoints()) << c.name;
    }
}

TEST(WeaponKinds, MinigunBulletsSearWithGrenadeDamageToo)
{
    GunRange range;
    CTestEntity* target = range.AddTarget(vect2f(115.0f, 100.0f));
    std::unique_ptr<CBaseWeapon> gun = range.Arm(Make<CWeaponMinigun>());
    ASSERT_NE(range.FirstHitOn(*gun, target, 60), nullptr);
    // The search above stops at the first hit that counts. Another step without a target fires
    // nothing new but gives the grenade part time to be recorded.
    range.Step(*gun, nullptr);
    // The expected share is 19540 × 0.08 = 1563.2, cut to 1563 by the cast. Victim, type and
    // amount must all match in the same hit.
    bool seared = false;
    for (const CHitRecorder::Hit& hit : range.hits.hits)
        seared |=
            hit.victim == target && hit.type == DT_GRENADE && hit.amount == static_cast<int>(19540 * 0.08f);
    EXPECT_TRUE(seared);
}

TEST(WeaponKinds, CloseCombatSparesBuildingsAndTheSawStopsAtTwenty)
{
    struct Case
    {
        const char* name;
        MakeWeapon make;
        int enemies;
        int struck;
    } cases[] = {
        {"melee strikes all", Make<CWeaponMelee>(), 25, 25},
        {"saw strikes twenty", Make<CWeaponSaw>(), 25, 20},
    };
    for (const Case& c : cases)
    {
        GunRange range;
        // A crowd round the strike point (2 units ahead), well inside both blows.
        std::vector<CTestEntity*> crowd;
        // The enemies stand on a ring 0.25 radians apart. The last is at 6.0, short of a full turn
        // of about 6.28, so no two share a spot.
        for (int i = 0; i < c.enemies; ++i)
            crowd.push_back(range.AddTarget(vect2f(102.0f, 100.0f) + MakePolar(0.5f, 0.25f * i), 0.5f));
        // As near and as shootable as the crowd and on the same side, so the building mark set
        // next is what spares it.
        CTestEntity* building = range.AddTarget(vect2f(103.0f, 100.0f));
        building->SetBuildingForTest(true);
        std::unique_ptr<CBaseWeapon> gun = range.Arm(c.make);
        // Fires without aiming, and the hit points are read with no world step in between: a blow
        // lands within the call itself.
        ASSERT_TRUE(gun->TryFire(vect2f(110.0f, 100.0f), crowd[0])) << c.name;
        int struck = 0;
        // Counting who lost hit points, and not the hits recorded, takes an enemy once even if
        // several reports name it.
        for (CTestEntity* e : crowd)
            struck += e->GetHitPoints() < e->GetMaxHitPoints();
        EXPECT_EQ(struck, c.struck) << c.name;
        EXPECT_EQ(building->GetHitPoints(), building->GetMaxHitPoints()) << c.name;
    }
}

// What each shot sounds like, which flash it shows, and whether it counts as
// a bullet fired, with the effects recorded rather than made.
TEST(WeaponKinds, EachShotsSoundFlashAndCount)
{
    struct Case
    {
        const char* name;
        MakeWeapon make;
        const char* sound;
        const char* flash; // "" for none
        int bulletsCounted;
    } cases[] = {
        {"autorifle", Make<CWeaponAutorifle>(), "AutorifleShotVolley", "MuzzleFlashRifle", 1},
        {"minigun", Make<CWeaponMinigun>(), "MinigunShot", "MuzzleFlashRifle", 1},
        {"bunker turret", Make<CWeaponBunkerTurret>(), "BunkerTurretShot", "MuzzleFlashTurret", 1},
        {"turret", Make<CWeaponTurret>(), "TurretShot", "MuzzleFlashTurret", 1},
        {"silencer", Make<CWeaponSilencer>(), "SilencerShot", "MuzzleFlashSaboteur", 1},
        {"fusion rifle: three bullets", Make<CWeaponFusionRifle>(), "FusiongunShot", "MuzzleFlashFusion", 3},
        {"flamethrower", Make<CWeaponFlamethrower>(), "FlamethrowerVolleyShot", "", 0},
        {"sniper rifle", Make<CWeaponSniperRifle>(), "SniperShot", "MuzzleFlashSniper", 0},
        {"melee", Make<CWeaponMelee>(), "MarineMeleeStrike", "", 0},
        {"saw", Make<CWeaponSaw>(), "RobotMeleeStrike", "", 0},
        {"RPG", Make<CWeaponRPG>(), "GrenadeLauncherShot", "MuzzleFlashRifle", 0},
    };
    for (const Case& c : cases)
    {
        // Declared before the range because the world is given its address, so it has to be
        // destroyed after the world.
        CFakeEffectSpawner effects;
        GunRange range(Attach<IEffectSpawner>(&effects));
        CTestEntity* target = range.AddTarget(vect2f(110.0f, 100.0f));
        std::unique_ptr<CBaseWeapon> gun = range.Arm(c.make);
        SoundRecorder sounds;
        // The counter is compared as a difference, so the result does not depend on what it held
        // before the shot.
        const float before = range.Entities().GetStat(ST_BULLETS_FIRED);
        ASSERT_TRUE(gun->TryFire(vect2f(110.0f, 100.0f), target)) << c.name;
        EXPECT_EQ(sounds.Count(c.sound), 1) << c.name;
        // True when the text is not empty. Guns without a flash must leave the list empty, so a
        // stray flash fails the test too.
        if (*c.flash)
        {
            ASSERT_EQ(effects.flashes[FK_MUZZLE_FLASH].size(), 1u) << c.name;
            EXPECT_EQ(effects.flashes[FK_MUZZLE_FLASH][0].animation, c.flash) << c.name;
        }
        else
        {
            EXPECT_TRUE(effects.flashes[FK_MUZZLE_FLASH].empty()) << c.name;
        }
        // The fusion rifle shows why this is kept apart from the sound: one pull gives one sound
        // and one flash but counts three bullets.
        EXPECT_EQ(range.Entities().GetStat(ST_BULLETS_FIRED) - before, c.bulletsCounted) << c.name;
    }
}

TEST(WeaponKinds, VolleySoundsOncePerBurstWhereTheGunSaysSo)
{
    struct Case
    {
        const char* name;
        MakeWeapon make;
        const char* sound;
        // Eleven shots are a first one alone and two bursts of five, 1 + 5 + 5, so the autorifle
        // sounds 3 times while the minigun sounds with all 11.
        int shots;
        int sounds;
    } cases[] = {
        // The very first shot ends a burst of its own, then bursts of five.
        {"autorifle: first shot, then once a burst", Make<CWeaponAutorifle>(), "AutorifleShotVolley", 11, 3},
        {"minigun: every shot", Make<CWeaponMinigun>(), "MinigunShot", 11, 11},
    };
    for (const Case& c : cases)
    {
        GunRange range;
        CTestEntity* target = range.AddTarget(vect2f(110.0f, 100.0f));
        std::unique_ptr<CBaseWeapon> gun = range.Arm(c.make);
        SoundRecorder sounds;
        int shots = 0;
        // The step limit ends the loop if a gun stops firing; the check after it then fails on the
        // count of shots.
        for (int step = 0; step < 1000 && shots < c.shots; ++step)
            shots += range.Step(*gun, target);
        ASSERT_EQ(shots, c.shots) << c.name;
        EXPECT_EQ(sounds.Count(c.sound), c.sounds) << c.name;
    }
}

TEST(WeaponKinds, FlamethrowerStreamsPuffsAndRoarsOnceAVolley)
{
    CFakeEffectSpawner effects;
    GunRange range(Attach<IEffectSpawner>(&effects));
    CTestEntity* target = range.AddTarget(vect2f(110.0f, 100.0f));
    std::unique_ptr<CBaseWeapon> gun = range.Arm(Make<CWeaponFlamethrower>());
    // The shot at which each roar came.
    std::vector<int> roars;
    int shots = 0;
    // A SoundRecorder would keep names alone. This observer also notes how many shots had been
    // fired when the roar came.
    CAudioEngine::GetInstance().SetPlayObserver(
        [&](const std::string& name)
        {
            // The roar plays inside Step, before its result is added to the count. The first shot
            // is therefore noted as 0 and the second as 1.
            if (name == "FlamethrowerVolleyShot")
                roars.push_back(shots);
        });
    for (int step = 0; step < 200; ++step)
        shots += range.Step(*gun, target);
    // Cleared before the checks: a failing ASSERT leaves the test at once, and the observer would
    // go on holding references to locals that are gone.
    CAudioEngine::GetInstance().SetPlayObserver(nullptr);

    EXPECT_EQ(shots, 200) << "a puff every step, no pause between volleys";
    ASSERT_EQ(effects.launches[LK_FLAME].size(), 200u);
    // The first shot is a volley of its own; the rest are 20 to 40 puffs.
    ASSERT_GE(roars.size(), 3u);
    EXPECT_EQ(roars[0], 0);
    EXPECT_EQ(roars[1], 1);
    // Starts at the third roar, because the gap between the first two is the single opening shot
    // and not a full volley.
    for (size_t i = 2; i < roars.size(); ++i)
    {
        EXPECT_GE(roars[i] - roars[i - 1], 20);
        EXPECT_LE(roars[i] - roars[i - 1], 40);
    }
    // For a target 10 units away a fifth of the distance is 2, so the flames must aim between y =
    // 98 and y = 102.
    for (const LaunchRequest& flame : effects.launches[LK_FLAME])
    {
        EXPECT_EQ(flame.team, TEAM_BLUE);
        EXPECT_GE(flame.speed, 25.0f);
        EXPECT_LE(flame.speed, 30.0f);
        // At most a fifth of the distance to either side.
        EXPECT_LE(std::fabs(flame.target.y - 100.0f), 0.2f * 10.0f + 1e-3f);
    }
}

TEST(WeaponKinds, SpreadGrowsWithTheGunAndTheSilencerNeverSpreads)
{
    struct Case
    {
        const char* name;
        MakeWeapon make;
        // A share of 0.017, for example, is 0.68 units to the side at the aim point 40 units away.
        float widest; // of the lateral error, as a share of the distance
        float atLeast;
    } cases[] = {
        {"silencer: exact", Make<CWeaponSilencer>(), 0.0f, 0.0f},
        {"bunker turret", Make<CWeaponBunkerTurret>(), 0.017f, 0.005f},
        {"fusion rifle", Make<CWeaponFusionRifle>(), 0.1f, 0.03f},
    };
    for (const Case& c : cases)
    {
        GunRange range;
        std::unique_ptr<CBaseWeapon> gun = range.Arm(c.make);
        const vect2f aim(140.0f, 100.0f);
        float widest = 0.0f;
        for (int shot = 0; shot < 30; ++shot)
        {
            // New bullets wait at the end of the pending list, so this size marks where those of
            // the next shot begin. The fusion rifle adds more than one.
            const size_t before = PendingEntitiesOf(*range.world).size();
            ASSERT_TRUE(gun->TryFire(aim, nullptr)) << c.name;
            const std::vector<CEntity*>& pending = PendingEntitiesOf(*range.world);
            for (size_t i = before; i < pending.size(); ++i)
                if (const CBullet* bullet = dynamic_cast<const CBullet*>(pending[i]))
                {
                    // Where the bullet's line crosses the aim point's distance.
                    const vect2f vel = bullet->GetVel();
                    // Follows the bullet's direction to a distance of 40 units along x. The sign
                    // is dropped, so errors to the left and to the right count alike.
                    const float lateral = std::fabs(vel.y / vel.x * 40.0f);
                    widest = std::max(widest, lateral / 40.0f);
                }
            // Empties the pending list for the next shot. The world itself is not simulated, so no
            // bullet flies or hits anything; only the gun's cooldown is moved on.
            MergePendingEntitiesOf(*range.world);
            while (!gun->GetIsReady())
                gun->UpdateCooldown(16);
        }
        EXPECT_LE(widest, c.widest + 1e-4f) << c.name;
        // The lower bound fails a gun that always shoots straight. It is 0 for the silencer, whose
        // upper bound is 0 as well, so its line has to be exact.
        EXPECT_GE(widest, c.atLeast) << c.name << ": it does spread";
    }
}

TEST(WeaponKinds, SniperShotStopsAtTheFirstBulwarkInTheWay)
{
    CFakeEffectSpawner effects;
    GunRange range(Attach<IEffectSpawner>(&effects));
    CTestEntity* target = range.AddTarget(vect2f(140.0f, 100.0f));
    // A creature on the line lets the shot through; a bulwark (contact flag) does not.
    CTestEntity* creature = range.AddTarget(vect2f(110.0f, 100.0f));
    // The nearer of two bulwarks on the line. The other, at x = 130, shows that the shot does not
    // go on once it has been stopped.
    CTestEntity* bulwark = range.AddTarget(vect2f(120.0f, 100.0f), 2.0f, EF_SHOOTABLE | EF_GRENADE_CONTACT);
    CTestEntity* farBulwark =
        range.AddTarget(vect2f(130.0f, 100.0f), 2.0f, EF_SHOOTABLE | EF_GRENADE_CONTACT);
    SimulateWorld(*range.world, 16); // the grid holds them
    std::unique_ptr<CBaseWeapon> gun = range.Arm(Make<CWeaponSniperRifle>());
    ASSERT_TRUE(gun->TryFire(vect2f(140.0f, 100.0f), target));

    // The aimed target takes no damage at all: the first bulwark, 20 units out, takes the full
    // 91002 in its place.
    EXPECT_EQ(target->GetHitPoints(), target->GetMaxHitPoints());
    EXPECT_EQ(creature->GetHitPoints(), creature->GetMaxHitPoints());
    EXPECT_EQ(farBulwark->GetHitPoints(), farBulwark->GetMaxHitPoints());
    EXPECT_EQ(bulwark->GetHitPoints(), bulwark->GetMaxHitPoints() - 91002);
    ASSERT_EQ(effects.lastings[LE_ENERGY_BEAM].size(), 1u);
    // The beam ends at x = 120, level with the bulwark's centre, and not at its near edge at x =
    // 118.
    EXPECT_NEAR(effects.lastings[LE_ENERGY_BEAM][0].end.x, 120.0f, 1e-3f) << "the beam ends on the bulwark";
    ASSERT_EQ(effects.lastings[LE_SILHOUETTE].size(), 1u);
    EXPECT_EQ(effects.lastings[LE_SILHOUETTE][0].of, bulwark);
    EXPECT_EQ(effects.lastings[LE_SILHOUETTE][0].durationMs, 200) << "a wound flickers";
    EXPECT_EQ(effects.lastings[LE_SILHOUETTE][0].colour, "SniperAfterimage");
}

TEST(WeaponKinds, SniperKillLeavesALongAfterImage)
{
    CFakeEffectSpawner effects;
    GunRange range(Attach<IEffectSpawner>(&effects));
    CTestEntity* target = range.AddTarget(vect2f(140.0f, 100.0f));
    // Below the 91002 of one sniper shot, so a single hit kills. The test relies on the current
    // hit points coming down along with the maximum.
    target->SetMaxHitPoints(90000);
    std::unique_ptr<CBaseWeapon> gun = range.Arm(Make<CWeaponSniperRifle>());
    ASSERT_TRUE(gun->TryFire(vect2f(140.0f, 100.0f), target));
    // The world is not stepped after the shot, so the dead target has not been removed and can
    // still be asked.
    EXPECT_TRUE(target->GetIsDead());
    ASSERT_EQ(effects.lastings[LE_SILHOUETTE].size(), 1u);
    // Ten times as long as the 200 ms flicker that a wound leaves.
    EXPECT_EQ(effects.lastings[LE_SILHOUETTE][0].durationMs, 2000);
}

TEST(WeaponKinds, SniperStripsInvulnerabilityInsteadOfHurting)
{
    CFakeEffectSpawner effects;
    GunRange range(Attach<IEffectSpawner>(&effects));
    CTestEntity* target = range.AddTarget(vect2f(140.0f, 100.0f));
    target->ApplyInvulnerability(5000);
    std::unique_ptr<CBaseWeapon> gun = range.Arm(Make<CWeaponSniperRifle>());
    ASSERT_TRUE(gun->TryFire(vect2f(140.0f, 100.0f), target));
    EXPECT_EQ(target->GetHitPoints(), target->GetMaxHitPoints());
    // No time passes for the target between the two calls, so the 5000 ms cannot have run out and
    // the shot itself ended the protection.
    EXPECT_FALSE(target->GetIsInvulnerable());
    ASSERT_EQ(effects.lastings[LE_STATIC_SPARKS].size(), 1u);
    EXPECT_EQ(effects.lastings[LE_STATIC_SPARKS][0].of, target);
    EXPECT_EQ(effects.lastings[LE_STATIC_SPARKS][0].durationMs, 1000);

    // Once stripped, the next shot hurts.
    while (!gun->GetIsReady())
        gun->UpdateCooldown(16);
    // The gun was cooled down without stepping the world, so the target is in the same state as
    // right after the first shot.
    ASSERT_TRUE(gun->TryFire(vect2f(140.0f, 100.0f), target));
    EXPECT_EQ(target->GetHitPoints(), target->GetMaxHitPoints() - 91002);
}

TEST(WeaponKinds, TurretBulletsHitNothingUntilTheyClearTheTurretsBase)
{
    GunRange range;
    // The base reaches 1.5 from the centre; the muzzle stands 0.5 out, so a
    // bullet is harmless for its first unit of flight.
    CTestEntity* onTheBase = range.AddTarget(vect2f(101.0f, 100.0f), 0.1f);
    // Its near edge is at x = 105.5, well clear of the base, so the same bullet that passes the
    // first target must hit here.
    CTestEntity* ahead = range.AddTarget(vect2f(106.0f, 100.0f), 0.5f);
    SimulateWorld(*range.world, 16);
    std::unique_ptr<CBaseWeapon> gun = range.Arm(Make<CWeaponTurret>());
    // The muzzle is at x = 100.5 and the bullet becomes harmful after one unit, at x = 101.5. The
    // small target on the base reaches from 100.9 to 101.1, inside the harmless stretch.
    gun->SetMuzzleOffset(vect2f(0.5f, 0.0f));
    ASSERT_TRUE(gun->TryFire(vect2f(106.0f, 100.0f), ahead));
    // Ten steps are 160 ms, enough for the bullet to cover the 5 units to the far target.
    for (int i = 0; i < 10; ++i)
        SimulateWorld(*range.world, 16);
    EXPECT_EQ(onTheBase->GetHitPoints(), onTheBase->GetMaxHitPoints());
    EXPECT_EQ(ahead->GetHitPoints(), ahead->GetMaxHitPoints() - 15000);
}
TEST(WeaponKinds, RpgShellsFlyFromTheMuzzleAndPastWhatCannotBeTargeted)
{
    struct Case
    {
        const char* name;
        bool targetable;
        // The target is 20 units away at x = 120. One that cannot be targeted is overshot by 5
        // units along the same line.
        float landsAt;
    } cases[] = {
        {"targetable: at it", true, 120.0f},
        {"untargetable: 5 units beyond", false, 125.0f},
    };
    for (const Case& c : cases)
    {
        CFakeEffectSpawner effects;
        GunRange range(Attach<IEffectSpawner>(&effects));
        CTestEntity* target = range.AddTarget(vect2f(120.0f, 100.0f));
        target->SetIsTargetable(c.targetable);
        std::unique_ptr<CBaseWeapon> gun = range.Arm(Make<CWeaponRPG>());
        gun->SetMuzzleOffset(vect2f(1.0f, 0.0f));
        // Goes through the aiming step and not TryFire, since aiming is where the landing point is
        // chosen. The shot has to come in the first step.
        ASSERT_TRUE(range.Step(*gun, target)) << c.name;
        ASSERT_EQ(effects.launches[LK_SAP_GRENADE].size(), 1u) << c.name;
        // The aiming step measures with the fast square root: a few hundredths off.
        EXPECT_NEAR(effects.launches[LK_SAP_GRENADE][0].target.x, c.landsAt, 0.1f) << c.name;
        EXPECT_NEAR(effects.launches[LK_SAP_GRENADE][0].target.y, 100.0f, 0.1f) << c.name;
        // The owner stands at x = 100 and the muzzle 1 unit ahead, so the shell must start at 101
        // and not at the owner's centre.
        EXPECT_NEAR(effects.launches[LK_SAP_GRENADE][0].start.x, 101.0f, 1e-4f) << c.name;
        EXPECT_EQ(effects.launches[LK_SAP_GRENADE][0].shooter, range.owner) << c.name;
    }
}

TEST(WeaponKinds, EachMarineClassCarriesItsGun)
{
    struct Case
    {
        WeaponType type;
        // Held by reference because type_info cannot be copied. The objects behind typeid last for
        // the entire program, so the table may refer to them.
        const std::type_info& gun;
    } cases[] = {
        {WT_AUTORIFLE, typeid(CWeaponAutorifle)},     {WT_FUSIONRIFLE, typeid(CWeaponFusionRifle)},
        {WT_SNIPERRIFLE, typeid(CWeaponSniperRifle)}, {WT_FLAMETHROWER, typeid(CWeaponFlamethrower)},
        {WT_SABOTEUR, typeid(CWeaponSilencer)},       {WT_MEDIC, typeid(CWeaponRPG)},
        {WT_MINIGUN, typeid(CWeaponMinigun)},         {WT_OFFICER, typeid(CWeaponRPG)},
        {WT_NONE, typeid(CWeaponAutorifle)},
    };
    GunRange range;
    for (const Case& c : cases)
    {
        std::unique_ptr<CBaseWeapon> gun = CreateMarineWeapon(c.type, range.owner);
        // Must come before typeid is applied to the gun, which needs an object to look at. It also
        // covers WT_NONE, which yields an autorifle instead of nothing.
        ASSERT_NE(gun, nullptr);
        // Compares the type of the object actually made, so a class derived from the expected one
        // would not pass.
        EXPECT_EQ(typeid(*gun), c.gun) << c.type;
        EXPECT_EQ(gun->GetOwner(), range.owner);
    }
}
} // namespace
