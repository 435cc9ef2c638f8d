// Wall raycasts and path searches on random maps of about 500 and 5,000 wall
// segments, path searches also on a larger one of about 20,000, and the same
// floors and path queries through Recast/Detour, the navigation library most
// games use, for comparison. Run by hand for figures:
//   build/bench/bench_map --benchmark_filter=FindPath --benchmark_repetitions=5
// Both sides run in the same process, one after the other, so a busy machine
// slows them alike; compare their rates from one run. The counters give the
// mean path length of each side's answers.

#include "BenchFloor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr float kPathRadius = kBenchPathRadius;
constexpr int kQueryCount = 256;
constexpr int kRayCount = 4096;

struct BenchMap
{
    CVectorMap map;
    DetourFloor detour;
    bool detourReady = false;
    std::vector<std::pair<vect2f, vect2f>> queries;
    std::map<int, std::vector<std::pair<vect2f, vect2f>>> rays;
};

BenchMap& GetBenchMap(int segments)
{
    static std::map<int, std::unique_ptr<BenchMap>> maps;
    std::unique_ptr<BenchMap>& slot = maps[segments];
    if (slot)
        return *slot;
    slot = std::make_unique<BenchMap>();
    BenchMap& bench = *slot;
    if (!bench.map.ImportPolygons(MakeBenchFloor(segments, 77u + segments), {}))
        std::fprintf(stderr, "bench_map: the random floor of %d segments did not triangulate\n", segments);
    bench.detourReady = bench.detour.Build(bench.map);
    if (!bench.detourReady)
        std::fprintf(stderr, "bench_map: Recast could not build the floor of %d segments\n", segments);

    CRandomGenerator random;
    random.Seed(5u + segments);
    for (int i = 0; i < kQueryCount; ++i)
    {
        // Both ends keep the path radius and a little more from every wall,
        // so both searches start from the same open floor.
        const vect2f a = RandomFloorPoint(bench.map, random, kPathRadius + 1.0f);
        const vect2f b = RandomFloorPoint(bench.map, random, kPathRadius + 1.0f);
        bench.queries.emplace_back(a, b);
    }
    for (int length : {5, 50, 200})
    {
        auto& list = bench.rays[length];
        for (int i = 0; i < kRayCount; ++i)
        {
            const vect2f from = RandomFloorPoint(bench.map, random, 0.0f);
            list.emplace_back(from,
                              from + MakePolar(static_cast<float>(length), random.GetRange(0.0f, TWO_PI)));
        }
    }
    return bench;
}

// state.range(0): wall segments of the map; state.range(1): ray length.
void BM_MapRaycast(benchmark::State& state)
{
    BenchMap& bench = GetBenchMap(static_cast<int>(state.range(0)));
    const auto& rays = bench.rays[static_cast<int>(state.range(1))];
    int64_t hits = 0;
    for (auto _ : state)
    {
        for (const auto& ray : rays)
        {
            vect2f hit;
            hits += bench.map.Raycast(ray.first, ray.second, hit);
            benchmark::DoNotOptimize(hit);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
    state.counters["segments"] = static_cast<double>(bench.map.GetWallSegments().size());
    state.counters["hit_share"] =
        static_cast<double>(hits) /
        std::max<int64_t>(1, state.iterations() * static_cast<int64_t>(rays.size()));
}
BENCHMARK(BM_MapRaycast)->ArgsProduct({{500, 5000}, {5, 50, 200}})->UseRealTime();

void BM_MapFindPath(benchmark::State& state)
{
    BenchMap& bench = GetBenchMap(static_cast<int>(state.range(0)));
    double length = 0.0;
    int64_t found = 0;
    for (auto _ : state)
    {
        for (const auto& q : bench.queries)
        {
            const CPath path = bench.map.FindPathWithRadius(q.first, q.second, kPathRadius);
            if (!path.IsEmpty())
            {
                length += path.GetLength();
                ++found;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bench.queries.size()));
    state.counters["segments"] = static_cast<double>(bench.map.GetWallSegments().size());
    state.counters["mean_length"] = found ? length / found : 0.0;
    state.counters["found_share"] =
        static_cast<double>(found) /
        std::max<int64_t>(1, state.iterations() * static_cast<int64_t>(bench.queries.size()));
}
BENCHMARK(BM_MapFindPath)->Arg(500)->Arg(5000)->Arg(20000)->UseRealTime();

void BM_DetourFindPath(benchmark::State& state)
{
    BenchMap& bench = GetBenchMap(static_cast<int>(state.range(0)));
    if (!bench.detourReady)
    {
        state.SkipWithError("Recast could not build this floor");
        return;
    }
    double length = 0.0;
    int64_t found = 0;
    for (auto _ : state)
    {
        for (const auto& q : bench.queries)
        {
            const float l = bench.detour.FindPathLength(q.first, q.second);
            if (l >= 0.0f)
            {
                length += l;
                ++found;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bench.queries.size()));
    state.counters["mean_length"] = found ? length / found : 0.0;
    state.counters["found_share"] =
        static_cast<double>(found) /
        std::max<int64_t>(1, state.iterations() * static_cast<int64_t>(bench.queries.size()));
}
BENCHMARK(BM_DetourFindPath)->Arg(500)->Arg(5000)->Arg(20000)->UseRealTime();

// A level of round rocks, 64 walls each, on a floor 4,000 units wide:
// everything the import builds from the outlines (walls, segment grids,
// floor triangulation, path graph). The coarsest segment grid has one cell
// listing every wall, which shows what adding a wall to a long cell costs.
// state.range(0): rocks.
void BM_ImportRockField(benchmark::State& state)
{
    constexpr int kRockPoints = 64;
    constexpr float kSide = 4000.0f;
    const int rocks = static_cast<int>(state.range(0));
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(rocks))));
    const float spacing = kSide / (perRow + 1);
    std::vector<CPolygon> polygons;
    CPolygon outline;
    for (const vect2f& p : {vect2f(0, 0), vect2f(kSide, 0), vect2f(kSide, kSide), vect2f(0, kSide)})
        outline.AddPoint(p);
    outline.SetFlag(PF_SOLID, true);
    polygons.push_back(outline);
    for (int i = 0; i < rocks; ++i)
    {
        const vect2f centre(spacing * (1 + i % perRow), spacing * (1 + i / perRow));
        CPolygon rock;
        for (int k = 0; k < kRockPoints; ++k)
            rock.AddPoint(centre + MakePolar(spacing * 0.3f, TWO_PI * k / kRockPoints));
        rock.SetFlag(PF_SOLID, true);
        polygons.push_back(rock);
    }
    size_t segments = 0;
    for (auto _ : state)
    {
        CVectorMap map;
        if (!map.ImportPolygons(polygons, {}))
        {
            state.SkipWithError("the rock field did not triangulate");
            return;
        }
        segments = map.GetWallSegments().size();
    }
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_ImportRockField)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
