#include "map/CircleTangents.h"

#include <cmath>

vect2f CircleTangentOffset(const vect2f& c, float r, const vect2f& q, bool side)
{
    const vect2f toQ = q - c;
    const float d = toQ.Length();
    const vect2f u = vect2f(toQ).Normalize();
    const vect2f v = side ? vect2f(u.y, -u.x) : vect2f(-u.y, u.x);
    return u * (r * r / d) + v * (r * std::sqrt(d * d - r * r) / d);
}

bool CircleCircleTangent(const vect2f& c1, float r1, const vect2f& c2, float r2, bool crossing, bool side,
                         vect2f& t1, vect2f& t2)
{
    const vect2f between = c2 - c1;
    const float e = between.Length();
    const vect2f u = vect2f(between).Normalize();
    const vect2f v(u.y, -u.x);
    const float s = crossing ? r1 + r2 : r1 - r2;
    // Circles on one centre have no tangent to offer either.
    if (!(e > 0.0f) || (crossing ? e < s : e < std::fabs(s)))
        return false;
    // Both offsets from the same unit normal of the tangent line, each scaled
    // by its own radius (not t1 * r2 / r1, which divides by zero for a circle
    // of radius 0). The other side's tangent is the mirror image across the
    // line of centres; turning the whole pair round instead would only be a
    // tangent for equal radii and no crossing.
    const float across = std::sqrt(1.0f - s * s / (e * e));
    const vect2f normal = u * (s / e) + v * (side ? across : -across);
    t1 = normal * r1;
    t2 = crossing ? -normal * r2 : normal * r2;
    return true;
}
