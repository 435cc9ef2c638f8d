// The mortar and the siege gun: the buildings that shell from afar.

#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "human/Mortar.h"
#include "engine/ConstantManager.h"
#include "human/SiegeGun.h"
#include "human/Turret.h"
#include "human/WeaponTurret.h"
#include "map/Polygon.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeGrenade.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "world/contracts/Commandable.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RoleIndex.h"
#include "world/core/WorldCounters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr int kStep = 16;
const vect2f kGun(100.0f, 100.0f);

struct Battery
{
    // Both fakes are attached while the world is built, so the guns' launches are recorded instead
    // of becoming real shells.
    explicit Battery(float mapSize = 200.0f)
        : world(MakeHeadlessWorld(
              mapSize, mapSize, nullptr, CParamMap(),
              AllOf({Attach<IMarineUpgradeManager>(&upgrades), Attach<IEffectSpawner>(&effects)})))
    {
        // The generator is a shared instance, so every battery reseeds it; otherwise the scatter
        // of shells would depend on which tests ran before.
        CRandomGenerator::GetInstance().Seed(9u);
    }
    IEntityWorld& Entities() { return EntitiesOf(*world); }
    // Unlike a plain AddEntity, this merges at once: the entity is in the world before the first
    // step, so a test can call Update or FindTarget on it straight away.
    template <class T> T* Add(T* entity)
    {
        Entities().AddEntity(entity, true);
        MergePendingEntitiesOf(*world);
        return entity;
    }
    // The offset is measured from kGun, where the guns stand, so its length is the range to the
    // target. The flags make the target one that the guns will pick by themselves.
    CTestEntity* AddTarget(const vect2f& offset, Entity_TeamId team = TEAM_RED)
    {
        auto* target = Add(new CTestEntity(&Entities(), kGun + offset, 1.0f, 1000000));
        target->SetTeam(team);
        target->SetNotable(true);
        target->SetFlag(true, EF_SHOOTABLE);
        return target;
    }
    void SetResources(int ap)
    {
        // ChangeResources takes a difference: with 10 in the pool, asking for 5 passes -5.
        // Freezing the recharge then keeps the amount changing only through what the guns pay.
        CountersOf(*world).ChangeResources(ap - CountersOf(*world).GetResources());
        CountersOf(*world).FreezeAmmoRecharge(true);
    }
    // Takes milliseconds and rounds up to whole steps: Step(100) runs 7 of them, 112 ms, and
    // Step(kStep) exactly one.
    void Step(int ms)
    {
        for (int t = 0; t < ms; t += kStep)
            SimulateWorld(*world, kStep);
    }
    int ShellsOfKind(int kind)
    {
        int n = 0;
        for (const auto& shell : effects.launches[LK_MARINE_GRENADE])
            n += shell.grenadeKind == kind ? 1 : 0;
        return n;
    }

    // Declared before the world because it is given their addresses; they are constructed first
    // and destroyed last.
    CFakeMarineUpgradeManager upgrades;
    CFakeEffectSpawner effects;
    HeadlessWorld world;
};

// --- mortar -----------------------------------------------------------------------------------------

struct MortarPit : Battery
{
    // Resources are left at the world's default, so a test that depends on the kind of shell sets
    // them itself.
    MortarPit()
    {
        mortar = Add(new CMortar(&Entities(), kGun));
        mortar->CompleteBuilding();
    }
    CMortar* mortar = nullptr;
};

TEST(Mortar, NeverShellsAnythingInsideItsMinimumRangeEvenWhenOrdered)
{
    MortarPit pit;
    // Plenty of AP, so an empty pool cannot be the reason for the silence.
    pit.SetResources(10);
    CTestEntity* close = pit.AddTarget(vect2f(20.0f, 0.0f));
    pit.mortar->GetOrders().IssueCommandAt(ICommandable::CT_ATTACK, close->GetPos(), close, false);
    pit.Step(8000);
    EXPECT_TRUE(pit.effects.launches[LK_MARINE_GRENADE].empty());
    EXPECT_EQ(pit.mortar->GetOrderedTarget(), nullptr) << "the order is dropped";
}

