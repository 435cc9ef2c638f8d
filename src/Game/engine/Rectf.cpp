/*
 * Builds and grows rectangles from their four bounds, measures how far a point lies outside one
 * and tests two for overlap.
 */
#include "engine/Rectf.h"

#include <algorithm>
#include <cmath>
#include <utility>

rectf::rectf(const vect2f& a, const vect2f& b) : minX(a.x), maxX(b.x), minY(a.y), maxY(b.y)
{
    if (minX > maxX)
        std::swap(minX, maxX);
    if (minY > maxY)
        std::swap(minY, maxY);
}

void rectf::SetCentred(const vect2f& centre, float width, float height)
{
    minX = centre.x - width / 2.0f;
    maxX = centre.x + width / 2.0f;
    minY = centre.y - height / 2.0f;
    maxY = centre.y + height / 2.0f;
}

float rectf::DistanceTo(const vect2f& p) const
{
    if (Contains(p))
        return 0.0f;
    if (p.x < minX && p.y > maxY)
        return (p - vect2f(minX, maxY)).FLength();
    if (p.x > maxX && p.y > maxY)
        return (p - vect2f(maxX, maxY)).FLength();
    if (p.x < minX && p.y < minY)
        return (p - vect2f(minX, minY)).FLength();
    if (p.x > maxX && p.y < minY)
        return (p - vect2f(maxX, minY)).FLength();
    // With sorted bounds the corner cases have returned by now, so the point is beyond one edge
    // only and the gap along that axis is the whole distance.
    if (p.y < minY)
        return minY - p.y;
    if (p.y > maxY)
        return p.y - maxY;
    if (p.x < minX)
        return minX - p.x;
    return p.x - maxX;
}

// Bounds only move outwards, so a rectangle grown from Clear() keeps the origin inside.
void rectf::Expand(const vect2f& p)
{
    if (p.x < minX)
        minX = p.x;
    if (p.x > maxX)
        maxX = p.x;
    if (p.y < minY)
        minY = p.y;
    if (p.y > maxY)
        maxY = p.y;
}

float rectf::GetWidth() const
{
    // The four-float constructor doesn't sort, so maxX may be below minX; the width still comes
    // out non-negative.
    return std::fabs(maxX - minX);
}

rectf rectf::Union(const rectf& other) const
{
    return rectf(std::min(minX, other.minX), std::max(maxX, other.maxX), std::min(minY, other.minY),
                 std::max(maxY, other.maxY));
}

bool rectf::Overlaps(const rectf& other) const
{
    const vect2f a = GetCentre();
    const vect2f b = other.GetCentre();
    // For x ranges 0..4 and 4..10 the centres 2 and 7 are 5 apart, equal to (4 + 6) / 2, so <=
    // accepts a shared edge.
    return std::fabs(a.x - b.x) <= (GetWidth() + other.GetWidth()) / 2.0f &&
           std::fabs(a.y - b.y) <= (GetHeight() + other.GetHeight()) / 2.0f;
}
