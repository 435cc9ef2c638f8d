#include "human/Bullet.h"
#include "human/StickyBomb.h"
#include "ProjectileRig.h"

#include "effects/WeaponSpawners.h"
#include "engine/RandomGenerator.h"
#include "world/core/EntityConstants.h"
#include "render/LightMap.h"
#include "world/core/EHandle.h"
#include "world/core/EntityFactory.h"
#include "support/StandInAlien.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/level/GameWorld.h"
#include "world/core/WorkerPool.h"
#include "world/replay/WorldReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// A player's bullet from start towards +x, in the world.
CBullet* Shoot(ProjectileRig& rig, const vect2f& start, float speed, float range, int damage)
{
    CBullet* bullet = new CBullet(&rig.Entities(), 0, TEAM_BLUE, start, start + vect2f(1.0f, 0.0f), speed,
                                  range, 0.0f, damage);
    rig.Entities().AddEntity(bullet, true);
    return bullet;
}

// A bullet the test owns and hits things with by hand.
std::unique_ptr<CBullet> HeldBullet(ProjectileRig& rig, Entity_TeamId team, int damage)
{
    return std::make_unique<CBullet>(&rig.Entities(), 0, team, vect2f(90.0f, 100.0f), vect2f(100.0f, 100.0f),
                                     100.0f, 30.0f, 0.0f, damage);
}

TEST(Bullet, AFastBulletHitsAThinTargetItWouldOtherwiseSkipOver)
{
    ProjectileRig rig;
    // 9.6 units a step: its circle stands at 90, 99.6 and 109.2, never
    // touching the target's 0.2 around 100; only the sweep finds it.
    CTestEntity* target = rig.AddTarget(vect2f(100.0f, 100.0f), 0.2f, 100);
    EHandle<CBullet> bullet(Shoot(rig, vect2f(90.0f, 100.0f), 600.0f, 50.0f, 10));
    rig.Step(4);
    EXPECT_EQ(target->GetHitPoints(), 90);
    EXPECT_EQ(bullet.GetPtr(), nullptr) << "a bullet that only wounds stops, and the world removes it";
}

// The aim is normalised the game's fast way (the inverse square root's one
// Newton step), so a bullet's speed is a hair off the nominal one, the same
// on every machine.
TEST(Bullet, FliesAlongItsAimAtTheSpeedTheFastNormalisationGives)
{
    ProjectileRig rig;
    CBullet bullet(&rig.Entities(), 0, TEAM_BLUE, vect2f(10.0f, 10.0f), vect2f(13.0f, 14.0f), 100.0f, 50.0f,
                   0.0f, 10);
    EXPECT_EQ(bullet.GetVel(), vect2f(3.0f, 4.0f) * FastInvSqrt(25.0f) * 100.0f);
    EXPECT_NE(bullet.GetVel().Length(), 100.0f);
    EXPECT_NEAR(bullet.GetVel().Length(), 100.0f, 0.2f);
}

// The step enters every live entity of flag 64 in the grid, bullets too, so
// an area query (a script's among them) finds one in flight.
TEST(Bullet, ABulletInFlightIsInTheGridForAreaQueries)
{
    ProjectileRig rig;
    EHandle<CBullet> bullet(Shoot(rig, vect2f(40.0f, 100.0f), 60.0f, 50.0f, 10));
    rig.Step(2);
    ASSERT_NE(bullet.GetPtr(), nullptr);
    std::vector<CEntity*> found;
    rig.Entities().GetSpatialGrid().QueryCircle(bullet.GetPtr()->GetPos(), 1.0f, found);
    EXPECT_NE(std::find(found.begin(), found.end(), bullet.GetPtr()), found.end());
}

// A target whose death leaves another in the grid where it fell (a
// creature's remains, a brood it releases).
class CLeavesOneBehind : public CTestEntity
{
public:
    CLeavesOneBehind(ProjectileRig& rig, const vect2f& pos, const vect2f& leftAt)
        : CTestEntity(&rig.Entities(), pos, 0.5f, 1), m_rig(rig), m_leftAt(leftAt)
    {
        SetFlag(true, EF_SHOOTABLE);
        SetTeam(TEAM_RED);
    }
    void Die(int overkill) override
    {
        CTestEntity::Die(overkill);
        left = m_rig.AddTarget(m_leftAt, 0.2f, 100);
    }
    CTestEntity* left = nullptr;

private:
    ProjectileRig& m_rig;
    vect2f m_leftAt;
};

