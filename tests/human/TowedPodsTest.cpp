/*
 * Checks medical and robot pods: how they are towed like crates, and what they bring along, a heal
 * bot for one and a fighting robot for the other. A pod does this work once its building is
 * complete, so AddCompletePod finishes it right after adding it; the squad-start and script tests
 * check that their pods come finished. Towing goes through CanActivate, which both hitches and
 * lets go, and Update or the rig's Step then moves the pod or breaks the tow. Bots are separate
 * entities tied to their pod, so they are counted or followed by handle after it is destroyed.
 */
#include "human/MediPod.h"
#include "human/RobotPod.h"
#include "human/SpiderBot.h"

#include "human/BPCrate.h"
#include "human/CrateRig.h"
#include "support/TestEntity.h"
#include "world/core/EHandle.h"
#include "world/core/EntityFactory.h"
#include "world/core/RoleIndex.h"
#include "world/core/ScriptEntityTypes.h"
#include "world/level/GameWorld.h"
#include "world/squad/WorldSquad.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = CrateRig::kStep;

// A building added to the world and finished at once.
template <class Pod> Pod* AddCompletePod(CrateRig& rig, const vect2f& at)
{
    auto* pod = new Pod(&rig.Entities(), at);
    rig.Add(pod);
    // Completion comes after the pod has been added, so whatever the pod brings into being at that
    // moment has a world to go to.
    pod->CompleteBuilding();
    return pod;
}

CTestEntity* AddEnemy(CrateRig& rig, const vect2f& at, int hitPoints = 1000000)
{
    // A million hit points let the enemy outlast any fight a test runs, so a drop in its hit
    // points can be read without it dying.
    auto* enemy = new CTestEntity(&rig.Entities(), at, 1.0f, hitPoints);
    enemy->SetTeam(TEAM_RED);
    enemy->SetNotable(true);
    enemy->SetFlag(true, EF_SHOOTABLE);
    return rig.Add(enemy);
}

int CountHealBots(CrateRig& rig)
{
    int live = 0;
    // Leaves out bots that are dead but still listed under the role, and adds 1 for each living
    // one.
    for (CEntity* bot : rig.Entities().GetRoles().GetEntities(ER_HEAL_BOT))
        live += !bot->GetIsDead();
    return live;
}
} // namespace

TEST(MediPod, FollowsThreeUnitsBehindAndLetsGoAtTen)
{
    struct Case
    {
        // Speed is 10 per unit beyond a 3-unit gap, capped at 15. At 3.5 that is 5 and at 4.5 it
        // is 15; at 9.9 it would be 69 and is capped. Ten units is already too far, so the tow
        // breaks in that update.
        float distance;
        float speed;
        bool stillTowed;
    } cases[] = {{2.9f, 0.0f, true},
                 {3.5f, 5.0f, true},
                 {4.5f, 15.0f, true},
                 {9.9f, 15.0f, true},
                 {10.0f, 0.0f, false}};
    for (const Case& c : cases)
    {
        CrateRig rig;
        CMediPod* pod = AddCompletePod<CMediPod>(rig, vect2f(100.0f, 100.0f));
        CHuman* marine = rig.AddMarine(vect2f(100.0f + c.distance, 100.0f));
        EXPECT_EQ(pod->GetActivationText("Right-Click to "), "Right-Click to Tow Pod");
        EXPECT_FALSE(pod->CanActivate(marine));
        EXPECT_EQ(pod->GetActivationText("Right-Click to "), "Right-Click to Detach Pod");
        pod->Update(kStep);
        EXPECT_NEAR(pod->GetVel().x, c.speed, 0.1f) << c.distance;
        EXPECT_EQ(pod->GetTower() != nullptr, c.stillTowed) << c.distance;
    }
}