// A mortar killed earlier in the step is stepped like any other entity until
// the step ends, and still takes aim.
TEST(Mortar, KilledInTheStepItStillTakesAimThatStep)
{
    MortarPit pit;
    pit.SetResources(10);
    pit.AddTarget(vect2f(45.0f, 0.0f));
    pit.mortar->Kill();
    // The mortar was merged by Add, so it can be updated directly; stepping the world would also
    // remove it at the end of the step.
    pit.mortar->Update(kStep);
    EXPECT_TRUE(pit.mortar->GetIsShotPending());
}

TEST(Mortar, PaysAnAPForAFragShellAndFiresFreeConcussionShellsWithout)
{
    struct Case
    {
        int resources;
        int expectedKind;
    } cases[] = {{5, CMortar::SHELL_FRAG}, {0, CMortar::SHELL_CONCUSSION}};
    for (const Case& c : cases)
    {
        MortarPit pit;
        pit.SetResources(c.resources);
        pit.AddTarget(vect2f(45.0f, 0.0f));
        pit.Step(8000);
        ASSERT_FALSE(pit.effects.launches[LK_MARINE_GRENADE].empty()) << c.resources << " AP";
        // 1 - kind gives the other kind, which relies on the two shell constants being 0 and 1.
        EXPECT_EQ(pit.ShellsOfKind(1 - c.expectedKind), 0) << c.resources << " AP";
        const int shells = static_cast<int>(pit.effects.launches[LK_MARINE_GRENADE].size());
        EXPECT_GE(shells, 2) << "reloads take about 3.3 s";
        EXPECT_LE(shells, 3);
        if (c.expectedKind == CMortar::SHELL_FRAG)
        {
            // Each frag shell costs one AP: two shells leave 3 of the 5. At most three are fired
            // in this time, so the pool never runs dry and the kind stays the same.
            EXPECT_EQ(CountersOf(*pit.world).GetResources(), c.resources - shells);
        }
        for (const auto& shell : pit.effects.launches[LK_MARINE_GRENADE])
        {
            EXPECT_EQ(shell.shooter, pit.mortar);
            // Shells scatter, so the aim is only required to lie within 2.5 units of the lone
            // target.
            EXPECT_LT((shell.target - (kGun + vect2f(45.0f, 0.0f))).Length(), 2.5f);
        }
    }
}

TEST(Mortar, AConcussionShellFallsOnTheMiddleOfTheGroup)
{
    MortarPit pit;
    pit.SetResources(0);
    pit.AddTarget(vect2f(44.0f, -3.0f));
    pit.AddTarget(vect2f(44.0f, 3.0f));
    pit.AddTarget(vect2f(50.0f, 0.0f));
    pit.AddTarget(vect2f(44.0f, 30.0f)); // too far from the group to count
    // The aim is the mean of the targets within 10 units of the given point: x is (44 + 44 + 50) /
    // 3 = 46 and y is (-3 + 3 + 0) / 3 = 0. The fourth target is 33 units from that point.
    EXPECT_NEAR(pit.mortar->ChooseAimPoint(kGun + vect2f(44.0f, -3.0f), 10.0f).x, kGun.x + 46.0f, 1e-4f);
    EXPECT_NEAR(pit.mortar->ChooseAimPoint(kGun + vect2f(44.0f, -3.0f), 10.0f).y, kGun.y + 0.0f, 1e-4f);
}

