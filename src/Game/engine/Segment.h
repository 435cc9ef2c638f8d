#pragma once

#include "engine/Vect2f.h"

class TiXmlElement;

// A line segment with its unit normal and length, the stuff walls, shots and
// polygon edges are made of. The normal is (end - start) turned a quarter turn
// counter-clockwise. A segment whose ends coincide has length 0 and a zero
// normal, and behaves as a point in every test.
class Segment
{
public:
    Segment() = default;
    Segment(const vect2f& start, const vect2f& end);

    // Recomputes normal and length from the ends.
    void Update();
    void Set(const vect2f& start, const vect2f& end);

    const vect2f& GetStart() const { return m_start; }
    const vect2f& GetEnd() const { return m_end; }
    const vect2f& GetNormal() const { return m_normal; }
    float GetLength() const { return m_length; }
    vect2f GetDirection() const { return m_end - m_start; }
    // Swaps the ends; the normal flips.
    void Reverse();

    float DistanceToPoint(const vect2f& p) const;
    float ClosestPoint(const vect2f& p, vect2f& closest) const;

    // Crossing with the segment a->b: the fraction along a->b of the crossing
    // (ends included), written to hit, or -1. Collinear overlapping segments
    // report 1.0 with b as the point.
    float IntersectParam(const vect2f& a, const vect2f& b, vect2f& hit) const;
    bool Intersects(const Segment& other, vect2f& hit) const { return IntersectParam(other.m_start, other.m_end, hit) >= 0.0f; }

    // For even-odd inside tests: start.y < y <= end.y or end.y < y <= start.y.
    bool SpansY(float y) const;
    // Only meaningful on a segment that spans y.
    vect2f PointAtY(float y) const;

    // Circle contact; the normal points towards the centre. Touching counts.
    bool CollideCircle(const vect2f& centre, float radius, vect2f& normal, vect2f& contact) const;
    bool CollideCircleSimple(const vect2f& centre, float radius) const;
    bool CollideCircleNormal(const vect2f& centre, float radius, vect2f& normal) const;

    // "Segment" element with two "vect2f" children, start then end.
    TiXmlElement* WriteXML() const;
    void ReadXML(const TiXmlElement* element);

private:
    vect2f m_start;
    vect2f m_end;
    vect2f m_normal;
    float m_length = 0.0f;
};
