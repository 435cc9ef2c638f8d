/*
 * Places human buildings through the player's input in a headless world and checks when build
 * points are spent, kept or given back. Every test works on its own Site, which sets shared
 * prices, a fixed random seed and a sound observer, and takes the prices and the observer back
 * when it ends. An order goes through Place to the world's input, the selected marine answers it,
 * and Step then runs the walk and the building. Results are read from the building, the marine,
 * the build points and the recorded sounds.
 */
#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "human/Human.h"
#include "human/HumanBuilding.h"
#include "support/HeadlessWorld.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/contracts/Commandable.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/WorldCounters.h"
#include "world/input/GameWorldInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;
constexpr int kPrice = 4;
// Marine and site lie 20 units apart on one line; the waiting times in the tests are worked out
// from this distance.
const vect2f kMarinePos(80.0f, 100.0f);
const vect2f kSite(100.0f, 100.0f);

// Every placeable building of this side priced at kPrice for the test.
const char* const kPriceConstants[] = {"TurretBPCost", "MinesBPCost", "MortarBPCost", "ShieldProjBPCost",
                                       "SiegeGunBPCost"};

// A level with one real marine selected, the upgrades a fake, and the sounds
// asked for.
struct Site
{
    Site()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                  Attach<IMarineUpgradeManager>(&upgrades)))
    {
        // A fixed seed makes each Site start from the same random sequence.
        CRandomGenerator::GetInstance().Seed(21u);
        for (const char* constant : kPriceConstants)
            CConstantManager::GetInstance().SetString(constant, std::to_string(kPrice));
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
        marine = new CHuman(&EntitiesOf(*world), kMarinePos);
        EntitiesOf(*world).AddEntity(marine, true);
        MergePendingEntitiesOf(*world);
        SelectionOf(*world).push_back(EHandle<>(marine));
        SetBuildPoints(12);
    }
    ~Site()
    {
        // The observer holds this Site's address and writes to its sounds, so it has to go before
        // the members are destroyed.
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        for (const char* constant : kPriceConstants)
            CConstantManager::GetInstance().SetString(constant, "");
    }

    int BuildPoints() { return CountersOf(*world).GetBuildPoints(); }
    // The counter takes a change, not a total, so the difference is passed: going from 12 to 3
    // points passes -9.
    void SetBuildPoints(int points) { CountersOf(*world).ChangeBuildPoints(points - BuildPoints()); }
    // A turret blueprint made as the factory makes it for a level.
    CHumanBuilding* AddTurret(const vect2f& at)
    {
        // This goes straight to the factory and not through Place, so no placement check or
        // marine's order comes first. The result is null if the factory's entity is not a human
        // building.
        EntitySpawn spawn;
        spawn.world = &EntitiesOf(*world);
        spawn.position = at;
        auto* turret =
            dynamic_cast<CHumanBuilding*>(EntitiesOf(*world).GetEntityFactory().Create("CTurret", spawn));
        if (turret)
            EntitiesOf(*world).AddEntity(turret, true);
        return turret;
    }
    // True means the input accepted the action, not that a building stands: missing research also
    // gives true. Tests therefore count the buildings as well.
    bool Place(const std::string& key, const vect2f& at) { return PlayerInputOf(*world).DoAction(key, at); }
    // The human buildings in the world, the newest last.
    std::vector<CHumanBuilding*> Buildings()
    {
        // A building just placed may still be pending; merging first lets it be found before any
        // step has run.
        MergePendingEntitiesOf(*world);
        std::vector<CHumanBuilding*> found;
        for (CEntity* entity : EntityListOf(*world))
            if (auto* building = dynamic_cast<CHumanBuilding*>(entity))
                if (!building->GetIsDead())
                    found.push_back(building);
        return found;
    }
    void Step(int ms)
    {
        // Time is rounded up to whole steps: 5000 ms runs 313 steps, which is 5008 ms.
        for (int t = 0; t < ms; t += kStep)
            SimulateWorld(*world, kStep);
    }
    int Heard(const std::string& name) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }

    // Declared before the world so that it is destroyed after it, as the world holds an attachment
    // to this fake.
    CFakeMarineUpgradeManager upgrades;
    HeadlessWorld world;
    CHuman* marine = nullptr;
    std::vector<std::string> sounds;
};

TEST(BuildingPlacement, EachBuildingIsPaidAsTheMarineStartsAndBuiltToCompletion)
{
    struct Case
    {
        const char* key;
        int upgrade;
        int buildMs;
    } cases[] = {
        {"Turret", MU_TURRET, 4000},         {"Mines", MU_MINES, 1000},        {"Mortar", MU_MORTAR, 1500},
        {"ShieldProj", MU_MEDICENTER, 1000}, {"SiegeGun", MU_SIEGEGUN, 20000},
    };
    for (const Case& c : cases)
    {
        Site site;
        site.upgrades.active.insert(c.upgrade);
        ASSERT_TRUE(site.Place(c.key, kSite)) << c.key;
        ASSERT_EQ(site.Buildings().size(), 1u) << c.key;
        CHumanBuilding* building = site.Buildings()[0];
        EXPECT_EQ(building->GetBuildingKey(), c.key);
        EXPECT_EQ(building->GetRadius(), FindBuildingKind(c.key)->footprintRadius) << "one figure for both";
        // The marine took the order and paid as it did.
        EXPECT_TRUE(site.marine->GetIsActivating()) << c.key;
        EXPECT_TRUE(building->GetIsConstructing()) << c.key;
        EXPECT_EQ(site.BuildPoints(), 12 - kPrice) << c.key;

        // It walks 20 units at 8 a second, then builds.
        site.Step(3000 + c.buildMs);
        EXPECT_TRUE(building->GetIsComplete()) << c.key;
        EXPECT_FALSE(site.marine->GetIsActivating()) << c.key << ": the marine is free again";
        // Read again after completion, so a second charge on arrival or during the work would show
        // here.
        EXPECT_EQ(site.BuildPoints(), 12 - kPrice) << c.key << ": paid once";
    }
}

