// 10,000 live bullets among 1,000 stand-in aliens on the step benchmark's
// floor, at 1 and 4 threads: the whole world step, and the same step without
// bullets, so that the bullets' share can be told apart. A bullet that hits
// an alien (they take every hit and never die) or a wall is replaced between
// steps, outside the timing, so every timed step has 10,000 bullets in flight.
// Bullets update in the serial pass only, so the thread count changes the
// aliens' share, not theirs.
// Run by hand for figures:
//   build/bench/bench_bullets --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// The goal: 10,000 bullets in under 1 ms per step (100 ns a bullet).

#include "BenchFloor.h"
#include "human/Bullet.h"
#include "support/HeadlessWorld.h"
#include "support/StandInAlien.h"
#include "world/EHandle.h"
#include "world/EntityWorld.h"
#include "world/WorkerPool.h"
#include "world/WorldCamera.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int kFloorSegments = 2000;
constexpr int kStepMs = 16;
constexpr int kAliens = 1000;
constexpr float kBulletSpeed = 150.0f;

struct BulletFloor
{
    std::vector<CPolygon> polygons = MakeBenchFloor(kFloorSegments, 2026u);
};

const BulletFloor& GetFloor()
{
    static const BulletFloor floor;
    return floor;
}

CBullet* MakeBullet(IEntityWorld& world, CRandomGenerator& random)
{
    const vect2f start = RandomFloorPoint(world.GetVectorMap(), random, 0.5f);
    const vect2f towards = start + MakePolar(1.0f, random.GetRange(0.0f, 6.2831853f));
    CBullet* bullet = new CBullet(&world, 0, TEAM_BLUE, start, towards, kBulletSpeed, 1.0e6f, 10.0f, 1);
    world.AddEntity(bullet, true);
    return bullet;
}

// state.range(0): bullets; state.range(1): threads.
void BM_BulletStep(benchmark::State& state)
{
    HeadlessWorld level = MakeBareWorldOn(GetFloor().polygons);
    if (!level)
    {
        state.SkipWithError("no floor");
        return;
    }
    IEntityWorld& world = EntitiesOf(*level);
    WorkersOf(*level).Setup(static_cast<int>(state.range(1)));
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(7u);
    for (int i = 0; i < kAliens; ++i)
    {
        CStandInAlien* alien =
            new CStandInAlien(&world, RandomFloorPoint(world.GetVectorMap(), random, 0.8f));
        alien->SetFlag(true, EF_SHOOTABLE);
        alien->SetMaxHitPoints(1 << 30);
        world.AddEntity(alien, false);
    }
    CRandomGenerator placement(11u); // bullets' places never disturb the simulation's draws
    const int count = static_cast<int>(state.range(0));
    std::vector<EHandle<CBullet>> bullets;
    for (int i = 0; i < count; ++i)
        bullets.emplace_back(MakeBullet(world, placement));
    StepWorld(*level, kStepMs); // merges them and fills the grid

    long replaced = 0;
    for (auto _ : state)
    {
        StepWorld(*level, kStepMs);
        state.PauseTiming();
        for (EHandle<CBullet>& bullet : bullets)
        {
            CBullet* live = bullet.GetPtr();
            if (!live || live->GetIsDead())
            {
                bullet.Set(MakeBullet(world, placement));
                ++replaced;
            }
        }
        state.ResumeTiming();
    }
    state.counters["threads"] = static_cast<double>(WorkersOf(*level).GetWorkerCount() + 1);
    state.counters["replaced/step"] = static_cast<double>(replaced) / static_cast<double>(state.iterations());
    if (count > 0)
        state.counters["step/bullet"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * count,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletStep)
    ->ArgsProduct({{0, 10000}, {1, 4}})
    ->ArgNames({"bullets", "threads"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