// The parallel pass works out a bullet's candidates ahead of its update;
// the update takes them only while the grid and the bullet's path are those
// they came from. A target that entered the grid since, or a bullet turned
// since, must be seen as a fresh query would; so must one a hit of the
// bullet's own circle put in its path, as the path is swept after the
// circle's hits.
TEST(Bullet, ItsSweepWorkedOutAheadIsRedoneOnceTheGridOrItsPathChanged)
{
    enum Change
    {
        NONE,
        TARGET_ENTERS,
        BULLET_TURNS,
        A_KILL_LEAVES_ONE_IN_THE_PATH
    };
    struct Case
    {
        const char* name;
        Change change;
        int hitPointsLeft;
    } cases[] = {
        {"nothing changed", NONE, 90},
        {"a target entered the grid", TARGET_ENTERS, 90},
        {"the bullet turned", BULLET_TURNS, 90},
        // The kill costs the bullet the victim's one hit point.
        {"its circle's kill left a target in its path", A_KILL_LEAVES_ONE_IN_THE_PATH, 91},
    };
    for (const Case& c : cases)
    {
        ProjectileRig rig;
        rig.Step(); // the floor's grid is filled
        // 9.6 units a step from (90, 100): along +x, or up after the turn.
        CTestEntity* target = nullptr;
        CLeavesOneBehind* victim = nullptr;
        if (c.change == NONE || c.change == BULLET_TURNS)
            target = rig.AddTarget(
                vect2f(c.change == NONE ? 95.0f : 90.0f, c.change == NONE ? 100.0f : 105.0f), 0.2f, 100);
        if (c.change == A_KILL_LEAVES_ONE_IN_THE_PATH)
        {
            // In the bullet's circle, and the grid then holds nothing ahead.
            victim = new CLeavesOneBehind(rig, vect2f(90.0f, 100.0f), vect2f(95.0f, 100.0f));
            rig.Entities().AddEntity(victim, true);
        }
        std::unique_ptr<CBullet> bullet = HeldBullet(rig, TEAM_BLUE, 10);
        bullet->SetVel(vect2f(600.0f, 0.0f));
        bullet->ThreadedUpdate(16, 1);
        if (c.change == TARGET_ENTERS)
            target = rig.AddTarget(vect2f(95.0f, 100.0f), 0.2f, 100);
        if (c.change == BULLET_TURNS)
            bullet->SetVel(vect2f(0.0f, 600.0f));
        bullet->Update(16);
        if (victim)
        {
            ASSERT_TRUE(victim->GetIsDead()) << c.name;
            target = victim->left;
        }
        ASSERT_NE(target, nullptr) << c.name;
        EXPECT_EQ(target->GetHitPoints(), c.hitPointsLeft) << c.name;
    }
}

// Drops a target in the world during its own update, before the bullets'
// turn (a lower draw layer updates first): the way a kill or a spawner puts
// something in a bullet's path after the parallel pass looked.
class CDropsOneInThePath : public CTestEntity
{
public:
    CDropsOneInThePath(ProjectileRig& rig, const vect2f& dropAt, bool intoGrid)
        : CTestEntity(&rig.Entities(), vect2f(10.0f, 10.0f), 0.5f, 1), m_rig(rig), m_dropAt(dropAt),
          m_intoGrid(intoGrid)
    {
    }
    void Update(int dt) override
    {
        CTestEntity::Update(dt);
        if (!armed || dropped)
            return;
        dropped = new CTestEntity(&m_rig.Entities(), m_dropAt, 0.2f, 100);
        dropped->SetFlag(true, EF_SHOOTABLE);
        dropped->SetTeam(TEAM_RED);
        m_rig.Entities().AddEntity(dropped, m_intoGrid);
    }
    bool armed = false;
    CTestEntity* dropped = nullptr;

private:
    ProjectileRig& m_rig;
    vect2f m_dropAt;
    bool m_intoGrid;
};

// A bullet with nothing in its way flies its step on the worker threads and
// the serial pass passes it over; but only while the grid answers as it did
// there. Something entered in the grid before the bullet's turn must be hit
// as if the bullet had been updated in its turn; something merely added
// (not yet in the grid) is met a step later, as ever.
TEST(Bullet, AFlightMadeAheadIsMadeAgainInItsTurnOnceTheGridChanged)
{
    struct Case
    {
        const char* name;
        bool intoGrid;
        int hitPointsAfterTheStep;
    } cases[] = {
        {"entered in the grid", true, 90},
        {"only added", false, 100},
    };
    for (const Case& c : cases)
    {
        ProjectileRig rig;
        auto* dropper = new CDropsOneInThePath(rig, vect2f(105.0f, 100.0f), c.intoGrid);
        rig.Entities().AddEntity(dropper, true);
        // 9.6 units a step along +x: merged and moved to 99.6 by the first
        // step; the second sweeps 90 .. 109.2 and finds nothing ahead.
        EHandle<CBullet> bullet(Shoot(rig, vect2f(90.0f, 100.0f), 600.0f, 50.0f, 10));
        rig.Step();
        dropper->armed = true;
        rig.Step();
        ASSERT_NE(dropper->dropped, nullptr) << c.name;
        EXPECT_EQ(dropper->dropped->GetHitPoints(), c.hitPointsAfterTheStep) << c.name;
        rig.Step();
        EXPECT_EQ(dropper->dropped->GetHitPoints(), 90) << c.name << ": hit once, at the latest a step later";
    }
}

