// The warning effects a busy level keeps running.
//
// BM_PathLights: eight attack waves of tremor lights, each along a 24-point
// path of about 1,000 units, stepped by 16 ms for 200 steps once each has
// filled up. Reported: the time per light updated (SI prefix).
//
// BM_StaticSparks: 40 sparking units of radius 3.5 (the fastest rate, one
// spark a millisecond of each kind) stepped by 16 ms; the sparks are renewed
// as they expire. Reported: the time per spark updated and the live sparks.

#include "effects/PathLights.h"
#include "effects/StaticSparks.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kStep = 16;

void BM_PathLights(benchmark::State& state)
{
    HeadlessWorld game = MakeHeadlessWorld();
    IEntityWorld& world = EntitiesOf(*game);
    CRandomGenerator::GetInstance().Seed(3);
    std::vector<std::unique_ptr<CPathLights>> waves;
    for (int w = 0; w < 8; ++w)
    {
        std::vector<vect2f> path;
        for (int i = 0; i < 24; ++i)
            path.emplace_back(20.0f + 40.0f * i, 100.0f + 30.0f * std::sin(0.7f * i + w));
        waves.push_back(std::make_unique<CPathLights>(&world, path));
        for (int t = 0; t < 2000; t += kStep)
            waves.back()->Update(kStep);
    }
    long lights = 0;
    for (auto _ : state)
    {
        for (int s = 0; s < 200; ++s)
            for (auto& wave : waves)
            {
                wave->Update(kStep);
                lights += static_cast<long>(wave->GetLights().size());
            }
    }
    // Seconds per light, printed with its SI prefix (n: ns).
    state.counters["per_light"] = benchmark::Counter(
        static_cast<double>(lights), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PathLights)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StaticSparks(benchmark::State& state)
{
    HeadlessWorld game = MakeHeadlessWorld();
    IEntityWorld& world = EntitiesOf(*game);
    CRandomGenerator::GetInstance().Seed(4);
    std::vector<CTestEntity*> units;
    std::vector<std::unique_ptr<CStaticSparks>> sparks(40);
    for (int i = 0; i < 40; ++i)
    {
        units.push_back(new CTestEntity(&world, vect2f(40.0f + 3.0f * i, 100.0f), 3.5f));
        world.AddEntity(units.back(), true);
    }
    auto renew = [&](int i)
    {
        sparks[i].reset();
        sparks[i].reset(
            (new CStaticSparks(&world, units[i]->GetPos()))->SetLifetime(3000)->AttachTo(units[i]));
    };
    for (int i = 0; i < 40; ++i)
        renew(i);
    long updated = 0;
    size_t live = 0;
    for (auto _ : state)
    {
        live = 0;
        for (int i = 0; i < 40; ++i)
        {
            if (sparks[i]->GetIsDead() || !sparks[i]->GetTarget())
                renew(i);
            sparks[i]->Update(kStep);
            live += sparks[i]->GetParticles().GetSize();
        }
        updated += static_cast<long>(live);
    }
    state.counters["per_spark"] = benchmark::Counter(
        static_cast<double>(updated), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["live_sparks"] = static_cast<double>(live);
}
BENCHMARK(BM_StaticSparks)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