TEST(Mortar, AFragShellIsCancelledWhenTheAPRunOutBeforeItFires)
{
    MortarPit pit;
    pit.SetResources(1);
    pit.AddTarget(vect2f(0.0f, 45.0f));
    // Let it pick its shell with one AP in hand, then take the AP away.
    for (int i = 0; i < 100 && !pit.mortar->GetIsShotPending(); ++i)
        pit.Step(kStep);
    // The loop above gives up after 100 steps, so this stops the test if no shot was ever
    // prepared.
    ASSERT_TRUE(pit.mortar->GetIsShotPending());
    ASSERT_EQ(pit.mortar->GetShellKind(), CMortar::SHELL_FRAG);
    // The shell has been chosen but not yet launched, so the AP must be checked again at the
    // moment of firing.
    pit.SetResources(0);
    pit.Step(3000);
    EXPECT_EQ(pit.ShellsOfKind(CMortar::SHELL_FRAG), 0);
}

TEST(Mortar, HoldsFireOnAPointALiveGrenadeAlreadyThreatensUnlessInfested)
{
    for (bool infested : {false, true})
    {
        MortarPit pit;
        // An empty pool does not silence a mortar, which still has free concussion shells, so only
        // the grenade can hold its fire.
        pit.SetResources(0);
        if (infested)
            pit.mortar->Infest(false);
        // An infested mortar changes sides, so its target has to be blue for it to shoot at.
        CTestEntity* target = pit.AddTarget(vect2f(45.0f, 0.0f), infested ? TEAM_BLUE : TEAM_RED);
        auto* grenade = pit.Add(new CFakeGrenade(&pit.Entities(), target->GetPos(), 15.0f));
        // The fake is entered in the grenade role by hand, so that the mortar can find it among
        // the live grenades.
        pit.Entities().GetRoles().Register(ER_GRENADE, grenade);
        pit.Step(5000);
        EXPECT_EQ(pit.effects.launches[LK_MARINE_GRENADE].empty(), !infested) << "infested " << infested;
        // An infested mortar never pays, so never fires frag.
        EXPECT_EQ(pit.ShellsOfKind(CMortar::SHELL_FRAG), 0);
    }
}

// --- siege gun --------------------------------------------------------------------------------------------

struct Emplacement : Battery
{
    // The gun starts with 5 AP and a frozen recharge; tests need not set the pool themselves.
    Emplacement()
    {
        gun = Add(new CSiegeGun(&Entities(), kGun));
        gun->CompleteBuilding();
        SetResources(5);
    }
    CSiegeGun* gun = nullptr;
};

// Gives the direction of an offset in degrees, from -180 to 180, in the terms SetHeadAngle uses:
// (50, 0) is 0 and (0, 50) is 90.
float Heading(const vect2f& offset)
{
    return std::atan2(offset.y, offset.x) * 180.0f / 3.14159265f;
}

TEST(SiegeGun, TurnsAtFiftyDegreesASecondAndFiresOnlyWithinTenOfTheAim)
{
    Emplacement site;
    site.AddTarget(vect2f(0.0f, 50.0f)); // straight "up": heading 90
    site.gun->SetHeadAngle(0.0f);
    // 0.8 degrees a step: within 10 degrees of the aim after 102 steps.
    site.Step(1300);
    // 1300 ms round up to 82 steps, and 82 x 0.8 = 65.6 degrees. That is still 24 short of the
    // aim, so no shell may have left.
    EXPECT_NEAR(site.gun->GetHeadAngle(), 65.0f, 1.5f);
    EXPECT_TRUE(site.effects.launches[LK_SAP_GRENADE].empty());
    // 25 more steps make 107, past the 102 needed to come within 10 degrees.
    site.Step(400);
    EXPECT_FALSE(site.effects.launches[LK_SAP_GRENADE].empty());
    // It stops turning within 5 degrees of the aim.
    site.Step(2000);
    EXPECT_GE(site.gun->GetHeadAngle(), 84.0f);
    EXPECT_LE(site.gun->GetHeadAngle(), 86.0f);
}

