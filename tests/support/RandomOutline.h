#pragma once

#include "engine/RandomGenerator.h"
#include "engine/Vect2f.h"
#include "map/Polygon.h"

// A star-shaped outline around the centre: convex (one radius) or concave
// (a radius per point), 3 to 12 points at random angles, in the winding the
// sorted angles give. The draws from the generator are fixed, so a seed always
// gives the same outline.
CPolygon RandomStarOutline(CRandomGenerator& random, const vect2f& centre);
