/*
 * Plants bombs on targets and watches the explosions that the fake effects spawner records. Time
 * passes in 16 ms world steps, so explosion times are multiples of 16 and the upper limits allow
 * for that rounding. The tests cover the blast's figures, what shortens the fuse, and the mark and
 * extra threat a bomb puts on its target. Bombs and targets belong to the world once added, so a
 * test that looks at one after its removal uses a handle or a value saved earlier.
 */
#include "human/StickyBomb.h"
#include "ProjectileRig.h"

#include "engine/RandomGenerator.h"
#include "world/core/EHandle.h"

#include <gtest/gtest.h>

namespace
{
// Adds a blue thrower to the projectile level. The blast is credited to it, and its team is the
// one the blast spares.
struct BombRig : ProjectileRig
{
    BombRig()
    {
        // Seeded before a bomb is planted, so the random default fuse comes out the same on each
        // run.
        CRandomGenerator::GetInstance().Seed(21u);
        thrower = new CTestEntity(&Entities(), vect2f(80.0f, 100.0f));
        thrower->SetTeam(TEAM_BLUE);
        Entities().AddEntity(thrower, false);
    }

    CStickyBomb* Plant(CEntity* target)
    {
        CStickyBomb* bomb = new CStickyBomb(&Entities(), target, thrower);
        Entities().AddEntity(bomb, false);
        return bomb;
    }

    // Steps until the bomb explodes (at most limitMs); the ms it took, or -1.
    int StepUntilExplosion(int limitMs)
    {
        // The step that shows the blast is counted in the result. The recorded blasts are not
        // cleared here, so a second call after an explosion would return 16 at once.
        for (int t = 16; t <= limitMs; t += 16)
        {
            Step();
            if (!effects.blasts[BK_EXPLOSION].empty())
                return t;
        }
        return -1;
    }

    CTestEntity* thrower;
};

TEST(StickyBomb, TakesAThirdOfAStrongTargetAndAtLeast6300)
{
    struct Case
    {
        int hitPoints;
        // A third of the target's hit points, but no less than 6300: 9000 / 3 = 3000 is raised to
        // 6300, 18900 / 3 meets the floor exactly, and 18903 / 3 = 6301 is the first whole step
        // above it.
        int damage;
    } cases[] = {{90000, 30000}, {9000, 6300}, {18900, 6300}, {18903, 6301}};
    for (const Case& c : cases)
    {
        BombRig rig;
        CTestEntity* target = rig.AddTarget(vect2f(100.0f, 100.0f), 1.0f, c.hitPoints);
        // The world removes the bomb once it has gone off, so a handle is kept to ask about it
        // afterwards.
        const EHandle<CStickyBomb> bomb(rig.Plant(target));
        EXPECT_EQ(bomb.GetPtr()->GetTeam(), TEAM_BLUE);
        // Left alone it goes off within its default fuse of 1500 to 2500 ms.
        const int took = rig.StepUntilExplosion(2600);
        EXPECT_GE(took, 1500) << c.hitPoints;
        // One step of slack over the longest fuse: 2500 ms runs out during the step that ends at
        // 2512.
        EXPECT_LE(took, 2516) << c.hitPoints;
        ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u);
        const BlastRequest& blast = rig.effects.blasts[BK_EXPLOSION][0];
        EXPECT_EQ(blast.damage, c.damage) << c.hitPoints;
        EXPECT_EQ(blast.attackerKey, rig.thrower->GetHandleKey());
        EXPECT_EQ(blast.sparedTeam, TEAM_BLUE);
        EXPECT_EQ(blast.radius, 5.6f);
        EXPECT_EQ(blast.impulse, 60.0f);
        EXPECT_EQ(blast.damageType, 128);
        EXPECT_EQ(blast.centre, target->GetPos());
        EXPECT_EQ(bomb.GetPtr(), nullptr) << "gone off, and removed with its step";
    }
}