// A siege gun killed earlier in the step is stepped like any other entity
// until the step ends, and still loads its first burst.
TEST(SiegeGun, KilledInTheStepItStillLoadsThatStep)
{
    Emplacement site;
    site.AddTarget(vect2f(0.0f, 50.0f));
    site.gun->Kill();
    site.gun->Update(kStep);
    // A full burst of six is loaded in the first update, but nothing is fired yet, as the head is
    // not brought to the aim beforehand.
    EXPECT_EQ(site.gun->GetShotsLeft(), 6);
    EXPECT_TRUE(site.gun->GetHasTarget());
}

TEST(SiegeGun, FiresBurstsOfSixWithHalfASecondBetweenBursts)
{
    Emplacement site;
    CTestEntity* target = site.AddTarget(vect2f(50.0f, 0.0f));
    // The head already points at the target, so the times measured below contain no turning.
    site.gun->SetHeadAngle(Heading(target->GetPos() - kGun));
    std::vector<int> shotTimes;
    for (int t = 0; t < 3000; t += kStep)
    {
        const size_t before = site.effects.launches[LK_SAP_GRENADE].size();
        site.Step(kStep);
        // Each step is run on its own and noted when a launch is added, so times are multiples of
        // 16 ms: the shortest gap that passes 150 is 160, and the shortest that passes 500 is 512.
        if (site.effects.launches[LK_SAP_GRENADE].size() > before)
            shotTimes.push_back(t);
    }
    ASSERT_GE(shotTimes.size(), 7u);
    // Entries 0 to 5 are the first burst, which has five gaps; entry 6 opens the second burst.
    for (size_t i = 1; i < 6; ++i)
        EXPECT_GE(shotTimes[i] - shotTimes[i - 1], 150) << "shell " << i;
    EXPECT_GE(shotTimes[6] - shotTimes[5], 500) << "the seventh waits for the reload";
    for (const auto& shell : site.effects.launches[LK_SAP_GRENADE])
        EXPECT_EQ(shell.shooter, site.gun);
}

// The barrels alternate, the first shell of a burst from the second barrel
// (on the gun's left as it faces along x).
TEST(SiegeGun, ABurstStartsFromTheSecondBarrelAndAlternates)
{
    CConstantManager& constants = CConstantManager::GetInstance();
    // The fire points must be set before the gun is built, since it takes them then and keeps
    // them. The manager is shared with other tests, so they are replaced right after, before any
    // shell is fired.
    constants.SetString("SiegeFirePoint1", "v(10,-2)");
    constants.SetString("SiegeFirePoint2", "v(10,2)");
    Emplacement site;
    constants.SetString("SiegeFirePoint1", "");
    constants.SetString("SiegeFirePoint2", "");
    CTestEntity* target = site.AddTarget(vect2f(50.0f, 0.0f));
    site.gun->SetHeadAngle(Heading(target->GetPos() - kGun));
    site.Step(1000);
    const auto& shells = site.effects.launches[LK_SAP_GRENADE];
    ASSERT_GE(shells.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        // Shells 0, 2 and 4 come from the second barrel, whose offset of +2 puts them above kGun.y
        // while the gun faces along x.
        const bool second = i % 2 == 0;
        EXPECT_EQ(second, shells[i].start.y > kGun.y) << "shell " << i;
        // i % 2 picks the first shell of the same barrel, so shell 4 is compared with shell 0 and
        // shell 5 with shell 1.
        EXPECT_NEAR(shells[i].start.x, shells[i % 2].start.x, 1e-3f) << "shell " << i;
        EXPECT_NEAR(shells[i].start.y, shells[i % 2].start.y, 1e-3f) << "shell " << i;
    }
}

TEST(SiegeGun, KeepsAnOrderedImmuneTargetButDropsAnAutomaticOne)
{
    for (bool ordered : {false, true})
    {
        Emplacement site;
        CTestEntity* immune = site.AddTarget(vect2f(50.0f, 0.0f));
        immune->SetImmunity(SiegeGunTargetFlag(), true);
        site.gun->SetHeadAngle(0.0f);
        // An explicit order is the only difference between the two passes; the target is immune
        // from the start in both.
        if (ordered)
            site.gun->GetOrders().IssueCommandAt(ICommandable::CT_ATTACK, immune->GetPos(), immune, false);
        site.Step(1000);
        EXPECT_EQ(site.gun->GetTarget() == immune, ordered) << "ordered " << ordered;
        EXPECT_EQ(site.effects.launches[LK_SAP_GRENADE].empty(), !ordered) << "ordered " << ordered;
    }
}

