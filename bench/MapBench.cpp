// Wall raycasts and path searches on random maps of about 500 and 5,000 wall
// segments, path searches also on a larger one of about 20,000, and the same
// floors and path queries through Recast/Detour, the navigation library most
// games use, for comparison. Run by hand for figures:
//   build/bench/bench_map --benchmark_filter=FindPath --benchmark_repetitions=5
// Both sides run in the same process, one after the other, so a busy machine
// slows them alike; compare their rates from one run. The counters give the
// mean path length of each side's answers.

#include "engine/RandomGenerator.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr float kPathRadius = CVectorMap::kDefaultPathRadius;
constexpr int kQueryCount = 256;
constexpr int kRayCount = 4096;

// Blocks sit one to a cell of a grid, jittered, with a gap of at least
// 2.5 path radii between any two, so every passage takes the clearance.
constexpr float kCell = 40.0f;
constexpr float kMaxBlockRadius = 13.0f;

std::vector<CPolygon> MakeFloor(int targetSegments, uint32_t seed)
{
    CRandomGenerator random;
    random.Seed(seed);
    const int side = static_cast<int>(std::ceil(std::sqrt(targetSegments / 5.0))) + 1;
    const float size = side * kCell;
    std::vector<CPolygon> polygons(1);
    for (vect2f p : {vect2f(0, 0), vect2f(size, 0), vect2f(size, size), vect2f(0, size)})
        polygons[0].AddPoint(p);
    int segments = 4;
    for (int row = 0; row < side && segments < targetSegments; ++row)
    {
        for (int column = 0; column < side && segments < targetSegments; ++column)
        {
            const float radius = random.GetRange(4.0f, kMaxBlockRadius);
            const float slack = (kCell - 2.0f * kMaxBlockRadius - 2.5f * kPathRadius) * 0.5f;
            const vect2f centre((column + 0.5f) * kCell + random.GetRange(-slack, slack),
                                (row + 0.5f) * kCell + random.GetRange(-slack, slack));
            const int corners = random.GetRangeInt(3, 7);
            const float turn = random.GetRange(0.0f, TWO_PI);
            CPolygon block;
            for (int k = 0; k < corners; ++k)
                block.AddPoint(centre + MakePolar(radius, turn + TWO_PI * k / corners));
            polygons.push_back(block);
            segments += corners;
        }
    }
    for (CPolygon& polygon : polygons)
        polygon.SetFlag(PF_SOLID, true);
    return polygons;
}

