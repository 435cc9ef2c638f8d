// A defended base under attack: a ring of finished turrets, mortars, siege
// guns and mine fields among 1,000 stand-in aliens on a 300 x 300 open level,
// the whole world step beside the same level without buildings, so the
// buildings' share (their searches every step, their shots and shells) can be
// told apart. The aliens take every hit and never die.
// Run by hand for figures:
//   build/bench/bench_buildings --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// The goal: 60 buildings add under 1 ms to a step.

#include "engine/RandomGenerator.h"
#include "human/MineField.h"
#include "human/Mortar.h"
#include "human/SiegeGun.h"
#include "human/Turret.h"
#include "support/HeadlessWorld.h"
#include "support/StandInAlien.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorkerPool.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int kStepMs = 16;
constexpr float kMapSide = 300.0f;
constexpr int kAliens = 1000;

CHumanBuilding* MakeBuilding(IEntityWorld& world, int i, const vect2f& pos)
{
    switch (i % 4)
    {
    case 0:
        return new CTurret(&world, pos);
    case 1:
        return new CMortar(&world, pos);
    case 2:
        return new CSiegeGun(&world, pos);
    default:
        return new CMineField(&world, pos);
    }
}

// state.range(0): buildings.
void BM_DefendedBase(benchmark::State& state)
{
    HeadlessWorld level = MakeHeadlessWorld(kMapSide, kMapSide);
    IEntityWorld& world = EntitiesOf(*level);
    WorkersOf(*level).SetupWorkerPool(1);
    CRandomGenerator::GetInstance().Seed(7u);
    CRandomGenerator placement(13u);
    const float low = 40.0f;
    const float high = kMapSide - 40.0f;
    for (int i = 0; i < kAliens; ++i)
    {
        auto* alien =
            new CStandInAlien(&world, vect2f(placement.GetRange(low, high), placement.GetRange(low, high)));
        alien->SetFlag(true, EF_SHOOTABLE);
        alien->SetMaxHitPoints(1 << 30);
        alien->SetTeam(TEAM_RED);
        alien->SetNotable(true);
        world.AddEntity(alien, true);
    }
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        // A ring round the middle of the level.
        const float angle = 6.2831853f * i / count;
        const vect2f pos = vect2f(kMapSide, kMapSide) * 0.5f + MakePolar(60.0f + 20.0f * (i % 3), angle);
        CHumanBuilding* building = MakeBuilding(world, i, pos);
        world.AddEntity(building, true);
        building->CompleteBuilding();
    }
    for (int i = 0; i < 60; ++i)
        StepWorld(*level, kStepMs);

    for (auto _ : state)
        StepWorld(*level, kStepMs);
    state.counters["buildings"] = static_cast<double>(count);
}
BENCHMARK(BM_DefendedBase)
    ->Arg(0)
    ->Arg(20)
    ->Arg(60)
    ->ArgName("buildings")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
