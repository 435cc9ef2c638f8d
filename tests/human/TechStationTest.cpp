/*
 * Follows research stations from completion to loss and checks them against the upgrade manager
 * and the raid-target role. A completed station applies its upgrade only if that upgrade is not
 * active yet, and this applied state decides what its loss takes away. Destruction leaves a ruin
 * that can be completed again, while recycling kills the station, which then leaves the world with
 * the next step. The constant and texture managers are shared by all tests, so what a test puts
 * there is overwritten or cleared again.
 */
#include "human/TechStation.h"

#include "engine/ConstantManager.h"
#include "human/CrateRig.h"
#include "render/TextureManager.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RoleIndex.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>

namespace
{
// The crate level with shortcuts for the upgrade manager and for finished stations.
struct StationRig : CrateRig
{
    // The result of Find is dereferenced unchecked, so the rig's world has to provide this
    // service.
    IMarineUpgradeManager& Upgrades() { return *Entities().GetServices().Find<IMarineUpgradeManager>(); }
    CTechStation* AddComplete(int upgrade, const vect2f& at)
    {
        auto* station = Add(new CTechStation(&Entities(), at, upgrade));
        // Completion is what applies the upgrade, so it comes after the station has joined the
        // world and its services.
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

    // The upgrade is already on, so this station stays unapplied and takes over neither the
    // manager's entry nor a place among the raid targets.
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
        // A notice needs both an applied station and its destruction. The downgrade sound needs
        // only the applied state, so recycling an applied station is heard but not announced.
        bool announced;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases)
    {
        StationRig rig;
        // The recycling research, so that the player may recycle.
        rig.Upgrades().ActivateUpgrade(MU_RECYCLE);
        // With the upgrade already active, the station completed next finds nothing to apply,
        // which gives the unapplied case.
        if (!c.applied)
            rig.Upgrades().ActivateUpgrade(MU_ENGINEERING);
        CTechStation* station = rig.AddComplete(MU_ENGINEERING, vect2f(100.0f, 100.0f));
        ASSERT_EQ(station->GetIsApplied(), c.applied);
        // Setting up may have left entries of its own; clearing the records here lets the counts
        // below cover the loss alone.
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
    // The number of steps is rounded down, so the ring has grown for at most 250 ms, inside the
    // range checked below.
    rig.Step(250 / CrateRig::kStep);
    EXPECT_GT(station->GetIconGrow(), 200);
    EXPECT_LT(station->GetIconGrow(), 300);
    // Some 650 ms have now passed in all, more than the ring needs, so this also shows that the
    // value stops at its maximum.
    rig.Step(400 / CrateRig::kStep);
    EXPECT_EQ(station->GetIconGrow(), CTechStation::kIconGrowMs);

    CTechStation* loaded = rig.AddComplete(MU_DEATHAMMO, vect2f(60.0f, 60.0f));
    // No step runs after this call: PostLoad itself sets the ring fully open.
    loaded->PostLoad(1.0f);
    EXPECT_EQ(loaded->GetIconGrow(), CTechStation::kIconGrowMs);
}

TEST(TechStation, TheFactoryMakesStationsOnlyForTheSevenStationUpgrades)
{
    StationRig rig;
    const CEntityFactory& factory = rig.Entities().GetEntityFactory();
    // Both ends of the valid range, 0 and 6, the numbers just outside it, and the value for no
    // upgrade.
    for (int upgrade : {-1, 0, 6, 7, static_cast<int>(MU_NONE)})
    {
        EntitySpawn spawn;
        spawn.world = &rig.Entities();
        spawn.variant = upgrade;
        CEntity* made = factory.Create("CTechStation", spawn);
        EXPECT_EQ(made != nullptr, upgrade >= 0 && upgrade <= 6) << upgrade;
        // The entity was never added to the world, so the test still owns it. For a refused
        // upgrade this deletes a null pointer, which does nothing.
        delete made;
    }
}

// The station keeps its raid-target entry while it stands in the world, a
// ruin too (which, not notable, no raid picks); a rebuilt station that applies
// its upgrade again is listed once more. It leaves the list with the world.
TEST(TechStation, AnAppliedStationIsARaidTargetUntilItLeavesTheWorld)
{
    // A price, so that the player may recycle it.
    CConstantManager::GetInstance().SetString("EngineeringBPCost", "5");
    StationRig rig;
    // The constants outlive this test, so the price is not left standing for later ones.
    CConstantManager::GetInstance().SetString("EngineeringBPCost", "");
    rig.Upgrades().ActivateUpgrade(MU_RECYCLE);
    CTechStation* station = rig.AddComplete(MU_ENGINEERING, vect2f(100.0f, 100.0f));
    const CRoleIndex& roles = rig.Entities().GetRoles();
    const int key = station->GetHandleKey();
    // Counts keys rather than entities, so it sees duplicate entries and also keys whose entity is
    // already gone.
    auto listed = [&]()
    { return std::count(roles.GetKeys(ER_RAID_TARGET).begin(), roles.GetKeys(ER_RAID_TARGET).end(), key); };
    ASSERT_EQ(listed(), 1);

    station->Damage(station->GetMaxHitPoints() * 2, DT_NORMAL, 0, vect2f());
    ASSERT_FALSE(station->GetIsApplied());
    ASSERT_FALSE(station->GetIsDead()) << "a ruin to rebuild";
    EXPECT_EQ(listed(), 1) << "the ruin stays listed";
    EXPECT_FALSE(station->GetNotable());

    // Completing the ruin applies the upgrade again and adds a second entry beside the one the
    // ruin kept, hence 2.
    station->CompleteBuilding();
    ASSERT_TRUE(station->GetIsApplied());
    EXPECT_EQ(listed(), 2) << "applied again, listed again";

    station->Recycle();
    ASSERT_TRUE(station->GetIsDead());
    EXPECT_EQ(listed(), 2) << "until the world removes it";
    // Removal happens in the step. From here on the station may be gone, so the checks below use
    // the saved key and the role index instead of the pointer.
    rig.Step();
    // Gone from the world, it is no raid target any more; its key waits for
    // the attack director to drop it.
    EXPECT_TRUE(roles.GetEntities(ER_RAID_TARGET).empty());
    EXPECT_EQ(listed(), 2);
}

TEST(TechStation, ItLooksItsResearchIconUpAsItIsMade)
{
    // A minimal atlas with one named sprite. Its image file does not exist, yet loading succeeds,
    // so the test needs no picture on disk.
    const char* const kAtlas = R"xml(
        <assets>
          <atlases>
            <atlas id="4100" filename="no-such-image.raw">
              <sprite id="910001" tx="0" ty="0" width="8" height="8" scale="1" offset_x="-4" offset_y="-4"
                      raw_width="8" raw_height="8" radius="5"/>
            </atlas>
          </atlases>
          <names><sprite name="ResearchRegeneration" id="910001"/></names>
        </assets>)xml";
    TiXmlDocument document;
    document.Parse(kAtlas);
    ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(document.RootElement(), "ROOT:nowhere"));
    const CSprite* icon = CTextureManager::GetInstance().GetSprite("ResearchRegeneration");
    ASSERT_NE(icon, nullptr);
    {
        StationRig rig;
        // The atlas has to be loaded before this line, because the icon is looked up during
        // construction. The station never joins the world, so the test deletes it, and does so
        // while its rig still exists.
        auto* station = new CTechStation(&rig.Entities(), vect2f(100.0f, 100.0f), MU_REGENERATION);
        EXPECT_EQ(station->GetIcon(), icon) << "before it is ever drawn";
        delete station;
    }
    // Cleared after the station is gone, since the station holds a pointer to a sprite of this
    // manager.
    CTextureManager::GetInstance().Clear();
}
