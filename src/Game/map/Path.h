#pragma once

#include "engine/Vect2f.h"

#include <vector>

// A path the map found: waypoints stored from the goal back to the start.
// Read it from the start with GetPoint(0) onward. No points means no path.
class CPath
{
public:
    // Appends a point (towards the start) and adds its distance to the length.
    void AddPoint(const vect2f& p);
    // Point i counted from the start; at or past the count, the goal.
    // Only valid on a path with points.
    vect2f GetPoint(int i) const;
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    float GetLength() const { return m_length; }
    void Clear();
    // Drops the start end's point, and the length of the leg from it to the
    // point that is now the start; an empty path stays empty.
    void DropLast();

    std::vector<vect2f> m_points;
    float m_length = 0.0f;
};
