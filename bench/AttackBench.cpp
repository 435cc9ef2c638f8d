// The burrowing hive's site search: each of its 40 candidates that stands on
// open floor costs one path search per capture point the marines hold, so
// the search grows with the points held. Measured on the floor of about 2,000
// wall segments the step benchmark uses, with the marines holding 1, 4 and 16
// points spread over it; the counter gives the most path searches a search
// can make (40 per point). Run by hand for figures:
//   build/bench/bench_attack --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "BenchFloor.h"
#include "alien/AttackDirector.h"
#include "world/core/Entity.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/CapturePoint.h"
#include "world/core/RoleIndex.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
constexpr int kFloorSegments = 2000;
constexpr int kSiteCandidates = 40;
constexpr float kPointClearance = 5.0f;

// A point the marines hold; the search only reads where it is.
class CHeldPoint : public CEntity, public ICapturePoint
{
public:
    CHeldPoint(IEntityWorld* world, const vect2f& pos) : CEntity(world) { m_pos = pos; }
    bool IsLocked() const override { return true; }
    int GetOwnerLevel() const override { return 0; }
    void SetOwnerLevel(int) override {}
    bool HasLiveUpgradedHive() const override { return false; }
    bool CanChangeHands() const override { return true; }
    float GetCaptureProgress() const override { return 0.0f; }
    int GetSpawnAmount() const override { return 0; }
    float GetSpawnRate() const override { return 0.0f; }
    void ClearSpawnAmount() override {}
    void SetSpawnParams(int, float, float, int, bool) override {}
    void SetDestination(const vect2f&) override {}
    void SetTowerRatioKind(int) override {}
    int UpgradeHiveTo(int) override { return 0; }
    void SpawnMissingTowers() override {}
    void FinishBunker() override {}
};

// state.range(0): points held by the marines.
void BM_BurrowingHiveSite(benchmark::State& state)
{
    const std::vector<CPolygon> polygons = MakeBenchFloor(kFloorSegments, 2026u);
    HeadlessWorld level = MakeBareWorldOn(polygons);
    if (!level)
    {
        state.SkipWithError("no floor");
        return;
    }
    IEntityWorld& world = EntitiesOf(*level);
    CRandomGenerator random(11u);
    const int points = static_cast<int>(state.range(0));
    for (int i = 0; i < points; ++i)
    {
        auto* point = new CHeldPoint(&world, RandomFloorPoint(world.GetVectorMap(), random, kPointClearance));
        world.AddEntity(point, false);
        world.GetRoles().Register(ER_CAPTURE_POINT, point);
        world.GetRoles().Register(ER_HELD_POINT, point);
    }
    MergePendingEntitiesOf(*level);
    CAttackDirector director(world);

    uint32_t seed = 1;
    for (auto _ : state)
    {
        // A fresh seed each time, so the candidates do not repeat one search.
        CRandomGenerator::GetInstance().Seed(seed++);
        vect2f site;
        director.FindBurrowingHiveSite(site);
        benchmark::DoNotOptimize(site);
    }
    state.counters["worst paths/search"] = static_cast<double>(kSiteCandidates * points);
}
BENCHMARK(BM_BurrowingHiveSite)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
