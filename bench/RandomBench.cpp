/*
 * Times raw, float-range and integer-range draws from the random generator, one per iteration,
 * each benchmark on its own local generator with a fixed seed so that runs repeat the same
 * sequence.
 */
#include "engine/RandomGenerator.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_NextUInt32(benchmark::State& state)
{
    CRandomGenerator rng;
    rng.Seed(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize(rng.NextUInt32());
    // One item is one draw, so the reported item rate reads as draws per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextUInt32)->UseRealTime();

void BM_GetRange(benchmark::State& state)
{
    CRandomGenerator rng;
    rng.Seed(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize(rng.GetRange(-10.0f, 10.0f));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetRange)->UseRealTime();

void BM_GetRangeInt(benchmark::State& state)
{
    CRandomGenerator rng;
    rng.Seed(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize(rng.GetRangeInt(0, 99));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetRangeInt)->UseRealTime();
} // namespace
