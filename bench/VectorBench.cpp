/*
 * Times two ways of normalising the same 4,096 vectors in place: vect2f's own Normalize, and a
 * division by Length. Both benchmarks start from identical fixed-seed data, so their figures can
 * be compared directly.
 */
#include "engine/RandomGenerator.h"
#include "engine/Vect2f.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{
std::vector<vect2f> MakeVectors()
{
    CRandomGenerator rng;
    rng.Seed(1234);
    std::vector<vect2f> vectors(4096);
    for (vect2f& v : vectors)
        v.Set(rng.GetRange(-500, 500), rng.GetRange(-500, 500));
    return vectors;
}

// The fast path: one bit trick and one Newton step.
void BM_NormalizeFast(benchmark::State& state)
{
    const std::vector<vect2f> source = MakeVectors();
    std::vector<vect2f> work = source;
    for (auto _ : state)
    {
        for (vect2f& v : work)
            v.Normalize();
        // Makes the results count as used, so the optimiser cannot drop the loop above.
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
        // Restores the unnormalised input, or later passes would work on unit vectors. The copy is
        // timed, here and in the exact benchmark alike.
        work = source;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_NormalizeFast)->UseRealTime();

// The exact path: the library square root and a division.
void BM_NormalizeExact(benchmark::State& state)
{
    const std::vector<vect2f> source = MakeVectors();
    std::vector<vect2f> work = source;
    for (auto _ : state)
    {
        for (vect2f& v : work)
        {
            // A zero vector stays as it is, which avoids dividing by zero.
            const float length = v.Length();
            if (length > 0.0f)
                v /= length;
        }
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
        work = source;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_NormalizeExact)->UseRealTime();
} // namespace
