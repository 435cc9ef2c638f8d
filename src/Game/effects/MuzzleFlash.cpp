/*
 * An animation effect whose position is corrected once, at construction.
 */
#include "effects/MuzzleFlash.h"

#include "effects/EffectPlacement.h"
#include "world/core/EntityWorld.h"

CMuzzleFlash::CMuzzleFlash(IEntityWorld* world, const vect2f& muzzle, float angleDegrees,
                           const std::string& animation)
    : CAnimationEffect(world, muzzle, angleDegrees, animation, "MuzzleFlash")
{
    // The offset reads m_animation, so it can only be added after the base constructor has run.
    m_pos += FrontEdgeOffset(m_animation, world ? world->GetBaseSpriteScale() : 1.0f, angleDegrees);
}
