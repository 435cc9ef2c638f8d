/*
 * Runs marines in a headless 200 x 200 world and checks how they answer orders, enemies, wounds,
 * upgrades and inspiration. Most tests build a fresh MarineRig, add marines and enemies, act on
 * them by orders or direct calls, advance the clock in 16 ms steps and read the state back. What
 * an order or a hit changes at once is read before a step; searching, walking and firing need
 * steps. The world removes the dead at the end of a step, so tests that wait for a death follow
 * the entity through an EHandle. The audio engine and the constants are shared by all tests, so a
 * play observer or fire point set here is cleared again before the test ends.
 */
#include "human/Human.h"

#include "MarineRig.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "human/BaseWeapon.h"
#include "map/VectorMap.h"
#include "world/level/GameWorld.h"
#include "effects/CaptureWave.h"
#include "engine/ColourManager.h"
#include "human/HealBot.h"
#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "world/core/EntityRings.h"
#include "world/core/RangeRing.h"
#include "world/core/RoleIndex.h"
#include "world/contracts/StatManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeGameStateHost.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakePointerPane.h"
#include "support/fakes/FakeStatManager.h"
#include "world/draw/WorldCamera.h"
#include "world/replay/WorldReplay.h"
#include "world/contracts/Commandable.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/core/MarineUpgradeId.h"
#include "world/squad/WorldSquad.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"
#include "world/core/PointerTypes.h"
#include "world/hud/WorldHudLink.h"

#include <SDL2/SDL_keycode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Goes through the IHumanForces service rather than the rig's AddMarine, because the marines are
// to be judged as the factory hands them over, before the world has them.
TEST(MarineTest, ForcesBuildAMarineOfTheAskedClassThatTheWorldSeesAsOne)
{
    MarineRig rig;
    IHumanForces* forces = rig.Entities().GetServices().Find<IHumanForces>();
    CEntity* rifle = forces->CreateMarine(vect2f(100, 100), WT_AUTORIFLE, false);
    CEntity* flamer = forces->CreateMarine(vect2f(110, 100), WT_FLAMETHROWER, true);
    ASSERT_NE(AsMarine(rifle), nullptr);
    ASSERT_NE(AsMarine(flamer), nullptr);
    EXPECT_EQ(AsMarine(rifle)->GetWeaponType(), WT_AUTORIFLE);
    EXPECT_EQ(AsMarine(flamer)->GetWeaponType(), WT_FLAMETHROWER);
    // The third argument of CreateMarine comes back as the crate weapon flag: false for the
    // rifleman, true for the flamer.
    EXPECT_FALSE(AsMarine(rifle)->GetHasCrateWeapon());
    EXPECT_TRUE(AsMarine(flamer)->GetHasCrateWeapon());

    auto* marine = static_cast<CHuman*>(rifle);
    EXPECT_EQ(marine->GetHitPoints(), CHuman::kHitPoints);
    EXPECT_FLOAT_EQ(marine->GetMass(), 6.0f);
    EXPECT_TRUE(marine->GetIsIdle());
    EXPECT_TRUE(marine->GetIsPlayerControlled());
    EXPECT_TRUE(rig.Entities().GetEntityFactory().IsRegistered("CHuman"));
    // Neither marine was given to AddEntity, so the test still owns both and has to delete them.
    delete rifle;
    delete flamer;
}

// MakeAutoMarine takes the command pointer away, so code that orders marines must be ready for a
// null GetCommandable. The rig's Order does not check for it and must not be used on such a
// marine.
TEST(MarineTest, ComputerMarineCanNoLongerBeOrdered)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    marine->MakeAutoMarine();
    EXPECT_EQ(marine->GetCommandable(), nullptr);
    EXPECT_FALSE(marine->GetIsPlayerControlled());
}

TEST(MarineTest, OrdersAreAcknowledgedOnlyByThePlayersMarines)
{
    MarineRig rig;
    std::vector<std::string> heard;
    CAudioEngine::GetInstance().SetPlayObserver([&heard](const std::string& name) { heard.push_back(name); });
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    CTestEntity* enemy = rig.AddEnemy(vect2f(150, 150), 1000);
    rig.Order(marine, ICommandable::CT_MOVE, vect2f(120, 100), false);
    // The target goes along with the position. The last order of this group leaves it out, and
    // that alone turns an attack into no order.
    rig.Order(marine, ICommandable::CT_ATTACK, enemy->GetPos(), false, enemy);
    rig.Order(marine, ICommandable::CT_STOP, vect2f(), false);
    // An attack on nothing is no order at all.
    rig.Order(marine, ICommandable::CT_ATTACK, vect2f(130, 100), false);
    // Compares the whole list, so the order of the sounds counts, and a sound for the empty attack
    // would show up as a fourth entry.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"MarineCommandMove", "MarineCommandAttack", "MarineCommandStop"}));

    heard.clear();
    marine->MakeAutoMarine();
    // The computer's marine has no command pointer left, so the command is executed on the marine
    // itself. It would be acknowledged here if the sound hung on the command alone and not on who
    // controls the marine.
    marine->ExecuteCommand(ICommandable::CT_MOVE, vect2f(90, 100), {});
    EXPECT_TRUE(heard.empty());
    // The observer holds a reference to the local list, so it must be gone before the list is.
    CAudioEngine::GetInstance().SetPlayObserver(nullptr);
}

// The state changes inside the order call, before a step has run; the walk itself needs the clock.
TEST(MarineTest, MoveOrderWalksToThePointAndGoesIdle)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 60));
    const vect2f goal(140, 120);
    rig.Order(marine, ICommandable::CT_MOVE, goal, false);
    EXPECT_EQ(marine->GetState(), CHuman::MS_MOVE);
    // The way is 80 across and 60 down, so 100 units in a straight line. 30 seconds are enough for
    // anything faster than about 3.4 units a second.
    ASSERT_TRUE(rig.StepUntil([&] { return marine->GetIsIdle(); }, 30000));
    EXPECT_LT((marine->GetPos() - goal).Length(), 1.5f);
}

TEST(MarineTest, OrderToAPointOffTheMapLeavesTheMarineStandingIdle)
{
    MarineRig rig;
    const vect2f start(100, 100);
    CHuman* marine = rig.AddMarine(start);
    rig.Order(marine, ICommandable::CT_MOVE, vect2f(-500, -500), false);
    // 20 steps of 16 ms give the marine 320 ms in which a wrongly accepted path would start to
    // move it.
    for (int i = 0; i < 20; ++i)
        StepWorld(*rig.world, kStep);
    EXPECT_TRUE(marine->GetIsIdle());
    EXPECT_LT((marine->GetPos() - start).Length(), 0.5f);
}

// Sends the marine round three corners of a rectangle. The legs turn at right angles, so a marine
// that skipped a leg would cut across and miss its corner.
TEST(MarineTest, QueuedOrdersRunOneAfterAnotherInOrder)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 60));
    const std::vector<vect2f> legs = {vect2f(90, 60), vect2f(90, 100), vect2f(60, 100)};
    rig.Order(marine, ICommandable::CT_MOVE, legs[0], false);
    rig.Order(marine, ICommandable::CT_MOVE, legs[1], true);
    rig.Order(marine, ICommandable::CT_MOVE, legs[2], true);
    // The first order started at once and is not counted, which leaves two of the three in the
    // queue.
    EXPECT_EQ(marine->GetQueuedCommandCount(), 2u);

    // Each leg's goal is reached before the next leg starts.
    for (const vect2f& leg : legs)
        ASSERT_TRUE(rig.StepUntil([&] { return (marine->GetPos() - leg).Length() < 1.5f; }, 20000));
    // The last leg counts as reached from 1.5 units away, so the marine may still have a little to
    // walk before it goes idle.
    ASSERT_TRUE(rig.StepUntil([&] { return marine->GetIsIdle(); }, 2000));

    // A new order without the queue flag drops what was queued.
    rig.Order(marine, ICommandable::CT_MOVE, vect2f(120, 120), false);
    // Gives the stop something to drop: with an empty queue the count of 0 below would prove
    // nothing.
    rig.Order(marine, ICommandable::CT_MOVE, vect2f(130, 130), true);
    rig.Order(marine, ICommandable::CT_STOP, vect2f(), false);
    EXPECT_EQ(marine->GetQueuedCommandCount(), 0u);
    EXPECT_TRUE(marine->GetIsIdle());
}

