#include "engine/RandomGenerator.h"
#include "map/Polygon.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
constexpr int kOutlinePoints = 10000;

// A wall-sized ring of 10,000 points (about 0.8 units apart), bent by midpoint
// noise only: the ordinary case, an outline that does not cross itself.
CPolygon MakeNoisyOutline()
{
    CPolygon outline;
    for (int i = 0; i < kOutlinePoints; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / kOutlinePoints;
        outline.AddPoint(vect2f(2000.0f + 1500.0f * std::cos(a), 2000.0f + 1000.0f * std::sin(a)));
    }
    CRandomGenerator::GetInstance().Seed(2024);
    outline.Displace(0.0f, 60.0f);
    return outline;
}

// The same ring, bent by midpoint
// noise and then roughened point by point by up to 2 units in any direction,
// more than the spacing, so the outline doubles back and crosses itself all
// along: what simplification is there to mend.
CPolygon MakeRoughOutline()
{
    const CPolygon outline = MakeNoisyOutline();
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    CPolygon rough;
    for (int i = 0; i < outline.GetPointCount(); ++i)
    {
        const float dx = random.GetRange(-2.0f, 2.0f);
        const float dy = random.GetRange(-2.0f, 2.0f);
        rough.AddPoint(outline.GetPoint(i) + vect2f(dx, dy));
    }
    return rough;
}

void BM_SimplifyNoisyOutline(benchmark::State& state)
{
    const CPolygon source = MakeNoisyOutline();
    for (auto _ : state)
    {
        CPolygon work = source;
        work.Simplify();
        benchmark::DoNotOptimize(work.GetPointCount());
    }
}
BENCHMARK(BM_SimplifyNoisyOutline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SimplifyRoughOutline(benchmark::State& state)
{
    const CPolygon source = MakeRoughOutline();
    size_t points = 0;
    for (auto _ : state)
    {
        CPolygon work = source;
        work.Simplify();
        points = work.GetPointCount();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points_in"] = kOutlinePoints;
    state.counters["points_out"] = static_cast<double>(points);
}
BENCHMARK(BM_SimplifyRoughOutline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cheap thinning the level import runs first, on the same outline.
void BM_SimplifyByAreaRoughOutline(benchmark::State& state)
{
    const CPolygon source = MakeRoughOutline();
    for (auto _ : state)
    {
        CPolygon work = source;
        work.SimplifyByArea();
        benchmark::DoNotOptimize(work.GetPointCount());
    }
}
BENCHMARK(BM_SimplifyByAreaRoughOutline)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
