/*
 * Puts upgrade, weapon and supply crates into a CrateRig world and checks what taking or damaging
 * them changes. Crates are either read from XML through LoadCrate or constructed and passed to the
 * rig, while a marine from the real human side takes them by way of CanActivate. That call does
 * the taking itself and still returns false, so the tests read the outcome from the upgrade
 * manager, the marine, the crate's dead flag and the rig's logs of notifications, texts and
 * sounds. The supply crate is opened by damage instead, and its blast is read from the recorded
 * effects.
 */
#include "human/UPCrate.h"
#include "human/UpgradeCrate.h"
#include "human/WeaponCrate.h"

#include "human/CrateRig.h"
#include "support/TestEntity.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EHandle.h"
#include "world/core/MarineUpgradeId.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

namespace
{
// Dereferences the lookup directly, so it needs a world in which the manager is registered. The
// rig's constructor has already locked the unfixed upgrades by the time a test gets here.
IMarineUpgradeManager& UpgradesOf(CrateRig& rig)
{
    return *rig.Entities().GetServices().Find<IMarineUpgradeManager>();
}

// The crate of that class read from a level object's XML, as the level loader does.
template <class Crate> Crate* LoadCrate(CrateRig& rig, const char* xml)
{
    // The root element goes to the crate whatever its tag is called: some tests below use a plain
    // <o> and are read just the same.
    TiXmlDocument doc;
    doc.Parse(xml);
    // Loading comes before adding, so the crate already has its type and action when it enters the
    // world.
    auto* crate = new Crate(&rig.Entities(), vect2f(100.0f, 100.0f));
    crate->LoadFromXML(doc.RootElement());
    return rig.Add(crate);
}

// Looks through both entity lists, because a crate dropped during a call may still be pending
// until the next merge. Each comparison adds 1 or 0 to the count.
int CountWeaponCrates(CrateRig& rig, WeaponType type)
{
    int count = 0;
    for (const CEntity* entity : PendingEntitiesOf(*rig.world))
        if (auto* crate = dynamic_cast<const CWeaponCrate*>(entity))
            count += crate->GetWeaponType() == type;
    // A crate that was just taken stays in this list while dead, so it has to be left out or it
    // would count as a dropped one.
    for (const CEntity* entity : EntityListOf(*rig.world))
        if (auto* crate = dynamic_cast<const CWeaponCrate*>(entity))
            count += !crate->GetIsDead() && crate->GetWeaponType() == type;
    return count;
}
} // namespace

// The two fields follow different matching rules. The upgrade name ignores case but must match in
// full, so mu_turret is found and MU_TURRETS gives MU_NONE. The action is compared exactly:
// "activate", an empty element or none at all means activate, and other text, even "Activate",
// means unlock only.
TEST(UpgradeCrate, ReadsItsUpgradeAndActionFromTheLevel)
{
    struct Case
    {
        const char* xml;
        int upgrade;
        bool activates;
    } cases[] = {
        {"<CUpgradeCrate/>", MU_NONE, true},
        {"<CUpgradeCrate><type>mu_turret</type></CUpgradeCrate>", MU_TURRET, true},
        {"<CUpgradeCrate><type>MU_TURRETS</type></CUpgradeCrate>", MU_NONE, true},
        {"<CUpgradeCrate><type></type><action></action></CUpgradeCrate>", MU_NONE, true},
        {"<CUpgradeCrate><type>MU_MORTAR</type><action>activate</action></CUpgradeCrate>", MU_MORTAR, true},
        {"<CUpgradeCrate><type>MU_MORTAR</type><action>unlock</action></CUpgradeCrate>", MU_MORTAR, false},
        {"<CUpgradeCrate><type>MU_MORTAR</type><action>Activate</action></CUpgradeCrate>", MU_MORTAR, false},
    };
    CrateRig rig;
    for (const Case& c : cases)
    {
        CUpgradeCrate* crate = LoadCrate<CUpgradeCrate>(rig, c.xml);
        EXPECT_EQ(crate->GetUpgrade(), c.upgrade) << c.xml;
        EXPECT_EQ(crate->GetActivates(), c.activates) << c.xml;
    }
}

