#include "alien/BaseZombie.h"
#include "alien/BruteZombie.h"
#include "alien/DefTower.h"
#include "alien/SandKing.h"
#include "alien/Spitter.h"
#include "alien/SuicideZombie.h"
#include "alien/Zombie.h"
#include "map/VectorMap.h"
#include "mission/CapturePoint.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "engine/ConstantManager.h"
#include "world/core/EntityFactory.h"
#include "world/contracts/MutationManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

// The alien side of a capture point: the aliens it sends, the ring of towers
// round its hive and what the mutations make of both, on a level of the
// game's own classes (real hives, towers, sand kings and aliens).
namespace
{
constexpr int kStep = 16;

class CapturePointRingTest : public ::testing::Test
{
protected:
    CapturePointRingTest()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IMutationManager>(&mutations), Attach<IMarineUpgradeManager>(&upgrades),
                     Attach<IEffectSpawner>(&effects)}))),
          entities(EntitiesOf(*world))
    {
        SetGamePhaseOf(*world, GS_RUNNING);
    }
    ~CapturePointRingTest() override { SetGamePhaseOf(*world, GS_LOST); }

    // An alien point of the level with an empty ring of that many slots;
    // from level 2 on it has its hive.
    CCapturePoint* AddPoint(int ownerLevel, int towers, const vect2f& at = vect2f(100.0f, 100.0f))
    {
        auto* point = new CCapturePoint(&entities, at);
        point->GetTowerRing().SetTowerCount(towers);
        entities.AddEntity(point, true);
        point->SetOwnerLevel(1);
        point->UpgradeHiveTo(ownerLevel);
        point->ClearSpawnAmount();
        MergePendingEntitiesOf(*world);
        return point;
    }
    void Step(CCapturePoint* point, int ms)
    {
        for (int t = kStep; t <= ms; t += kStep)
            point->Update(kStep);
    }
    // The entities of the type made since the world last merged.
    template <class T> std::vector<T*> Pending() const
    {
        std::vector<T*> found;
        for (CEntity* entity : PendingEntitiesOf(*world))
            if (auto* typed = dynamic_cast<T*>(entity))
                found.push_back(typed);
        return found;
    }
    int Towers(const CCapturePoint* point) const
    {
        int live = 0;
        for (int slot = 0; slot < point->GetTowerRing().GetTowerCount(); ++slot)
            if (point->GetTowerRing().GetInSlot(slot) && !point->GetTowerRing().GetInSlot(slot)->GetIsDead())
                ++live;
        return live;
    }

    CFakeMutationManager mutations;
    CFakeMarineUpgradeManager upgrades;
    CFakeEffectSpawner effects;
    HeadlessWorld world;
    IEntityWorld& entities;
};
} // namespace

TEST_F(CapturePointRingTest, TheRatioAndPolarisationDecideEachSlotsTower)
{
    struct Case
    {
        const char* name;
        int ratio;
        bool polarized;
        const char* kinds; // C a spitting tower, S a spawn node, slot 0 first
    };
    const Case cases[] = {
        {"alternating", 1, false, "CSCSCSCSCS"},
        {"alternating, spawn nodes first", -1, false, "SCSCSCSCSC"},
        {"every third a spawn node", 2, false, "CCSCCSCCSC"},
        {"spitting towers only", 11, false, "CCCCCCCCCC"},
        {"spawn nodes only", -11, false, "SSSSSSSSSS"},
        {"ratio zero", 0, false, "CCCCCCCCCC"},
        {"ratio zero, polarised", 0, true, "SSSSSSSSSS"},
        {"two arcs", 1, true, "CCCCCSSSSS"},
        {"two arcs, spawn nodes first", -1, true, "SSSSSCCCCC"},
        {"a wide arc of spitting towers", 3, true, "CCCCCCCCSS"},
        // A level's file may give any int.
        {"the largest ratio", 2147483647, false, "CCCCCCCCCC"},
        {"the smallest ratio", -2147483647 - 1, false, "SSSSSSSSSS"},
        {"the smallest ratio, polarised", -2147483647 - 1, true, "SSSSSSSSSS"},
    };
    CCapturePoint* point = AddPoint(1, 10);
    for (const Case& c : cases)
    {
        point->GetTowerRing().SetRatio(c.ratio);
        point->GetTowerRing().SetPolarized(c.polarized);
        std::string kinds;
        for (int slot = 0; slot < 10; ++slot)
            kinds += std::string(point->GetTowerRing().GetClassForSlot(slot)) == "CCactus" ? 'C' : 'S';
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }

    // The arranger's kinds.
    point->SetTowerRatioKind(0);
    EXPECT_EQ(point->GetTowerRing().GetRatio(), -11);
    point->SetTowerRatioKind(1);
    EXPECT_EQ(point->GetTowerRing().GetRatio(), 11);
    point->SetTowerRatioKind(3);
    EXPECT_EQ(std::abs(point->GetTowerRing().GetRatio()), 1);
    EXPECT_TRUE(point->GetTowerRing().GetIsPolarized());
}

