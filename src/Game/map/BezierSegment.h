#pragma once

#include "engine/Vect2f.h"

#include <vector>

class matrix3f;

// A cubic Bezier piece of a path: P0 start, P1 and P2 controls, P3 end.
// Straight pieces are held as degenerate cubics (P0 = P1, P2 = P3).
class CBezierSegment
{
public:
    CBezierSegment() = default;
    CBezierSegment(const vect2f& p0, const vect2f& p1, const vect2f& p2, const vect2f& p3);
    // The straight line from a to b.
    CBezierSegment(const vect2f& a, const vect2f& b);

    void SetPoints(const vect2f& p0, const vect2f& p1, const vect2f& p2, const vect2f& p3);
    void SetLine(const vect2f& a, const vect2f& b);
    void SetPoint(int index, const vect2f& p) { m_points[index] = p; }
    const vect2f& GetPoint(int index) const { return m_points[index]; }

    // Not clamped: t outside 0..1 extrapolates.
    vect2f Evaluate(float t) const;
    void Transform(const matrix3f& m);

    // Replaces the list by a polyline from P0 to P3 whose consecutive points
    // lie closer than the tolerance, splitting 0..0.33..0.66..1 in halves as
    // needed. Halving stops after kMaxDepth levels, so a tolerance of zero or
    // less (or one below float resolution) still ends.
    void Flatten(std::vector<vect2f>& out, float tolerance) const;
    // Appends the polyline of t0..t1 without its start point.
    void Subdivide(std::vector<vect2f>& out, float t0, float t1, float tolerance, int depth = 0) const;
    static constexpr int kMaxDepth = 16;

private:
    vect2f m_points[4];
};
