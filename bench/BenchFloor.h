#pragma once

// Floors shared by the benchmarks that measure our map and step against
// Recast/Detour: a square of jittered blocks with about the asked number of
// wall segments, and the same floor as a Detour navigation mesh.

#include "engine/RandomGenerator.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

constexpr float kBenchPathRadius = CVectorMap::kDefaultPathRadius;

// A square floor with one block to a 40-unit cell, solid polygons ready for
// CVectorMap::ImportPolygons.
std::vector<CPolygon> MakeBenchFloor(int targetSegments, uint32_t seed);

// A point of open floor at least clearance from every wall.
vect2f RandomFloorPoint(const CVectorMap& map, CRandomGenerator& random, float clearance);

// The same floor as a Detour navigation mesh: our floor triangles as the
// walkable ground, eroded by the path radius.
struct DetourFloor
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    DetourFloor() = default;
    DetourFloor(const DetourFloor&) = delete;
    DetourFloor& operator=(const DetourFloor&) = delete;
    ~DetourFloor();

    bool Build(const CVectorMap& map);
    // Length of the straight path, or -1 when Detour finds none to the end.
    float FindPathLength(const vect2f& from, const vect2f& to);
};
