#include "human/GrenadeLauncher.h"

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeGrenade.h"
#include "support/fakes/FakeMarine.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RoleIndex.h"
#include "support/fakes/FakeWorldHud.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldCounters.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Measured between centres: an alien at x = 131 is 31 units from the marine and out of range,
// although its radius of 1 reaches inside. One at 129 is just within.
constexpr float kRange = 30.5f;

// A level with the real human side (its ammunition pool), effects that record
// the grenades asked for, and a stand-in marine (CFakeMarine, until the
// marine class exists) at (100, 100) holding the launcher.
struct LauncherRig
{
    // Members are built in the order they are declared: the fakes first, since the world is given
    // pointers to them, then the world the marine needs, then the launcher that holds the marine.
    LauncherRig()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                  AllOf({Attach<IEffectSpawner>(&effects),
                                         Attach<IMarineUpgradeManager>(&upgrades)}))),
          marine(new CFakeMarine(&EntitiesOf(*world), vect2f(100.0f, 100.0f), WT_AUTORIFLE, false)),
          launcher(marine, kRange)
    {
        SetHudOf(*world, &hud);
        SetGamePhaseOf(*world, GS_RUNNING);
        EntitiesOf(*world).AddEntity(marine, true);
        // With the recharge frozen, ammunition changes only through the launcher or the test, so
        // exact counts can be compared. The tests start from 10.
        CountersOf(*world).FreezeAmmoRecharge(true);
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }
    int Ammo() { return CountersOf(*world).GetResources(); }

    // The aliens are enemies, shootable and notable unless a test takes something away, so a
    // refusal can be traced to the one thing it changed.
    CTestEntity* AddAlien(const vect2f& at, int hitPoints = 100000)
    {
        auto* alien = new CTestEntity(&Entities(), at, 1.0f, hitPoints);
        alien->SetTeam(TEAM_RED);
        alien->SetFlag(true, EF_SHOOTABLE);
        alien->SetNotable(true);
        Entities().AddEntity(alien, true);
        return alien;
    }

    CFakeEffectSpawner effects;
    CFakeMarineUpgradeManager upgrades;
    HeadlessWorld world;
    CFakeHud hud;
    CFakeMarine* marine;
    CGrenadeLauncher launcher;
};
} // namespace

TEST(GrenadeLauncher, AnOrderedFragGrenadeCostsTwoAmmunitionAndStartsTheCooldown)
{
    LauncherRig rig;
    CTestEntity* alien = rig.AddAlien(vect2f(120.0f, 100.0f));
    // The alien is 20 units away, inside the range, with 10 ammunition at hand.
    rig.launcher.TryAttack(alien);
    ASSERT_EQ(rig.effects.launches[LK_MARINE_GRENADE].size(), 1u);
    const LaunchRequest& thrown = rig.effects.launches[LK_MARINE_GRENADE][0];
    EXPECT_EQ(thrown.grenadeKind, 0);
    EXPECT_EQ(thrown.shooter, rig.marine);
    EXPECT_TRUE(thrown.registered) << "marine grenades enter the grenade list";
    EXPECT_EQ(thrown.start, vect2f(100.0f, 100.0f));
    EXPECT_EQ(thrown.target, vect2f(120.0f, 100.0f)) << "a still target is aimed at where it stands";
    EXPECT_EQ(rig.Ammo(), 8);
    ASSERT_FALSE(rig.hud.texts.empty());
    EXPECT_EQ(rig.hud.texts.back().text, "-2 AMMO");
    // The cooldown is drawn at random within a tenth of 5000 ms, hence the two bounds.
    EXPECT_GE(rig.launcher.GetCooldown(), 4500);
    EXPECT_LE(rig.launcher.GetCooldown(), 5500);

    // The target is still valid and 8 ammunition are left, so only the cooldown can stop this
    // second throw.
    rig.launcher.TryAttack(alien);
    EXPECT_EQ(rig.effects.launches[LK_MARINE_GRENADE].size(), 1u) << "not while cooling down";
    // 6000 ms is more than the longest possible cooldown of 5500, so the launcher is ready
    // whatever was drawn.
    rig.launcher.UpdateCooldown(6000);
    EXPECT_TRUE(rig.launcher.GetIsReady());
}

