#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"

#include <string>

class CSprite;

// What the effects look up and mix for their looks: named sprites and
// colours (an unknown name draws as the empty sprite or the default colour,
// and is logged once by its manager), colour blends and headings.
namespace EffectLook
{
const CSprite* Sprite(const std::string& name);
const CColour& Colour(const std::string& name);
// The direction of v in radians, in (0, 2 pi]: a heading along the x axis or
// below it counts a whole turn more, as the effects have always measured it.
float Heading(const vect2f& v);
// v times its fast inverse square root (vect2f::Normalize), as every effect
// normalises: (0, 0) stays (0, 0), and a vector that is not a number or
// whose square overflows gives (0, 0) as well.
vect2f Direction(const vect2f& v);
} // namespace EffectLook