TEST_F(CapturePointRingTest, MissingTowersStandGrownInTheirSlotsRoundThePoint)
{
    CCapturePoint* point = AddPoint(3, 6);
    point->GetTowerRing().SetRatio(1);
    point->GetTowerRing().SetPolarized(false);
    point->SpawnMissingTowers();
    ASSERT_EQ(Towers(point), 6);
    for (int slot = 0; slot < 6; ++slot)
    {
        auto* tower = dynamic_cast<CDefTower*>(point->GetTowerRing().GetInSlot(slot));
        ASSERT_NE(tower, nullptr) << slot;
        EXPECT_EQ(slot % 2 == 0, dynamic_cast<CCactus*>(tower) != nullptr) << slot;
        EXPECT_FALSE(tower->GetIsGrowing()) << slot;
        const float distance = (tower->GetPos() - point->GetPos()).Length();
        EXPECT_GE(distance, 10.0f) << slot;
        EXPECT_LE(distance, 11.0f) << slot;
    }

    // Only the empty slots are filled.
    CEntity* kept = point->GetTowerRing().GetInSlot(0);
    point->GetTowerRing().GetInSlot(3)->Kill();
    point->Update(kStep);
    EXPECT_EQ(point->GetTowerRing().GetInSlot(3), nullptr);
    point->SpawnMissingTowers();
    EXPECT_EQ(point->GetTowerRing().GetInSlot(0), kept);
    EXPECT_EQ(Towers(point), 6);
}

TEST_F(CapturePointRingTest, AWallPullsTheRingInButNeverOntoThePoint)
{
    // The floor's west wall runs at x = 30: this point's ring reaches past
    // it on that side.
    const CVectorMap& map = entities.GetVectorMap();
    CCapturePoint* nearWall = AddPoint(3, 12, vect2f(38.0f, 100.0f));
    nearWall->SpawnMissingTowers();
    int pulledIn = 0;
    for (int slot = 0; slot < 12; ++slot)
    {
        const CEntity* tower = nearWall->GetTowerRing().GetInSlot(slot);
        ASSERT_NE(tower, nullptr) << slot;
        const float distance = (tower->GetPos() - nearWall->GetPos()).Length();
        EXPECT_GE(distance, CCapturePoint::kRadius) << slot;
        vect2f normal;
        EXPECT_FALSE(map.CircleWallContact(tower->GetPos(), CCapturePoint::kTowerClearance, normal)) << slot;
        if (distance < 10.0f)
            ++pulledIn;
    }
    EXPECT_GT(pulledIn, 0);

    // Squeezed into a corner, the slots facing the walls stay empty.
    CCapturePoint* cornered = AddPoint(3, 12, vect2f(33.0f, 33.0f));
    cornered->SpawnMissingTowers();
    EXPECT_GT(Towers(cornered), 0);
    EXPECT_LT(Towers(cornered), 12);
}