// The same floor as a Detour navigation mesh: our floor triangles as the
// walkable ground, eroded by the path radius.
struct DetourFloor
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    ~DetourFloor()
    {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    bool Build(const CVectorMap& map)
    {
        std::vector<float> verts;
        std::vector<int> tris;
        for (const auto& triangle : map.GetTriangles())
        {
            // Recast's y is up; our floor lies in its x-z plane, wound so that
            // each triangle faces up.
            const int base = static_cast<int>(verts.size() / 3);
            for (int k : {0, 1, 2})
            {
                verts.push_back(triangle->corners[k].x);
                verts.push_back(0.0f);
                verts.push_back(triangle->corners[k].y);
            }
            tris.insert(tris.end(), {base, base + 1, base + 2});
        }
        const int nv = static_cast<int>(verts.size() / 3);
        const int nt = static_cast<int>(tris.size() / 3);

        rcConfig cfg{};
        cfg.cs = 1.0f;
        cfg.ch = 0.2f;
        cfg.walkableSlopeAngle = 45.0f;
        cfg.walkableHeight = 10;
        cfg.walkableClimb = 1;
        cfg.walkableRadius = static_cast<int>(std::ceil(kPathRadius / cfg.cs));
        cfg.maxEdgeLen = 40;
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 8;
        cfg.mergeRegionArea = 400;
        cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        cfg.bmin[0] = 0.0f;
        cfg.bmin[1] = -1.0f;
        cfg.bmin[2] = 0.0f;
        cfg.bmax[0] = map.GetWidth();
        cfg.bmax[1] = 1.0f;
        cfg.bmax[2] = map.GetHeight();
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

        rcContext ctx(false);
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        std::vector<unsigned char> areas(nt, 0);
        bool ok =
            rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        if (ok)
        {
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                                    areas.data());
            ok = rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid,
                                      cfg.walkableClimb);
        }
        ok = ok && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
        ok = ok && rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
        ok = ok && rcBuildDistanceField(&ctx, *chf);
        ok = ok && rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
        ok = ok && rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
        ok = ok && rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);

        unsigned char* data = nullptr;
        int size = 0;
        if (ok)
        {
            for (int i = 0; i < pmesh->npolys; ++i)
                pmesh->flags[i] = 1;
            dtNavMeshCreateParams params{};
            params.verts = pmesh->verts;
            params.vertCount = pmesh->nverts;
            params.polys = pmesh->polys;
            params.polyAreas = pmesh->areas;
            params.polyFlags = pmesh->flags;
            params.polyCount = pmesh->npolys;
            params.nvp = pmesh->nvp;
            // The floor is flat: Detour makes the detail of each polygon
            // from the polygon itself.
            params.walkableHeight = cfg.walkableHeight * cfg.ch;
            params.walkableRadius = kPathRadius;
            params.walkableClimb = cfg.walkableClimb * cfg.ch;
            rcVcopy(params.bmin, pmesh->bmin);
            rcVcopy(params.bmax, pmesh->bmax);
            params.cs = cfg.cs;
            params.ch = cfg.ch;
            params.buildBvTree = true;
            ok = dtCreateNavMeshData(&params, &data, &size);
        }
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        if (!ok)
            return false;

        mesh = dtAllocNavMesh();
        if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA)))
            return false;
        query = dtAllocNavMeshQuery();
        if (dtStatusFailed(query->init(mesh, 65535)))
            return false;
        filter.setIncludeFlags(0xffff);
        return true;
    }

    // Length of the straight path, or -1 when Detour finds none to the end.
    float FindPathLength(const vect2f& from, const vect2f& to)
    {
        const float start[3] = {from.x, 0.0f, from.y};
        const float end[3] = {to.x, 0.0f, to.y};
        const float extents[3] = {2.0f, 4.0f, 2.0f};
        dtPolyRef startRef = 0, endRef = 0;
        float startPos[3], endPos[3];
        query->findNearestPoly(start, extents, &filter, &startRef, startPos);
        query->findNearestPoly(end, extents, &filter, &endRef, endPos);
        if (!startRef || !endRef)
            return -1.0f;
        static constexpr int kMaxPolys = 4096;
        dtPolyRef polys[kMaxPolys];
        int count = 0;
        query->findPath(startRef, endRef, startPos, endPos, &filter, polys, &count, kMaxPolys);
        if (count == 0 || polys[count - 1] != endRef)
            return -1.0f;
        float straight[kMaxPolys * 3];
        int corners = 0;
        query->findStraightPath(startPos, endPos, polys, count, straight, nullptr, nullptr, &corners,
                                kMaxPolys);
        float length = 0.0f;
        for (int i = 1; i < corners; ++i)
        {
            const float dx = straight[i * 3] - straight[i * 3 - 3];
            const float dz = straight[i * 3 + 2] - straight[i * 3 - 1];
            length += std::sqrt(dx * dx + dz * dz);
        }
        return length;
    }
};

struct BenchMap
{
    CVectorMap map;
    DetourFloor detour;
    bool detourReady = false;
    std::vector<std::pair<vect2f, vect2f>> queries;
    std::map<int, std::vector<std::pair<vect2f, vect2f>>> rays;
};

vect2f RandomFloorPoint(const CVectorMap& map, CRandomGenerator& random, float clearance)
{
    for (;;)
    {
        const vect2f p(random.GetRange(0.0f, map.GetWidth()), random.GetRange(0.0f, map.GetHeight()));
        if (!map.IsInsideWall(p) && map.GetWallDistance(p, clearance) >= clearance)
            return p;
    }
}

BenchMap& GetBenchMap(int segments)
{
    static std::map<int, std::unique_ptr<BenchMap>> maps;
    std::unique_ptr<BenchMap>& slot = maps[segments];
    if (slot)
        return *slot;
    slot = std::make_unique<BenchMap>();
    BenchMap& bench = *slot;
    if (!bench.map.ImportPolygons(MakeFloor(segments, 77u + segments), {}))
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
BENCHMARK(BM_MapRaycast)->ArgsProduct({{500, 5000}, {5, 50, 200}});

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
BENCHMARK(BM_MapFindPath)->Arg(500)->Arg(5000)->Arg(20000);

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
BENCHMARK(BM_DetourFindPath)->Arg(500)->Arg(5000)->Arg(20000);
} // namespace
