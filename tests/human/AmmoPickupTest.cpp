/*
 * Tests how ammunition belts and crates refill the human side's shared pool, in a headless world
 * advanced in 16 ms steps. A rig builds that world with a full pool of 10; a test then usually
 * drains the pool, adds marines, belts or a crate, and steps. A new entity is merged in during one
 * step and first updated in the next, so Step(2) gives a belt or crate a single update. A belt
 * homes on a marine and adds 2 to the pool, while a crate starts dispensing through CanActivate
 * and counts down its charges.
 */
#include "human/APCrate.h"
#include "human/AmmoBelt.h"

#include "support/HeadlessWorld.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMarine.h"
#include "world/core/EHandle.h"
#include "world/core/EntityWorld.h"
#include "support/fakes/FakeWorldHud.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldCounters.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int kStep = 16;

// A 200 x 200 level with the real human side (its ammunition pool) and a
// HUD that records floating texts. Marines are stand-ins (CFakeMarine) until
// the marine class exists: a player's unit of the blue team.
struct PickupRig
{
    PickupRig() : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IEffectSpawner>(&effects)))
    {
        // The HUD member is constructed after the world, so it can only be attached here in the
        // body, once it exists.
        SetHudOf(*world, &hud);
        SetGamePhaseOf(*world, GS_RUNNING);
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }
    CWorldCounters& Counters() { return CountersOf(*world); }

    CFakeMarine* AddMarine(const vect2f& at)
    {
        auto* marine = new CFakeMarine(&Entities(), at, WT_AUTORIFLE, false);
        marine->SetNotable(true);
        Entities().AddEntity(marine, true);
        return marine;
    }
    CAmmoBelt* AddBelt(const vect2f& at)
    {
        auto* belt = new CAmmoBelt(&Entities(), at);
        Entities().AddEntity(belt, true);
        return belt;
    }
    // Takes a count of steps, not milliseconds: Step(120) simulates 1920 ms.
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            SimulateWorld(*world, kStep);
    }

    // Members are constructed in this order and destroyed in reverse: the spawner must exist
    // before the world that takes its address, and must outlive it.
    CFakeEffectSpawner effects;
    HeadlessWorld world;
    CFakeHud hud;
};
} // namespace

TEST(AmmoBelt, FliesToAMarineAndFillsThePoolUpToItsMaximum)
{
    struct Case
    {
        int missing;
        // From a full pool of 10, 5 missing leaves 5 and a belt makes it 7; 1 missing leaves 9,
        // and the belt's 2 are capped at 10.
        int after;
    } cases[] = {{5, 7}, {1, 10}};
    for (const Case& c : cases)
    {
        PickupRig rig;
        rig.Counters().ChangeResources(-c.missing);
        // Freeze the recharge so that only the belt fills the pool.
        rig.Counters().FreezeAmmoRecharge(true);
        rig.AddMarine(vect2f(110.0f, 100.0f));
        CAmmoBelt* belt = rig.AddBelt(vect2f(100.0f, 100.0f));
        // The handle reads null once the belt is gone, so collection can be checked without
        // touching the raw pointer again.
        const EHandle<> handle(belt);
        rig.Step(2);
        EXPECT_TRUE(belt->GetIsHoming()) << c.missing;
        rig.Step(120);
        EXPECT_EQ(handle.GetPtr(), nullptr) << "collected";
        EXPECT_EQ(rig.Counters().GetResources(), c.after) << c.missing;
        ASSERT_FALSE(rig.hud.texts.empty());
        EXPECT_EQ(rig.hud.texts.back().text, "+2 AMMO") << "the full worth, whatever was taken";
    }
}

TEST(AmmoBelt, WithThePoolFullItNeverHomesAndVanishesAfterNineSeconds)
{
    PickupRig rig;
    rig.AddMarine(vect2f(105.0f, 100.0f));
    CAmmoBelt* belt = rig.AddBelt(vect2f(100.0f, 100.0f));
    const EHandle<> handle(belt);
    // Its first step comes after the merge: 9000 ms of lying take 563 steps more.
    rig.Step(9000 / kStep);
    // 562 steps are at most 8992 ms, so the belt must still lie there; the four steps below carry
    // it past 9000 ms.
    ASSERT_NE(handle.GetPtr(), nullptr);
    EXPECT_FALSE(belt->GetIsHoming());
    rig.Step(4);
    EXPECT_EQ(handle.GetPtr(), nullptr);
    EXPECT_EQ(rig.Counters().GetResources(), 10);
}

TEST(AmmoBelt, StopsHomingWhenItsMarineDiesOnTheWay)
{
    PickupRig rig;
    rig.Counters().ChangeResources(-4);
    rig.Counters().FreezeAmmoRecharge(true);
    CFakeMarine* marine = rig.AddMarine(vect2f(114.0f, 100.0f));
    CAmmoBelt* belt = rig.AddBelt(vect2f(100.0f, 100.0f));
    rig.Step(3);
    ASSERT_TRUE(belt->GetIsHoming());
    marine->Kill();
    // The world removes the marine at the end of this step; the belt's next
    // updates must neither follow nor read it.
    rig.Step(3);
    EXPECT_FALSE(belt->GetIsHoming());
    EXPECT_EQ(belt->GetCollector(), nullptr);
    rig.Step(60);
    EXPECT_LT(belt->GetVel().Length(), 1.0f) << "it coasts to a stop instead";
    // Still the 6 left after draining 4: nothing was collected on the way.
    EXPECT_EQ(rig.Counters().GetResources(), 6);
}

