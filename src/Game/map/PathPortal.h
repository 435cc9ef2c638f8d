#pragma once

#include "engine/Vect2f.h"

#include <cstdint>
#include <vector>

struct MapTriangle;

// A node of the path graph: the edge two floor triangles share. The search
// keeps its per-search state here, so only one search may run at a time.
struct PathPortal
{
    vect2f endA; // the smaller end (x, then y)
    vect2f endB;
    MapTriangle* triangles[2] = {nullptr, nullptr};
    std::vector<PathPortal*> neighbours; // the other portals of both triangles

    uint8_t goal = 0;
    uint8_t open = 0;
    uint8_t closed = 0;
    PathPortal* parent = nullptr;
    float f = 0.0f; // g + h, the open list's key
    float g = 0.0f; // cost from the start point to the midpoint
    float h = 0.0f; // straight distance from the midpoint to the goal point

    vect2f GetMidpoint() const { return (endA + endB) / 2.0f; }
};
