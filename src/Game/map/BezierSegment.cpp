/*
 * Keeps a cubic curve as four control points and computes everything from them. Lines take the
 * same form, so Evaluate, Transform and Flatten need no special case for them.
 */
#include "map/BezierSegment.h"

#include "engine/Matrix3f.h"

CBezierSegment::CBezierSegment(const vect2f& p0, const vect2f& p1, const vect2f& p2, const vect2f& p3)
{
    SetPoints(p0, p1, p2, p3);
}

CBezierSegment::CBezierSegment(const vect2f& a, const vect2f& b)
{
    SetLine(a, b);
}

void CBezierSegment::SetPoints(const vect2f& p0, const vect2f& p1, const vect2f& p2, const vect2f& p3)
{
    m_points[0] = p0;
    m_points[1] = p1;
    m_points[2] = p2;
    m_points[3] = p3;
}

void CBezierSegment::SetLine(const vect2f& a, const vect2f& b)
{
    // The doubled ends make progress along the line uneven: t = 0.25 lies about 0.156 of the way
    // from a to b.
    SetPoints(a, a, b, b);
}

vect2f CBezierSegment::Evaluate(float t) const
{
    const float s = 1.0f - t;
    const float c0 = s * s * s;
    const float c1 = 3.0f * t * s * s;
    const float c2 = 3.0f * t * t * s;
    const float c3 = t * t * t;
    return m_points[0] * c0 + m_points[1] * c1 + m_points[2] * c2 + m_points[3] * c3;
}

void CBezierSegment::Transform(const matrix3f& m)
{
    // Moving the control points moves the whole curve under an affine matrix, because the weights
    // in Evaluate sum to 1.
    for (vect2f& p : m_points)
        p = m.TransformPoint(p);
}

void CBezierSegment::Flatten(std::vector<vect2f>& out, float tolerance) const
{
    out.clear();
    out.push_back(Evaluate(0.0f));
    // Three starting spans, so a closed loop (P0 = P3) is not taken for a point.
    Subdivide(out, 0.0f, 0.33f, tolerance);
    Subdivide(out, 0.33f, 0.66f, tolerance);
    Subdivide(out, 0.66f, 1.0f, tolerance);
}

void CBezierSegment::Subdivide(std::vector<vect2f>& out, float t0, float t1, float tolerance, int depth) const
{
    const vect2f a = Evaluate(t0);
    const vect2f b = Evaluate(t1);
    // The test is on the span's length, not its flatness, so straight lines are split too. Adding
    // only b, left half first, keeps the points in order of t without repeating the joints.
    if (IsDistLess(a, b, tolerance) || depth >= kMaxDepth)
    {
        out.push_back(b);
        return;
    }
    const float m = 0.5f * t0 + 0.5f * t1;
    Subdivide(out, t0, m, tolerance, depth + 1);
    Subdivide(out, m, t1, tolerance, depth + 1);
}