TEST(BuildingPlacement, RefusedPlacementsSpendNothing)
{
    struct Case
    {
        const char* name;
        vect2f at;
        int buildPoints;
        bool researched;
        bool accepted; // leaves the placing mode
        int denied;    // "BuildDenied" heard
    } cases[] = {
        // Research missing: taken without a word, and nothing is built.
        {"missing research", kSite, 12, false, true, 0},
        {"too few build points", kSite, kPrice - 1, true, false, 1},
        // The floor ends 30 units inside the map's edge.
        {"inside the wall", vect2f(100.0f, 190.0f), 12, true, false, 1},
        {"off the map", vect2f(-5.0f, 100.0f), 12, true, false, 1},
        {"over another building", vect2f(60.0f, 60.0f), 12, true, false, 1},
    };
    for (const Case& c : cases)
    {
        Site site;
        site.upgrades.active.insert(MU_TURRET);
        // The obstacle is added while the research is active, and the points are set afterwards to
        // the case's own figure, so its creation cannot shift the expected total.
        site.AddTurret(vect2f(60.0f, 60.0f));
        const size_t before = site.Buildings().size();
        site.SetBuildPoints(c.buildPoints);
        if (!c.researched)
            site.upgrades.active.clear();
        // Only sounds from the placement itself may count, so those from the setup are dropped.
        site.sounds.clear();
        EXPECT_EQ(site.Place("Turret", c.at), c.accepted) << c.name;
        EXPECT_EQ(site.Buildings().size(), before) << c.name;
        EXPECT_EQ(site.BuildPoints(), c.buildPoints) << c.name;
        EXPECT_EQ(site.Heard("BuildDenied"), c.denied) << c.name;
    }
}

// The medical pod is the pods' research's: without it the pod is not built.
TEST(BuildingPlacement, TheMedicalPodNeedsThePodsResearch)
{
    Site site;
    // This price is not among those the Site sets, so the test sets and clears it itself.
    CConstantManager::GetInstance().SetString("MediPodBPCost", std::to_string(kPrice));
    EXPECT_TRUE(site.Place("MediPod", kSite));
    EXPECT_TRUE(site.Buildings().empty());
    site.upgrades.active.insert(MU_ROBOTPOD);
    EXPECT_TRUE(site.Place("MediPod", kSite));
    ASSERT_EQ(site.Buildings().size(), 1u);
    EXPECT_EQ(site.Buildings()[0]->GetBuildingKey(), "MediPod");
    CConstantManager::GetInstance().SetString("MediPodBPCost", "");
}

TEST(BuildingPlacement, ABlueprintThePlayerCannotPayIsRefusedByTheMarine)
{
    Site site;
    site.upgrades.active.insert(MU_ENGINEERING);
    site.upgrades.active.insert(MU_TURRET);
    site.SetBuildPoints(0);
    // Engineering lets the blueprint be placed without points; it waits.
    CHumanBuilding* turret = site.AddTurret(kSite);
    ASSERT_NE(turret, nullptr);
    // With engineering gone before the order is given, the marine has to find the price at once,
    // and there are 0 points.
    site.upgrades.active.erase(MU_ENGINEERING);
    site.marine->IssueCommandAt(ICommandable::CT_ACTIVATE, turret->GetPos(), turret, false);
    EXPECT_FALSE(site.marine->GetIsActivating()) << "the marine does not move";
    // The refusal leaves the blueprint standing as a plan; it is not removed.
    EXPECT_TRUE(turret->GetIsPlanned());
    EXPECT_EQ(site.Heard("BuildDenied"), 1);
}

TEST(BuildingPlacement, AMarineCalledAwayOrKilledAtAHalfBuiltSiteLeavesNothingBehind)
{
    for (bool killed : {false, true})
    {
        Site site;
        site.upgrades.active.insert(MU_SIEGEGUN);
        ASSERT_TRUE(site.Place("SiegeGun", kSite));
        CHumanBuilding* gun = site.Buildings()[0];
        // Up to 2.5 seconds of this go on the walk, so the gun has had only a small part of its
        // 20000 ms and is still under construction.
        site.Step(5000);
        ASSERT_TRUE(gun->GetIsConstructing());
        if (killed)
            site.marine->Damage(site.marine->GetMaxHitPoints() * 2, DT_STASIS, 0, vect2f());
        else
            site.marine->IssueCommandAt(ICommandable::CT_MOVE, kMarinePos, nullptr, false);
        // No step runs after the order or the blow, so the site must be given up within that call.
        // The gun is also read before a further step could remove it from the world.
        EXPECT_TRUE(gun->GetIsDead()) << "killed " << killed;
        // The price of 4 had left 8 points; the whole of it returns, with nothing kept for the
        // work already done.
        EXPECT_EQ(site.BuildPoints(), 12) << "the price came back; killed " << killed;
    }
}
} // namespace
