#pragma once

#include "engine/Vect2f.h"

#include <vector>

// A wall corner with a point moved off it along the corner's bisector, as the
// wall debug view shows them: which side of the moved corner a point lies on.
struct WallCornerRecord
{
    vect2f vertex;
    vect2f moved;
    vect2f inNormal;  // left normal of the edge that ends at the vertex
    vect2f outNormal; // left normal of the edge that starts there
    std::vector<WallCornerRecord*> linked;

    void MoveAlongBisector(float distance)
    {
        moved = vertex + vect2f(inNormal + outNormal).Normalize() * distance;
    }

    // False behind both edges of the corner; otherwise true when p lies on
    // or behind either edge line moved through the moved point.
    bool IsOutside(const vect2f& p) const
    {
        constexpr float kEpsilon = 1.1920929e-7f;
        const vect2f d1 = p - vertex;
        const vect2f d2 = p - moved;
        if (inNormal.Dot(d1) < -kEpsilon && outNormal.Dot(d1) < -kEpsilon)
            return false;
        if (inNormal.Dot(d2) <= kEpsilon)
            return true;
        return outNormal.Dot(d2) <= kEpsilon;
    }
};
