#include "audio/AudioEngine.h"
#include "engine/RandomGenerator.h"
#include "map/Path.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"
#include "support/AttackDirectorOf.h"
#include "support/HeadlessWorld.h"
#include "world/level/GameWorld.h"
#include "world/queries/RoleQueries.h"

#include "support/fakes/FakeCapturePoint.h"
#include "support/fakes/FakeHumanBuilding.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/fakes/FakeWorldInputHandler.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
constexpr int kStep = 16;

CParamMap Params(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CParamMap params;
    for (const auto& pair : pairs)
        params.SetParam(pair.first, pair.second);
    return params;
}

class AlienAttackTest : public ::testing::Test
{
protected:
    explicit AlienAttackTest(const CParamMap& params = CParamMap())
        : world(
              MakeHeadlessWorld(200.0f, 200.0f, nullptr, params,
                                AllOf({Attach<IMutationManager>(&mutations), Attach<IHumanForces>(&forces)})))
    {
        world->SetGamePhase(GS_RUNNING);
        mutations.spawnRateScale = 1.0f;
        CRandomGenerator::GetInstance().Seed(20261213u);
    }
    // Fewer points held than the record, or as many.
    void SetBelowRecord(bool below) { mutations.maxPointsHeld = below ? mutations.pointsHeld + 1 : 0; }

    CFakeCapturePoint* Point(const vect2f& pos, int ownerLevel)
    {
        return AddCapturePoint(*world, pos, ownerLevel);
    }
    CTestEntity* RaidTarget(const vect2f& pos)
    {
        auto* target = new CTestEntity(world.get(), pos);
        target->SetNotable(true);
        world->AddEntity(target, true);
        world->RegisterRaidTarget(target);
        return target;
    }
    // What 200 calls of the target choice returned.
    std::set<CEntity*> Targets()
    {
        std::set<CEntity*> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(AttackDirectorOf(*world).GetZombieAttackEntity());
        return seen;
    }
    std::set<CEntity*> Attackers(const vect2f& target, unsigned minimumLevel = 2, bool liveHive = true)
    {
        std::set<CEntity*> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(AttackDirectorOf(*world).GetZombieAttackSpawnEntity(minimumLevel, target, liveHive));
        return seen;
    }

    CFakeMutationManager mutations;
    CFakeHumanForces forces;
    HeadlessWorld world;
};

// --- the director ----------------------------------------------------------------------------

