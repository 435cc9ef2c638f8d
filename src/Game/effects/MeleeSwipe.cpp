/*
 * Plays one animation in front of an attacker and kills itself on the first update that finds it
 * finished.
 */
#include "effects/MeleeSwipe.h"

#include "effects/EffectPlacement.h"
#include "world/core/EntityWorld.h"

CMeleeSwipe::CMeleeSwipe(IEntityWorld* world, const vect2f& position, float angleDegrees,
                         const std::string& animation)
    : CEntity(world)
{
    m_drawLayer = kDrawLayer;
    // Effects stay out of the grid: area queries never see them.
    SetFlag(false, EF_IN_GRID);
    SetAnimationByName(animation, true);
    // The offset is measured on m_animation, so the animation has to be set before this line.
    m_pos = position + FrontEdgeOffset(m_animation, world ? world->GetBaseSpriteScale() : 1.0f, angleDegrees);
    m_angle = angleDegrees;
}

void CMeleeSwipe::Update(int dt)
{
    if (m_animation.IsFinished())
        Kill();
    CEntity::Update(dt);
}
