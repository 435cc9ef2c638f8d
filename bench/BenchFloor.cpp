/*
 * Builds a reproducible floor of jittered blocks and turns the same floor into a Detour navigation
 * mesh, so path lengths can be measured on both. The polygons from MakeBenchFloor go into a vector
 * map elsewhere; DetourFloor::Build reads that map's triangles, runs them through Recast's voxel
 * stages and hands the result to Detour. FindPathLength works only after Build has returned true,
 * since it uses the query and mesh made there. RandomFloorPoint draws positions from the map
 * itself and does not need the Detour mesh.
 */
#include "BenchFloor.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>

namespace
{
// Blocks sit one to a cell of a grid, jittered, with a gap of at least
// 2.5 path radii between any two, so every passage takes the clearance.
constexpr float kCell = 40.0f;
constexpr float kMaxBlockRadius = 13.0f;
} // namespace

std::vector<CPolygon> MakeBenchFloor(int targetSegments, uint32_t seed)
{
    CRandomGenerator random;
    random.Seed(seed);
    // Reckons five walls to a block and adds a spare row and column, as blocks have differing
    // corner counts. For 2000 segments: sqrt(400) = 20, plus 1 gives 21 cells a side, a floor 840
    // units wide.
    const int side = static_cast<int>(std::ceil(std::sqrt(targetSegments / 5.0))) + 1;
    const float size = side * kCell;
    std::vector<CPolygon> polygons(1);
    for (vect2f p : {vect2f(0, 0), vect2f(size, 0), vect2f(size, size), vect2f(0, size)})
        polygons[0].AddPoint(p);
    // The outer square already supplies four walls. Cells fill row by row until the target is met,
    // so the last block may overshoot it slightly and later cells stay open.
    int segments = 4;
    for (int row = 0; row < side && segments < targetSegments; ++row)
    {
        for (int column = 0; column < side && segments < targetSegments; ++column)
        {
            const float radius = random.GetRange(4.0f, kMaxBlockRadius);
            // With path radius r this is (40 - 26 - 2.5r) / 2. Two neighbours jittered towards
            // each other have centres 40 - 2 * slack = 26 + 2.5r apart, which leaves 2.5r between
            // blocks of the largest radius.
            const float slack = (kCell - 2.0f * kMaxBlockRadius - 2.5f * kBenchPathRadius) * 0.5f;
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

// The query refers to the mesh, so it goes first. Detour's free functions accept null, so a floor
// whose Build failed early can be destroyed too.
DetourFloor::~DetourFloor()
{
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

bool DetourFloor::Build(const CVectorMap& map)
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
    // Recast erodes by whole cells; rounding up keeps the eroded margin from falling below the
    // path radius.
    cfg.walkableRadius = static_cast<int>(std::ceil(kBenchPathRadius / cfg.cs));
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
    // Zero is Recast's unwalkable area; only triangles that pass the slope test are changed to
    // walkable.
    std::vector<unsigned char> areas(nt, 0);
    bool ok = rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    if (ok)
    {
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                                areas.data());
        ok = rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid,
                                  cfg.walkableClimb);
    }
    // Each stage needs the output of the one before. After a failure the rest are skipped, but
    // control still reaches the frees below.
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
        // The query filter rejects a polygon that shares no flag bit with its include mask, so
        // each needs a nonzero flag to be walkable.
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
        params.walkableRadius = kBenchPathRadius;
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
    // DT_TILE_FREE_DATA makes the mesh the owner of data, which must therefore not be freed here.
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA)))
        return false;
    query = dtAllocNavMeshQuery();
    // The second argument sizes the node pool. A search that exhausts it yields a partial path,
    // which FindPathLength reports as -1.
    if (dtStatusFailed(query->init(mesh, 65535)))
        return false;
    filter.setIncludeFlags(0xffff);
    return true;
}

float DetourFloor::FindPathLength(const vect2f& from, const vect2f& to)
{
    const float start[3] = {from.x, 0.0f, from.y};
    const float end[3] = {to.x, 0.0f, to.y};
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    // Snaps the end to the nearest polygon within the extents, which are half sizes: 2 units each
    // way across the floor. The reference stays 0 if none is found, and the length is measured
    // between snapped points.
    query->findNearestPoly(start, extents, &filter, &startRef, startPos);
    query->findNearestPoly(end, extents, &filter, &endRef, endPos);
    if (!startRef || !endRef)
        return -1.0f;
    static constexpr int kMaxPolys = 4096;
    dtPolyRef polys[kMaxPolys];
    int count = 0;
    query->findPath(startRef, endRef, startPos, endPos, &filter, polys, &count, kMaxPolys);
    // Detour also returns a path when the goal is out of reach, ending at the polygon it got
    // closest with, so the last polygon must be checked.
    if (count == 0 || polys[count - 1] != endRef)
        return -1.0f;
    float straight[kMaxPolys * 3];
    int corners = 0;
    query->findStraightPath(startPos, endPos, polys, count, straight, nullptr, nullptr, &corners, kMaxPolys);
    float length = 0.0f;
    for (int i = 1; i < corners; ++i)
    {
        // Corners are packed as x, y, z. For i = 1, x is index 3 against 0 and z is index 5
        // against 2; height is ignored.
        const float dx = straight[i * 3] - straight[i * 3 - 3];
        const float dz = straight[i * 3 + 2] - straight[i * 3 - 1];
        length += std::sqrt(dx * dx + dz * dz);
    }
    return length;
}

// Draws uniformly over the map's bounds and rejects misses, so the number of random draws varies.
// The loop ends only on a hit: the map must have open floor with the asked clearance.
vect2f RandomFloorPoint(const CVectorMap& map, CRandomGenerator& random, float clearance)
{
    for (;;)
    {
        const vect2f p(random.GetRange(0.0f, map.GetWidth()), random.GetRange(0.0f, map.GetHeight()));
        if (!map.IsInsideWall(p) && map.GetWallDistance(p, clearance) >= clearance)
            return p;
    }
}
