#pragma once

#include "effects/AnimationEffect.h"

// The flash at the end of a gun: an animation effect always in the colour
// "MuzzleFlash", moved forward by half its first frame's drawn width so that
// its back edge sits at the muzzle. The weapon chooses the animation.
class CMuzzleFlash : public CAnimationEffect
{
public:
    CMuzzleFlash(IEntityWorld* world, const vect2f& muzzle, float angleDegrees, const std::string& animation);
};