// An update made ahead and an Update that follows it anyway (as a test or a
// changed grid calls it) fly the bullet one step, not two.
TEST(Bullet, AnUpdateAfterOneMadeAheadFliesTheStepOnce)
{
    ProjectileRig rig;
    rig.Step();
    std::unique_ptr<CBullet> byHand = HeldBullet(rig, TEAM_BLUE, 10);
    std::unique_ptr<CBullet> ahead = HeldBullet(rig, TEAM_BLUE, 10);
    for (CBullet* bullet : {byHand.get(), ahead.get()})
        bullet->SetPos(vect2f(92.0f, 100.0f)); // 2 units flown since its last update
    ahead->ThreadedUpdate(16, 0);
    EXPECT_FLOAT_EQ(ahead->GetTravelled(), 2.0f) << "the update was made ahead";
    ahead->Update(16);
    byHand->Update(16);
    EXPECT_FLOAT_EQ(byHand->GetTravelled(), 2.0f);
    EXPECT_EQ(ahead->GetTravelled(), byHand->GetTravelled());
}

// Frame hashes of a hail of fire: bullets fired at random among stand-in
// aliens that take every hit, new ones each step, every pass shared between
// the threads however short.
std::vector<uint32_t> RunHail(int threads)
{
    HeadlessWorld world = MakeHeadlessWorld(120.0f, 120.0f);
    world->GetWorkers().SetupWorkerPool(threads);
    world->GetWorkers().SetMinimumShared(0);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(20261216u);
    for (int i = 0; i < 200; ++i)
    {
        auto* alien = new CStandInAlien(
            world.get(), vect2f(random.GetRange(10.0f, 110.0f), random.GetRange(10.0f, 110.0f)));
        alien->SetFlag(true, EF_SHOOTABLE);
        alien->SetTeam(TEAM_RED);
        alien->SetMaxHitPoints(1 << 30);
        world->AddEntity(alien, true);
    }
    CRandomGenerator aim(7u); // the shots' own draws, beside the simulation's
    FrameHashRecorder& recorder = FrameHashRecorder::GetInstance();
    recorder.Reset();
    std::vector<uint32_t> hashes;
    for (int step = 0; step < 80; ++step)
    {
        for (int shot = 0; shot < 40; ++shot)
        {
            const vect2f start(aim.GetRange(5.0f, 115.0f), aim.GetRange(5.0f, 115.0f));
            world->AddEntity(new CBullet(world.get(), 0, TEAM_BLUE, start,
                                         start + MakePolar(1.0f, aim.GetRange(0.0f, 6.2831853f)), 150.0f,
                                         30.0f, 5.0f, 10),
                             true);
        }
        world->Update(16);
        world->GetReplay().HashFrameState(static_cast<uint32_t>(step));
        hashes.push_back(recorder.GetHistory().back()->hash);
    }
    return hashes;
}

// Most bullets fly their steps on the worker threads; the hits and the ends
// of flight stay in the serial pass, in the list's order.
TEST(Bullet, AHailOfFireStepsBitForBitAlikeOnOneToFourThreads)
{
    const std::vector<uint32_t> one = RunHail(1);
    for (int threads = 2; threads <= 4; ++threads)
    {
        const std::vector<uint32_t> other = RunHail(threads);
        ASSERT_EQ(other.size(), one.size());
        for (size_t step = 0; step < one.size(); ++step)
            ASSERT_EQ(other[step], one[step]) << threads << " threads part from one thread at step " << step;
    }
}

TEST(Bullet, PassesThroughWhatItMayNotHit)
{
    struct Case
    {
        const char* name;
        Entity_TeamId team;
        bool shootable;
        bool dead;
        bool immune;
        bool hit;
    } cases[] = {
        {"an enemy", TEAM_RED, true, false, false, true},
        {"its own team", TEAM_BLUE, true, false, false, false},
        {"not shootable", TEAM_RED, false, false, false, false},
        {"dead", TEAM_RED, true, true, false, false},
        {"immune", TEAM_RED, true, false, true, false},
    };
    for (const Case& c : cases)
    {
        ProjectileRig rig;
        CTestEntity* target = rig.AddTarget(vect2f(100.0f, 100.0f), 1.0f, 100, c.team);
        target->SetFlag(c.shootable, EF_SHOOTABLE);
        target->SetImmunity(DT_NORMAL, c.immune);
        if (c.dead)
            target->Kill();
        CTestEntity* behind = rig.AddTarget(vect2f(106.0f, 100.0f), 1.0f, 100);
        Shoot(rig, vect2f(95.0f, 100.0f), 100.0f, 30.0f, 10);
        rig.Step(15);
        // The dead one is gone from the world by now.
        if (!c.dead)
        {
            EXPECT_EQ(target->GetHitPoints(), c.hit ? 90 : 100) << c.name;
        }
        EXPECT_EQ(behind->GetHitPoints(), c.hit ? 100 : 90) << c.name << ": the one behind";
    }
}

