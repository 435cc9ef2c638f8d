#include "alien/BurrowWavePool.h"
#include "alien/Hive.h"
#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "mission/BurrowingHiveEffect.h"
#include "mission/CapturePoint.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeAttackDirector.h"
#include "support/fakes/FakeMutationManager.h"
#include "world/contracts/MissionEnd.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;
const vect2f kSpot(120.0f, 80.0f);

// A running level with the takeover mutation in force, whose site search
// answers kSpot.
class BurrowingHiveTest : public ::testing::Test
{
protected:
    BurrowingHiveTest()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IMutationManager>(&mutations), Attach<IAttackDirector>(&director)}))),
          entities(EntitiesOf(*world))
    {
        CRandomGenerator::GetInstance().Seed(4601u);
        SetGamePhaseOf(*world, GS_RUNNING);
        SetMaxHiveLevelOf(*world, 4);
        mutations.active.insert(ZU_TAKEOVER_SPECIAL);
        director.site = kSpot;
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
        effect = new CBurrowingHiveEffect(&entities);
        entities.AddEntity(effect, false);
        MergePendingEntitiesOf(*world);
    }
    ~BurrowingHiveTest() override
    {
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        SetGamePhaseOf(*world, GS_LOST);
    }

    void Step(int ms)
    {
        for (int t = 0; t < ms; t += kStep)
            SimulateWorld(*world, kStep);
    }
    template <class T> std::vector<T*> Live() { return LiveEntitiesOf<T>(*world); }
    int Count(const std::string& sound) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    IMissionEnd& Mission() { return *entities.GetServices().Find<IMissionEnd>(); }

    CFakeMutationManager mutations;
    CFakeAttackDirector director;
    HeadlessWorld world;
    IEntityWorld& entities;
    std::vector<std::string> sounds;
    CBurrowingHiveEffect* effect;
};
} // namespace

TEST_F(BurrowingHiveTest, WarnsAtOnceShakesTheGroundCloserAndCloserThenSurfacesAGrownHive)
{
    Step(kStep);
    ASSERT_EQ(mutations.notices.size(), 1u);
    EXPECT_EQ(mutations.notices[0].text, "Underground Hive Attack Imminent");
    EXPECT_TRUE(mutations.notices[0].urgent);
    EXPECT_EQ(Count("SpecialAttackWarning"), 1);
    EXPECT_EQ(effect->GetSpawnPos(), kSpot);
    // The first tremor comes with the warning, the next 3 s later.
    EXPECT_EQ(Count("BurrowingHiveTremor"), 1);
    EXPECT_EQ(effect->GetTremorTimer().GetMaximum(), 2998);

    // Tremors come faster and fall nearer the spot as the time runs out.
    float farthestEarly = 0.0f;
    float farthestLate = 0.0f;
    int poolsMade = 0;
    for (int t = kStep; t < 30000 - kStep; t += kStep)
    {
        std::vector<CBurrowWavePool*> before = Live<CBurrowWavePool>();
        Step(kStep);
        for (CBurrowWavePool* pool : Live<CBurrowWavePool>())
            if (std::find(before.begin(), before.end(), pool) == before.end())
            {
                ++poolsMade;
                const float off = (pool->GetPos() - kSpot).Length();
                (t < 10000 ? farthestEarly : farthestLate) =
                    std::max(t < 10000 ? farthestEarly : farthestLate, off);
                if (t > 28000)
                {
                    EXPECT_LT(off, 11.0f) << t;
                }
            }
    }
    EXPECT_GT(poolsMade, 25);
    EXPECT_LE(farthestEarly, 150.0f);
    EXPECT_LT(farthestLate, 100.0f);
    EXPECT_TRUE(Live<CCapturePoint>().empty());

    Step(kStep);
    const std::vector<CCapturePoint*> points = Live<CCapturePoint>();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->GetPos(), kSpot);
    EXPECT_EQ(points[0]->GetOwnerLevel(), 4);
    EXPECT_NE(dynamic_cast<CHive*>(points[0]->GetHive()), nullptr);
    EXPECT_EQ(effect->GetLastPoint(), points[0]);
    EXPECT_EQ(Count("BurrowingHiveSpawned"), 1);
    EXPECT_EQ(effect->GetCountdown().GetValue(), CBurrowingHiveEffect::kPeriodMs);
    EXPECT_FALSE(effect->GetIsWarned());
    EXPECT_EQ(director.siteSearches, 1);

    // While that point stands the countdown stays at 80 s (a step below it
    // at most, before the next step puts it back).
    Step(150000);
    EXPECT_GE(effect->GetCountdown().GetValue(), CBurrowingHiveEffect::kHoldMs - kStep);
    EXPECT_EQ(mutations.notices.size(), 1u);
}