TEST(MediPod, HitchingItDropsTheMarinesCrateAndItsMarineUnhitchesIt)
{
    CrateRig rig;
    CMediPod* pod = AddCompletePod<CMediPod>(rig, vect2f(100.0f, 100.0f));
    CHuman* marine = rig.AddMarine(vect2f(104.0f, 100.0f));
    CBPCrate* crate = rig.Add(new CBPCrate(&rig.Entities(), vect2f(108.0f, 100.0f)));
    crate->CanActivate(marine);
    // The release works across kinds of towed things: taking the pod frees a crate that the marine
    // hitched before.
    pod->CanActivate(marine);
    EXPECT_EQ(crate->GetTower(), nullptr);
    EXPECT_EQ(pod->GetTower(), marine);
    pod->CanActivate(marine);
    EXPECT_EQ(pod->GetTower(), nullptr);
    EXPECT_TRUE(rig.HasText("DETACHED"));
}

TEST(MediPod, WhenItsMarineDiesTheNearestFreeMarineTakesItOver)
{
    CrateRig rig;
    CMediPod* pod = AddCompletePod<CMediPod>(rig, vect2f(100.0f, 100.0f));
    CHuman* first = rig.AddMarine(vect2f(105.0f, 100.0f));
    pod->CanActivate(first);
    // The distances from the pod decide this test. The busy marine is nearest at about 3.2 units
    // but tows a crate, the next is at 4, another at 8 and the last at 11, beyond reach. The one
    // at 4 must win.
    CHuman* busy = rig.AddMarine(vect2f(101.0f, 103.0f));
    rig.Add(new CBPCrate(&rig.Entities(), vect2f(101.0f, 106.0f)))->CanActivate(busy);
    CHuman* far = rig.AddMarine(vect2f(100.0f, 108.0f));
    CHuman* near = rig.AddMarine(vect2f(96.0f, 100.0f));
    CHuman* outOfReach = rig.AddMarine(vect2f(100.0f, 89.0f));
    (void)far;
    (void)outOfReach;

    first->Kill();
    rig.Step(2);
    EXPECT_EQ(pod->GetTower(), near) << "the nearest marine that tows nothing";
}

TEST(MediPod, ATowBrokenByDistanceIsNotTakenOver)
{
    CrateRig rig;
    CMediPod* pod = AddCompletePod<CMediPod>(rig, vect2f(100.0f, 100.0f));
    // Twelve units is past the limit of 10, so the first step breaks the tow while the marine is
    // still alive.
    CHuman* marine = rig.AddMarine(vect2f(112.0f, 100.0f));
    pod->CanActivate(marine);
    rig.Step();
    ASSERT_EQ(pod->GetTower(), nullptr);
    // This marine is free and 4 units away, just as near as the one that takes over after a death.
    // What differs is how the tow ended.
    rig.AddMarine(vect2f(104.0f, 100.0f));
    rig.Step(10);
    EXPECT_EQ(pod->GetTower(), nullptr);
}

TEST(MediPod, EveryCompletionBringsOneHealBotAndDeathTakesIt)
{
    CrateRig rig;
    CMediPod* pod = AddCompletePod<CMediPod>(rig, vect2f(100.0f, 100.0f));
    rig.Step();
    EXPECT_EQ(CountHealBots(rig), 1);
    // Twice the maximum is sure to bring the pod down. An ordinary pod does not die of it but
    // falls back to a blueprint, which can be completed again and then brings a new bot.
    pod->Damage(pod->GetMaxHitPoints() * 2, DT_NORMAL, 0, vect2f());
    rig.Step();
    EXPECT_EQ(CountHealBots(rig), 0);
    ASSERT_FALSE(pod->GetIsComplete()) << "a blueprint to rebuild";
    ASSERT_FALSE(pod->GetIsDead());
    pod->CompleteBuilding();
    rig.Step();
    EXPECT_EQ(CountHealBots(rig), 1);
}

