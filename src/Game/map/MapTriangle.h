#pragma once

#include "engine/Vect2f.h"

struct PathPortal;

// One navigation triangle of the floor. The path graph's portals sit on the
// edges it shares with other floor triangles.
struct MapTriangle
{
    vect2f corners[3];                                    // clockwise, y up
    int index = -1;                                       // position in the map's triangle list
    PathPortal* portals[3] = {nullptr, nullptr, nullptr}; // first-free, null where no neighbour

    // Points on an edge count as inside.
    bool Contains(const vect2f& p) const { return ContainsPoint(corners[0], corners[1], corners[2], p); }

    // The same test for any three clockwise corners.
    static bool ContainsPoint(const vect2f& c0, const vect2f& c1, const vect2f& c2, const vect2f& p)
    {
        constexpr float kEpsilon = 1.1920929e-7f;
        const vect2f* corners[3] = {&c0, &c1, &c2};
        for (int i = 0; i < 3; ++i)
        {
            const vect2f& a = *corners[i];
            const vect2f& b = *corners[(i + 1) % 3];
            if (!((p.y - a.y) * (b.x - a.x) - (b.y - a.y) * (p.x - a.x) < kEpsilon))
                return false;
        }
        return true;
    }
};