// No order is given: the marine has to find the enemy by its own search, turn to it and fire until
// it falls.
TEST(MarineTest, IdleMarineShootsAnEnemyInRangeUntilItDies)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    const float range = marine->GetWeapon()->GetRange();
    // Placed at 60 percent of the gun's range, so the marine can hit without walking. The handle
    // is kept instead of the pointer, which would dangle once the world removes the dead enemy.
    const EHandle<> enemy(rig.AddEnemy(vect2f(100 + range * 0.6f, 100), 3000));
    ASSERT_TRUE(rig.StepUntil([&] { return HasDied(enemy); }, 20000));
    // Firing gave the marine away: it is no longer at ease.
    EXPECT_FALSE(marine->GetIsEnabled());
}

// Each change makes the target unfit in a different way while it stays alive and close. The marine
// must notice in its next step and not wait for its next search.
TEST(MarineTest, AnIdleMarineLetsGoAtOnceOfATargetItCanNoLongerFight)
{
    struct Case
    {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*change)(CTestEntity&);
    } cases[] = {
        {"immune to its gun", [](CTestEntity& e) { e.SetImmunity(DT_NORMAL, true); }},
        {"invisible", [](CTestEntity& e) { e.SetIsInvisible(true); }},
        {"no longer notable", [](CTestEntity& e) { e.SetNotable(false); }},
    };
    for (const Case& c : cases)
    {
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100, 100));
        // A million hit points keep the enemy alive under fire, so that losing the target can come
        // only from the change and not from its death.
        CTestEntity* enemy = rig.AddEnemy(vect2f(110, 100), 1000000);
        ASSERT_TRUE(rig.StepUntil([&] { return marine->GetFocusTarget() == enemy; }, 1000)) << c.what;
        c.change(*enemy);
        // One step of 16 ms is all the marine gets, far less than the 500 ms between two searches.
        StepWorld(*rig.world, kStep);
        EXPECT_EQ(marine->GetFocusTarget(), nullptr) << c.what;
    }
}

TEST(MarineTest, AnIdleMarineLooksNoFurtherThanItsGunAndDoesNotTurnToWhatItCannotReach)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    const float range = marine->GetWeapon()->GetRange();
    // Inside the rifle's extra search band, outside its reach, and behind the
    // marine.
    const float facing = marine->GetAngle();
    // GetAngle is in degrees and MakePolar takes radians. Subtracting the vector puts the enemy
    // straight behind the marine. Its radius is 1, so with the centre at range + 2 even its near
    // edge is one unit out of reach.
    CTestEntity* enemy = rig.AddEnemy(vect2f(100, 100) - MakePolar(range + 2.0f, facing * DEG2RAD), 1000000);
    // 94 steps, or 1504 ms, span three search periods of 500 ms, so the marine has had its chances
    // to pick the enemy up.
    for (int t = 0; t < 1500; t += kStep)
        StepWorld(*rig.world, kStep);
    EXPECT_EQ(marine->GetFocusTarget(), nullptr);
    EXPECT_FLOAT_EQ(marine->GetAngle(), facing);
    EXPECT_EQ(enemy->GetHitPoints(), 1000000);
}

// Replaces a dead target by a fresh one in plain reach and watches how long the marine goes
// without. A search in each step would take the second enemy at once.
TEST(MarineTest, AnIdleMarineSearchesOnlyWhenItsTimerRunsOut)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    CTestEntity* first = rig.AddEnemy(vect2f(110, 100), 1000000);
    // The step of a search: the first target is taken.
    ASSERT_TRUE(rig.StepUntil([&] { return marine->GetFocusTarget() == first; }, 1000));
    // StepUntil returns right after the step in which the target was taken, so the search timer
    // has only just been started again when the first enemy dies.
    first->Kill();
    CTestEntity* second = rig.AddEnemy(vect2f(100, 110), 1000000);
    // The next search is 500 ms away: until then the marine stands without a
    // target, however close the next enemy.
    for (int t = 0; t < 320; t += kStep)
    {
        // 20 steps make 320 ms, safely short of the 500 ms period, and the target is checked after
        // each of them.
        StepWorld(*rig.world, kStep);
        EXPECT_EQ(marine->GetFocusTarget(), nullptr) << t << " ms after";
    }
    // Up to 19 more steps bring the total to 624 ms, past the 500 ms at which the next search is
    // due.
    EXPECT_TRUE(rig.StepUntil([&] { return marine->GetFocusTarget() == second; }, 300));
}

// Sets a target the marine would not have found itself, to show that a held target is checked for
// a clear line as well as for distance.
TEST(MarineTest, AnIdleMarineLetsGoOfATargetBehindAWall)
{
    MarineRig rig;
    // The floor ends 30 units in from the map's edge: beyond it is wall.
    CHuman* marine = rig.AddMarine(vect2f(34, 100));
    // At x = 24 the enemy is inside the wall, 10 units from the marine, which stands on the floor
    // at x = 34.
    CTestEntity* enemy = rig.AddEnemy(vect2f(24, 100), 1000000);
    // The ray is stopped on its way to the enemy. Together with the range check below this leaves
    // the wall as the one reason to let go.
    ASSERT_TRUE(rig.Entities().GetVectorMap().RaycastNoHitPoint(marine->GetPos(), enemy->GetPos()));
    ASSERT_TRUE(marine->GetWeapon()->GetIsInRange(enemy));
    // A teammate points it out.
    marine->ShareTarget(enemy);
    // ShareTarget sets the focus at once and does not ask for a clear line; the marine's own step
    // does that.
    ASSERT_EQ(marine->GetFocusTarget(), enemy);
    StepWorld(*rig.world, kStep);
    EXPECT_EQ(marine->GetFocusTarget(), nullptr);
    // Two more search periods pass, in which the marine must neither take the enemy again nor hit
    // it through the wall.
    for (int t = 0; t < 1000; t += kStep)
        StepWorld(*rig.world, kStep);
    EXPECT_EQ(enemy->GetHitPoints(), 1000000);
}

// A computer marine with auto hunt on walks after prey that an idle marine would leave alone, but
// not before its delay has run out.
TEST(MarineTest, AHunterStandsItsDelayThenGoesAfterPreyBeyondItsGun)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 100));
    marine->MakeAutoMarine();
    // The second argument is the delay in milliseconds before the hunt starts.
    marine->SetAutoHunt(true, 2000);
    rig.AddEnemy(vect2f(130, 100), 1000000);
    // 113 steps come to 1808 ms, still inside the 2000 ms delay.
    for (int t = 0; t < 1800; t += kStep)
        StepWorld(*rig.world, kStep);
    EXPECT_EQ(marine->GetState(), CHuman::MS_IDLE) << "still waiting";
    // The hunt has up to 94 further steps, so it must begin before about 3.3 seconds in all; the
    // slack covers a search that comes some time after the delay.
    EXPECT_TRUE(rig.StepUntil([&] { return marine->GetState() == CHuman::MS_ASSAULT; }, 1500));
}