TEST(SiegeGun, DropsAnyTargetBeyondEightyUnits)
{
    Emplacement site;
    CTestEntity* target = site.AddTarget(vect2f(60.0f, 0.0f));
    site.gun->GetOrders().IssueCommandAt(ICommandable::CT_ATTACK, target->GetPos(), target, false);
    site.Step(100);
    ASSERT_EQ(site.gun->GetTarget(), target);
    // 85 units away, beyond the limit of 80. Even the order given above must not hold the target.
    target->SetPos(kGun + vect2f(0.0f, 0.0f) + vect2f(0.0f, -85.0f));
    site.Step(100);
    EXPECT_NE(site.gun->GetTarget(), target);
    EXPECT_FALSE(site.gun->GetHasTarget());
}

TEST(SiegeGun, PrefersTheTargetAheadOfItsHeadOverAnEqualOneBehind)
{
    Emplacement site;
    CTestEntity* ahead = site.AddTarget(vect2f(40.0f, 0.0f));
    CTestEntity* behind = site.AddTarget(vect2f(-40.0f, 0.0f));
    ahead->SetBaseThreat(100.0f);
    behind->SetBaseThreat(100.0f);
    site.gun->SetHeadAngle(0.0f);
    // Threat and distance are equal, so only the head angle can decide. Turning it by 180 degrees
    // must swap the choice, which rules out the order in which the targets were added.
    EXPECT_EQ(site.gun->FindTarget(CSiegeGun::kRange), ahead);
    site.gun->SetHeadAngle(180.0f);
    EXPECT_EQ(site.gun->FindTarget(CSiegeGun::kRange), behind);
}

TEST(SiegeGun, AShellWhoseTargetIsGoneLandsFourUnitsBeyondTheAim)
{
    // The same fight twice from the same seed: the shells scatter alike, and
    // only the untargetable target's shell flies on past the aim.
    vect2f landed[2];
    for (int untargetable = 0; untargetable < 2; ++untargetable)
    {
        Emplacement site;
        CTestEntity* target = site.AddTarget(vect2f(50.0f, 0.0f));
        site.gun->SetHeadAngle(0.0f);
        target->SetIsTargetable(untargetable == 0);
        // With the head on the aim, one step fires exactly one shell, so both passes compare the
        // same draw of the scatter.
        site.Step(kStep);
        ASSERT_EQ(site.effects.launches[LK_SAP_GRENADE].size(), 1u);
        landed[untargetable] = site.effects.launches[LK_SAP_GRENADE][0].target;
    }
    // The scatter cancels out in the difference. The target lies along x, so the 4 units beyond
    // the aim show in x alone.
    EXPECT_NEAR(landed[1].x - landed[0].x, 4.0f, 1e-3f);
    EXPECT_NEAR(landed[1].y - landed[0].y, 0.0f, 1e-3f);
}
} // namespace

// --- all the gun buildings ------------------------------------------------------------------------