TEST_F(CapturePointRingTest, APointWithoutSlotsHasNoRingToKeep)
{
    CCapturePoint* point = AddPoint(4, 0);
    mutations.ActivateMutationByName("ZU_REVIVAL", false);
    mutations.ActivateMutationByName("ZU_SANDKING_GUARDIANS", false);
    point->SpawnMissingTowers();
    point->GetTowerRing().SpawnTower(0, true);
    Step(point, 8000);
    EXPECT_EQ(point->GetTowerRing().GetTowerCount(), 0);
    EXPECT_TRUE(Pending<CDefTower>().empty());
    EXPECT_TRUE(Pending<CSandKing>().empty());

    // Below zero counts as none.
    point->GetTowerRing().SetTowerCount(-3);
    EXPECT_EQ(point->GetTowerRing().GetTowerCount(), 0);
}

TEST_F(CapturePointRingTest, AWaveSendsItsAmountOnePerUpdateAtItsKindsPace)
{
    struct Case
    {
        const char* name;
        const char* mutation;
        const std::type_info& kind;
        int period; // ms at 10 per second
    };
    const Case cases[] = {
        {"basic aliens", nullptr, typeid(CZombie), 100},
        {"spitters", "ZU_SPAWN_SPITTERS", typeid(CSpitter), 200},
        {"brutes", "ZU_SPAWN_BRUTES", typeid(CBruteZombie), 300},
        {"enraged", "ZU_SPAWN_ENRAGED", typeid(CSuicideZombie), 100},
    };
    for (const Case& c : cases)
    {
        mutations.active.clear();
        if (c.mutation)
            mutations.ActivateMutationByName(c.mutation, false);
        CCapturePoint* point = AddPoint(1, 0);
        point->SetSpawnParams(3, 0.5f, 10.0f, 0, false);
        const size_t before = PendingEntitiesOf(*world).size();

        // The first comes on the next update, then one a period.
        std::vector<int> sentAt;
        for (int t = kStep; t <= 5 * c.period && sentAt.size() < 4; t += kStep)
        {
            const int left = point->GetSpawnAmount();
            point->Update(kStep);
            if (point->GetSpawnAmount() != left)
                sentAt.push_back(t);
        }
        ASSERT_EQ(sentAt.size(), 3u) << c.name;
        EXPECT_EQ(sentAt[0], kStep) << c.name;
        EXPECT_NEAR(sentAt[1] - sentAt[0], c.period, kStep) << c.name;
        EXPECT_NEAR(sentAt[2] - sentAt[1], c.period, kStep) << c.name;

        const std::vector<CEntity*>& made = PendingEntitiesOf(*world);
        ASSERT_EQ(made.size(), before + 3) << c.name;
        for (size_t i = before; i < made.size(); ++i)
        {
            EXPECT_EQ(typeid(*made[i]), c.kind) << c.name;
            EXPECT_EQ(made[i]->GetTeam(), point->GetTeam()) << c.name;
            EXPECT_LE((made[i]->GetPos() - point->GetPos()).Length(), point->GetRadius() + 0.001f) << c.name;
        }
        point->Kill();
        MergePendingEntitiesOf(*world);
    }
}

TEST_F(CapturePointRingTest, AWaveWaitsWhileTheMarinesHoldOrTakeThePoint)
{
    CCapturePoint* held = AddPoint(1, 0);
    held->SetSpawnParams(3, 0.5f, 10.0f, 0, false);
    held->SetOwnerLevel(0);
    Step(held, 1000);
    EXPECT_EQ(held->GetSpawnAmount(), 3);

    // A marine alone on an alien point holds its wave from the next update.
    CCapturePoint* contested = AddPoint(1, 0, vect2f(60.0f, 60.0f));
    auto* marine = new CTestEntity(&entities, contested->GetPos() + vect2f(2.0f, 0.0f));
    marine->SetTeam(TEAM_BLUE);
    marine->SetNotable(true);
    entities.AddEntity(marine, true);
    contested->Update(kStep);
    ASSERT_TRUE(contested->GetIsBeingCaptured());
    contested->SetSpawnParams(3, 0.5f, 10.0f, 0, false);
    contested->Update(kStep);
    EXPECT_EQ(contested->GetSpawnAmount(), 3);
}