// Without this ending a marine could stay in the grenade state for good, facing a target it can
// neither reach nor hit.
TEST(MarineTest, AGrenadeOrderOnATargetItCannotReachEndsWithItsPath)
{
    MarineRig rig;
    // The grenade command is accepted only while this upgrade is active.
    rig.upgrades.active.insert(MU_GRENADES);
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    // Off the floor, far beyond the launcher: no path leads there.
    CTestEntity* enemy = rig.AddEnemy(vect2f(100, 15), 1000000);
    marine->IssueCommand(ICommandable::CT_GRENADE, enemy->GetPos(), {EHandle<>(enemy)}, false);
    ASSERT_EQ(marine->GetState(), CHuman::MS_GRENADE);
    EXPECT_TRUE(rig.StepUntil([&] { return marine->GetIsIdle(); }, 3000));
    // The floor ends at y = 30 and the marine began at y = 100. It must give up well before it has
    // walked to the edge.
    EXPECT_GT(marine->GetPos().y, 60.0f);
}

// The order sets the state at once; walking into range, firing and the kill follow over the steps.
TEST(MarineTest, AttackOrderChasesATargetOutOfRange)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 100));
    const float range = marine->GetWeapon()->GetRange();
    // The enemy is 40 units further off than the gun reaches, so the marine cannot hit it from
    // where it stands.
    CTestEntity* enemy = rig.AddEnemy(vect2f(60 + range + 40, 100), 3000);
    const EHandle<> followed(enemy);
    rig.Order(marine, ICommandable::CT_ATTACK, enemy->GetPos(), false, enemy);
    EXPECT_EQ(marine->GetState(), CHuman::MS_FOCUS_ATTACK);
    ASSERT_TRUE(rig.StepUntil([&] { return HasDied(followed); }, 30000));
    // To bring the target's centre within range the marine has to walk from x = 60 to about x =
    // 100. The bound of 80 asks for half of that way, as proof that it did walk.
    EXPECT_GT(marine->GetPos().x, 80.0f);
}

// A grenade order carries a list of targets. The marine works on the nearest one alive, goes on to
// the next when it dies, and goes idle when none is left.
TEST(MarineTest, GrenadeOrderWorksFromTheNearestTargetAndEndsWhenTheyAreGone)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 100));
    // Asked before and after the upgrade on the same marine: the answer follows the upgrade
    // manager's present state and is not fixed when the marine is made.
    EXPECT_FALSE(marine->GetAcceptsCommand(ICommandable::CT_GRENADE));
    rig.upgrades.active.insert(MU_GRENADES);
    EXPECT_TRUE(marine->GetAcceptsCommand(ICommandable::CT_GRENADE));

    CTestEntity* far = rig.AddEnemy(vect2f(170, 100), 1000000);
    CTestEntity* near = rig.AddEnemy(vect2f(120, 100), 1000000);
    // The far enemy is put first, so a marine that simply took the list in order would choose
    // wrongly.
    std::vector<EHandle<>> targets = {EHandle<>(far), EHandle<>(near)};
    marine->IssueCommand(ICommandable::CT_GRENADE, near->GetPos(), targets, false);
    ASSERT_EQ(marine->GetState(), CHuman::MS_GRENADE);
    std::vector<int> keys;
    marine->CollectGrenadeTargets(keys);
    // Both targets are reported as soon as the order is given, before a step has chosen one of
    // them.
    EXPECT_EQ(keys.size(), 2u);

    StepWorld(*rig.world, kStep);
    EXPECT_EQ(marine->GetFocusTarget(), near) << "the nearest first";
    near->Kill();
    // One step is enough to change over to the next target.
    StepWorld(*rig.world, kStep);
    EXPECT_EQ(marine->GetFocusTarget(), far) << "then the next";
    far->Kill();
    // Two steps are allowed between the last death and the idle state, so the test does not fix in
    // which of them the order ends.
    StepWorld(*rig.world, kStep);
    StepWorld(*rig.world, kStep);
    EXPECT_TRUE(marine->GetIsIdle());
    // Emptied first, so that keys from the earlier call cannot pass for targets still held.
    keys.clear();
    marine->CollectGrenadeTargets(keys);
    EXPECT_TRUE(keys.empty());
}

// The bot belongs to the medic class and not to the marine: changing class has to remove the old
// bot before a new one may come.
TEST(MarineTest, AMedicBringsItsOwnHealBotAndTakesItAwayWithTheClass)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    // Counts the living heal bots that name the given marine as their source, and checks the range
    // of each on the way.
    auto botsOf = [&](const CEntity* source)
    {
        // A bot made by the class change waits among the pending entities, so they are merged
        // before the role list is read.
        MergePendingEntitiesOf(*rig.world);
        int count = 0;
        for (CEntity* entity : rig.Entities().GetRoles().GetEntities(ER_HEAL_BOT))
        {
            auto* bot = dynamic_cast<CHealBot*>(entity);
            // No step runs in this test, so a bot that died in the class change may still be
            // listed; the dead must not be counted.
            if (bot && !bot->GetIsDead() && bot->GetSource() == source)
            {
                EXPECT_FLOAT_EQ(bot->GetRange(), 40.0f);
                ++count;
            }
        }
        return count;
    };
    EXPECT_EQ(botsOf(marine), 0);
    marine->SetWeaponType(WT_MEDIC);
    EXPECT_EQ(botsOf(marine), 1);
    // A second medic class change replaces the bot rather than adding one.
    marine->SetWeaponType(WT_MEDIC);
    EXPECT_EQ(botsOf(marine), 1);
    marine->SetWeaponType(WT_AUTORIFLE);
    EXPECT_EQ(botsOf(marine), 0);
}

// A kill is booked by the pair of the killer's class and the victim's category. Pairs without a
// statistic of their own must leave all the listed ones alone.
TEST(MarineTest, EachGunsKillsCountInItsOwnStatistic)
{
    struct Case
    {
        int weaponType;
        int victimCategory;
        int statistic; // -1: no statistic
    };
    const Case cases[] = {
        {WT_FUSIONRIFLE, KC_HIVE, ST_KILLS_FUSION_HIVES},
        {WT_FLAMETHROWER, KC_TOWER, ST_KILLS_FLAMER_TOWERS},
        {WT_FLAMETHROWER, KC_BULWARK, ST_KILLS_FLAMER_BULWARKS},
        {WT_SNIPERRIFLE, KC_GUARDIAN, ST_KILLS_SNIPER_GUARDIANS},
        {WT_SNIPERRIFLE, KC_CLONE, ST_KILLS_SNIPER_CLONES},
        {WT_MINIGUN, KC_MOBILE, ST_KILLS_MINIGUN_MOBILES},
        {WT_AUTORIFLE, KC_TOWER, -1},
        {WT_MINIGUN, KC_HIVE, -1},
    };
    // The last two belong to no case above. They catch a kill booked for the right class but the
    // wrong victim, such as a flamer's tower counted as a clone.
    const int kills[] = {ST_KILLS_FUSION_HIVES,     ST_KILLS_FLAMER_TOWERS, ST_KILLS_FLAMER_BULWARKS,
                         ST_KILLS_SNIPER_GUARDIANS, ST_KILLS_SNIPER_CLONES, ST_KILLS_MINIGUN_MOBILES,
                         ST_KILLS_FLAMER_CLONES,    ST_KILLS_SNIPER_TOWERS};
    for (const Case& c : cases)
    {
        // A rig for each case brings a new statistics fake, so the counts start from nothing.
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100, 100), c.weaponType);
        CTestEntity* victim = rig.AddEnemy(vect2f(110, 100), 100);
        victim->SetKillCategory(c.victimCategory);
        // 1000 damage against 100 hit points kills at once. The marine's handle key names it as
        // the killer, which is how the kill finds its class.
        victim->Damage(1000, DT_NORMAL, marine->GetHandleKey(), vect2f(1, 0));
        ASSERT_TRUE(victim->GetIsDead());
        // Each listed statistic is checked, not just the expected one: that one must read 1 and
        // the others 0. With -1 none matches and all must stay at 0.
        for (int statistic : kills)
            EXPECT_EQ(rig.stats.GetStat(statistic), statistic == c.statistic ? 1.0f : 0.0f)
                << "class " << c.weaponType << " victim " << c.victimCategory << " statistic " << statistic;
    }
}