TEST(UpgradeCrate, GrantsItsUpgradeOnceAndIsUsedUp)
{
    struct Case
    {
        const char* action;
        bool lockedBefore;
        bool activeAfter;
        bool unlockedAfter;
    } cases[] = {
        {"activate", true, true, true},
        {"unlock", true, false, true},
        // Already unlocked: nothing changes, but the crate is still taken.
        {"unlock", false, false, true},
    };
    // Each case gets its own rig, since a granted upgrade would carry over into the next case.
    for (const Case& c : cases)
    {
        CrateRig rig;
        IMarineUpgradeManager& upgrades = UpgradesOf(rig);
        // Locking first gives every case the same starting point; the unlocked case then opens the
        // upgrade again without making it active.
        upgrades.SetUpgradeUnlockedByName("MU_MORTAR", false);
        if (!c.lockedBefore)
            upgrades.UnlockUpgrade(MU_MORTAR);
        ASSERT_FALSE(upgrades.GetIsUpgradeActive(MU_MORTAR));
        const std::string xml = std::string("<o><type>MU_MORTAR</type><action>") + c.action + "</action></o>";
        CUpgradeCrate* crate = LoadCrate<CUpgradeCrate>(rig, xml.c_str());
        CHuman* marine = rig.AddMarine(vect2f(103.0f, 100.0f));
        EXPECT_EQ(crate->GetActivationText("Right-Click to "),
                  "Right-Click to Research " + upgrades.GetUpgradeTitle(MU_MORTAR));

        // The grant happens inside this call. With "activate" a locked upgrade ends up both
        // unlocked and active, with "unlock" it stays inactive.
        EXPECT_FALSE(crate->CanActivate(marine));
        EXPECT_EQ(upgrades.GetIsUpgradeActive(MU_MORTAR), c.activeAfter) << c.action;
        EXPECT_EQ(upgrades.GetIsUpgradeUnlocked(MU_MORTAR), c.unlockedAfter) << c.action;
        EXPECT_TRUE(crate->GetIsDead());
        EXPECT_EQ(rig.log.Count(NT_POWERUP_CAPTURED, crate->GetId()), 1);
    }
}

// A name that matches no upgrade leaves the crate at MU_NONE. It then offers no activation text,
// and trying to take it neither uses it up nor sends a notification.
TEST(UpgradeCrate, WithoutAnUpgradeItDoesNothing)
{
    CrateRig rig;
    CUpgradeCrate* crate = LoadCrate<CUpgradeCrate>(rig, "<o><type>nothing</type></o>");
    CHuman* marine = rig.AddMarine(vect2f(103.0f, 100.0f));
    EXPECT_EQ(crate->GetActivationText("Right-Click to "), "");
    EXPECT_FALSE(crate->CanActivate(marine));
    EXPECT_FALSE(crate->GetIsDead());
    EXPECT_TRUE(rig.log.entries.empty());
}

// Weapon names are matched with case, unlike upgrade names: wt_minigun gives WT_NONE. A missing or
// empty type keeps the autorifle.
TEST(WeaponCrate, ReadsItsWeaponFromTheLevel)
{
    struct Case
    {
        const char* xml;
        WeaponType type;
    } cases[] = {
        {"<CWeaponCrate/>", WT_AUTORIFLE},
        {"<CWeaponCrate><type>WT_MINIGUN</type></CWeaponCrate>", WT_MINIGUN},
        {"<CWeaponCrate><type>wt_minigun</type></CWeaponCrate>", WT_NONE},
        {"<CWeaponCrate><type></type></CWeaponCrate>", WT_AUTORIFLE},
    };
    CrateRig rig;
    for (const Case& c : cases)
        EXPECT_EQ(LoadCrate<CWeaponCrate>(rig, c.xml)->GetWeaponType(), c.type) << c.xml;
}

TEST(WeaponCrate, RearmsTheMarineThatTakesItAndDropsItsOldCrateWeapon)
{
    CrateRig rig;
    // The last argument marks the flamethrower as a crate weapon, which is what makes it drop as a
    // crate when it is replaced.
    CHuman* marine = rig.AddMarine(vect2f(100.0f, 100.0f), WT_FLAMETHROWER, true);
    auto* crate = rig.Add(new CWeaponCrate(&rig.Entities(), vect2f(103.0f, 100.0f)));
    crate->SetWeaponType(WT_SNIPERRIFLE);
    EXPECT_EQ(crate->GetActivationText("Right-Click to "), "Right-Click to Change Weapon To SNIPER");
    ASSERT_TRUE(crate->GetIsActivationAvailable(marine));

    EXPECT_FALSE(crate->CanActivate(marine));
    EXPECT_EQ(marine->GetWeaponType(), WT_SNIPERRIFLE);
    EXPECT_TRUE(marine->GetHasCrateWeapon());
    EXPECT_TRUE(crate->GetIsDead());
    EXPECT_TRUE(rig.HasText("UPGRADED\nTO SNIPER"));
    EXPECT_EQ(rig.CountSounds("MarineUpgraded"), 1);
    ASSERT_EQ(rig.log.Count(NT_POWERUP_CAPTURED, crate->GetId()), 1);
    EXPECT_EQ(rig.log.entries.back().text2, "WT_SNIPERRIFLE");
    EXPECT_EQ(CountWeaponCrates(rig, WT_FLAMETHROWER), 1) << "the flamer is dropped as a crate";
}