TEST_F(AlienAttackTest, AnIdleRateIsSharedEvenlyAmongAtMostFiveAttacks)
{
    CFakeCapturePoint* marines = Point(vect2f(60.0f, 100.0f), 0);
    CFakeCapturePoint* aliens = Point(vect2f(140.0f, 100.0f), 3);
    world->SetSpawnRate(60.0f);
    world->UpdateSimulation(kStep);
    ASSERT_FLOAT_EQ(world->GetEffectiveSpawnRate(), 60.0f);

    // Budget 60 against a fifth of 60 per attempt: 1 to 5 attempts, each of
    // which records the one alien point against the one marine point.
    std::set<size_t> counts;
    for (int round = 0; round < 60; ++round)
    {
        aliens->orders.clear();
        aliens->destinations.clear();
        aliens->ClearSpawnAmount();
        AttackDirectorOf(*world).UpdateAlienAttacks(kStep);
        const size_t pairs = aliens->orders.size();
        ASSERT_GE(pairs, 1u);
        ASSERT_LE(pairs, 5u);
        counts.insert(pairs);
        for (const CFakeCapturePoint::Order& order : aliens->orders)
        {
            EXPECT_FLOAT_EQ(order.rate, 60.0f / static_cast<float>(pairs));
            EXPECT_GE(order.amount, 40);
            EXPECT_LE(order.amount, 150);
            EXPECT_EQ(order.timeValue, 25000);
            EXPECT_FALSE(order.defensive);
        }
        EXPECT_EQ(aliens->destinations, std::vector<vect2f>(pairs, marines->GetPos()));
    }
    EXPECT_EQ(counts, (std::set<size_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(marines->orders.empty()) << "the marines' point never spawns aliens";
}

TEST_F(AlienAttackTest, AWholeRateLeftOverAllowsFiveAttacksAtAnyRate)
{
    // 4 points held of a MaxSpawnRate of 8: an effective rate of 8 x 5/6,
    // whose fifth divides it exactly 5 times (as its product with 0.2 would
    // not: 4.9999995, truncated to 4).
    CFakeCapturePoint* marines = Point(vect2f(60.0f, 100.0f), 0);
    CFakeCapturePoint* aliens = Point(vect2f(140.0f, 100.0f), 3);
    mutations.spawnRateScale = 5.0f / 6.0f;
    world->SetSpawnRate(8.0f);
    world->UpdateSimulation(kStep);
    ASSERT_EQ(world->GetEffectiveSpawnRate(), 8.0f * (5.0f / 6.0f));
    std::set<size_t> counts;
    for (int round = 0; round < 60; ++round)
    {
        aliens->orders.clear();
        aliens->ClearSpawnAmount();
        AttackDirectorOf(*world).UpdateAlienAttacks(kStep);
        counts.insert(aliens->orders.size());
    }
    EXPECT_EQ(counts, (std::set<size_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(marines->orders.empty());
}

TEST_F(AlienAttackTest, TheDirectorWaitsWhileTheSpawningPointsUseTheRate)
{
    Point(vect2f(60.0f, 100.0f), 0);
    CFakeCapturePoint* busy = Point(vect2f(140.0f, 100.0f), 2);
    CFakeCapturePoint* idle = Point(vect2f(140.0f, 140.0f), 2);
    world->SetSpawnRate(60.0f);
    world->UpdateSimulation(kStep);
    busy->orders.clear();
    idle->orders.clear();

    struct Case
    {
        const char* name;
        float busyRate;
        bool acts;
    };
    // The director acts only while more than 1 % of the rate is left.
    const Case cases[] = {
        {"99.5 % in use", 59.7f, false}, {"exactly 99 % in use", 59.4f, false}, {"98 % in use", 58.8f, true}};
    for (const Case& c : cases)
    {
        busy->amount = 100;
        busy->rate = c.busyRate;
        idle->amount = 0;
        busy->orders.clear();
        idle->orders.clear();
        AttackDirectorOf(*world).UpdateAlienAttacks(kStep);
        EXPECT_EQ(!busy->orders.empty() || !idle->orders.empty(), c.acts) << c.name;
    }
}

TEST_F(AlienAttackTest, APointTakenOffItsOrderGivesItsRateBackToTheShare)
{
    Point(vect2f(60.0f, 100.0f), 0);
    CFakeCapturePoint* aliens = Point(vect2f(140.0f, 100.0f), 2);
    world->SetSpawnRate(60.0f);
    world->UpdateSimulation(kStep);
    for (int round = 0; round < 20; ++round)
    {
        // Half the rate in use by the only attacker leaves a budget of 30
        // (one or two attempts); re-ordering it gives its 30 back, so its
        // new orders share the whole rate.
        aliens->amount = 10;
        aliens->rate = 30.0f;
        aliens->orders.clear();
        AttackDirectorOf(*world).UpdateAlienAttacks(kStep);
        const size_t pairs = aliens->orders.size();
        ASSERT_GE(pairs, 1u);
        ASSERT_LE(pairs, 2u);
        for (const CFakeCapturePoint::Order& order : aliens->orders)
            EXPECT_FLOAT_EQ(order.rate, 60.0f / static_cast<float>(pairs));
    }
}

TEST_F(AlienAttackTest, NothingAttackableMeansNoOrdersWhateverTheBudget)
{
    CFakeCapturePoint* marines = Point(vect2f(60.0f, 100.0f), 0);
    CFakeCapturePoint* aliens = Point(vect2f(140.0f, 100.0f), 4);
    marines->active = false;
    world->SetSpawnRate(60.0f);
    for (int i = 0; i < 20; ++i)
        world->UpdateSimulation(kStep);
    EXPECT_TRUE(aliens->orders.empty());

    // An attackable point with only a level-1 point, or a dead hive, to send.
    marines->active = true;
    aliens->owner = 1;
    for (int i = 0; i < 5; ++i)
        world->UpdateSimulation(kStep);
    aliens->owner = 3;
    aliens->hiveAlive = false;
    for (int i = 0; i < 5; ++i)
        world->UpdateSimulation(kStep);
    EXPECT_TRUE(aliens->orders.empty());
}

TEST_F(AlienAttackTest, ASpawnRateOfZeroStopsEveryOrderAndKeepsTheDirectorIdle)
{
    Point(vect2f(60.0f, 100.0f), 0);
    CFakeCapturePoint* aliens = Point(vect2f(140.0f, 100.0f), 2);
    world->SetSpawnRate(60.0f);
    world->UpdateSimulation(kStep);
    ASSERT_NE(aliens->GetSpawnAmount(), 0);
    aliens->orders.clear();
    world->SetSpawnRate(0.0f);
    EXPECT_EQ(aliens->GetSpawnAmount(), 0);
    for (int i = 0; i < 20; ++i)
        world->UpdateSimulation(kStep);
    EXPECT_TRUE(aliens->orders.empty());
    EXPECT_EQ(world->GetMaxSpawnRate(), 0.0f);
}

// The director is the aliens' service: a level without one has points that
// never attack, and the world's questions on its behalf find nothing.
TEST(AlienAttackWithoutDirector, NoOrdersWithoutTheAliensDirector)
{
    CFakeMutationManager mutations;
    mutations.spawnRateScale = 1.0f;
    auto world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                   AllOf({Attach<IMutationManager>(&mutations),
                                          Attach<IAttackDirector>(static_cast<IAttackDirector*>(nullptr))}));
    world->SetGamePhase(GS_RUNNING);
    CFakeCapturePoint* marines = AddCapturePoint(*world, vect2f(60.0f, 100.0f), 0);
    CFakeCapturePoint* aliens = AddCapturePoint(*world, vect2f(140.0f, 100.0f), 2);
    world->SetSpawnRate(60.0f);
    for (int i = 0; i < 20; ++i)
        world->UpdateSimulation(kStep);
    EXPECT_TRUE(aliens->orders.empty());
    EXPECT_TRUE(marines->orders.empty());
    // Targets, attackers and hive sites are the director's own questions:
    // without one the world has no answer to give.
    EXPECT_EQ(world->GetServices().Find<IAttackDirector>(), nullptr);
}

TEST_F(AlienAttackTest, TheCaptureAlertRunsOutAndGoneEntriesLeaveTheLists)
{
    CFakeCapturePoint* point = Point(vect2f(60.0f, 100.0f), 0);
    CTestEntity* raid = RaidTarget(vect2f(100.0f, 100.0f));
    AttackDirectorOf(*world).StartCaptureAlert();
    EXPECT_TRUE(AttackDirectorOf(*world).GetIsCaptureAlertActive());
    AttackDirectorOf(*world).UpdateAlienAttacks(29990);
    EXPECT_EQ(AttackDirectorOf(*world).GetCaptureAlertCountdown(), 10);
    AttackDirectorOf(*world).UpdateAlienAttacks(kStep);
    EXPECT_FALSE(AttackDirectorOf(*world).GetIsCaptureAlertActive());

    point->Kill();
    raid->Kill();
    world->UpdateSimulation(kStep); // the dead leave the world
    AttackDirectorOf(*world).UpdateAlienAttacks(kStep);
    EXPECT_TRUE(world->GetRoles().IsEmpty(ER_CAPTURE_POINT));
    EXPECT_TRUE(world->GetRoles().IsEmpty(ER_RAID_TARGET));
}

TEST_F(AlienAttackTest, AGoneRaidTargetLeavesItsPlaceToTheLastOne)
{
    // The choice among the targets is a draw over their order: with a, b, c,
    // d after a's loss the list reads d, b, c, so the draw that picked b
    // before still picks b, and the one that picked a now picks d.
    Point(vect2f(20.0f, 20.0f), 2); // the director needs a point
    std::vector<CTestEntity*> raids;
    for (float x : {60.0f, 80.0f, 100.0f, 120.0f})
        raids.push_back(RaidTarget(vect2f(x, 150.0f)));
    raids[0]->Kill();
    SimulateWorld(*world, kStep);
    AttackDirectorOf(*world).UpdateAlienAttacks(kStep);
    std::vector<int> expected;
    for (int i : {3, 1, 2})
        expected.push_back(raids[static_cast<size_t>(i)]->GetHandleKey());
    EXPECT_EQ(world->GetRoles().GetKeys(ER_RAID_TARGET), expected);

    // Between the death and the director's sweep the gone target keeps its
    // place, as every reader skips it.
    raids[1]->Kill();
    SimulateWorld(*world, kStep);
    EXPECT_EQ(world->GetRoles().GetKeys(ER_RAID_TARGET).size(), 3u);
    EXPECT_EQ(world->GetRoles().GetEntities(ER_RAID_TARGET), (std::vector<CEntity*>{raids[3], raids[2]}));
}

// --- what to attack, and from where ------------------------------------------------------------

TEST_F(AlienAttackTest, OnlyAttackableMarinePointsAreTargetsWithoutRaidsOrCounterAttacks)
{
    CFakeCapturePoint* open = Point(vect2f(40.0f, 40.0f), 0);
    CFakeCapturePoint* closed = Point(vect2f(40.0f, 160.0f), 0);
    closed->active = false;
    Point(vect2f(160.0f, 160.0f), 1);
    EXPECT_EQ(Targets(), std::set<CEntity*>{open});
}

TEST_F(AlienAttackTest, RaidTargetsAndLevelOneCounterAttacksJoinTheCandidates)
{
    CFakeCapturePoint* marines = Point(vect2f(40.0f, 40.0f), 0);
    CFakeCapturePoint* young = Point(vect2f(160.0f, 160.0f), 1);
    Point(vect2f(160.0f, 40.0f), 2);
    CTestEntity* raid = RaidTarget(vect2f(100.0f, 100.0f));
    auto* dull = new CTestEntity(world.get(), vect2f(90.0f, 90.0f));
    world->AddEntity(dull, true);
    world->RegisterRaidTarget(dull); // not notable: never a target

    EXPECT_EQ(Targets(), (std::set<CEntity*>{marines, raid}));
    world->GetLevelRules().SetString("HiveCtrAttack", "true");
    EXPECT_EQ(Targets(), (std::set<CEntity*>{marines, raid, young}));
}

TEST_F(AlienAttackTest, TheTargetChoiceDrawsForRaidsOnEveryCall)
{
    Point(vect2f(40.0f, 40.0f), 0);
    CRandomGenerator replay(77u);
    CRandomGenerator::GetInstance().Seed(77u);
    AttackDirectorOf(*world).GetZombieAttackEntity();
    // One draw for the raid chance, one for the choice among the candidates.
    replay.GetBool(0.3f);
    replay.GetRangeInt(0, 0);
    EXPECT_EQ(CRandomGenerator::GetInstance().NextUInt32(), replay.NextUInt32());
}

TEST_F(AlienAttackTest, OnlyFrontLinePointsAttack)
{
    const vect2f target(100.0f, 100.0f);
    CFakeCapturePoint* front = Point(vect2f(130.0f, 100.0f), 2);
    CFakeCapturePoint* behind = Point(vect2f(160.0f, 102.0f), 3); // its circle holds the front point
    CFakeCapturePoint* flank = Point(vect2f(100.0f, 150.0f), 2);
    EXPECT_EQ(Attackers(target), (std::set<CEntity*>{front, flank}));
    (void)behind;

    // The filters come first: a dead hive, or a level below the minimum,
    // leaves the point out before it can shadow another.
    front->hiveAlive = false;
    EXPECT_EQ(Attackers(target), (std::set<CEntity*>{behind, flank}));
    EXPECT_EQ(Attackers(target, 2, false), (std::set<CEntity*>{front, flank}));
    EXPECT_EQ(Attackers(target, 3, false), (std::set<CEntity*>{behind}));
    EXPECT_EQ(Attackers(target, 5, false), std::set<CEntity*>{nullptr});
}

// --- pushback ------------------------------------------------------------------------------------------

class LockdownBuffTest : public AlienAttackTest
{
protected:
    LockdownBuffTest() : AlienAttackTest(Params({{"CampaignBuff:BUFF_LOCKDOWN", "Yes"}})) {}
};

TEST_F(LockdownBuffTest, MarinesBelowTheirRecordKeepTheirPoints)
{
    CFakeCapturePoint* marines = Point(vect2f(40.0f, 40.0f), 0);
    CTestEntity* raid = RaidTarget(vect2f(100.0f, 100.0f));
    EXPECT_EQ(Targets(), (std::set<CEntity*>{marines, raid}));
    SetBelowRecord(true);
    EXPECT_FALSE(world->GetIsPushbackAllowed());
    EXPECT_EQ(Targets(), (std::set<CEntity*>{nullptr, raid}));
}

// --- point queries ------------------------------------------------------------------------------------

TEST_F(AlienAttackTest, PointQueriesFindTheNearestOfEachSide)
{
    const vect2f from(100.0f, 100.0f);
    EXPECT_EQ(GetDistanceToNearestCapturePoint(world->GetRoles(), from),
              std::numeric_limits<float>::infinity());
    EXPECT_EQ(GetNearestMarinePoint(world->GetRoles(), from), nullptr);
    EXPECT_EQ(GetMarinePointByProgress(world->GetRoles(), from), nullptr);

    CFakeCapturePoint* nearMarines = Point(vect2f(100.0f, 130.0f), 0);
    CFakeCapturePoint* farMarines = Point(vect2f(100.0f, 50.0f), 0);
    CFakeCapturePoint* twinMarines = Point(vect2f(130.0f, 100.0f), 0); // as near: the first stays
    CFakeCapturePoint* nearAliens = Point(vect2f(110.0f, 100.0f), 3);
    Point(vect2f(160.0f, 100.0f), 1);
    EXPECT_NEAR(GetDistanceToNearestCapturePoint(world->GetRoles(), from), 10.0f, 0.02f);
    EXPECT_EQ(GetNearestMarinePoint(world->GetRoles(), from), nearMarines);
    EXPECT_EQ(GetNearestAlienPoint(world->GetRoles(), from), nearAliens);

    // The point closest to falling comes first, whatever its distance; equal
    // progress goes to the nearer.
    nearMarines->progress = 0.5f;
    twinMarines->progress = 0.5f;
    farMarines->progress = 0.25f;
    EXPECT_EQ(GetMarinePointByProgress(world->GetRoles(), from), farMarines);
    farMarines->progress = 0.5f;
    EXPECT_EQ(GetMarinePointByProgress(world->GetRoles(), vect2f(125.0f, 100.0f)), twinMarines);

    nearMarines->Kill();
    EXPECT_EQ(GetNearestMarinePoint(world->GetRoles(), from), twinMarines)
        << "a dead point is no longer held";
}

TEST_F(AlienAttackTest, TheNearestRespawnSourceIsFriendlyAndReady)
{
    const vect2f from(100.0f, 100.0f);
    auto source = [&](const vect2f& pos, CEntity::TeamId team)
    {
        auto* entity = new CFakeHumanBuilding(world.get(), pos);
        entity->status = CFakeHumanBuilding::COMPLETE;
        entity->SetTeam(team);
        world->AddEntity(entity, true);
        world->RegisterRespawnSource(entity);
        return entity;
    };
    EXPECT_EQ(GetNearestRespawnSource(world->GetRoles(), from), nullptr);
    source(vect2f(101.0f, 100.0f), TEAM_RED);
    CFakeHumanBuilding* far = source(vect2f(150.0f, 100.0f), TEAM_BLUE);
    CFakeHumanBuilding* near = source(vect2f(110.0f, 100.0f), TEAM_BLUE);
    EXPECT_EQ(GetNearestRespawnSource(world->GetRoles(), from), near);
    near->Kill();
    EXPECT_EQ(GetNearestRespawnSource(world->GetRoles(), from), far);
    far->status = CFakeHumanBuilding::CONSTRUCTING; // an unfinished building serves no one
    EXPECT_EQ(GetNearestRespawnSource(world->GetRoles(), from), nullptr);
}

// --- the burrowing hive's site --------------------------------------------------------------------

TEST_F(AlienAttackTest, ABurrowingHiveKeepsItsDistanceFromTheMarines)
{
    CFakeCapturePoint* a = Point(vect2f(80.0f, 100.0f), 0);
    CFakeCapturePoint* b = Point(vect2f(120.0f, 100.0f), 0);
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u})
    {
        CRandomGenerator::GetInstance().Seed(seed);
        vect2f site(-1.0f, -1.0f);
        AttackDirectorOf(*world).FindBurrowingHiveSite(site);
        ASSERT_NE(site, vect2f(100.0f, 100.0f)) << "open floor all round: some site qualifies";
        EXPECT_FALSE(world->GetVectorMap().CircleHitsWall(site, 5.0f)) << seed;
        for (const CFakeCapturePoint* point : {a, b})
        {
            const CPath path = world->GetVectorMap().FindPath(site, point->GetPos());
            ASSERT_FALSE(path.IsEmpty()) << seed;
            EXPECT_GT(path.GetLength(), 20.0f) << seed;
        }
    }
}

TEST_F(AlienAttackTest, ABurrowingHiveWithNowhereToGoStaysAtTheCentroid)
{
    // A marine point inside a wall block: no path reaches it, so no site
    // qualifies.
    const float m = CVectorMap::kFitMargin;
    ASSERT_TRUE(world->GetVectorMap().ImportPolygons(
        {SolidBox(0, 0, 140, 140), SolidBox(90 - m, 90 - m, 110 - m, 110 - m)}, {}));
    world->RebuildSpatialGrid();
    Point(vect2f(100.0f, 100.0f), 0);
    Point(vect2f(100.0f, 60.0f), 0);
    vect2f site;
    AttackDirectorOf(*world).FindBurrowingHiveSite(site);
    EXPECT_EQ(site, vect2f(100.0f, 80.0f));

    // Neither marine points nor raid targets: the origin.
    auto empty = MakeHeadlessWorld(200.0f, 200.0f);
    site = vect2f(5.0f, 5.0f);
    AttackDirectorOf(*empty).FindBurrowingHiveSite(site);
    EXPECT_EQ(site, vect2f());
}

TEST_F(AlienAttackTest, WithoutPointsTheHiveMeasuresFromTheRaidTargets)
{
    CTestEntity* raid = RaidTarget(vect2f(100.0f, 100.0f));
    vect2f site;
    AttackDirectorOf(*world).FindBurrowingHiveSite(site);
    ASSERT_NE(site, raid->GetPos());
    const CPath path = world->GetVectorMap().FindPath(site, raid->GetPos());
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_GT(path.GetLength(), 20.0f);
}
} // namespace