TEST(MarineTest, AnInfestedMarineCountsAsACloneUntilItTakesAGun)
{
    // Infesting makes the marine a clone; a gun handed over afterwards
    // brings its own class's statistic, as every change of class does.
    struct Case
    {
        int laterWeapon; // WT_NONE: it keeps the gun it had
        int category;
        float sniperCloneKills;
    };
    const Case cases[] = {
        {WT_NONE, KC_CLONE, 1.0f},
        {WT_FLAMETHROWER, KC_FLAMER, 0.0f},
        {WT_AUTORIFLE, KC_DEFAULT, 0.0f},
    };
    for (const Case& c : cases)
    {
        MarineRig rig;
        CHuman* clone = rig.AddMarine(vect2f(100, 100));
        clone->Infest();
        // Infest comes first and the gun second, because the later of the two decides the
        // category.
        if (c.laterWeapon != WT_NONE)
            clone->SetWeaponType(c.laterWeapon);
        EXPECT_EQ(clone->GetKillCategory(), c.category) << c.laterWeapon;
        CHuman* sniper = rig.AddMarine(vect2f(110, 100), WT_SNIPERRIFLE);
        // The bound keeps the test from hanging on a marine that does not die. 200000 hit points
        // at 5000 a shot take 40 shots; at the third that a flamer takes of a normal hit it is
        // about 120.
        for (int shots = 0; shots < 1000 && !clone->GetIsDead(); ++shots)
            clone->Damage(5000, DT_NORMAL, sniper->GetHandleKey(), vect2f(1, 0));
        ASSERT_TRUE(clone->GetIsDead());
        EXPECT_EQ(rig.stats.GetStat(ST_KILLS_SNIPER_CLONES), c.sniperCloneKills) << c.laterWeapon;
    }
}

// The muzzle offset follows the fire point named for the marine's class, and a change of class
// brings the new one with it.
TEST(MarineTest, TheGunFiresFromTheMuzzleItsClassDraws)
{
    CConstantManager& constants = CConstantManager::GetInstance();
    // Set before the marine is made, so that the gun it is built with already finds the point.
    constants.SetString("MinigunFirePoint", "v(20,-4)");
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100), WT_MINIGUN);
    const float scale = rig.world->GetBaseSpriteScale();
    // The constant is scaled by the world's base sprite scale, x and y alike, and the sign of y is
    // kept.
    EXPECT_FLOAT_EQ(marine->GetWeapon()->GetMuzzleOffset().x, 20.0f * scale);
    EXPECT_FLOAT_EQ(marine->GetWeapon()->GetMuzzleOffset().y, -4.0f * scale);
    // A class without a fire point of its own fires from the centre.
    constants.SetString("RifleFirePoint", "");
    marine->SetWeaponType(WT_AUTORIFLE);
    EXPECT_EQ(marine->GetWeapon()->GetMuzzleOffset(), vect2f());
    // The constants outlive this test, so its fire point must not stay behind for the tests that
    // follow.
    constants.SetString("MinigunFirePoint", "");
}

// A new marine faces any angle of the circle, not only whole degrees.
TEST(MarineTest, ANewMarineFacesAnyAngleOfTheCircle)
{
    MarineRig rig;
    int whole = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        // Fixed seeds make the eight angles the same on each run, so the test cannot fail by
        // chance.
        CRandomGenerator::GetInstance().Seed(seed);
        // Lives on the stack and is never added to the world, so it is gone at the end of each
        // round without the world taking part.
        CHuman marine(&rig.Entities(), vect2f(100, 100));
        EXPECT_GE(marine.GetAngle(), 0.0f);
        EXPECT_LE(marine.GetAngle(), 360.0f);
        // An angle equal to its own floor is a whole degree. Drawn from the full circle, none of
        // the eight should be one; drawn in whole degrees, all of them would.
        whole += marine.GetAngle() == std::floor(marine.GetAngle()) ? 1 : 0;
    }
    EXPECT_EQ(whole, 0);
}

// The notice goes to the pane in the call itself, without a step, and a marine keeps a single
// notice however often it is posted.
TEST(MarineTest, PostingTheIdleNoticeShowsTheArrowAtOnceAndKeepsOne)
{
    MarineRig rig;
    CFakePointerPane pane;
    HudLinkOf(*rig.world).SetPointerPane(&pane);
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    marine->PostIdleNotice();
    ASSERT_EQ(pane.notices.size(), 1u);
    EXPECT_EQ(pane.notices[0].entityKey, marine->GetHandleKey());
    EXPECT_EQ(pane.notices[0].kind, PNT_IDLE_SOLDIER);
    marine->PostIdleNotice();
    EXPECT_EQ(pane.notices.size(), 1u);
    // The second post refreshes notice 1, which is already up, and does not add another.
    EXPECT_EQ(pane.Refreshed(), (std::vector<int>{1}));
    // An order takes it away.
    rig.Order(marine, ICommandable::CT_STOP, vect2f(), false);
    EXPECT_EQ(pane.Faded(), (std::vector<int>{1}));
    // The pane was declared after the rig and is destroyed before it, so the world must let go of
    // it while both still exist.
    HudLinkOf(*rig.world).SetPointerPane(nullptr);
}

// Infesting leaves the cloak alone: the saboteur's own step takes it off.
TEST(MarineTest, AnInfestedSaboteurShowsItselfFromItsNextStep)
{
    MarineRig rig;
    CHuman* saboteur = rig.AddMarine(vect2f(100, 100), WT_SABOTEUR);
    ASSERT_TRUE(saboteur->GetIsInvisible());
    saboteur->Infest();
    EXPECT_TRUE(saboteur->GetIsInvisible());
    // The first step after the infestation takes the cloak off, so callers must not expect a
    // change right after Infest.
    StepWorld(*rig.world, kStep);
    EXPECT_FALSE(saboteur->GetIsInvisible());
}

// A marine that wastes away in its step still finishes that step: the
// world removes the dead only at the end of it.
TEST(MarineTest, AMarineWastedAwayInItsStepStillWalksThatStep)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 100));
    marine->SetDegeneration(true);
    rig.Order(marine, ICommandable::CT_MOVE, vect2f(140, 100), false);
    // Turned along the way, so that the step walks rather than turns.
    for (int t = 0; t < 500; t += kStep)
        StepWorld(*rig.world, kStep);
    ASSERT_EQ(marine->GetState(), CHuman::MS_MOVE);
    // Walking, the wasting is a wound that lands at once: 38 a step.
    marine->SetHPFraction(10.0f / CHuman::kHitPoints);
    // Updates the marine alone and not the world, which would remove the dead marine at the end of
    // its step and leave the pointer dangling. Of its 10 hit points the wasting takes 38, so it
    // dies in this very call.
    marine->Update(kStep);
    ASSERT_TRUE(marine->GetIsDead());
    // A speed along x shows that the walking part of the update still ran after the death.
    EXPECT_GT(marine->GetVel().x, 1.0f);
}