TEST(MediPod, TheSquadStartGivesTheFirstMarineAFinishedPodInTow)
{
    CParamMap params;
    // Set before the world is made from these parameters, since the squad start below depends on
    // it.
    params.SetParam("CampaignBuff:BUFF_START_MEDIPOD", "Yes");
    HeadlessWorld world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, params);
    world->GetSquad().AddMarines(vect2f(100.0f, 100.0f), 2);
    // The pod made with the squad is still waiting to join the world, and the list of live
    // entities is read right after this.
    MergePendingEntitiesOf(*world);
    const std::vector<CMediPod*> pods = LiveEntitiesOf<CMediPod>(*world);
    ASSERT_EQ(pods.size(), 1u);
    CMediPod* pod = pods[0];
    EXPECT_TRUE(pod->GetIsComplete());
    EXPECT_TRUE(pod->GetIsRuinable());
    EXPECT_FALSE(pod->GetRecycling().GetIsRecyclable());
    EXPECT_EQ(pod->GetTower(), world->GetSquad().GetSquadMarine(world->GetSquad().GetSlots().front()));
    // The comparison above would also hold if both sides were null, so the tower is checked on its
    // own.
    EXPECT_NE(pod->GetTower(), nullptr);
}

TEST(RobotPod, MakesOneRobotAtATimeForTwoAmmoEach)
{
    CrateRig rig;
    // Without the freeze the pool would refill during the steps and the exact amounts below would
    // not hold.
    rig.Counters().FreezeAmmoRecharge(true);
    // Leaves exactly 1 in the pool, whatever it held. Adding 5 later makes 6, and a robot for 2
    // leaves 4.
    rig.Counters().ChangeResources(-rig.Counters().GetResources() + 1);
    CRobotPod* pod = AddCompletePod<CRobotPod>(rig, vect2f(100.0f, 100.0f));
    rig.Step(10);
    EXPECT_EQ(pod->GetBot(), nullptr) << "1 AP cannot pay for a robot";
    rig.Counters().ChangeResources(5);
    rig.Step();
    ASSERT_NE(pod->GetBot(), nullptr) << "made in the first step the pool can pay";
    EXPECT_EQ(rig.Counters().GetResources(), 4);
    EXPECT_TRUE(rig.HasText("-2 AMMO"));
    EXPECT_EQ(rig.CountSounds("RobotProduced"), 1);
    const int period = pod->GetProduction().GetMaximum();
    EXPECT_GE(period, 5000);
    EXPECT_LE(period, 10000);

    // Longer than the longest period of 10000 ms, so the wait is over and the living robot alone
    // holds back the next.
    rig.Step(12000 / kStep);
    EXPECT_EQ(rig.CountSounds("RobotProduced"), 1) << "none while the first lives";
    const EHandle<> first(pod->GetBot());
    pod->GetBot()->Kill();
    rig.Step(2);
    EXPECT_FALSE(first.GetIsValid());
    const int before = rig.CountSounds("RobotProduced");
    // The two steps after the kill count towards the period as well. With 16 ms steps this stops
    // about 70 ms short of it, and the next 200 ms carry it past.
    rig.Step((period - 100) / kStep);
    EXPECT_EQ(rig.CountSounds("RobotProduced"), before);
    rig.Step(200 / kStep);
    EXPECT_EQ(rig.CountSounds("RobotProduced"), before + 1) << "the next after one whole period";
}

TEST(RobotPod, ItsRobotFightsAndDiesWithIt)
{
    CrateRig rig(true);
    CRobotPod* pod = AddCompletePod<CRobotPod>(rig, vect2f(100.0f, 100.0f));
    rig.Step(2);
    ASSERT_NE(pod->GetBot(), nullptr);
    CTestEntity* enemy = AddEnemy(rig, vect2f(110.0f, 100.0f));
    ASSERT_TRUE(rig.StepUntil([&] { return enemy->GetHitPoints() < enemy->GetMaxHitPoints(); }, 4000))
        << "the spider bot goes for it and cuts";
    // Killing the pod takes the robot out of the world, so its pointer is of no use afterwards.
    const EHandle<> bot(pod->GetBot());
    pod->Kill();
    rig.Step(2);
    EXPECT_FALSE(bot.GetIsValid());
}

