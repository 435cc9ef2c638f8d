// BM_GasCloudPoison: one gas cloud of radius 50 over a crowd of shootable
// entities (the argument: how many, half of them inside the cloud), stepped
// by 16 ms; the world's grid hands the cloud its candidates each step.
// Reported: time per cloud step, and how many of the crowd it poisoned.

#include "effects/GasCloud.h"
#include "engine/RandomGenerator.h"

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
void BM_GasCloudPoison(benchmark::State& state)
{
    HeadlessWorld world = MakeHeadlessWorld(400.0f, 400.0f);
    IEntityWorld& entities = EntitiesOf(*world);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(5u);
    const int crowd = static_cast<int>(state.range(0));
    std::vector<CTestEntity*> crowdList;
    for (int i = 0; i < crowd; ++i)
    {
        // Half inside the cloud's 50, half in the ring around it out to 100.
        const float distance = i % 2 ? random.GetRange(0.0f, 45.0f) : random.GetRange(60.0f, 100.0f);
        const float angle = random.GetRange(0.0f, 6.2831853f);
        auto* e = new CTestEntity(
            &entities, vect2f(200.0f + distance * std::cos(angle), 200.0f + distance * std::sin(angle)), 1.0f,
            2000000000);
        e->SetTeam(i % 3 ? TEAM_RED : TEAM_BLUE);
        e->SetFlag(true, EF_SHOOTABLE);
        entities.AddEntity(e, true);
        crowdList.push_back(e);
    }
    CGasCloud cloud(&entities, vect2f(200.0f, 200.0f));
    cloud.SetRadius(50.0f);
    for (auto _ : state)
    {
        // A cloud that never runs out: the measure is the poisoning.
        cloud.SetLife(CGasCloud::kDefaultLifeMs);
        cloud.Update(16);
    }
    int poisoned = 0;
    for (const CTestEntity* e : crowdList)
        poisoned += e->GetPoisonPool() > 0 ? 1 : 0;
    state.counters["poisoned"] = poisoned;
}
} // namespace

BENCHMARK(BM_GasCloudPoison)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond)->UseRealTime();