TEST(Bullet, GoesOnOnlyThroughWhatItKillsPayingForItsHitPoints)
{
    struct Case
    {
        const char* name;
        int damage;
        float pierceLoss;
        int targetHitPoints;
        int damageAfter;
        bool fliesOn;
    } cases[] = {
        {"kills, no loss", 200, 0.0f, 100, 200, true},   {"kills, full loss", 150, 1.0f, 100, 50, true},
        {"kills, half loss", 150, 0.5f, 100, 100, true}, {"kills exactly", 100, 1.0f, 100, 0, false},
        {"only wounds", 50, 0.0f, 100, 0, false},
    };
    for (const Case& c : cases)
    {
        ProjectileRig rig;
        std::unique_ptr<CBullet> bullet = HeldBullet(rig, TEAM_BLUE, c.damage);
        bullet->SetPierceLoss(c.pierceLoss);
        CTestEntity* target = rig.AddTarget(vect2f(90.0f, 100.0f), 1.0f, c.targetHitPoints);
        EXPECT_EQ(bullet->Hit(target), c.fliesOn) << c.name;
        EXPECT_EQ(bullet->GetDamage(), c.damageAfter) << c.name;
        EXPECT_EQ(bullet->GetIsDead(), !c.fliesOn) << c.name;
    }
}

TEST(Bullet, AKillNearTheEndOfItsRangeLetsItFlyThreeUnitsMoreButStrikeNothingTargetable)
{
    ProjectileRig rig;
    // 62.5 units per second: one unit per step, range 20. The first target
    // is reached with 19 units flown, the second with 21.
    EHandle<CTestEntity> nearEnd(rig.AddTarget(vect2f(71.0f, 100.0f), 0.5f, 10));
    CTestEntity* beyond = rig.AddTarget(vect2f(73.0f, 100.0f), 0.5f, 10);
    CBullet* bullet = Shoot(rig, vect2f(50.0f, 100.0f), 62.5f, 20.0f, 100);
    bullet->SetPierceLoss(0.0f);
    float travelledAtKill = -1.0f;
    for (int step = 0; step < 40 && !bullet->GetIsFading() && !bullet->GetIsDead(); ++step)
    {
        const float before = bullet->GetTravelled();
        rig.Step();
        // Killed in the step, and removed at its end.
        if (travelledAtKill < 0.0f && !nearEnd.GetPtr())
            travelledAtKill = before;
    }
    ASSERT_NEAR(travelledAtKill, 19.0f, 0.05f);
    EXPECT_FLOAT_EQ(bullet->GetRangeLimit(), travelledAtKill + 3.0f);
    EXPECT_TRUE(bullet->GetIsFading());
    EXPECT_EQ(beyond->GetHitPoints(), 10) << "past its range it strikes nothing targetable";
}

TEST(Bullet, ReflectorsTurnItBackAsTheirOwn)
{
    struct Case
    {
        Entity_TeamId shooter;
        Entity_TeamId reflector;
        bool showsReflect;
    } cases[] = {
        {TEAM_BLUE, TEAM_RED, true},  // the player sees his bullet come back
        {TEAM_RED, TEAM_BLUE, false}, // a bullet turned into the player's own shows nothing
    };
    for (const Case& c : cases)
    {
        ProjectileRig rig;
        CRandomGenerator::GetInstance().Seed(5u);
        std::unique_ptr<CBullet> bullet = HeldBullet(rig, c.shooter, 10);
        CTestEntity* reflector = rig.AddTarget(vect2f(90.0f, 100.0f), 1.0f, 1000, c.reflector);
        reflector->SetSecondaryHPThreshold(1.0f); // always reflects
        EXPECT_FALSE(bullet->Hit(reflector));
        EXPECT_FALSE(bullet->GetIsDead());
        EXPECT_EQ(bullet->GetTeam(), c.reflector);
        EXPECT_EQ(bullet->GetShooterKey(), reflector->GetHandleKey());
        EXPECT_LT(bullet->GetVel().x, -99.0f) << "turned back, within 4.5 degrees";
        EXPECT_EQ(bullet->GetTravelled(), 0.0f);
        bool reflectShown = false;
        for (const auto& text : rig.hud.texts)
            reflectShown = reflectShown || text.text == "REFLECT";
        EXPECT_EQ(reflectShown, c.showsReflect);
        ASSERT_EQ(rig.effects.flashes[FK_RICOCHET].size(), 1u);
        EXPECT_EQ(rig.effects.flashes[FK_RICOCHET][0].animation, "RicochetNormal");
    }
}

