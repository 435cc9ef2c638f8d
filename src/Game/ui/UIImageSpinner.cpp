/*
 * Advances a named animation with the update time and draws its current frame at a fixed centre.
 */
#include "ui/UIImageSpinner.h"

#include "render/GL.h"
#include "render/TextureManager.h"

#include <cmath>

CUIImageSpinner::CUIImageSpinner(CUIParent* parent) : CUIElement(parent) {}

CUIImageSpinner::CUIImageSpinner(CUIParent* parent, const vect2f& centre, const std::string& animationName)
    : CUIElement(parent), m_position(centre)
{
    SetAnimation(animationName);
}

void CUIImageSpinner::SetAnimation(const std::string& animationName)
{
    m_animation.SetAnimation(CTextureManager::GetInstance().GetAnimation(animationName));
}

void CUIImageSpinner::Update(int dt)
{
    // The player has no animation until SetAnimation is called, so it is tested before being
    // advanced.
    if (m_animation.GetAnimation() != nullptr)
    {
        m_animation.Update(dt);
    }
}

void CUIImageSpinner::Draw()
{
    // An animation can be set and still have no frames, so both are checked before drawing.
    if (!IsVisible() || m_animation.GetAnimation() == nullptr || !m_animation.HasFrames())
    {
        return;
    }
    glPushMatrix();
    // Flooring puts a centre with a fractional part on whole pixels.
    glTranslatef(std::floor(m_position.x), std::floor(m_position.y), 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_animation.DrawPixelAligned();
    glPopMatrix();
}
