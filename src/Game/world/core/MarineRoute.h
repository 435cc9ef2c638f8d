#pragma once

#include "engine/Vect2f.h"

#include <vector>

// Where a marine is headed, as its order-path markers show it: the orders
// still waiting in its queue and the path it is walking now.
struct MarineRoute
{
    struct QueuedOrder
    {
        int type; // CommandType
        vect2f point;
    };

    vect2f position;                 // the marine itself
    std::vector<QueuedOrder> queued; // the next to run first
    // The path still to walk, from its goal back to the waypoint the marine
    // heads for now; empty when it is not walking.
    std::vector<vect2f> path;
    bool assault = false; // the path is walked as an assault
};