// A recycled gun building leaves two after-images fading fast and then
// slowly (exponent 2), the teleporter's look: its body, and its head at the
// frame the head shows.
TEST(GunBuildings, RecycledTheyLeaveTheirBodyAndTheirHeadAsItStandsFadingFast)
{
    struct Case
    {
        const char* price;
        std::function<CHumanBuilding*(Battery&)> build;
        // Each getter casts back to the type its own build function made, because the test holds
        // every gun as a CHumanBuilding.
        std::function<const CAnimationPlayer&(CHumanBuilding*)> head;
    } cases[] = {
        {"TurretBPCost", [](Battery& b) { return b.Add(new CTurret(&b.Entities(), kGun)); },
         [](CHumanBuilding* g) -> const CAnimationPlayer& { return static_cast<CTurret*>(g)->GetHead(); }},
        {"MortarBPCost", [](Battery& b) { return b.Add(new CMortar(&b.Entities(), kGun)); },
         [](CHumanBuilding* g) -> const CAnimationPlayer& { return static_cast<CMortar*>(g)->GetHead(); }},
        {"SiegeGunBPCost", [](Battery& b) { return b.Add(new CSiegeGun(&b.Entities(), kGun)); },
         [](CHumanBuilding* g) -> const CAnimationPlayer& { return static_cast<CSiegeGun*>(g)->GetHead(); }},
    };
    for (const Case& c : cases)
    {
        // The price is set before the gun is built and stays until Recycle has run, then is
        // replaced, as the constants are shared between tests.
        CConstantManager::GetInstance().SetString(c.price, "4");
        Battery battery;
        battery.upgrades.active.insert(MU_RECYCLE);
        CHumanBuilding* gun = c.build(battery);
        gun->CompleteBuilding();
        battery.Step(5 * kStep);
        // A copy, not a reference: it keeps the head as it was just before Recycle kills the gun.
        const CAnimationPlayer head = c.head(gun);
        gun->Recycle();
        CConstantManager::GetInstance().SetString(c.price, "");
        ASSERT_TRUE(gun->GetIsDead()) << c.price;
        const std::vector<LastingRequest>& images = battery.effects.lastings[LE_SILHOUETTE];
        ASSERT_EQ(images.size(), 2u) << c.price;
        for (const LastingRequest& image : images)
        {
            EXPECT_EQ(image.durationMs, 1000) << c.price;
            EXPECT_EQ(image.colour, "TeleportAfterimage") << c.price;
            EXPECT_EQ(image.fadeExponent, 2.0f) << c.price;
        }
        // The order matters: the body's image is requested first, the head's second.
        EXPECT_FALSE(images[0].ofPart) << c.price << ": the body as it stands";
        ASSERT_TRUE(images[1].ofPart) << c.price << ": the head, drawn apart";
        EXPECT_EQ(images[1].part.GetAnimation(), head.GetAnimation()) << c.price;
        EXPECT_EQ(images[1].part.GetFrame(), head.GetFrame()) << c.price;
        EXPECT_EQ(images[1].part.GetTimeLeft(), head.GetTimeLeft()) << c.price;
    }
}

// The distance weighting takes the fast square root of the squared distance,
// a hair above the true root at 50 units (50.082): a candidate whose scaled
// threat lies between the two weightings is outranked by it.
TEST(SiegeGun, WeighsDistanceByTheFastSquareRoot)
{
    Emplacement site;
    // Both targets lie at 45 degrees, the heading set below, so neither gains from being nearer to
    // where the head points.
    const vect2f ahead(std::cos(0.25f * 3.14159265f), std::sin(0.25f * 3.14159265f));
    CTestEntity* scaled = site.AddTarget(ahead * 50.0f);
    // With no base threat and a scale of 100, its whole score comes from the distance weighting.
    // At 50 of 80 units, t is 0.625.
    scaled->SetBaseThreat(0.0f);
    scaled->SetThreatScale(100.0f);
    // 100 x (0.77 + 1.23 t): 153.875 at the true t of 0.625, 153.999 at the
    // fast one.
    CTestEntity* plain = site.AddTarget(ahead * 70.0f);
    plain->SetBaseThreat(153.94f);
    // A scale of zero takes distance out of its score, leaving 153.94 as a fixed bar. The true
    // root's 153.875 would lose to it, while the fast root's 153.999 wins.
    plain->SetThreatScale(0.0f);
    site.gun->SetHeadAngle(45.0f);
    EXPECT_EQ(site.gun->FindTarget(CSiegeGun::kRange), scaled);
}