// A bullet's circle may end its scan without ending the bullet: a reflector
// turns it back, or, past its range, a targetable enemy refuses it. The rest
// of its path is swept all the same, as each target on it could be met.
TEST(Bullet, ItSweepsItsPathAfterItsCircleTurnedItBackOrWasRefused)
{
    {
        ProjectileRig rig;
        // 9.6 units a step from (90, 100): the reflector in its circle, a
        // marine on its path that only the sweep reaches.
        std::unique_ptr<CBullet> bullet = HeldBullet(rig, TEAM_BLUE, 10);
        bullet->SetVel(vect2f(600.0f, 0.0f));
        CTestEntity* reflector = rig.AddTarget(vect2f(90.0f, 100.0f), 1.0f, 1000, TEAM_RED);
        reflector->SetSecondaryHPThreshold(1.0f); // always reflects
        CTestEntity* marine = rig.AddTarget(vect2f(95.0f, 100.0f), 0.2f, 100, TEAM_BLUE);
        bullet->Update(16);
        ASSERT_EQ(bullet->GetTeam(), TEAM_RED) << "turned back as the reflector's own";
        EXPECT_EQ(marine->GetHitPoints(), 90) << "turned, it still sweeps the path it came along";
    }
    {
        ProjectileRig rig;
        // Range 5, 1.6 units a step; the world leaves it where the test puts it.
        auto bullet = std::make_unique<CBullet>(&rig.Entities(), 0, TEAM_BLUE, vect2f(90.0f, 100.0f),
                                                vect2f(100.0f, 100.0f), 100.0f, 5.0f, 0.0f, 100);
        bullet->SetPierceLoss(0.0f);
        bullet->SetPos(vect2f(93.0f, 100.0f));
        bullet->Update(16);
        // A kill with 3 units flown sets its limit to 6: past its range of 5
        // it flies on, striking nothing targetable.
        CTestEntity* victim = rig.AddTarget(vect2f(93.5f, 100.0f), 0.2f, 1);
        bullet->SetPos(vect2f(93.5f, 100.0f));
        bullet->Update(16);
        ASSERT_TRUE(victim->GetIsDead());
        ASSERT_FLOAT_EQ(bullet->GetRangeLimit(), 6.0f);
        bullet->SetPos(vect2f(95.5f, 100.0f));
        bullet->Update(16);
        ASSERT_FLOAT_EQ(bullet->GetTravelled(), 5.5f);
        // Its next move ends on a targetable alien, which refuses it; a
        // shell of a thing it may still strike lies on the path before it,
        // in the grid cell the sweep reaches first.
        CTestEntity* refuses = rig.AddTarget(vect2f(101.0f, 100.0f), 0.5f, 100);
        CTestEntity* shell = rig.AddTarget(vect2f(99.5f, 100.0f), 0.2f, 1000);
        shell->SetIsTargetable(false);
        bullet->SetPos(vect2f(101.0f, 100.0f));
        bullet->Update(16);
        EXPECT_EQ(refuses->GetHitPoints(), 100);
        EXPECT_EQ(shell->GetHitPoints(), 900) << "refused in its circle, it still sweeps its path";
    }
}

TEST(Bullet, ShieldsStopAboutHalfTheBulletsOnceTheyAreWornDown)
{
    // A fresh shield (no recent damage) rarely stops a bullet; a worn one
    // stops it with a chance of up to one half. A stopped bullet keeps its
    // damage; one that got through was spent on the target.
    struct Case
    {
        float limiterLevel;
        int minStopped;
        int maxStopped;
    } cases[] = {{0.0f, 0, 10}, {1.0f, 70, 130}};
    for (const Case& c : cases)
    {
        ProjectileRig rig;
        CRandomGenerator::GetInstance().Seed(11u);
        CTestEntity* shielded = rig.AddTarget(vect2f(90.0f, 100.0f), 1.0f, 1000000);
        int stopped = 0;
        for (int i = 0; i < 200; ++i)
        {
            shielded->ApplyInvulnerability(5000);
            shielded->SetLimiterLevelForTest(c.limiterLevel);
            std::unique_ptr<CBullet> bullet = HeldBullet(rig, TEAM_BLUE, 10);
            EXPECT_FALSE(bullet->Hit(shielded));
            EXPECT_TRUE(bullet->GetIsDead());
            if (bullet->GetDamage() == 10)
                ++stopped;
        }
        EXPECT_GE(stopped, c.minStopped) << "limiter " << c.limiterLevel;
        EXPECT_LE(stopped, c.maxStopped) << "limiter " << c.limiterLevel;
        EXPECT_EQ(rig.effects.flashes[FK_RICOCHET].at(0).animation, "RicochetShield");
    }
}

