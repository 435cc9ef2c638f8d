/*
 * Draws a round button as a sprite and tests the pointer against a circle sized from it.
 * OnMouseMove stores the hover state that Draw uses to choose the sprite, and a left press goes to
 * the proxy as the click text.
 */
#include "ui/UIImageButton.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "ui/UIProxy.h"

CUIImageButton::CUIImageButton(CUIParent* parent) : CUIElement(parent) {}

CUIImageButton::CUIImageButton(CUIParent* parent, const vect2f& centre, const std::string& spriteName)
    : CUIElement(parent), m_position(centre)
{
    SetSprite(spriteName);
}

void CUIImageButton::SetSprite(const std::string& spriteName)
{
    m_sprite = CTextureManager::GetInstance().GetSprite(spriteName);
    // The hover sprite never changes the radius, so the reach stays the same when the picture
    // switches.
    m_radius = m_sprite != nullptr ? m_sprite->GetWidth() / 2.0f : 0.0f;
}

void CUIImageButton::SetHoverSprite(const std::string& spriteName)
{
    CTextureManager& textures = CTextureManager::GetInstance();
    // The name is checked before the lookup; null makes Draw fall back to the normal sprite.
    m_hoverSprite =
        !spriteName.empty() && textures.HasSprite(spriteName) ? textures.GetSprite(spriteName) : nullptr;
}

bool CUIImageButton::Reaches(const vect2f& point) const
{
    const vect2f d = point - m_position;
    // Comparing squares avoids a root: with radius 20, a point 12 and 15 away gives 369 < 400 and
    // is inside. The strict test means a button with no sprite, radius 0, reaches nothing.
    return d.x * d.x + d.y * d.y < m_radius * m_radius;
}

void CUIImageButton::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    CSprite* sprite = m_hovered && m_hoverSprite != nullptr ? m_hoverSprite : m_sprite;
    if (sprite == nullptr)
    {
        return;
    }
    glPushMatrix();
    glTranslatef(m_position.x, m_position.y, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    sprite->DrawPixelAligned();
    glPopMatrix();
}

bool CUIImageButton::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked() || button != 0 || !Reaches(point))
    {
        return false;
    }
    // The release is taken as well but reports nothing, so one click sends one event.
    if (pressed && GetProxy() != nullptr)
    {
        GetProxy()->OnUIEvent(GetEventHandler(UIE_ONCLICK), this);
    }
    return true;
}

bool CUIImageButton::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    m_hovered = Reaches(point);
    return m_hovered;
}