// An attack order closes in until the target's centre is within the gun's
// range; the target's size does not count.
TEST(MarineTest, AttackOrderWalksUpToAWideTargetWhoseEdgeIsInReach)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 100));
    const float range = marine->GetWeapon()->GetRange();
    // Made by hand because AddEnemy gives its enemies a radius of 1. With radius 3 and the centre
    // at range + 1.5, the near edge lies 1.5 units inside the range.
    auto* enemy = new CTestEntity(&rig.Entities(), vect2f(60 + range + 1.5f, 100), 3.0f, 1000000);
    enemy->SetTeam(TEAM_RED);
    enemy->SetNotable(true);
    enemy->SetFlag(true, EF_SHOOTABLE);
    rig.Entities().AddEntity(enemy, true);
    MergePendingEntitiesOf(*rig.world);
    ASSERT_TRUE(marine->GetWeapon()->GetIsInRange(enemy));
    rig.Order(marine, ICommandable::CT_ATTACK, enemy->GetPos(), false, enemy);
    // The marine has to gain 1.5 units to bring the centre within range; one that was content with
    // the edge would stay at x = 60.
    EXPECT_TRUE(rig.StepUntil([&] { return marine->GetPos().x > 61.0f; }, 1000));
    EXPECT_TRUE(rig.StepUntil([&] { return enemy->GetHitPoints() < 1000000; }, 5000));
    // Half a unit of slack allows for where the last walking step happens to end.
    EXPECT_LE((enemy->GetPos() - marine->GetPos()).Length(), range + 0.5f);
}

// A guard fires at its target once the target's edge is within the gun's
// reach, as the idle marine does, and stands its ground to do it.
TEST(MarineTest, AGuardFiresFromWhereItStandsAtATargetWhoseEdgeIsInReach)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 100));
    auto* charge = new CTestEntity(&rig.Entities(), vect2f(56, 100), 1.0f, 1000);
    charge->SetNotable(true);
    rig.Entities().AddEntity(charge, true);
    const float range = marine->GetWeapon()->GetRange();
    auto* enemy = new CTestEntity(&rig.Entities(), vect2f(60 + range + 1.5f, 100), 3.0f, 1000000);
    enemy->SetTeam(TEAM_RED);
    enemy->SetNotable(true);
    enemy->SetFlag(true, EF_SHOOTABLE);
    rig.Entities().AddEntity(enemy, true);
    MergePendingEntitiesOf(*rig.world);
    // The post is the charge's place plus the offset, 56 + 4 = 60, which is where the marine
    // already stands. Walking to its post therefore cannot be mistaken for closing in on the
    // enemy.
    marine->CommandProtect(charge, vect2f(4, 0));
    // Hands over the target directly, so the test does not depend on when the guard next searches.
    marine->ShareTarget(enemy);
    ASSERT_EQ(marine->GetFocusTarget(), enemy);
    EXPECT_TRUE(rig.StepUntil([&] { return enemy->GetHitPoints() < 1000000; }, 5000));
    EXPECT_NEAR(marine->GetPos().x, 60.0f, 0.1f);
}

// The rings belong to player control: they exist as soon as the marine does and go when the
// computer takes it over, so callers must check for null.
TEST(MarineTest, ThePlayersMarineShowsItsHealthAndItsGunsReach)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100), WT_SNIPERRIFLE);
    ASSERT_NE(marine->GetStatusRings(), nullptr);
    ASSERT_NE(marine->GetRangeRing(), nullptr);
    StepWorld(*rig.world, kStep);
    // The ring shows the reach of the gun the marine carries, here the sniper's, read after a step
    // has run.
    EXPECT_FLOAT_EQ(marine->GetRangeRing()->GetPrimaryRadius(), marine->GetWeapon()->GetRange());
    marine->Damage(5000, DT_NORMAL, 0, vect2f(1, 0));
    marine->GetStatusRings()->SetHealthRingEnabled(true);
    EXPECT_TRUE(marine->GetStatusRings()->IsHealthRingShown());
    // The computer's marine is not the player's to inspect.
    marine->MakeAutoMarine();
    EXPECT_EQ(marine->GetStatusRings(), nullptr);
    EXPECT_EQ(marine->GetRangeRing(), nullptr);
}

// With regeneration a hit on a squad member is shared out as poison, and the sound of a direct hit
// must stay away with it.
TEST(MarineTest, AHitTheSquadSharesUnderRegenerationMakesNoHurtSound)
{
    MarineRig rig;
    std::vector<std::string> heard;
    CAudioEngine::GetInstance().SetPlayObserver([&heard](const std::string& name) { heard.push_back(name); });
    CHuman* marine = rig.AddMarine(vect2f(60, 60));
    // A squad of one is enough: the hit still goes by the shared way, with this marine taking the
    // whole of it.
    SquadOf(*rig.world).AddMarineToSquad(marine);
    marine->Damage(900, DT_NORMAL, 0, vect2f(1, 0));
    // Without the upgrade the same hit does sound. This proves that the observer works and that
    // the later silence means something.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "MarineDamageDirect"), 1) << "without the upgrade";
    // 480 ms lie between the two hits, so the second is not silent merely for coming right after
    // the first.
    for (int i = 0; i < 30; ++i)
        StepWorld(*rig.world, kStep);
    heard.clear();
    rig.upgrades.active.insert(MU_REGENERATION);
    marine->Damage(900, DT_NORMAL, 0, vect2f(1, 0));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "MarineDamageDirect"), 0);
    CAudioEngine::GetInstance().SetPlayObserver(nullptr);
}

// Covers who gets rings and in which colour: none for a quiet inspiration, and a colour of their
// own for an infested officer.
TEST(MarineTest, AnAnnouncedInspirationSpreadsTwoRingsOverTheGroundItReaches)
{
    struct Case
    {
        bool announce;
        bool infested;
        const char* colour;
    };
    const Case cases[] = {
        {false, false, ""}, {true, false, "Inspiration"}, {true, true, "Inspiration_Alien"}};
    for (const Case& c : cases)
    {
        MarineRig rig;
        CHuman* officer = rig.AddMarine(vect2f(100, 100), WT_OFFICER);
        if (c.infested)
            officer->Infest();
        StepWorld(*rig.world, kStep);
        officer->GetInspiration().Inspire(20.0f, c.announce);
        // The waves are pending until merged. No step runs after Inspire, so each still has its
        // full time left when it is read.
        MergePendingEntitiesOf(*rig.world);
        std::vector<CCaptureWave*> waves;
        for (CEntity* entity : rig.world->GetEntities())
            if (auto* wave = dynamic_cast<CCaptureWave*>(entity))
                waves.push_back(wave);
        if (!c.announce)
        {
            EXPECT_TRUE(waves.empty());
            continue;
        }
        // Stops here when the count is wrong, since the lines below index both waves.
        ASSERT_EQ(waves.size(), 2u) << c.colour;
        // Sorted by the time left, so the checks do not depend on the order in which the waves
        // were added.
        std::sort(waves.begin(), waves.end(),
                  [](const CCaptureWave* a, const CCaptureWave* b)
                  { return a->GetRemaining() < b->GetRemaining(); });
        // An inner ring to 0.7 of the range over 0.8 s, then one to the range
        // over 1.3 s (a wave's band reaches half its radius past it).
        EXPECT_EQ(waves[0]->GetRemaining(), 800);
        // The inner ring goes to 0.7 of 20, which is 14; half of that again gives a cull radius of
        // 21. The outer one comes to 30 in the same way.
        EXPECT_FLOAT_EQ(waves[0]->GetCullRadius(), 1.5f * 14.0f);
        EXPECT_EQ(waves[1]->GetRemaining(), 1300);
        EXPECT_FLOAT_EQ(waves[1]->GetCullRadius(), 1.5f * 20.0f);
        for (const CCaptureWave* wave : waves)
        {
            EXPECT_EQ(wave->GetPos(), officer->GetPos());
            EXPECT_EQ(wave->GetColour(), CColourManager::GetInstance().GetColour(c.colour)) << c.colour;
        }
    }
}