TEST(Bullet, ExplosiveBulletsExplodeOnAWoundOrShortlyAfterAKillButFadeAtTheirRange)
{
    struct Case
    {
        const char* name;
        int targetHitPoints; // 0: no target
        bool onEveryHit;
        bool explodes;
        bool goesWithItsHit; // explodes in the step of the hit
        float limitPastHit;  // 0: the range stays the limit
    } cases[] = {
        {"wounds", 1000, true, true, true, 0.0f},
        {"kills, then 3.5 on", 10, true, true, false, 3.5f},
        {"kills, a limit only ever raised", 10, false, false, false, 0.0f},
        {"hits nothing", 0, true, false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        ProjectileRig rig;
        // Both are followed by handle: the world removes the killed target
        // and the exploded bullet at the end of their step, so the bullet's
        // limit is read while it still flies.
        EHandle<CTestEntity> target;
        if (c.targetHitPoints)
            target.Set(rig.AddTarget(vect2f(100.0f, 100.0f), 1.0f, c.targetHitPoints));
        EHandle<CBullet> bullet(Shoot(rig, vect2f(95.0f, 100.0f), 62.5f, 28.0f, 50));
        bullet.GetPtr()->SetPierceLoss(0.0f)->SetExplosion(DT_NORMAL, 40, 3.5f, 10.0f, c.onEveryHit);
        float travelledAtHit = -1.0f;
        bool goneWithHit = false;
        float rangeLimit = bullet.GetPtr()->GetRangeLimit();
        for (int step = 0; step < 60 && bullet.GetPtr() && !bullet.GetPtr()->GetIsFading(); ++step)
        {
            const float before = bullet.GetPtr()->GetTravelled();
            rig.Step();
            const CTestEntity* hit = target.GetPtr();
            if (c.targetHitPoints && travelledAtHit < 0.0f &&
                (!hit || hit->GetHitPoints() < c.targetHitPoints))
            {
                travelledAtHit = before;
                goneWithHit = !bullet.GetPtr();
            }
            if (bullet.GetPtr())
                rangeLimit = bullet.GetPtr()->GetRangeLimit();
        }
        if (c.targetHitPoints)
        {
            ASSERT_GE(travelledAtHit, 0.0f) << c.name;
        }
        EXPECT_EQ(goneWithHit, c.goesWithItsHit) << c.name;
        if (c.explodes)
        {
            ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u) << c.name;
            EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].damage, 40);
            EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].radius, 3.5f);
            EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].sparedTeam, TEAM_BLUE);
            EXPECT_EQ(bullet.GetPtr(), nullptr) << c.name;
        }
        else
        {
            EXPECT_TRUE(rig.effects.blasts[BK_EXPLOSION].empty()) << c.name;
            ASSERT_NE(bullet.GetPtr(), nullptr) << c.name;
            EXPECT_TRUE(bullet.GetPtr()->GetIsFading()) << c.name;
        }
        if (!c.goesWithItsHit)
        {
            const float expectedLimit = c.limitPastHit > 0.0f ? travelledAtHit + c.limitPastHit : 28.0f;
            EXPECT_FLOAT_EQ(rangeLimit, expectedLimit) << c.name;
        }
    }
}

TEST(Bullet, ABulletFiredAtItsOwnStartFadesInsteadOfHangingThere)
{
    ProjectileRig rig;
    const vect2f at(100.0f, 100.0f);
    auto* bullet = new CBullet(&rig.Entities(), 0, TEAM_BLUE, at, at, 80.0f, 30.0f, 0.0f, 10);
    rig.Entities().AddEntity(bullet, true);
    const EHandle<> handle(bullet);
    rig.Step(10);
    EXPECT_EQ(handle.GetPtr(), nullptr) << "gone after its 100 ms fade";
}

