#pragma once

#include "engine/Vect2f.h"

// Axis-aligned rectangle stored as min x, max x, min y, max y: view rectangles,
// selection boxes, sprite extents, text bounds and map bounds.
struct rectf
{
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;

    rectf() = default;
    // Stored as given, not sorted.
    rectf(float minX_, float maxX_, float minY_, float maxY_)
        : minX(minX_), maxX(maxX_), minY(minY_), maxY(maxY_)
    {
    }
    // Sorted: each pair is swapped when its minimum exceeds its maximum.
    rectf(const vect2f& a, const vect2f& b);

    void Clear() { minX = maxX = minY = maxY = 0.0f; }
    void SetCentred(const vect2f& centre, float width, float height);
    // Edges count as inside.
    bool Contains(const vect2f& p) const { return minX <= p.x && p.x <= maxX && minY <= p.y && p.y <= maxY; }
    // 0 inside; distance to the nearest corner or edge otherwise (fast length).
    float DistanceTo(const vect2f& p) const;
    void Expand(const vect2f& p);
    // The smallest rectangle holding both (each minimum and maximum compared).
    rectf Union(const rectf& other) const;
    // Overlapping or touching: the centres are at most half the summed widths
    // apart in x and half the summed heights apart in y.
    bool Overlaps(const rectf& other) const;
    float GetWidth() const;
    // Signed.
    float GetHeight() const { return maxY - minY; }
    vect2f GetCentre() const { return vect2f((minX + maxX) / 2.0f, (minY + maxY) / 2.0f); }
};
