/*
 * Pulses a sprite's size on a sine of the elapsed milliseconds, drawing it only while its target
 * is shown.
 */
#include "ui/UIImageWobbler.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <cmath>

CUIImageWobbler::CUIImageWobbler(CUIParent* parent) : CUIElement(parent) {}

void CUIImageWobbler::SetSprite(const std::string& spriteName)
{
    m_sprite = CTextureManager::GetInstance().GetSprite(spriteName);
}

void CUIImageWobbler::Update(int dt)
{
    m_elapsed += dt;
}

float CUIImageWobbler::GetCurrentScale() const
{
    // One full turn takes 500 ms. At 0 ms s is 0.5 and the factor 1.0; at 125 ms it peaks at 1.1,
    // and at 375 ms it bottoms at 0.9, each times m_scale.
    const float angle = static_cast<float>(m_elapsed) / 500.0f * 2.0f * 3.1415927f;
    const float s = std::sin(angle) * 0.5f + 0.5f;
    return ((1.0f - s) * 0.9f + s * 1.1f) * m_scale;
}

void CUIImageWobbler::Draw()
{
    if (!IsVisible() || m_sprite == nullptr || !m_target.IsShown())
    {
        return;
    }
    glPushMatrix();
    glTranslatef(std::floor(m_position.x), std::floor(m_position.y), 0.0f);
    GetColour().ApplyGL();
    m_sprite->DrawScaled(GetCurrentScale());
    glPopMatrix();
}