TEST(StickyBomb, GoesOffEarlyWhenItsTargetIsHurtMovedOrGone)
{
    enum Happening
    {
        HURT_100,
        HURT_101,
        PUSHED_5,
        PUSHED_5_2,
        REMOVED
    };
    struct Case
    {
        const char* name;
        Happening happening;
        // Damage or the loss of the target leaves about half a second, while too large a move sets
        // the bomb off almost at once. The extra 32 or 48 ms are two or three steps of slack. Both
        // limits are strict: exactly 100 damage or a move of exactly 5 changes nothing.
        int withinMs; // 0: only on its long fuse
    } cases[] = {
        {"100 damage is not enough", HURT_100, 0},
        {"more than 100", HURT_101, 500 + 32},
        {"moved 5", PUSHED_5, 0},
        {"moved 5.2", PUSHED_5_2, 32},
        {"target gone", REMOVED, 500 + 48},
    };
    for (const Case& c : cases)
    {
        BombRig rig;
        CTestEntity* target = rig.AddTarget(vect2f(100.0f, 100.0f), 1.0f, 1000);
        CStickyBomb* bomb = rig.Plant(target);
        // A fuse far beyond the early limits, so an early explosion cannot be mistaken for the
        // normal one.
        bomb->SetFuse(3000);
        rig.Step(2);
        switch (c.happening)
        {
        case HURT_100:
        case HURT_101:
            target->Damage(c.happening == HURT_100 ? 100 : 101, DT_NORMAL, 0, vect2f());
            break;
        case PUSHED_5:
        case PUSHED_5_2:
            target->SetPos(target->GetPos() + vect2f(0.0f, c.happening == PUSHED_5 ? 5.0f : 5.2f));
            break;
        case REMOVED:
            target->Kill();
            break;
        }
        // Saved before the next step, since a killed target stays in the world until that step
        // ends and must not be read after it.
        const vect2f lastPlace = target->GetPos();
        // The limit lies past the 3000 ms fuse, so the bomb goes off in the unprovoked cases too.
        // A result of -1 would fail either branch below.
        const int took = rig.StepUntilExplosion(3100);
        if (c.withinMs)
        {
            EXPECT_GE(took, 16) << c.name;
            EXPECT_LE(took, c.withinMs) << c.name;
        }
        else
        {
            EXPECT_GT(took, 2000) << c.name;
        }
        if (c.happening == REMOVED)
        {
            ASSERT_FALSE(rig.effects.blasts[BK_EXPLOSION].empty());
            EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].centre, lastPlace) << "where the target was";
        }
    }
}

// The bomb's step is its own: none of the entity's countdowns (burning,
// poison, a shield) run on it.
TEST(StickyBomb, ItsStepRunsNoneOfTheEntitysCountdowns)
{
    BombRig rig;
    CTestEntity* target = rig.AddTarget(vect2f(100.0f, 100.0f), 1.0f, 1000);
    CStickyBomb* bomb = rig.Plant(target);
    bomb->ApplyInvulnerability(100);
    // 20 steps are 320 ms, well past the 100 ms of invulnerability yet short of the shortest
    // default fuse of 1500 ms. The bomb is still there, and a running countdown would have
    // expired.
    rig.Step(20);
    ASSERT_FALSE(bomb->GetIsDead());
    EXPECT_TRUE(bomb->GetIsInvulnerable());
}

TEST(StickyBomb, OneBombPerTargetRaisingItsThreatUntilTheBombIsGone)
{
    BombRig rig;
    CTestEntity* target = rig.AddTarget(vect2f(100.0f, 100.0f), 1.0f, 1000);
    CTestEntity* other = rig.AddTarget(vect2f(120.0f, 100.0f), 1.0f, 1000);
    const float threat = target->GetThreat(1.0f);
    CStickyBomb* bomb = rig.Plant(target);
    EXPECT_TRUE(CStickyBomb::GetIsAttached(target));
    EXPECT_FALSE(CStickyBomb::GetIsAttached(other));
    EXPECT_EQ(target->GetThreat(1.0f), threat + 140.0f);
    bomb->Kill();
    // The 140 of added threat must come off once; taking it off twice would leave the target below
    // its starting value.
    bomb->Kill(); // any second way of ending it changes nothing more
    EXPECT_EQ(target->GetThreat(1.0f), threat);
    EXPECT_FALSE(CStickyBomb::GetIsAttached(target));
}

TEST(StickyBomb, AFinishedLevelsBombsNeverMarkTheNextLevelsTargets)
{
    // Kept as a plain number because the target itself goes away with its level.
    int key = 0;
    {
        BombRig first;
        CTestEntity* target = first.AddTarget(vect2f(100.0f, 100.0f), 1.0f, 1000);
        first.Plant(target);
        key = target->GetHandleKey();
        // Another level alive at the same time has its own entities of that key.
        BombRig second;
        CTestEntity* twin = nullptr;
        // Handle keys repeat from one world to another, so targets are added until one gets the
        // wanted key. The cap of 1000 ends the search if none does, and the assertion after it
        // reports that.
        for (int i = 0; i < 1000 && (!twin || twin->GetHandleKey() != key); ++i)
            twin = second.AddTarget(vect2f(100.0f, 100.0f), 1.0f, 1000);
        ASSERT_EQ(twin->GetHandleKey(), key);
        EXPECT_FALSE(CStickyBomb::GetIsAttached(twin));
    } // the first level ends with its bomb still ticking
    // Built after both earlier levels are gone, so a mark found here could only be left over from
    // a bomb whose level ended before it exploded.
    BombRig next;
    CTestEntity* fresh = nullptr;
    for (int i = 0; i < 1000 && (!fresh || fresh->GetHandleKey() != key); ++i)
        fresh = next.AddTarget(vect2f(100.0f, 100.0f), 1.0f, 1000);
    ASSERT_EQ(fresh->GetHandleKey(), key);
    EXPECT_FALSE(CStickyBomb::GetIsAttached(fresh));
}
} // namespace