TEST_F(CapturePointRingTest, AWaveWalksThePathToItsDestinationAndDefendersStay)
{
    mutations.ActivateMutationByName("ZU_DEF_BRUTES", false);
    CCapturePoint* point = AddPoint(1, 0, vect2f(50.0f, 50.0f));
    const vect2f target(150.0f, 150.0f);
    point->SetSpawnParams(1, 0.5f, 5.0f, 25000, false);
    point->SetDestination(target);
    const CPath& path = point->GetWaves().GetPath();
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(path.GetPoint(path.GetPointCount() - 1), target);
    // The point's own spot is not a waypoint: the aliens start there.
    EXPECT_NE(path.GetPoint(0), point->GetPos());
    EXPECT_NEAR(path.GetLength(), (target - path.GetPoint(0)).Length(), 0.5f);

    point->Update(kStep);
    const std::vector<CZombie*> sent = Pending<CZombie>();
    ASSERT_EQ(sent.size(), 1u);

    // A new hive's defenders get no path; the kind comes from the defence
    // mutations.
    point->ReleaseToAliens();
    EXPECT_TRUE(point->GetWaves().GetPath().IsEmpty());
    EXPECT_EQ(point->GetWaves().GetKind(), 2);
}

TEST_F(CapturePointRingTest, TheRingGrowsBackAfterAQuietSpellAsFarAsTheHiveIsWorth)
{
    CCapturePoint* point = AddPoint(3, 4);
    ASSERT_NE(point->GetHive(), nullptr);
    // Just after a quiet spell began: nothing for 3300 ms, then a tower
    // every 500 ms while the hive is healthier than its ring.
    Step(point, 3200);
    EXPECT_EQ(Towers(point), 0);
    Step(point, 160);
    EXPECT_EQ(Towers(point), 1);
    Step(point, 512);
    EXPECT_EQ(Towers(point), 2);

    // A lost tower restarts the quiet spell.
    for (int slot = 0; slot < 4; ++slot)
        if (CEntity* tower = point->GetTowerRing().GetInSlot(slot))
        {
            tower->Kill();
            break;
        }
    Step(point, 3200);
    EXPECT_EQ(Towers(point), 1);
    Step(point, 160);
    EXPECT_EQ(Towers(point), 2);

    // A hive at half health keeps no more than half the ring.
    point->GetHive()->SetHPFraction(0.5f);
    Step(point, 8000);
    EXPECT_EQ(Towers(point), 2);
}

TEST_F(CapturePointRingTest, NoTowerRespawnStopsTheRingButNotItsQuietSpell)
{
    entities.GetLevelRules().SetString("NoTowerRespawn", "true");
    CCapturePoint* point = AddPoint(3, 4);
    point->SpawnMissingTowers();
    point->GetTowerRing().GetInSlot(0)->Kill();
    Step(point, 3200);
    EXPECT_GT(point->GetTowerRing().GetRespawnTimer().GetValue(), 0);
    Step(point, 5000);
    EXPECT_EQ(Towers(point), 3);
    EXPECT_EQ(point->GetTowerRing().GetInSlot(0), nullptr);
}

TEST_F(CapturePointRingTest, BelowLevelThreeFallenTowersAreOnlyCleared)
{
    CCapturePoint* point = AddPoint(2, 4);
    point->SpawnMissingTowers();
    point->GetTowerRing().GetInSlot(1)->Kill();
    Step(point, 10000);
    EXPECT_EQ(Towers(point), 3);
    EXPECT_EQ(point->GetTowerRing().GetInSlot(1), nullptr);
}

