#pragma once

#include "engine/Vect2f.h"

class CAnimationPlayer;

// How far in front of a point an effect that starts there is drawn: half the
// drawn width of the player's current frame along the angle (degrees), so
// that the frame's back edge sits on the point. Nothing without frames.
vect2f FrontEdgeOffset(const CAnimationPlayer& animation, float baseSpriteScale, float angleDegrees);