// A hail of fire replaces hundreds of bullets a step: a new bullet lives in
// the memory of one just deleted, yet is a new bullet in every other way.
// The handle of the old one must not find it, and nothing of the old one's
// set-up may carry over.
TEST(Bullet, ANewBulletTakesTheMemoryOfADeletedOneButNothingElse)
{
    ProjectileRig rig;
    CBullet* old = Shoot(rig, vect2f(60.0f, 100.0f), 100.0f, 50.0f, 10);
    old->SetExplosion(DT_GRENADE, 50, 4.0f, 1.0f, true)->SetSticky(true)->SetScale(3.0f);
    const int oldKey = old->GetHandleKey();
    const EHandle<CBullet> oldHandle(old);
    const void* oldMemory = old;
    old->Kill();
    rig.Step(1); // the world deletes it

    CBullet* fresh = Shoot(rig, vect2f(60.0f, 100.0f), 100.0f, 50.0f, 10);
    EXPECT_EQ(static_cast<const void*>(fresh), oldMemory) << "the deleted bullet's memory was not reused";
    EXPECT_NE(fresh->GetHandleKey(), oldKey);
    EXPECT_EQ(oldHandle.GetPtr(), nullptr) << "the old bullet's handle finds the new one";
    EXPECT_FALSE(fresh->GetIsExplosive());
    EXPECT_FLOAT_EQ(fresh->GetRadius(), 0.05f);
    EXPECT_FALSE(fresh->GetIsDead());

    // It flies and hits as any new bullet.
    CTestEntity* target = rig.AddTarget(vect2f(70.0f, 100.0f), 0.5f, 100);
    rig.Step(10);
    EXPECT_EQ(target->GetHitPoints(), 90);
}

TEST(Bullet, ItsGlowFliesWithItAndGoesWithIt)
{
    ProjectileRig rig;
    const CLightMap& lights = rig.Entities().GetLightMap();
    auto lightOf = [&lights](int key) -> const CLightMap::LightRecord*
    {
        for (int i = 0; i < lights.GetLightCount(); ++i)
            if (lights.GetLight(i).entityId == key)
                return &lights.GetLight(i);
        return nullptr;
    };
    CBullet* bullet = Shoot(rig, vect2f(60.0f, 100.0f), 100.0f, 50.0f, 10);
    const int key = bullet->GetHandleKey();
    const CLightMap::LightRecord* light = lightOf(key);
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->radius, 2.0f);
    EXPECT_EQ(light->lifetime, 0);
    EXPECT_EQ(light->colour, CColour(0.1f, 0.1f, 0.1f, 1.0f));
    rig.Step(10);
    ASSERT_NE(lightOf(key), nullptr);
    EXPECT_NEAR(lightOf(key)->position.x, bullet->GetPos().x, 2.0f);
    // Fired anew, it still has one glow, where it starts again.
    BulletLaunch launch;
    launch.team = TEAM_BLUE;
    launch.start = vect2f(70.0f, 100.0f);
    launch.target = vect2f(80.0f, 100.0f);
    launch.speed = 100.0f;
    launch.range = 50.0f;
    launch.damage = 10;
    bullet->Launch(launch);
    int glows = 0;
    for (int i = 0; i < lights.GetLightCount(); ++i)
        glows += lights.GetLight(i).entityId == key;
    EXPECT_EQ(glows, 1);
    EXPECT_EQ(lightOf(key)->position, vect2f(70.0f, 100.0f));
    // Past its range it fades and is removed, and its light with it.
    rig.Step(60);
    EXPECT_EQ(lightOf(key), nullptr);
}

TEST(Bullet, WallsKillItOrSetItOff)
{
    // Only a quiet death keeps the wall's handler to the bullet itself: a
    // blast or a death notice reaches others, and the step must then move
    // the entities after it in the list's order.
    struct Case
    {
        const char* name;
        bool explosive;
        int deathNotice;
        bool keepsToItself;
    };
    const Case cases[] = {
        {"plain", false, DNK_NONE, true},
        {"explosive", true, DNK_NONE, false},
        {"announced", false, DNK_OTHER, false},
    };
    for (const Case& c : cases)
    {
        ProjectileRig rig;
        CBullet* bullet = Shoot(rig, vect2f(95.0f, 100.0f), 62.5f, 28.0f, 50);
        if (c.explosive)
            bullet->SetExplosion(DT_NORMAL, 40, 3.5f, 10.0f, false);
        bullet->SetDeathNoticeKind(c.deathNotice);
        EXPECT_EQ(bullet->GetKeepsWallCollisionToItself(), c.keepsToItself) << c.name;
        bullet->OnWallCollision();
        EXPECT_TRUE(bullet->GetIsDead()) << c.name;
        EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), c.explosive ? 1u : 0u) << c.name;
    }
}

