/*
 * Measures a straight segment against points, other segments and circles. Set, Reverse and ReadXML
 * finish in Update, because the tests rely on the cached length and unit normal, which must match
 * the ends. For points and circles, the offset from the start is split into a part along the
 * segment, which decides whether its inside or an end is nearest, and a part along the normal,
 * which gives the distance.
 */
#include "engine/Segment.h"

#include <cmath>
#include <tinyxml.h>

namespace
{
// Below this the cross product counts as parallel (2^-23).
constexpr float kParallelEpsilon = 1.1920929e-7f;

float Cross(const vect2f& u, const vect2f& v) { return u.x * v.y - u.y * v.x; }
} // namespace

Segment::Segment(const vect2f& start, const vect2f& end) : m_start(start), m_end(end) { Update(); }

void Segment::Set(const vect2f& start, const vect2f& end)
{
    m_start = start;
    m_end = end;
    Update();
}

// A zero length skips the division, which would otherwise fill the normal with NaN. The tests
// below recognise a point by that length.
void Segment::Update()
{
    const vect2f d = m_end - m_start;
    m_length = d.Length();
    if (m_length > 0.0f)
        m_normal = vect2f(-d.y, d.x) / m_length;
    else
        m_normal = vect2f(0.0f, 0.0f);
}

void Segment::Reverse()
{
    std::swap(m_start, m_end);
    Update();
}

float Segment::DistanceToPoint(const vect2f& p) const
{
    vect2f ignored;
    return ClosestPoint(p, ignored);
}

float Segment::ClosestPoint(const vect2f& p, vect2f& closest) const
{
    const vect2f d = p - m_start;
    if (m_length <= 0.0f)
    {
        closest = m_start;
        return d.Length();
    }
    // Distance along the segment, from the normal: u = (n.y, -n.x).
    const float t = d.x * m_normal.y - d.y * m_normal.x;
    // With start (0,0), end (4,0) and p (1,3) the normal is (0,1), t is 1 and h is 3, so closest
    // becomes (1,0) and the result is 3.
    if (t >= 0.0f && t <= m_length)
    {
        const float h = d.Dot(m_normal);
        closest = p - m_normal * h;
        return std::fabs(h);
    }
    closest = t < 0.0f ? m_start : m_end;
    return (p - closest).Length();
}

float Segment::IntersectParam(const vect2f& a, const vect2f& b, vect2f& hit) const
{
    if (m_length <= 0.0f)
        return -1.0f;
    const vect2f r = m_end - m_start;
    const vect2f s = b - a;
    const vect2f q = m_start - a;
    const float D = Cross(r, s);
    const float rq = Cross(r, q);

    if (std::fabs(D) < kParallelEpsilon)
    {
        // Scaled by the inverse length of r, rq is the distance of a from this segment's line;
        // parallel lines that are apart never meet.
        if (std::fabs(rq) * FastInvSqrt(r.Dot(r)) >= kParallelEpsilon)
            return -1.0f;
        // On one line: they overlap when the distance between their midpoints
        // along the line is within half their summed lengths.
        const float sLength = s.Length();
        if (sLength <= 0.0f)
            return -1.0f;
        const vect2f mid = (m_start + m_end) * 0.5f;
        const float along = (mid - a).Dot(s) / sLength;
        // For x from 0 to 4 against a->b from 3 to 7, along is -1 and the midpoints lie 3 apart,
        // within the limit of 4, so they overlap.
        if (std::fabs(along - sLength * 0.5f) <= (m_length + sLength) * 0.5f)
        {
            hit = b;
            return 1.0f;
        }
        return -1.0f;
    }

    // Solving start + t*r = a + w*s gives t = tNum/D and w = wNum/D. Both must lie in 0..1, which
    // is checked on the numerators, with the comparisons turned round for a negative D. For
    // (0,0)->(4,0) and (1,-1)->(1,3), D is 16 and both numerators are 4, so w is 0.25 and hit is
    // (1,0).
    const float tNum = Cross(s, q);
    const float wNum = rq;
    if (D > 0.0f)
    {
        if (tNum < 0.0f || tNum > D || wNum < 0.0f || wNum > D)
            return -1.0f;
    }
    else
    {
        if (tNum > 0.0f || tNum < D || wNum > 0.0f || wNum < D)
            return -1.0f;
    }
    const float w = wNum / D;
    hit = a + s * w;
    return w;
}

bool Segment::SpansY(float y) const
{
    // The lower end is left out and the upper one counted, so a corner between two rising edges
    // counts once; a level segment never spans.
    return (m_start.y < y && y <= m_end.y) || (m_end.y < y && y <= m_start.y);
}

vect2f Segment::PointAtY(float y) const
{
    // Divides by the height difference, which is non-zero whenever SpansY holds.
    return vect2f(m_start.x + (y - m_start.y) / (m_end.y - m_start.y) * (m_end.x - m_start.x), y);
}

bool Segment::CollideCircle(const vect2f& centre, float radius, vect2f& normal, vect2f& contact) const
{
    const vect2f d = centre - m_start;
    float t = 0.0f;
    if (m_length > 0.0f)
    {
        // A circle that misses the endless line through the segment misses the segment too; normal
        // and contact stay unwritten then.
        const float h = d.Dot(m_normal);
        if (radius < std::fabs(h))
            return false;
        t = d.x * m_normal.y - d.y * m_normal.x;
        if (t >= 0.0f && t <= m_length)
        {
            const vect2f u(m_normal.y, -m_normal.x);
            contact = m_start + u * t;
            normal = h > 0.0f ? m_normal : -m_normal;
            return true;
        }
    }
    // Beyond an end, or a segment that is a point: contact with the end itself.
    const vect2f& e = t > m_length ? m_end : m_start;
    // Both outputs are filled before the radius is compared, so they are written even when the
    // result is false. A centre exactly on the end gets a zero normal.
    contact = e;
    const vect2f away = centre - e;
    normal = away.LengthSq() > 0.0f ? vect2f(away).Normalize() : vect2f(0.0f, 0.0f);
    return radius * radius >= away.LengthSq();
}

bool Segment::CollideCircleSimple(const vect2f& centre, float radius) const
{
    vect2f normal, contact;
    return CollideCircle(centre, radius, normal, contact);
}

bool Segment::CollideCircleNormal(const vect2f& centre, float radius, vect2f& normal) const
{
    vect2f contact;
    return CollideCircle(centre, radius, normal, contact);
}

TiXmlElement* Segment::WriteXML() const
{
    TiXmlElement* element = new TiXmlElement("Segment");
    // Each linked child belongs to the element from here on, and the caller owns the element.
    element->LinkEndChild(m_start.WriteXML());
    element->LinkEndChild(m_end.WriteXML());
    return element;
}

void Segment::ReadXML(const TiXmlElement* element)
{
    if (!element)
        return;
    const TiXmlElement* first = element->FirstChildElement("vect2f");
    if (first)
    {
        m_start.ReadXML(first);
        const TiXmlElement* second = first->NextSiblingElement("vect2f");
        if (second)
            m_end.ReadXML(second);
    }
    // Also needed when just the first point was present: the old end is kept, but length and
    // normal change.
    Update();
}
