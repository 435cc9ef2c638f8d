/*
 * Draws a round sprite button and turns pointer input into click and hover events. OnMouseMove
 * maintains m_hovered and ApplyCommand maintains m_toggled; GetDrawColour combines the two at each
 * Draw.
 */
#include "ui/UIButton.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

CUIButton::CUIButton(CUIParent* parent, const vect2f& centre, float radius, const std::string& spriteName,
                     const std::string& tipText)
    : CUIElement(parent), m_centre(centre), m_radius(radius),
      m_sprite(CTextureManager::GetInstance().GetSprite(spriteName)), m_tipText(tipText)
{
    SetNamedColour("Highlite", CColour(1.0f, 0.9f, 0.1f, 1.0f));
    SetNamedColour("Toggle", CColour(1.0f, 0.5f, 0.3f, 1.0f));
}

void CUIButton::SetSprite(const std::string& spriteName)
{
    m_sprite = CTextureManager::GetInstance().GetSprite(spriteName);
}

// Hovering wins over toggling, so a toggled button shows its "Toggle" colour only once the pointer
// has left.
CColour CUIButton::GetDrawColour() const
{
    if (m_hovered)
    {
        return GetNamedColour("Highlite");
    }
    return m_toggled ? GetNamedColour("Toggle") : GetColour();
}

void CUIButton::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    glPushMatrix();
    glTranslatef(m_centre.x, m_centre.y, 0.0f);
    GetDrawColour().ApplyGL();
    m_sprite->DrawPixelAligned();
    glPopMatrix();
}

bool CUIButton::IsInside(const vect2f& point) const
{
    const float dx = point.x - m_centre.x;
    const float dy = point.y - m_centre.y;
    // Compares squares to avoid a root. With radius 10, an offset of (6, 8) gives 100 < 100, so
    // the rim is outside.
    return dx * dx + dy * dy < m_radius * m_radius;
}

bool CUIButton::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked() || button != 0 || !IsInside(point))
    {
        return false;
    }
    // A release inside is also consumed, but reports nothing.
    if (pressed)
    {
        ReportEvent(UIE_ONCLICK, true);
    }
    return true;
}

bool CUIButton::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    const bool inside = IsInside(point);
    if (inside != m_hovered)
    {
        // Reported only on a change, and before m_hovered is updated: a handler calling IsHovered
        // still sees the old state.
        ReportEvent(inside ? UIE_ONMOUSEOVER : UIE_ONMOUSEOUT, true);
    }
    m_hovered = inside;
    return inside;
}

bool CUIButton::ApplyCommand(int command, float value, const std::string& text)
{
    // The base class's result is dropped on purpose of the fixed true below.
    CUIElement::ApplyCommand(command, value, text);
    if (command == CMD_TOGGLE_ON)
    {
        m_toggled = true;
    }
    else if (command == CMD_TOGGLE_OFF)
    {
        m_toggled = false;
    }
    return true;
}