TEST(Bullet, AnExplosiveBulletFadingAtItsRangeDiesQuietlyAtAWall)
{
    ProjectileRig rig;
    CBullet* bullet = Shoot(rig, vect2f(95.0f, 100.0f), 62.5f, 2.0f, 50);
    bullet->SetExplosion(DT_NORMAL, 40, 3.5f, 10.0f, false);
    for (int i = 0; i < 6 && !bullet->GetIsFading(); ++i)
        rig.Step(1);
    ASSERT_TRUE(bullet->GetIsFading());
    EXPECT_TRUE(bullet->GetKeepsWallCollisionToItself());
    bullet->OnWallCollision();
    EXPECT_TRUE(bullet->GetIsDead());
    EXPECT_TRUE(rig.effects.blasts[BK_EXPLOSION].empty());
}

TEST(Bullet, ASpentStickyBulletPlantsABombWithALongFuseOncePerTarget)
{
    ProjectileRig rig;
    CTestEntity* target = rig.AddTarget(vect2f(90.0f, 100.0f), 1.0f, 1000);
    for (int shot = 0; shot < 2; ++shot)
    {
        std::unique_ptr<CBullet> bullet = HeldBullet(rig, TEAM_BLUE, 10);
        bullet->SetSticky(true);
        bullet->Hit(target);
    }
    EXPECT_TRUE(CStickyBomb::GetIsAttached(target));
    rig.Step(); // merges what the hits added
    int bombs = 0;
    for (CEntity* entity : EntityListOf(*rig.world))
        if (auto* bomb = dynamic_cast<CStickyBomb*>(entity))
        {
            ++bombs;
            EXPECT_EQ(bomb->GetFuseLeft(), 3000) << "merged after this step's updates";
        }
    EXPECT_EQ(bombs, 1);
}
} // namespace

namespace
{
// The effects fire alien spikes this way: by class name, set up through the
// interface, never seeing the bullet's own class.
TEST(Bullet, OneMadeByClassNameFliesAndHitsAsItWasLaunched)
{
    ProjectileRig rig;
    CTestEntity* marine = rig.AddTarget(vect2f(110.0f, 100.0f), 1.0f, 50000, TEAM_BLUE);
    CTestEntity* shooter = rig.AddTarget(vect2f(90.0f, 100.0f), 1.0f, 100);
    EntitySpawn spawn;
    spawn.world = &rig.Entities();
    spawn.position = vect2f(90.0f, 100.0f);
    CEntity* made = rig.Entities().GetEntityFactory().Create("CBullet", spawn);
    IBulletSetup* setup = dynamic_cast<IBulletSetup*>(made);
    ASSERT_NE(setup, nullptr) << "the human side registers a bullet that takes the set-up";

    BulletLaunch launch;
    launch.shooterKey = shooter->GetHandleKey();
    launch.team = TEAM_RED;
    launch.start = vect2f(91.0f, 100.0f);
    launch.target = vect2f(110.0f, 100.0f);
    launch.speed = 180.0f;
    launch.range = 30.0f;
    launch.damage = 10000;
    setup->Launch(launch);
    // A sharp spike: most of it pierces, a share poisons.
    setup->SetScale(1.5f)->SetRadius(0.8f)->SetDamageType(DT_NORMAL)->SetSecondaryDamage(DT_POISON, 0.25f);
    rig.Entities().AddEntity(made, true);
    const EHandle<> flying(made);
    EXPECT_EQ(made->GetTeam(), TEAM_RED);
    EXPECT_FLOAT_EQ(made->GetRadius(), 0.8f);
    EXPECT_NEAR(made->GetVel().x, 180.0f, 0.5f);

    rig.Step(10);
    // 7500 at once and 2500 into the poison pool, which has begun to tell.
    EXPECT_GT(marine->GetPoisonPool(), 0);
    EXPECT_EQ(marine->GetHitPoints() - marine->GetPoisonPool(), 50000 - 7500 - 2500);
    EXPECT_EQ(flying.GetPtr(), nullptr) << "spent on the marine, and removed";
}
} // namespace

namespace
{
TEST(Bullet, AnAlienSpikeTheEffectsFireIsABulletThatHitsAMarine)
{
    ProjectileRig rig;
    CTestEntity* spitter = rig.AddTarget(vect2f(90.0f, 100.0f), 1.0f, 100);
    CTestEntity* marine = rig.AddTarget(vect2f(105.0f, 100.0f), 1.0f, 50000, TEAM_BLUE);
    // A small spike, sharp enough to hurt at once and poison a little.
    CEntity* spike = FireSpike(spitter, marine->GetPos(), 10000, 0, 0.05f, false);
    ASSERT_NE(spike, nullptr) << "the human side makes the bullet the effects ask for by name";
    EXPECT_NE(dynamic_cast<CBullet*>(spike), nullptr);
    const EHandle<> flying(spike);
    rig.Step(20);
    EXPECT_LT(marine->GetHitPoints(), 50000);
    EXPECT_EQ(flying.GetPtr(), nullptr) << "spent on the marine, and removed";
}
} // namespace