// A marine killed earlier in the step is in the world until the step ends:
// a belt that reaches it in that step is still collected.
TEST(AmmoBelt, ABeltReachingAMarineKilledInTheStepIsStillCollected)
{
    PickupRig rig;
    rig.Counters().ChangeResources(-4);
    rig.Counters().FreezeAmmoRecharge(true);
    CFakeMarine* marine = rig.AddMarine(vect2f(110.0f, 100.0f));
    CAmmoBelt* belt = rig.AddBelt(vect2f(100.0f, 100.0f));
    rig.Step(2);
    ASSERT_TRUE(belt->GetIsHoming());
    // Putting the marine on the belt makes the belt reach it in this very update. Update is called
    // directly because a whole world step would end by removing the dead marine.
    marine->SetPos(belt->GetPos());
    marine->Kill();
    belt->Update(kStep);
    EXPECT_TRUE(belt->GetIsDead());
    EXPECT_EQ(rig.Counters().GetResources(), 8);
}

TEST(AmmoBelt, OnlyThePlayersUnitsCollect)
{
    PickupRig rig;
    rig.Counters().ChangeResources(-4);
    // Three marines stand 5 units from the belt and each fails one condition: no commandable side,
    // being a building, or the wrong team. The player's marine added later is farther off, at 10
    // units, yet becomes the collector.
    CFakeMarine* autoMarine = rig.AddMarine(vect2f(105.0f, 100.0f));
    autoMarine->SetCommandable(nullptr);
    CFakeMarine* building = rig.AddMarine(vect2f(95.0f, 100.0f));
    building->SetBuildingForTest(true);
    CFakeMarine* alien = rig.AddMarine(vect2f(100.0f, 105.0f));
    alien->SetTeam(TEAM_RED);
    CAmmoBelt* belt = rig.AddBelt(vect2f(100.0f, 100.0f));
    rig.Step(3);
    EXPECT_FALSE(belt->GetIsHoming());
    CFakeMarine* player = rig.AddMarine(vect2f(100.0f, 90.0f));
    rig.Step(3);
    EXPECT_EQ(belt->GetCollector(), player);
}

TEST(APCrate, HandsOutSevenBeltsOnARingThenFadesAway)
{
    PickupRig rig;
    // With an empty pool the crate has a reason to dispense; a full one would only show a text.
    rig.Counters().ChangeResources(-10);
    rig.Counters().FreezeAmmoRecharge(true);
    auto* crate = new CAPCrate(&rig.Entities(), vect2f(100.0f, 100.0f));
    rig.Entities().AddEntity(crate, true);
    const EHandle<> handle(crate);
    EXPECT_EQ(crate->GetActivationText("E: "), "E: Collect Ammo");
    CFakeMarine* marine = rig.AddMarine(vect2f(60.0f, 60.0f)); // too far to collect
    EXPECT_FALSE(crate->CanActivate(marine)) << "the marine's work ends at once";
    EXPECT_TRUE(crate->GetIsDispensing());
    EXPECT_FALSE(crate->GetIsActivationAvailable(marine));
    rig.Step(2); // its first update follows the merge
    EXPECT_EQ(crate->GetChargesLeft(), 6) << "the first belt at once";
    // Six more belts at 700 ms each take 4200 ms. The division gives 262 steps, and the 6 extra
    // cover the rounding of each interval up to whole steps.
    rig.Step(6 * 700 / kStep + 6);
    EXPECT_EQ(crate->GetChargesLeft(), 0);
    rig.Step(500 / kStep + 2);
    EXPECT_EQ(handle.GetPtr(), nullptr) << "faded and gone";
}

TEST(APCrate, AFullPoolShowsAmmoFullAndAUserStandingByIsServedWhenItDrops)
{
    PickupRig rig;
    rig.Counters().FreezeAmmoRecharge(true);
    auto* crate = new CAPCrate(&rig.Entities(), vect2f(100.0f, 100.0f));
    rig.Entities().AddEntity(crate, true);
    CFakeMarine* marine = rig.AddMarine(vect2f(103.0f, 100.0f));
    marine->SetIsInvisible(true);
    crate->CanActivate(marine);
    EXPECT_FALSE(crate->GetIsDispensing());
    ASSERT_FALSE(rig.hud.texts.empty());
    EXPECT_EQ(rig.hud.texts.back().text, "AMMO FULL");
    // The second call must not add another spark effect to the one the first call started.
    crate->CanActivate(marine);
    ASSERT_EQ(rig.effects.lastings[LE_STATIC_SPARKS].size(), 1u) << "an invisible marine is given away once";
    EXPECT_EQ(rig.effects.lastings[LE_STATIC_SPARKS][0].durationMs, 10000);
    rig.Step(5);
    EXPECT_EQ(crate->GetChargesLeft(), 7);
    // The crate is not activated again: the drop from 10 to 7 alone must make it serve the user it
    // remembers, 3 units away.
    rig.Counters().ChangeResources(-3);
    rig.Step(1);
    EXPECT_TRUE(crate->GetIsDispensing()) << "its user stands within reach";
    EXPECT_EQ(crate->GetChargesLeft(), 6);
}

// Likewise its last user, killed earlier in the step, still stands by the
// crate in that step.
TEST(APCrate, AUserKilledInTheStepStillStandsByInThatStep)
{
    PickupRig rig;
    rig.Counters().FreezeAmmoRecharge(true);
    auto* crate = new CAPCrate(&rig.Entities(), vect2f(100.0f, 100.0f));
    rig.Entities().AddEntity(crate, true);
    CFakeMarine* marine = rig.AddMarine(vect2f(103.0f, 100.0f));
    crate->CanActivate(marine);
    rig.Step(1);
    ASSERT_FALSE(crate->GetIsDispensing());
    rig.Counters().ChangeResources(-3);
    marine->Kill();
    // A direct update keeps the killed user in the world, as the end of a world step would remove
    // it.
    crate->Update(kStep);
    EXPECT_TRUE(crate->GetIsDispensing());
}