TEST_F(CapturePointRingTest, AStarvingHiveEatsItsTowersUntilAQuarterIsBack)
{
    mutations.ActivateMutationByName("ZU_TOWER_CONSUMPTION", false);
    CCapturePoint* point = AddPoint(3, 6);
    point->SpawnMissingTowers();
    CEntity* hive = point->GetHive();
    ASSERT_NE(hive, nullptr);
    hive->SetHPFraction(0.04f);

    // 4 % + 20 % is still short of a quarter: two meals, one per update.
    point->Update(kStep);
    EXPECT_EQ(Towers(point), 5);
    EXPECT_NEAR(hive->GetHPFraction(), 0.24f, 0.001f);
    EXPECT_TRUE(hive->GetIsInvulnerable());
    ASSERT_EQ(effects.lastings[LE_ENERGY_BEAM].size(), 1u);
    EXPECT_EQ(effects.lastings[LE_ENERGY_BEAM][0].start, point->GetPos());
    ASSERT_EQ(effects.lastings[LE_SILHOUETTE].size(), 1u);
    EXPECT_EQ(effects.lastings[LE_SILHOUETTE][0].durationMs, 3000);
    EXPECT_EQ(effects.lastings[LE_SILHOUETTE][0].colour, "ConsumeAfterimage");

    point->Update(kStep);
    EXPECT_EQ(Towers(point), 4);
    EXPECT_NEAR(hive->GetHPFraction(), 0.44f, 0.001f);
    Step(point, 10 * kStep);
    EXPECT_EQ(Towers(point), 4);
}

// A tower killed earlier in the step is still in its slot until the ring's
// own bookkeeping: a starving hive may eat it.
TEST_F(CapturePointRingTest, AStarvingHiveEatsATowerKilledEarlierInTheStep)
{
    mutations.ActivateMutationByName("ZU_TOWER_CONSUMPTION", false);
    CCapturePoint* point = AddPoint(3, 2);
    point->SpawnMissingTowers();
    CEntity* hive = point->GetHive();
    ASSERT_NE(hive, nullptr);
    hive->SetHPFraction(0.04f);
    for (int slot = 0; slot < 2; ++slot)
        point->GetTowerRing().GetInSlot(slot)->Kill();
    point->Update(kStep);
    EXPECT_NEAR(hive->GetHPFraction(), 0.24f, 0.001f);
    EXPECT_EQ(effects.lastings[LE_ENERGY_BEAM].size(), 1u);
}

// Raising a point brings its hive to full strength while it stands, also
// when it was killed earlier in the step.
TEST_F(CapturePointRingTest, RaisingThePointRestoresAHiveKilledEarlierInTheStep)
{
    CCapturePoint* point = AddPoint(2, 0);
    CEntity* hive = point->GetHive();
    ASSERT_NE(hive, nullptr);
    hive->SetHPFraction(0.5f);
    hive->Kill();
    EXPECT_EQ(point->UpgradeHiveTo(3), 3);
    EXPECT_EQ(hive->GetHPFraction(), 1.0f);
}

TEST_F(CapturePointRingTest, AHiveWithFewTowersLeftHardensUnderRevival)
{
    mutations.ActivateMutationByName("ZU_REVIVAL", false);
    CCapturePoint* point = AddPoint(2, 6);
    point->SpawnMissingTowers();
    CEntity* hive = point->GetHive();
    point->Update(kStep);
    EXPECT_FALSE(hive->GetIsInvulnerable());

    // Two of six is not under a third; one of six is. The ring notices a
    // fallen tower at the end of the update it fell in.
    for (int slot = 0; slot < 4; ++slot)
        point->GetTowerRing().GetInSlot(slot)->Kill();
    Step(point, 2 * kStep);
    EXPECT_FALSE(hive->GetIsInvulnerable());
    point->GetTowerRing().GetInSlot(4)->Kill();
    Step(point, 2 * kStep);
    EXPECT_TRUE(hive->GetIsInvulnerable());
}

