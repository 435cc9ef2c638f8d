#pragma once

#include "engine/Vect2f.h"
#include "map/Polygon.h"

#include <initializer_list>

// Outlines written point by point in the map tests, in the order given.
inline CPolygon MakePolygon(std::initializer_list<vect2f> points)
{
    CPolygon polygon;
    for (const vect2f& p : points)
        polygon.AddPoint(p);
    return polygon;
}

// The side-10 square at the origin, wound the way that is not clockwise.
inline const CPolygon kSquare = MakePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
