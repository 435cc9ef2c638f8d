/*
 * Offsets by half the scaled frame width along an angle: a frame 40 wide at scale 0.5 and 0
 * degrees gives (10, 0).
 */
#include "effects/EffectPlacement.h"

#include "engine/MathUtil.h"
#include "render/AnimationPlayer.h"
#include "render/Sprite.h"

vect2f FrontEdgeOffset(const CAnimationPlayer& animation, float baseSpriteScale, float angleDegrees)
{
    if (!animation.HasFrames())
        return vect2f();
    const CSprite* frame = animation.GetCurrentSprite();
    if (!frame)
        return vect2f();
    return MakePolar(frame->GetWidth() * 0.5f * baseSpriteScale, angleDegrees * DEG2RAD);
}
