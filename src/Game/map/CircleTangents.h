#pragma once

#include "engine/Vect2f.h"

// Offset from the centre c to the point where a tangent from q touches the
// circle (c, r); side picks which of the two. NaN components when q lies
// inside the circle.
vect2f CircleTangentOffset(const vect2f& c, float r, const vect2f& q, bool side);

// A common tangent of two circles: t1 and t2 are the offsets of its touching
// points from c1 and c2. crossing asks for the tangent that passes between
// the circles; side picks which of the two such tangents (the one on the
// right of c1 -> c2 when true). False when the circles are too close for it.
bool CircleCircleTangent(const vect2f& c1, float r1, const vect2f& c2, float r2, bool crossing, bool side,
                         vect2f& t1, vect2f& t2);