TEST(RobotPod, TowedItHealsAWoundedMarineAndSendsItsRobotAhead)
{
    // (A marine at full health gains nothing: see the first pod update below.)
    CrateRig rig;
    CRobotPod* pod = AddCompletePod<CRobotPod>(rig, vect2f(100.0f, 100.0f));
    CHuman* marine = rig.AddMarine(vect2f(102.0f, 100.0f));
    rig.Step(2);
    auto* bot = dynamic_cast<CSpiderBot*>(pod->GetBot());
    ASSERT_NE(bot, nullptr);
    EXPECT_FLOAT_EQ(bot->GetOrbitRadius(), 3.0f) << "an idle pod keeps its robot circling";

    pod->CanActivate(marine);
    marine->SetAngle(90.0f);
    // Updating the pod alone leaves the healing pending on the marine, where it can be read before
    // a step of the marine uses it up.
    pod->Update(kStep);
    EXPECT_EQ(marine->GetPendingHPChange(), 0);
    marine->SetHPFraction(0.5f);
    pod->Update(kStep);
    EXPECT_EQ(marine->GetPendingHPChange(), 15 * kStep) << "15 hit points per ms";
    EXPECT_FLOAT_EQ(bot->GetOrbitRadius(), 0.0f);
    // The marine faces 90 degrees, along +y, so the post keeps its x and lies 25 further in y.
    EXPECT_NEAR(bot->GetPost().x, marine->GetPos().x, 1e-3f);
    EXPECT_NEAR(bot->GetPost().y, marine->GetPos().y + 25.0f, 1e-3f) << "25 units ahead of the marine";
}

// On its tower's very spot a towed pod has no direction to face: it takes
// the heading of none, 360 degrees, as every heading in the game does.
template <class Pod> float AngleOnTopOfItsMarine()
{
    CrateRig rig;
    Pod* pod = AddCompletePod<Pod>(rig, vect2f(100.0f, 100.0f));
    CHuman* marine = rig.AddMarine(vect2f(100.0f, 100.0f));
    // Starts from a heading that is neither 0 nor 360, so a pod that left its angle alone would be
    // noticed.
    pod->SetAngle(45.0f);
    pod->CanActivate(marine);
    pod->Update(kStep);
    EXPECT_EQ(pod->GetTower(), marine);
    return pod->GetAngle();
}

TEST(TowedPods, OnTopOfTheirMarineTheyFaceThreeSixty)
{
    EXPECT_FLOAT_EQ(AngleOnTopOfItsMarine<CMediPod>(), 360.0f);
    EXPECT_FLOAT_EQ(AngleOnTopOfItsMarine<CRobotPod>(), 360.0f);
}

TEST(MediPod, AScriptsPodStandsFinishedAndGoesForGoodWhenDestroyed)
{
    CrateRig rig;
    ScriptEntityOrder order;
    order.world = &rig.Entities();
    order.position = vect2f(100.0f, 100.0f);
    auto* pod = dynamic_cast<CMediPod*>(
        rig.Entities().GetEntityFactory().GetScriptEntityTypes().Create("MediCrate", order));
    ASSERT_NE(pod, nullptr);
    EXPECT_TRUE(pod->GetIsComplete());
    EXPECT_FALSE(pod->GetRecycling().GetIsRecyclable());
    rig.Step(2);
    const EHandle<> handle(pod);
    // The same blow that turns a built pod into a blueprint removes this one for good, and its
    // heal bot with it.
    pod->Damage(pod->GetMaxHitPoints() * 2, DT_NORMAL, 0, vect2f());
    rig.Step(2);
    EXPECT_FALSE(handle.GetIsValid()) << "no blueprint is left";
    EXPECT_EQ(CountHealBots(rig), 0);
}
