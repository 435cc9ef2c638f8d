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
    const float length = v.Length();
    if (!(length > 0.0f) || std::isinf(length))
        return vect2f();
    return v * (1.0f / length);
}