// Each case hits a fresh marine once and compares the hit points before and after. No step runs in
// between, so neither healing nor wasting blurs the loss.
TEST(MarineTest, DamageByTypeAndClass)
{
    struct Case
    {
        int weaponType;
        int type;
        int amount;
        int expectedLoss;
    };
    // The amounts divide evenly, so rounding plays no part: 900 / 3 = 300 for the flamer's suit
    // and 800 / 8 = 100 for burns.
    const Case cases[] = {
        {WT_AUTORIFLE, DT_NORMAL, 1000, 1000},
        {WT_AUTORIFLE, DT_GRENADE, 1000, 7000},  // grenades hit marines seven-fold
        {WT_AUTORIFLE, DT_EXPLOSIVE, 1000, 500}, // blasts are halved on a marine
        {WT_FLAMETHROWER, DT_NORMAL, 900, 300},  // the flamer's suit resists
        {WT_FLAMETHROWER, DT_BURN, 800, 100},    // and barely burns
        {WT_SABOTEUR, DT_NORMAL, 1000, 4000},    // the saboteur is fragile
    };
    for (const Case& c : cases)
    {
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100, 100), c.weaponType);
        const int before = marine->GetHitPoints();
        marine->Damage(c.amount, c.type, 0, vect2f(1, 0));
        EXPECT_EQ(before - marine->GetHitPoints(), c.expectedLoss)
            << "class " << c.weaponType << " type " << c.type;
    }
}

TEST(MarineTest, MarineUnderFireDies)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    CTestEntity* enemy = rig.AddEnemy(vect2f(180, 180), 100);
    // A rifleman takes normal damage in full, so 200000 hit points last 200 shots. The limit of
    // 400 leaves room and still ends the loop if it never dies.
    for (int shots = 0; shots < 400 && !marine->GetIsDead(); ++shots)
        marine->Damage(1000, DT_NORMAL, enemy->GetHandleKey(), vect2f(1, 0));
    EXPECT_TRUE(marine->GetIsDead());
    // The hit points stop at 0 and do not go below it, which other code may rely on.
    EXPECT_EQ(marine->GetHitPoints(), 0);
}

// An alien that counts the threat pulses it hears: the aliens, towers,
// eggs and mines learn of marines only this way.
class CListeningAlien : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
    // Keeps the key and not the pointer, so the record stays good whatever becomes of the threat.
    void OnThreatNearby(CEntity* threat) override { heard.push_back(threat->GetHandleKey()); }
    std::vector<int> heard;
};

// Places one listener just inside the reach, one just outside and one on the friendly side, then
// counts what each hears.
TEST(MarineTest, MarineTellsTheEnemiesWithinSixtyThatItIsNearEveryThreeTenthsOfASecond)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    // Adds a listener of the chosen team and merges it at once, so it is in the world before the
    // first step.
    auto listen = [&](const vect2f& at, Entity_TeamId team)
    {
        auto* alien = new CListeningAlien(&rig.Entities(), at, 1.0f, 1000000);
        alien->SetTeam(team);
        rig.Entities().AddEntity(alien, true);
        MergePendingEntitiesOf(*rig.world);
        return alien;
    };
    CListeningAlien* near = listen(vect2f(100, 159), TEAM_RED);
    // 61 units off with a radius of 1, so its edge touches the 60 while its centre does not.
    CListeningAlien* far = listen(vect2f(100, 161), TEAM_RED);
    CListeningAlien* friendly = listen(vect2f(110, 100), TEAM_BLUE);

    // The first pulse comes within 300 ms, then one every 300 ms.
    rig.StepUntil([] { return false; }, 300 + 3 * 304);
    // A 300 ms timer read in 16 ms steps takes up to 19 steps, or 304 ms. The 1216 ms run here
    // hold four such periods, so even a late first pulse leaves four in all; an early one can make
    // it five.
    ASSERT_GE(near->heard.size(), 4u);
    EXPECT_LE(near->heard.size(), 5u);
    EXPECT_EQ(near->heard[0], marine->GetHandleKey());
    EXPECT_TRUE(far->heard.empty()) << "only the centres' distance counts, and it is over 60";
    EXPECT_TRUE(friendly->heard.empty());

    // A fallen marine warns nobody.
    for (int shots = 0; shots < 400 && !marine->GetIsDead(); ++shots)
        marine->Damage(1000, DT_NORMAL, near->GetHandleKey(), vect2f(1, 0));
    ASSERT_TRUE(marine->GetIsDead());
    // Counted after the death, so pulses sent before it are not held against the marine.
    const size_t before = near->heard.size();
    // More than three pulse periods go by, in which a marine still sending would be heard.
    rig.StepUntil([] { return false; }, 1000);
    EXPECT_EQ(near->heard.size(), before);
}

// The hit is not taken from the struck marine's hit points but split evenly and added to the
// poison pool of each squad member.
TEST(MarineTest, RegenerationSharesAHitOverTheLivingSquad)
{
    MarineRig rig;
    rig.upgrades.active.insert(MU_REGENERATION);
    std::vector<CHuman*> squad;
    for (int i = 0; i < 3; ++i)
    {
        squad.push_back(rig.AddMarine(vect2f(60.0f + 10.0f * i, 60)));
        SquadOf(*rig.world).AddMarineToSquad(squad.back());
    }
    const int before = squad[0]->GetHitPoints();
    // The call reports a hit that counted, although no hit points are lost at that moment.
    EXPECT_TRUE(squad[0]->Damage(900, DT_NORMAL, 0, vect2f(1, 0)));
    EXPECT_EQ(squad[0]->GetHitPoints(), before);
    // 900 over three living marines makes 300 each, the struck one included.
    for (CHuman* marine : squad)
        EXPECT_EQ(marine->GetPoisonPool(), 300);
}

// The share is the hit divided by the size of the squad, so a size of 0 needs a way of its own:
// the marine takes the whole hit directly.
TEST(MarineTest, RegenerationWithoutASquadNeitherDividesByZeroNorLosesTheHit)
{
    MarineRig rig;
    rig.upgrades.active.insert(MU_REGENERATION);
    // A player marine the squad list does not hold.
    CHuman* stray = rig.AddMarine(vect2f(100, 100));
    // AddMarine puts a marine in the world but not in the squad, and the test depends on that.
    ASSERT_EQ(SquadOf(*rig.world).GetSize(), 0);
    stray->Damage(5000, DT_NORMAL, 0, vect2f(1, 0));
    EXPECT_EQ(stray->GetHitPoints(), CHuman::kHitPoints - 5000);
    // The regeneration heal has no squad to share over either: no heal.
    for (int i = 0; i < 10; ++i)
        StepWorld(*rig.world, kStep);
    // The same number as before the ten steps: nothing was healed, and no part of the hit was left
    // over to drain later.
    EXPECT_EQ(stray->GetHitPoints(), CHuman::kHitPoints - 5000);
}

// Two different things are held here: a killing hit stops at the floor, and at the floor further
// hits are refused.
TEST(MarineTest, GodModeAndInspirationHoldTheFloor)
{
    MarineRig rig;
    CHuman* god = rig.AddMarine(vect2f(100, 100));
    god->SetGodMode(true);
    god->Damage(god->GetHitPoints() + 5000, DT_NORMAL, 0, vect2f());
    // Read before a step runs, because god mode gives hit points back in each step.
    EXPECT_EQ(god->GetHitPoints(), CHuman::kInspirationFloor);
    // At the floor nothing is left to take, and the call says so by returning false.
    EXPECT_FALSE(god->Damage(500, DT_NORMAL, 0, vect2f()));
    EXPECT_EQ(god->GetHitPoints(), CHuman::kInspirationFloor);
    // Healing is never cut.
    god->Damage(-3000, DT_HEAL, 0, vect2f());
    StepWorld(*rig.world, kStep);
    EXPECT_GT(god->GetHitPoints(), CHuman::kInspirationFloor);
}

