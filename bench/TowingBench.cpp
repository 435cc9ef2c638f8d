// Towed things in a busy level: crates and medical pods following marines
// that walk circles, and orphaned pods whose marines died, each of which
// looks for a free marine every step among every towable of the level. The
// whole world step beside the same level with the towables idle.
// Run by hand for figures:
//   build/bench/bench_towing --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "engine/RandomGenerator.h"
#include "human/BPCrate.h"
#include "human/Human.h"
#include "human/MediPod.h"
#include "support/HeadlessWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/core/EntityWorld.h"
#include "world/core/WeaponType.h"
#include "world/core/WorkerPool.h"
#include "world/core/WorldServices.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kStepMs = 16;
constexpr float kMapSide = 300.0f;

// state.range(0): marines, each towing a crate (even) or a pod (odd);
// state.range(1): 1 when the marines die first, leaving every pod orphaned
// and every crate idle.
void BM_Towing(benchmark::State& state)
{
    HeadlessWorld level = MakeHeadlessWorld(kMapSide, kMapSide);
    IEntityWorld& world = EntitiesOf(*level);
    WorkersOf(*level).SetupWorkerPool(1);
    CRandomGenerator::GetInstance().Seed(11u);
    IHumanForces* forces = world.GetServices().Find<IHumanForces>();
    const int count = static_cast<int>(state.range(0));
    std::vector<CHuman*> marines;
    for (int i = 0; i < count; ++i)
    {
        const vect2f at(30.0f + 12.0f * static_cast<float>(i % 20),
                        30.0f + 12.0f * static_cast<float>(i / 20));
        auto* marine = static_cast<CHuman*>(forces->CreateMarine(at, WT_AUTORIFLE, false));
        world.AddEntity(marine, true);
        marines.push_back(marine);
        if (i % 2 == 0)
        {
            auto* crate = new CBPCrate(&world, at + vect2f(4.0f, 0.0f));
            world.AddEntity(crate, true);
            crate->CanActivate(marine);
        }
        else
        {
            auto* pod = new CMediPod(&world, at + vect2f(4.0f, 0.0f));
            world.AddEntity(pod, true);
            pod->CompleteBuilding();
            pod->CanActivate(marine);
        }
    }
    MergePendingEntitiesOf(*level);
    if (state.range(1) != 0)
        for (CHuman* marine : marines)
            marine->Kill();
    else
        for (size_t i = 0; i < marines.size(); ++i)
            marines[i]->MoveTo(vect2f(kMapSide - marines[i]->GetPos().x, kMapSide - marines[i]->GetPos().y));
    for (int i = 0; i < 10; ++i)
        StepWorld(*level, kStepMs);

    for (auto _ : state)
        StepWorld(*level, kStepMs);
    state.counters["towables"] = static_cast<double>(count);
}
BENCHMARK(BM_Towing)
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({400, 0})
    ->Args({100, 1})
    ->Args({400, 1})
    ->ArgNames({"marines", "orphaned"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