// The warning and the tremors run their whole window wherever the search
// pointed; the spot is judged only as the countdown ends. Inside a wall it
// takes no hive, and the countdown still restarts.
TEST_F(BurrowingHiveTest, ASpotInAWallShakesTheGroundButTakesNoHiveAndTheCountdownStillRestarts)
{
    const float m = CVectorMap::kFitMargin;
    std::vector<CPolygon> floor{
        SolidBox(0.0f, 0.0f, 200.0f - 2 * m, 200.0f - 2 * m),
        SolidBox(kSpot.x - 10.0f - m, kSpot.y - 10.0f - m, kSpot.x + 10.0f - m, kSpot.y + 10.0f - m)};
    ASSERT_TRUE(entities.GetVectorMap().ImportPolygons(floor, {}));
    RebuildSpatialGridOf(*world);

    CLogCapture log;
    Step(30000 - kStep);
    EXPECT_EQ(director.siteSearches, 1);
    EXPECT_GT(Count("BurrowingHiveTremor"), 25);
    EXPECT_FALSE(log.Contains("Burrowing hive:")) << log.Text();
    Step(kStep);
    EXPECT_TRUE(log.Contains("Burrowing hive:")) << log.Text();
    EXPECT_TRUE(Live<CCapturePoint>().empty());
    EXPECT_EQ(effect->GetCountdown().GetValue(), CBurrowingHiveEffect::kPeriodMs);
}

// A search that planned no path (nothing of the marines' to measure from)
// still names a spot; open floor there takes the hive.
TEST_F(BurrowingHiveTest, AnOpenSpotSurfacesEvenWhenTheSearchPlannedNoPath)
{
    director.siteCost = 0;
    Step(30000);
    const std::vector<CCapturePoint*> points = Live<CCapturePoint>();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->GetPos(), kSpot);
    EXPECT_GT(Count("BurrowingHiveTremor"), 25);
}

TEST_F(BurrowingHiveTest, ACaptureBringsADistantAttackToWithin35SecondsButNeverDelaysOne)
{
    Step(30000);
    std::vector<CCapturePoint*> points = Live<CCapturePoint>();
    ASSERT_EQ(points.size(), 1u);
    // Once the marines have cleared the last underground point, the next
    // attack counts down again.
    points[0]->Kill();
    Step(kStep);
    const int left = effect->GetCountdown().GetValue();
    ASSERT_GT(left, 100000);
    Step(left - 100000);
    ASSERT_EQ(effect->GetCountdown().GetValue(), 100000);
    entities.PostNotification(NT_POINT_CAPTURED, "", nullptr, "");
    EXPECT_EQ(effect->GetCountdown().GetValue(), CBurrowingHiveEffect::kCutMs);

    Step(15000);
    const int close = effect->GetCountdown().GetValue();
    ASSERT_LT(close, 21000);
    entities.PostNotification(NT_ALIEN_BESERK_SIGNAL, "", nullptr, "");
    EXPECT_EQ(effect->GetCountdown().GetValue(), close);
}

