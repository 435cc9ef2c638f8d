// The mission rules' hot paths. ChangeStat runs on every shot, kill and
// step, and checks the trackers of its own statistic each time: its cost with
// 0, 1 and 50 armed trackers on that statistic (and, for the 0 case, 50 on
// another one, which it must not visit). And the capture points' share of a
// level's step: 30 alien points with full tower rings among 2,000 entities,
// every point contested (a marine and an alien on it, so none changes hands
// and each update runs its presence scan, wave, hive and ring steps), alone
// and inside the whole world's step.
// Run by hand for figures: build/bench/bench_mission

#include "mission/CapturePoint.h"
#include "mission/StatManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"
#include "world/core/NotificationCenter.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
void BM_ChangeStat(benchmark::State& state)
{
    CNotificationCenter bus;
    CStatManager stats(&bus);
    const int trackers = static_cast<int>(state.range(0));
    // Armed for good: the rise never reaches the threshold, so every change
    // checks them all and none leaves the list.
    const float never = std::numeric_limits<float>::infinity();
    for (int i = 0; i < trackers; ++i)
        stats.CreateTracker("shots" + std::to_string(i), ST_BULLETS_FIRED, never);
    for (int i = 0; i < 50; ++i)
        stats.CreateTracker("kills" + std::to_string(i), ST_KILLED_MOBILES, never);
    for (auto _ : state)
    {
        stats.ChangeStat(ST_BULLETS_FIRED, 1.0f);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(stats.GetStat(ST_BULLETS_FIRED));
}
BENCHMARK(BM_ChangeStat)->Arg(0)->Arg(1)->Arg(50)->UseRealTime();

constexpr int kPoints = 30;
constexpr int kEntities = 2000;
constexpr float kMapSide = 600.0f;

// The level of the points' benchmarks; the points in their slots of a 6 x 5
// grid, then inert visitors (half marines, half aliens) scattered to make up
// the 2,000, two of them on every point.
struct PointLevel
{
    HeadlessWorld world = MakeHeadlessWorld(kMapSide, kMapSide);
    std::vector<CCapturePoint*> points;

    PointLevel()
    {
        SetGamePhaseOf(*world, GS_RUNNING);
        IEntityWorld& entities = EntitiesOf(*world);
        for (int i = 0; i < kPoints; ++i)
        {
            const vect2f at(80.0f + 85.0f * static_cast<float>(i % 6),
                            80.0f + 100.0f * static_cast<float>(i / 6));
            auto* point = new CCapturePoint(&entities, at);
            entities.AddEntity(point, true);
            point->UpgradeHiveTo(3);
            point->SpawnMissingTowers();
            // No defenders: the crowd keeps its size while it is measured.
            point->ClearSpawnAmount();
            points.push_back(point);
            AddVisitor(TEAM_BLUE, at + vect2f(2.0f, 0.0f));
            AddVisitor(TEAM_RED, at - vect2f(2.0f, 0.0f));
        }
        MergePendingEntitiesOf(*world);
        unsigned seed = 2026u;
        while (EntityListOf(*world).size() < static_cast<size_t>(kEntities))
        {
            seed = seed * 1664525u + 1013904223u;
            const float x = 35.0f + static_cast<float>(seed % 5300u) / 10.0f;
            seed = seed * 1664525u + 1013904223u;
            const float y = 35.0f + static_cast<float>(seed % 5300u) / 10.0f;
            AddVisitor((seed >> 8) % 2 ? TEAM_BLUE : TEAM_RED, vect2f(x, y));
            MergePendingEntitiesOf(*world);
        }
    }
    ~PointLevel() { SetGamePhaseOf(*world, GS_LOST); }
    void AddVisitor(CEntity::TeamId team, const vect2f& at)
    {
        // Too tough for the towers to thin out during the run.
        auto* visitor = new CTestEntity(&EntitiesOf(*world), at, 1.0f, 1000000000);
        visitor->SetTeam(team);
        visitor->SetNotable(true);
        EntitiesOf(*world).AddEntity(visitor, true);
    }
};

void BM_CapturePointsUpdate(benchmark::State& state)
{
    PointLevel level;
    for (auto _ : state)
        for (CCapturePoint* point : level.points)
            point->Update(16);
    state.counters["entities"] = static_cast<double>(EntityListOf(*level.world).size());
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CapturePointsUpdate)->UseRealTime();

void BM_WorldStepWithCapturePoints(benchmark::State& state)
{
    PointLevel level;
    for (auto _ : state)
        StepWorld(*level.world, 16);
    state.counters["entities"] = static_cast<double>(EntityListOf(*level.world).size());
}
BENCHMARK(BM_WorldStepWithCapturePoints)->UseRealTime();
} // namespace