// Refusal needs both conditions at once, the same weapon and one that came from a crate. A sniper
// rifle that did not come from a crate may still be exchanged for the crate's.
TEST(WeaponCrate, IsRefusedOnlyToAMarineWithTheSameCrateWeapon)
{
    struct Case
    {
        WeaponType carried;
        bool fromCrate;
        bool available;
    } cases[] = {{WT_SNIPERRIFLE, true, false},
                 {WT_SNIPERRIFLE, false, true},
                 {WT_MINIGUN, true, true},
                 {WT_AUTORIFLE, false, true}};
    CrateRig rig;
    auto* crate = rig.Add(new CWeaponCrate(&rig.Entities(), vect2f(100.0f, 100.0f)));
    crate->SetWeaponType(WT_SNIPERRIFLE);
    // Without a marine the question is only whether the crate can be taken at all, and the answer
    // is yes.
    EXPECT_TRUE(crate->GetIsActivationAvailable(nullptr));
    for (const Case& c : cases)
    {
        // These marines stand about 70 units from the crate, so the accepted cases also show that
        // this check does not depend on distance.
        CHuman* marine = rig.AddMarine(vect2f(50.0f, 50.0f), c.carried, c.fromCrate);
        EXPECT_EQ(crate->GetIsActivationAvailable(marine), c.available) << c.carried << " " << c.fromCrate;
    }
}

TEST(WeaponCrate, AThrownCrateSlidesToAStop)
{
    CrateRig rig;
    IHumanForces* forces = rig.Entities().GetServices().Find<IHumanForces>();
    CEntity* made = forces->CreateWeaponCrate(vect2f(100.0f, 100.0f), WT_MEDIC, vect2f(10.0f, 0.0f));
    auto* crate = dynamic_cast<CWeaponCrate*>(made);
    ASSERT_NE(crate, nullptr);
    rig.Add(crate);
    EXPECT_EQ(crate->GetWeaponType(), WT_MEDIC);
    // A single direct update shows the slowdown of one step: 10 x 0.97 = 9.7.
    crate->Update(CrateRig::kStep);
    EXPECT_NEAR(crate->GetVel().x, 9.7f, 1e-4f);
    // After 301 updates in all the speed is 10 x 0.97^301, roughly 0.001, well under the limit
    // checked next.
    rig.Step(300);
    EXPECT_LT(crate->GetVel().Length(), 0.01f);
    // 10 units/s kept at 0.97 a step: about 5.3 units in all.
    EXPECT_NEAR(crate->GetPos().x, 105.3f, 0.3f);
}

// Damage scales the amount by type, takes the result off and returns whether anything was dealt.
// Sniper hits count four times. Burn keeps a small share cut to a whole number: 30 costs 2 points,
// while 14 comes to less than 1 and is reported as not dealt. The largest int must not wrap around
// in the scaling, and the loss stops at kHitPoints.
TEST(SupplyCrate, ScalesEachDamageTypeBeforeItHurts)
{
    struct Case
    {
        int amount;
        int type;
        int lost;
        bool dealt;
    } cases[] = {
        {20000, DT_GRENADE, CUPCrate::kHitPoints, true},
        {14, DT_BURN, 0, false},
        {30, DT_BURN, 2, true},
        {1000, DT_NORMAL, 1000, true},
        {1000, DT_SNIPER, 4000, true},
        {1000, DT_POISON, 0, false}, // immune without rust
        {0x7fffffff, DT_GRENADE, CUPCrate::kHitPoints, true},
    };
    for (const Case& c : cases)
    {
        CrateRig rig;
        auto* crate = rig.Add(new CUPCrate(&rig.Entities(), vect2f(100.0f, 100.0f)));
        EXPECT_EQ(crate->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f)), c.dealt)
            << c.amount << " " << c.type;
        EXPECT_EQ(CUPCrate::kHitPoints - crate->GetHitPoints(), c.lost) << c.amount << " " << c.type;
    }
}

TEST(SupplyCrate, OpeningPushesWithoutDamageAndIsAnnounced)
{
    CrateRig rig;
    auto* crate = rig.Add(new CUPCrate(&rig.Entities(), vect2f(100.0f, 100.0f)));
    EXPECT_EQ(crate->GetTeam(), TEAM_RED);
    EXPECT_TRUE(crate->GetBuilding());
    crate->Damage(CUPCrate::kHitPoints, DT_NORMAL, 0, vect2f());
    ASSERT_TRUE(crate->GetIsDead());
    // Killing a crate that is already dead must not open it again: the blast and the notification
    // are each expected once.
    crate->Kill();
    ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u) << "once";
    EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].damage, 0);
    EXPECT_FLOAT_EQ(rig.effects.blasts[BK_EXPLOSION][0].radius, 7.0f);
    EXPECT_EQ(rig.log.Count(NT_POWERUP_CAPTURED, crate->GetId()), 1);
}