TEST_F(CapturePointRingTest, GuardiansTakeOverAFullRingAndGiveItBackWithTheirMutation)
{
    CCapturePoint* point = AddPoint(3, 3);
    point->SpawnMissingTowers();
    mutations.ActivateMutationByName("ZU_SANDKING_GUARDIANS", false);

    // A full ring of towers gives way to guardians one by one, after the
    // guardians' own quiet spell.
    Step(point, 6000 + 3 * 1100);
    int guardians = 0;
    for (int slot = 0; slot < 3; ++slot)
        if (dynamic_cast<CSandKing*>(point->GetTowerRing().GetInSlot(slot)))
            ++guardians;
    EXPECT_GE(guardians, 1);
    auto* guardian = dynamic_cast<CSandKing*>(point->GetTowerRing().GetInSlot(0));
    ASSERT_NE(guardian, nullptr);

    // The mutation gone, each guardian's slot grows a tower again.
    mutations.active.erase(ZU_SANDKING_GUARDIANS);
    point->OnMutationDeactivated(ZU_SANDKING_GUARDIANS);
    EXPECT_TRUE(guardian->GetIsDead());
    for (int slot = 0; slot < 3; ++slot)
    {
        auto* tower = dynamic_cast<CDefTower*>(point->GetTowerRing().GetInSlot(slot));
        ASSERT_NE(tower, nullptr) << slot;
    }
}

TEST_F(CapturePointRingTest, MinesAreSownOnlyRoundAStandingHive)
{
    mutations.ActivateMutationByName("ZU_ZOMBIE_MINES", false);
    CCapturePoint* bare = AddPoint(1, 0);
    Step(bare, 5000);
    EXPECT_TRUE(bare->GetMineSpawner().GetSlots().empty());

    CCapturePoint* hived = AddPoint(2, 0, vect2f(60.0f, 60.0f));
    Step(hived, 5000);
    int mines = 0;
    for (const CMineSpawner::MineSlot& slot : hived->GetMineSpawner().GetSlots())
        mines += slot.hasMine ? 1 : 0;
    EXPECT_GT(mines, 0);
}

// The marines taking the point leave its mines where they lie; they go only
// when their mutation ends.
TEST_F(CapturePointRingTest, ACapturedPointKeepsItsMinesUntilTheirMutationEnds)
{
    mutations.ActivateMutationByName("ZU_ZOMBIE_MINES", false);
    CCapturePoint* point = AddPoint(2, 0, vect2f(60.0f, 60.0f));
    Step(point, 5000);
    std::vector<EHandle<>> mines;
    for (const CMineSpawner::MineSlot& slot : point->GetMineSpawner().GetSlots())
        if (slot.hasMine && slot.mine.GetPtr())
            mines.push_back(slot.mine);
    ASSERT_FALSE(mines.empty());
    auto live = [&mines]()
    {
        int count = 0;
        for (const EHandle<>& mine : mines)
            count += mine.GetPtr() && !mine.GetPtr()->GetIsDead() ? 1 : 0;
        return count;
    };

    // The hive killed, the marines stand on the point alone and take it.
    point->GetHive()->Kill();
    auto* marine = new CTestEntity(&entities, point->GetPos());
    marine->SetTeam(TEAM_BLUE);
    marine->SetNotable(true);
    entities.AddEntity(marine, true);
    MergePendingEntitiesOf(*world);
    Step(point, 3000);
    ASSERT_TRUE(point->IsLocked());
    EXPECT_EQ(live(), static_cast<int>(mines.size()));

    mutations.DeactivateMutation(ZU_ZOMBIE_MINES, false);
    point->OnMutationDeactivated(ZU_ZOMBIE_MINES);
    EXPECT_EQ(live(), 0);
}