// God mode closes a 500th of the missing hit points per millisecond before
// a wasting marine loses its share of the step, so the refill is reckoned on
// the hit points it had: from 100000 of 200000, 3200 back and 38 lost.
TEST(MarineTest, GodModeRefillsBeforeTheWastingTakesItsShare)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    marine->SetGodMode(true);
    marine->SetDegeneration(true);
    marine->SetHPFraction(0.5f);
    // Out of idle its wasting takes hit points at once, not poison.
    rig.Order(marine, ICommandable::CT_REST, marine->GetPos(), false);
    ASSERT_EQ(marine->GetHitPoints(), 100000);
    StepWorld(*rig.world, kStep);
    // 100000 hit points are missing; a 500th is 200 a millisecond, times 16 ms makes 3200. With
    // the wasting first, 100038 would be missing and the refill would come to about 3201.
    EXPECT_EQ(marine->GetHitPoints(), 100000 + 3200 - 38);
}

// Out of the fight (its combat timer run out) a marine whose poison tally
// has caught up with its hit points sheds one point of it each step.
TEST(MarineTest, AtRestATallyAtTheHitPointsLosesAPointAStep)
{
    struct Case
    {
        const char* name;
        // The dose of poison as a share of the marine's hit points.
        float tallyShare;
        int shed;
    } cases[] = {
        {"tally at the hit points", 1.0f, 1},
        {"tally below them", 0.5f, 0},
    };
    for (const Case& c : cases)
    {
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100, 100));
        // No drain: the tally stays as the hit gave it.
        marine->SetPoisonPeriod(std::numeric_limits<int>::max());
        // With a share of 1 the dose is as large as the hit points, and with 0.5 it is half of
        // them, so the two cases lie on either side of the rule.
        marine->Damage(static_cast<int>(c.tallyShare * marine->GetHitPoints()), DT_POISON, 0, vect2f());
        const int tally = marine->GetPoisonPool();
        ASSERT_GT(tally, 0) << c.name;
        StepWorld(*rig.world, kStep);
        EXPECT_EQ(tally - marine->GetPoisonPool(), c.shed) << c.name;
    }
}

// The near marine stands 5 units from the officer and the far one 60, with a reach of 10 between
// them. The officer is inspired by his own call too.
TEST(MarineTest, InspirationReachesOnlyMarinesInRange)
{
    MarineRig rig;
    CHuman* officer = rig.AddMarine(vect2f(100, 100), WT_OFFICER);
    CHuman* near = rig.AddMarine(vect2f(105, 100));
    CHuman* far = rig.AddMarine(vect2f(160, 100));
    // One step enters them in the spatial grid the inspiration searches.
    StepWorld(*rig.world, kStep);
    officer->GetInspiration().Inspire(10.0f, true);
    EXPECT_EQ(officer->GetInspiration().GetInspiredMs(), 6000);
    EXPECT_EQ(near->GetInspiration().GetInspiredMs(), 6000);
    EXPECT_TRUE(near->GetInspiration().GetIsBoosted());
    EXPECT_EQ(far->GetInspiration().GetInspiredMs(), 0);
    EXPECT_FALSE(far->GetInspiration().GetIsBoosted());

    // An inspired marine survives a killing hit at the floor.
    near->Damage(near->GetHitPoints() * 2, DT_NORMAL, 0, vect2f());
    EXPECT_EQ(near->GetHitPoints(), CHuman::kInspirationFloor);
    EXPECT_FALSE(near->GetIsDead());
    // The same double hit on the marine out of reach kills it, so it was the inspiration that
    // saved the other.
    far->Damage(far->GetHitPoints() * 2, DT_NORMAL, 0, vect2f());
    EXPECT_TRUE(far->GetIsDead());
}

// The more time a marine already holds, the less a further inspiration adds, so repeated calls
// cannot pile it up at the full rate.
TEST(MarineTest, LongInspirationGainsLessAndLess)
{
    struct Case
    {
        int held;
        int gain;
        int expected;
    };
    // Full value up to 15 s held, half at 20 s, a quarter at 25 s.
    const Case cases[] = {{0, 6000, 6000}, {15000, 6000, 6000}, {20000, 6000, 3000}, {25000, 6000, 1500}};
    for (const Case& c : cases)
    {
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100, 100));
        // The scale goes by what is held before the call. The first Add starts from zero and
        // counts in full even at 25000, which sets the starting point for the second.
        marine->GetInspiration().Add(c.held);
        marine->GetInspiration().Add(c.gain);
        // Only the second gain is compared: with 20000 held, adding 6000 brings the total to
        // 23000, a gain of 3000.
        EXPECT_EQ(marine->GetInspiration().GetInspiredMs() - c.held, c.expected) << "held " << c.held;
    }
}

TEST(MarineTest, OfficerAuraBoostsTheWalkOfMarinesNearby)
{
    MarineRig rig;
    CHuman* near = rig.AddMarine(vect2f(100, 100));
    // Taken before the officer exists, as the speed without a boost.
    const float plain = near->GetWalkSpeed();
    rig.AddMarine(vect2f(102, 100), WT_OFFICER);
    // Two steps, because marines enter the spatial grid in their first one, and a search made
    // before that could miss them.
    StepWorld(*rig.world, kStep);
    StepWorld(*rig.world, kStep);
    EXPECT_TRUE(near->GetInspiration().GetIsBoosted());
    EXPECT_FLOAT_EQ(near->GetWalkSpeed(), 14.0f);
    EXPECT_LT(plain, 14.0f);
    // The aura boosts but does not inspire.
    EXPECT_EQ(near->GetInspiration().GetInspiredMs(), 0);
}

// Gives both guns the same cooldown and compares how much of it each has worked off in the same
// time.
TEST(MarineTest, InspiredGunCyclesThreeTimesAsFast)
{
    MarineRig rig;
    CHuman* calm = rig.AddMarine(vect2f(60, 60));
    CHuman* inspired = rig.AddMarine(vect2f(140, 140));
    // A minute of inspiration lasts far beyond the steps run here, so the gun keeps its fast rate
    // throughout.
    inspired->GetInspiration().Add(60000);
    calm->GetWeapon()->AddCooldown(3000);
    inspired->GetWeapon()->AddCooldown(3000);
    // Ten steps are 160 ms, so even three times that is well below 3000. Were a cooldown to reach
    // zero, the exact ratio of 3 would be lost.
    for (int i = 0; i < 10; ++i)
        StepWorld(*rig.world, kStep);
    const int calmSpent = 3000 - calm->GetWeapon()->GetCooldown();
    const int inspiredSpent = 3000 - inspired->GetWeapon()->GetCooldown();
    EXPECT_GT(calmSpent, 0);
    EXPECT_EQ(inspiredSpent, 3 * calmSpent);
}

