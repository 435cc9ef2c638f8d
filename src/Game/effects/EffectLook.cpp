#include "effects/EffectLook.h"

#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "render/TextureManager.h"

#include <cmath>

const CSprite* EffectLook::Sprite(const std::string& name)
{
    return CTextureManager::GetInstance().GetSprite(name);
}

const CColour& EffectLook::Colour(const std::string& name)
{
    return CColourManager::GetInstance().GetColour(name);
}

float EffectLook::Heading(const vect2f& v)
{
    const float angle = std::atan2(v.y, v.x);
    return v.y <= 0.0f ? angle + TWO_PI : angle;
}

vect2f EffectLook::Direction(const vect2f& v)
{
    vect2f direction = v;
    direction.Normalize();
    // Not a number, or a square too large for a float: no direction to give,
    // and a velocity of infinity or not-a-number would reach the positions.
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y))
        return vect2f();
    return direction;
}
