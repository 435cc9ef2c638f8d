#include "human/TechStation.h"

#include "human/CrateRig.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RoleIndex.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct StationRig : CrateRig
{
    IMarineUpgradeManager& Upgrades() { return *Entities().GetServices().Find<IMarineUpgradeManager>(); }
    CTechStation* AddComplete(int upgrade, const vect2f& at)
    {
        auto* station = Add(new CTechStation(&Entities(), at, upgrade));
        station->CompleteBuilding();
        return station;
    }
};
} // namespace

TEST(TechStation, CompletingItTurnsItsUpgradeOnOnceAndASecondOneIsSpare)
{
    StationRig rig;
    ASSERT_FALSE(rig.Upgrades().GetIsUpgradeActive(MU_CHOPPER));
    CTechStation* first = rig.AddComplete(MU_CHOPPER, vect2f(60.0f, 100.0f));
    EXPECT_TRUE(first->GetIsApplied());
    EXPECT_TRUE(rig.Upgrades().GetIsUpgradeActive(MU_CHOPPER));
    EXPECT_EQ(rig.Upgrades().GetTechStation(MU_CHOPPER), first);
    EXPECT_TRUE(rig.Entities().GetRoles().Has(ER_RAID_TARGET, first));

    CTechStation* second = rig.AddComplete(MU_CHOPPER, vect2f(140.0f, 100.0f));
    EXPECT_FALSE(second->GetIsApplied());
    EXPECT_FALSE(rig.Entities().GetRoles().Has(ER_RAID_TARGET, second));
    EXPECT_EQ(rig.Upgrades().GetTechStation(MU_CHOPPER), first);
}

TEST(TechStation, LosingAnAppliedStationLosesTheUpgradeAndOnlyItsDestructionIsAnnounced)
{
    struct Case
    {
        bool destroyed; // else recycled
        bool applied;
        bool announced;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases)
    {
        StationRig rig;
        // The recycling research, so that the player may recycle.
        rig.Upgrades().ActivateUpgrade(MU_RECYCLE);
        if (!c.applied)
            rig.Upgrades().ActivateUpgrade(MU_ENGINEERING);
        CTechStation* station = rig.AddComplete(MU_ENGINEERING, vect2f(100.0f, 100.0f));
        ASSERT_EQ(station->GetIsApplied(), c.applied);
        rig.log.entries.clear();
        rig.sounds.clear();
        rig.mutations.notices.clear();
        if (c.destroyed)
            station->Damage(station->GetMaxHitPoints() * 2, DT_NORMAL, 0, vect2f());
        else
            station->Recycle();
        EXPECT_FALSE(station->GetIsApplied());
        EXPECT_EQ(rig.Upgrades().GetIsUpgradeActive(MU_ENGINEERING), !c.applied)
            << "an unapplied station leaves the upgrade as it was";
        EXPECT_EQ(rig.CountSounds("ResearchDowngraded"), c.applied ? 1 : 0);
        EXPECT_EQ(rig.mutations.notices.size(), c.announced ? 1u : 0u) << c.destroyed << c.applied;
        if (c.announced)
        {
            EXPECT_EQ(rig.mutations.notices[0].text,
                      rig.Upgrades().GetUpgradeTitle(MU_ENGINEERING) + " Tech Station Destroyed");
            EXPECT_TRUE(rig.mutations.notices[0].urgent);
        }
    }
}

TEST(TechStation, ItsIconRingOpensOverHalfASecondAndALoadedStationStartsOpen)
{
    StationRig rig;
    CTechStation* station = rig.AddComplete(MU_REGENERATION, vect2f(100.0f, 100.0f));
    EXPECT_EQ(station->GetIconGrow(), 0);
    rig.Step(250 / CrateRig::kStep);
    EXPECT_GT(station->GetIconGrow(), 200);
    EXPECT_LT(station->GetIconGrow(), 300);
    rig.Step(400 / CrateRig::kStep);
    EXPECT_EQ(station->GetIconGrow(), CTechStation::kIconGrowMs);

    CTechStation* loaded = rig.AddComplete(MU_DEATHAMMO, vect2f(60.0f, 60.0f));
    loaded->PostLoad(1.0f);
    EXPECT_EQ(loaded->GetIconGrow(), CTechStation::kIconGrowMs);
}

TEST(TechStation, TheFactoryMakesStationsOnlyForTheSevenStationUpgrades)
{
    StationRig rig;
    const CEntityFactory& factory = rig.Entities().GetEntityFactory();
    for (int upgrade : {-1, 0, 6, 7, static_cast<int>(MU_NONE)})
    {
        EntitySpawn spawn;
        spawn.world = &rig.Entities();
        spawn.variant = upgrade;
        CEntity* made = factory.Create("CTechStation", spawn);
        EXPECT_EQ(made != nullptr, upgrade >= 0 && upgrade <= 6) << upgrade;
        delete made;
    }
}
