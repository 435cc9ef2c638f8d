// The entity core's hot paths in a headless world: refilling the spatial grid
// and one neighbour query per entity (what every step does before the aliens
// steer), and one parallel entity pass over light entities at 1 to 4 threads,
// plus the pass's own cost with nothing to update.

#include "engine/RandomGenerator.h"
#include "platform/ProcessClock.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"
#include "world/core/Entity.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorkerPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Neighbour scans reach this far, the aliens' separation distance.
constexpr float kNeighbourRadius = 6.0f;

// Moves by its velocity: about the least work a threaded update does.
class CLightEntity : public CEntity
{
public:
    CLightEntity(IEntityWorld* world, const vect2f& pos, float radius) : CEntity(world)
    {
        m_pos = pos;
        m_radius = radius;
        m_vel = vect2f(1.0f, 0.5f);
    }
    void ThreadedUpdate(int dt, int) override { m_pos += m_vel * (dt * 0.001f); }
};

// A square map with one entity per 25 square units on average (one per grid
// cell), the crowding of a busy alien front.
HeadlessWorld MakeCrowd(int count, std::vector<CEntity*>& entities)
{
    const float side = std::max(100.0f, std::sqrt(count * 25.0f));
    auto world = MakeHeadlessWorld(side, side);
    CRandomGenerator random;
    random.Seed(2026);
    for (int i = 0; i < count; ++i)
    {
        auto* entity =
            new CLightEntity(&EntitiesOf(*world), vect2f(random.GetRange(0, side), random.GetRange(0, side)),
                             random.GetRange(0.5f, 2.0f));
        EntitiesOf(*world).AddEntity(entity, false);
        entities.push_back(entity);
    }
    MergePendingEntitiesOf(*world);
    return world;
}

void BM_GridRefillAndNeighbourQueries(benchmark::State& state)
{
    std::vector<CEntity*> entities;
    auto world = MakeCrowd(static_cast<int>(state.range(0)), entities);
    CSpatialGrid& grid = EntitiesOf(*world).GetSpatialGrid();
    long neighbours = 0;
    for (auto _ : state)
    {
        grid.ClearCells();
        for (CEntity* entity : entities)
            grid.Insert(entity);
        for (CEntity* entity : entities)
        {
            const vect2f centre = entity->GetPos();
            grid.VisitCircle(centre, kNeighbourRadius, 0,
                             [&](CEntity* other)
                             {
                                 neighbours += (other->GetPos() - centre).LengthSq() <
                                               kNeighbourRadius * kNeighbourRadius;
                                 return true;
                             });
        }
    }
    benchmark::DoNotOptimize(neighbours);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["neighbours/entity"] =
        static_cast<double>(neighbours) / (static_cast<double>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GridRefillAndNeighbourQueries)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_WorkerPass(benchmark::State& state)
{
    std::vector<CEntity*> entities;
    auto world = MakeCrowd(static_cast<int>(state.range(1)), entities);
    WorkersOf(*world).SetupWorkerPool(static_cast<int>(state.range(0)));
    const double cpuBefore = GetProcessCpuMs();
    for (auto _ : state)
        WorkersOf(*world).RunThreadedUpdates(16);
    state.counters["cpu_ms_all_threads"] =
        (GetProcessCpuMs() - cpuBefore) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["threads"] = static_cast<double>(WorkersOf(*world).GetWorkerCount() + 1);
    state.SetItemsProcessed(state.iterations() * state.range(1));
    WorkersOf(*world).SetupWorkerPool(1);
}
// {threads, entities}: 10,000 light entities, then the empty pass's overhead.
BENCHMARK(BM_WorkerPass)
    ->Args({1, 10000})
    ->Args({2, 10000})
    ->Args({3, 10000})
    ->Args({4, 10000})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