// The effect is a plain entity: no team of its own, in the grid like any
// other, and stepped by the world in the step it is killed in.
TEST_F(BurrowingHiveTest, KeepsNoTeamStaysInTheGridAndRunsItsLastStep)
{
    EXPECT_EQ(effect->GetTeam(), TEAM_NONE);
    EXPECT_TRUE(effect->HasFlag(EF_IN_GRID));
    effect->Kill();
    Step(kStep);
    EXPECT_EQ(mutations.notices.size(), 1u) << "the warning of its last step";
}

// A last point killed earlier in the step still stands until the step ends,
// and still holds the countdown.
TEST_F(BurrowingHiveTest, TheLastPointHoldsTheCountdownUntilTheWorldRemovesIt)
{
    Step(30000);
    const std::vector<CCapturePoint*> points = Live<CCapturePoint>();
    ASSERT_EQ(points.size(), 1u);
    Step(120000);
    while (effect->GetCountdown().GetValue() >= CBurrowingHiveEffect::kHoldMs)
        Step(kStep);
    points[0]->Kill();
    Step(kStep);
    EXPECT_EQ(effect->GetCountdown().GetValue(), CBurrowingHiveEffect::kHoldMs);
    Step(kStep);
    EXPECT_LT(effect->GetCountdown().GetValue(), CBurrowingHiveEffect::kHoldMs) << "gone, it holds nothing";
}

TEST_F(BurrowingHiveTest, TheLockdownHoldsTheAttackBackUnlessTheLevelDisablesIt)
{
    Step(1000);
    ASSERT_EQ(mutations.notices.size(), 1u);
    Mission().ActivateLockdown();
    ASSERT_TRUE(Mission().GetIsLockdownActive());
    Step(kStep);
    EXPECT_EQ(effect->GetCountdown().GetValue(), CBurrowingHiveEffect::kCutMs);
    EXPECT_FALSE(effect->GetIsWarned());
    Step(40000);
    EXPECT_EQ(effect->GetCountdown().GetValue(), CBurrowingHiveEffect::kCutMs);
    EXPECT_EQ(mutations.notices.size(), 1u);
    EXPECT_TRUE(Live<CCapturePoint>().empty());

    entities.GetLevelRules().SetString("DisableLockdown", "true");
    Step(5000 + kStep);
    EXPECT_EQ(mutations.notices.size(), 2u);
    Step(30000);
    EXPECT_EQ(Live<CCapturePoint>().size(), 1u);
}

TEST(BurrowWavePool, BiggerWavesLiveLongerAndThePoolEndsAfterItsLastWave)
{
    HeadlessWorld world = MakeHeadlessWorld();
    SetGamePhaseOf(*world, GS_RUNNING);
    CRandomGenerator::GetInstance().Seed(77u);
    auto* pool = new CBurrowWavePool(&EntitiesOf(*world), vect2f(100.0f, 100.0f));
    EntitiesOf(*world).AddEntity(pool, false);
    MergePendingEntitiesOf(*world);
    int longest = 0;
    int steps = 0;
    while (IsInWorld(*world, pool) && steps < 1000)
    {
        for (const CTremorWave& wave : pool->GetWaves())
        {
            EXPECT_GE(wave.size, 1.0f);
            EXPECT_LE(wave.size, 5.0f);
            // 500 ms at size 1 up to 2000 ms at size 5, on one line.
            EXPECT_NEAR(wave.maxTime, 500.0f + (wave.size - 1.0f) / 4.0f * 1500.0f, 1.0f);
            longest = std::max(longest, wave.maxTime);
        }
        SimulateWorld(*world, kStep);
        ++steps;
    }
    EXPECT_FALSE(IsInWorld(*world, pool));
    // New waves for 2 s, then the last one's life.
    EXPECT_GE(steps * kStep, CBurrowWavePool::kLifeMs);
    EXPECT_LE(steps * kStep, CBurrowWavePool::kLifeMs + longest + 2 * kStep);
}