// The debug key's rifleman is sent to the spot it stands on by the order
// itself, not by a command: it starts walking there with no acknowledgement.
TEST(MarineTest, TheDebugRiflemanKeyPutsDownAMarineSentQuietlyToWhereItStands)
{
    // The world is built by hand because the rig passes no game state host, and this test needs
    // one made with "debug". The fakes are declared before the world, so they outlive it.
    CFakeGameStateHost host({"debug"});
    CFakeMarineUpgradeManager upgrades;
    CFakeMutationManager mutations;
    CFakeStatManager stats;
    auto world =
        MakeHeadlessWorld(200.0f, 200.0f, &host, CParamMap(),
                          AllOf({Attach<IMarineUpgradeManager>(&upgrades),
                                 Attach<IMutationManager>(&mutations), Attach<IStatManager>(&stats)}));
    SetGamePhaseOf(*world, GS_RUNNING);
    // The marine is put down under the mouse, so the mouse needs a known place before the key is
    // pressed.
    CameraOf(*world).SetMousePosition(640, 360);
    std::vector<std::string> heard;
    CAudioEngine::GetInstance().SetPlayObserver([&heard](const std::string& name) { heard.push_back(name); });
    ReplayOf(*world).OnKey(SDLK_KP_8, KMOD_NONE, true, false);
    StepWorld(*world, kStep);
    CAudioEngine::GetInstance().SetPlayObserver(nullptr);

    std::vector<CHuman*> marines;
    for (CEntity* entity : EntityListOf(*world))
        if (auto* marine = dynamic_cast<CHuman*>(entity))
            marines.push_back(marine);
    ASSERT_EQ(marines.size(), 1u);
    EXPECT_EQ(marines[0]->GetWeaponType(), WT_AUTORIFLE);
    // Still exactly under the mouse after a step: its goal is its own place, so the walk has not
    // moved it.
    EXPECT_EQ(marines[0]->GetPos(), CameraOf(*world).GetMouseWorldPos());
    EXPECT_EQ(marines[0]->GetState(), CHuman::MS_MOVE);
    // Other sounds may have been heard; it is the acknowledgement of a move that must be missing.
    EXPECT_TRUE(std::find(heard.begin(), heard.end(), "MarineCommandMove") == heard.end());
}

// A saboteur's cloak is settled late in its step, after the countdowns: the
// threat pulse of the countdowns goes out as the marine was seen at the end
// of the step before.
TEST(MarineTest, ASaboteursThreatPulseGoesOutAsItWasSeenTheStepBefore)
{
    MarineRig rig;
    CHuman* saboteur = rig.AddMarine(vect2f(100, 100), WT_SABOTEUR);
    // Notes for each pulse whether its sender was hidden at that moment, which cannot be asked
    // afterwards.
    struct CWatchingAlien : CTestEntity
    {
        using CTestEntity::CTestEntity;
        void OnThreatNearby(CEntity* threat) override { sawHidden.push_back(threat->GetIsInvisible()); }
        std::vector<bool> sawHidden;
    };
    auto* alien = new CWatchingAlien(&rig.Entities(), vect2f(100, 130), 1.0f, 1000000);
    alien->SetTeam(TEAM_RED);
    rig.Entities().AddEntity(alien, true);
    MergePendingEntitiesOf(*rig.world);

    // Revealed for one step out of two, the saboteur is seen and hidden by
    // turns, so each pulse tells which step's look it carries.
    int pulses = 0;
    // 80 steps are 1280 ms, time for about four pulses. At 19 steps apart, an odd number, one
    // pulse falls on a revealing step and the next on a hiding one.
    for (int step = 0; step < 80; ++step)
    {
        // The look left by the step before, which is the one the pulse in the coming step must
        // carry.
        const bool hiddenBefore = saboteur->GetIsInvisible();
        // A reveal as long as one step is used up by that step, so the saboteur is hidden again
        // after the next one.
        if (step % 2 == 0)
            saboteur->GetSlow().RevealFor(kStep);
        // The list grows only when a pulse arrives, so comparing its length before and after the
        // step tells whether there was one.
        const size_t heard = alien->sawHidden.size();
        StepWorld(*rig.world, kStep);
        // Seen after even steps and hidden after odd ones. If this did not alternate, the look
        // before and after a step would be the same and the check below would prove nothing.
        ASSERT_EQ(saboteur->GetIsInvisible(), step % 2 != 0) << step;
        if (alien->sawHidden.size() == heard)
            continue;
        ++pulses;
        EXPECT_EQ(alien->sawHidden.back(), hiddenBefore) << step;
    }
    // Guards against passing without a single pulse; three of the expected four are enough.
    EXPECT_GE(pulses, 3);
}
} // namespace

// A hit is answered with a mini grenade only by a marine standing its
// ground, assaulting or guarding; on its way somewhere, chasing an ordered
// target or at work, it carries on with its errand.
TEST(MarineTest, OnlyAStandingAssaultingOrGuardingMarineAnswersAHitWithAMiniGrenade)
{
    enum Errand
    {
        STANDING,
        MOVING,
        ASSAULTING,
        GUARDING,
        ATTACKING,
    };
    struct Case
    {
        const char* name;
        Errand errand;
        bool answers;
    };
    const Case cases[] = {
        {"standing", STANDING, true},   {"moving", MOVING, false},       {"assaulting", ASSAULTING, true},
        {"guarding", GUARDING, true},   {"attacking", ATTACKING, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MarineRig rig;
        // The upgrade is active in each case, so a missing answer comes from the marine's errand.
        rig.upgrades.active.insert(MU_MINI_GRENADES);
        CHuman* marine = rig.AddMarine(vect2f(100, 100));
        CTestEntity* attacker = rig.AddEnemy(vect2f(108, 100), 1000000);
        // 60 units off, so a marine sent there cannot have arrived when the hit lands.
        const vect2f away(100, 160);
        switch (c.errand)
        {
        case STANDING:
            break;
        case MOVING:
            rig.Order(marine, ICommandable::CT_MOVE, away, false);
            break;
        case ASSAULTING:
            rig.Order(marine, ICommandable::CT_ATTACKMOVE, away, false);
            break;
        case GUARDING:
            // The post works out at 96 + 4 = 100, where the marine stands, so it guards without
            // having to walk first.
            marine->CommandProtect(rig.AddMarine(vect2f(96, 100)), vect2f(4, 0));
            break;
        case ATTACKING:
        {
            // A second enemy far away is the ordered target, so the one that hits the marine is
            // not the one it is chasing.
            CTestEntity* ordered = rig.AddEnemy(away, 1000000);
            rig.Order(marine, ICommandable::CT_ATTACK, away, false, ordered);
            break;
        }
        }
        // The orders set the marine's state at once, so no step is needed before the hit.
        marine->Damage(100, DT_NORMAL, attacker->GetHandleKey(), vect2f(1, 0));
        // Looked for straight after the hit, without a step: the answer is thrown inside the
        // Damage call.
        EXPECT_EQ(!rig.Entities().GetRoles().GetEntities(ER_GRENADE).empty(), c.answers);
    }
}

// A guard stays by its charge while the charge stands, and stands down once
// it dies or stops being notable.
TEST(MarineTest, AGuardStandsDownWhenItsChargeDiesOrStopsBeingNotable)
{
    struct Case
    {
        const char* name;
        // What happens to the charge; the first case leaves it alone, to show that a guard does
        // not stand down by itself.
        void (*befall)(CEntity&);
        bool guards;
    };
    const Case cases[] = {
        {"stands", [](CEntity&) {}, true},
        {"dies", [](CEntity& charge) { charge.Kill(); }, false},
        {"no longer notable", [](CEntity& charge) { charge.SetNotable(false); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100, 100));
        CTestEntity* charge = new CTestEntity(&rig.Entities(), vect2f(104, 100), 1.0f, 1000);
        charge->SetNotable(true);
        rig.Entities().AddEntity(charge, true);
        MergePendingEntitiesOf(*rig.world);
        // The offset leads from the charge at 104 back to 100, where the marine stands, so it is
        // at its post from the start.
        marine->CommandProtect(charge, vect2f(-4, 0));
        ASSERT_EQ(marine->GetState(), CHuman::MS_PROTECT);
        c.befall(*charge);
        // One step is enough for the guard to notice. A killed charge is removed by the world in
        // that step, so its pointer must not be used afterwards.
        StepWorld(*rig.world, kStep);
        EXPECT_EQ(marine->GetState() == CHuman::MS_PROTECT, c.guards);
    }
}
