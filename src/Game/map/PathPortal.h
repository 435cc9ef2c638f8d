#pragma once

#include "engine/Vect2f.h"

#include <cstdint>

struct MapTriangle;

// A node of the path graph: the edge two floor triangles share. The search
// keeps its per-search state here, so only one search may run at a time.
//
// The fields a search reads for every portal it meets share the first cache
// line; the ends, the triangles and the neighbour distances (read once per
// portal taken from the open list) come after.
struct alignas(64) PathPortal
{
    // Each of the two triangles has at most two other portals.
    static constexpr int kMaxNeighbours = 4;

    vect2f midpoint; // (endA + endB) / 2, kept so the search need not recompute it
    // The search that last wrote the search fields: a portal whose number is
    // not the current search's holds stale values and counts as untouched, so
    // a search never walks the whole graph to clear it.
    uint32_t search = 0;
    float f = 0.0f; // g + h, the open list's key
    float g = 0.0f; // cost from the start point to the midpoint
    float h = 0.0f; // straight distance from the midpoint to the goal point
    // Position in the open list while open, so that lowering f needs no scan.
    uint32_t heapIndex = 0;
    uint8_t goal = 0;
    uint8_t open = 0;
    uint8_t closed = 0;
    uint8_t neighbourCount = 0;
    PathPortal* parent = nullptr;
    // The other portals of both triangles, in the graph's fixed order, as
    // positions in the graph's portal list.
    uint32_t neighbours[kMaxNeighbours] = {0, 0, 0, 0};

    // The distance between the two midpoints for each neighbour, which never
    // changes between builds and so is not worked out again on every search.
    float neighbourCosts[kMaxNeighbours] = {0.0f, 0.0f, 0.0f, 0.0f};
    vect2f endA; // the smaller end (x, then y)
    vect2f endB;
    MapTriangle* triangles[2] = {nullptr, nullptr};

    vect2f GetMidpoint() const { return midpoint; }
    void SetEnds(const vect2f& a, const vect2f& b)
    {
        endA = a;
        endB = b;
        midpoint = (a + b) / 2.0f;
    }
};