// Each case breaks a single condition of a throw that would otherwise be allowed. A refused order
// must throw nothing and also leave the ammunition as it was.
TEST(GrenadeLauncher, AnOrderedAttackRefusesWhatItMayNotThrowAt)
{
    struct Case
    {
        const char* name;
        vect2f at;
        int ammoSpent;
        bool immune;
        bool targetable;
        bool threatened; // another grenade lands there already
        bool enabled;
    } cases[] = {
        {"out of range", vect2f(131.0f, 100.0f), 0, false, true, false, true},
        {"one ammunition short", vect2f(120.0f, 100.0f), 9, false, true, false, true},
        {"immune to grenades", vect2f(120.0f, 100.0f), 0, true, true, false, true},
        {"not targetable", vect2f(120.0f, 100.0f), 0, false, false, false, true},
        {"a grenade lands there", vect2f(120.0f, 100.0f), 0, false, true, true, true},
        {"grenades off", vect2f(120.0f, 100.0f), 0, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        LauncherRig rig;
        // Spending 9 of the 10 leaves 1, one short of the price of a grenade.
        CountersOf(*rig.world).ChangeResources(-c.ammoSpent);
        CTestEntity* alien = rig.AddAlien(c.at);
        alien->SetImmunity(DT_GRENADE, c.immune);
        alien->SetIsTargetable(c.targetable);
        if (c.threatened)
        {
            // It lands 3 units from the alien with a blast radius of 4.55, so the alien is already
            // covered. Registering it under ER_GRENADE enters it among the grenades of the role
            // index.
            auto* other = new CFakeGrenade(&rig.Entities(), c.at + vect2f(0.0f, 3.0f), 4.55f);
            rig.Entities().AddEntity(other, false);
            rig.Entities().GetRoles().Register(ER_GRENADE, other);
        }
        rig.launcher.SetEnabled(c.enabled);
        rig.launcher.TryAttack(alien);
        EXPECT_TRUE(rig.effects.launches[LK_MARINE_GRENADE].empty()) << c.name;
        EXPECT_EQ(rig.Ammo(), 10 - c.ammoSpent) << c.name;
    }
}

TEST(GrenadeLauncher, MiniGrenadesAreFreeNeedTheUpgradeAndACrowdAtLongRange)
{
    LauncherRig rig;
    CTestEntity* near = rig.AddAlien(vect2f(110.0f, 100.0f));
    rig.launcher.TryMiniGrenade(near);
    EXPECT_TRUE(rig.effects.launches[LK_MARINE_GRENADE].empty()) << "not without the upgrade";

    rig.upgrades.active.insert(MU_MINI_GRENADES);
    // The second scale is the one that applies to mini grenades; with the first, the cooldown
    // would be about 2000 ms.
    rig.launcher.SetCooldownScales(0.5f, 1.3f);
    rig.launcher.TryMiniGrenade(near);
    ASSERT_EQ(rig.effects.launches[LK_MARINE_GRENADE].size(), 1u);
    EXPECT_EQ(rig.effects.launches[LK_MARINE_GRENADE][0].grenadeKind, 1);
    EXPECT_EQ(rig.Ammo(), 10) << "mini grenades cost nothing";
    EXPECT_TRUE(rig.hud.texts.empty()) << "and show no text";
    // 4000 x 1.3, give or take a tenth.
    EXPECT_GE(rig.launcher.GetCooldown(), 4680);
    EXPECT_LE(rig.launcher.GetCooldown(), 5720);

    // At the edge of the range an untargetable lone alien is not worth one;
    // a crowd of ten around it is, and the throw goes to the crowd's middle.
    LauncherRig far;
    // A second rig, because the launcher of the first is cooling down now.
    far.upgrades.active.insert(MU_MINI_GRENADES);
    CTestEntity* lone = far.AddAlien(vect2f(129.0f, 100.0f));
    lone->SetIsTargetable(false);
    far.launcher.TryMiniGrenade(lone);
    EXPECT_TRUE(far.effects.launches[LK_MARINE_GRENADE].empty());
    // Nine aliens at x = 126, from y = 96 to 104, make ten together with the lone one.
    for (int i = 0; i < 9; ++i)
        far.AddAlien(vect2f(126.0f, 96.0f + static_cast<float>(i)));
    // The refused attempt started no cooldown, so the same launcher can throw at once.
    far.launcher.TryMiniGrenade(lone);
    ASSERT_EQ(far.effects.launches[LK_MARINE_GRENADE].size(), 1u);
    // The mean x of all ten would be (9 x 126 + 129) / 10 = 126.3; the test only asks that the aim
    // has moved off the lone alien.
    EXPECT_LT(far.effects.launches[LK_MARINE_GRENADE][0].target.x, 129.0f) << "pulled towards the crowd";
}

TEST(GrenadeLauncher, ProtonFireBurnsTheAmmunitionIntoPulsesOnAStructure)
{
    LauncherRig rig;
    rig.launcher.SetProtonMode(true);
    // Leaves 3 of the 10 ammunition, which sets the number of pulses.
    CountersOf(*rig.world).ChangeResources(-7);
    CTestEntity* tower = rig.AddAlien(vect2f(120.0f, 100.0f), 100000);
    tower->SetBuildingForTest(true);
    rig.launcher.TryAttack(tower);
    // Each unit of ammunition becomes one pulse: 3 x 3150 = 9450, leaving 90550 hit points.
    EXPECT_EQ(tower->GetHitPoints(), 100000 - 3 * 3150) << "three pulses of 3150";
    EXPECT_EQ(rig.Ammo(), 0);
    ASSERT_FALSE(rig.hud.texts.empty());
    EXPECT_EQ(rig.hud.texts.back().text, "-3 AMMO");
    EXPECT_TRUE(rig.effects.launches[LK_MARINE_GRENADE].empty()) << "no grenade in proton mode";
    // One blast for the whole attack, not one for each pulse. As it carries no damage, the loss
    // above comes from the pulses alone.
    ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u);
    EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].damage, 0) << "the blast only shows and pushes";
    // The beam is drawn twice, a wide one of 5 and a narrow one of 2.
    ASSERT_EQ(rig.effects.lastings[LE_ENERGY_BEAM].size(), 2u);
    EXPECT_EQ(rig.effects.lastings[LE_ENERGY_BEAM][0].end, vect2f(120.0f, 100.0f));
    EXPECT_FLOAT_EQ(rig.effects.lastings[LE_ENERGY_BEAM][0].look.width, 5.0f);
    EXPECT_FLOAT_EQ(rig.effects.lastings[LE_ENERGY_BEAM][1].look.width, 2.0f);
    ASSERT_EQ(rig.effects.lastings[LE_SILHOUETTE].size(), 1u);
    EXPECT_EQ(rig.effects.lastings[LE_SILHOUETTE][0].durationMs, 200);
    EXPECT_GE(rig.launcher.GetCooldown(), 4500);

    // The same range and a full stock, but the target is no building: nothing is fired and no
    // ammunition is used.
    LauncherRig creature;
    creature.launcher.SetProtonMode(true);
    CTestEntity* alien = creature.AddAlien(vect2f(120.0f, 100.0f));
    creature.launcher.TryAttack(alien);
    EXPECT_EQ(alien->GetHitPoints(), alien->GetMaxHitPoints()) << "proton fire is for structures only";
    EXPECT_EQ(creature.Ammo(), 10);
}
