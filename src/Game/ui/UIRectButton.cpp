/*
 * Draws a sprite and turns left presses inside a fixed rectangle into a text for the owner. The
 * same m_rect places the sprite and bounds the pointer tests, and OnMouseMove stores the hover
 * state that Draw turns into a tint.
 */
#include "ui/UIRectButton.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <cmath>

CUIRectButton::CUIRectButton(CUIParent* parent, const rectf& rect, const std::string& spriteName,
                             const std::string& text, const std::string& clickText)
    : CUIElement(parent), m_rect(rect), m_sprite(CTextureManager::GetInstance().GetSprite(spriteName)),
      m_text(text), m_clickText(clickText)
{
}

vect2f CUIRectButton::GetSpriteOrigin() const
{
    // An x range of 10 to 25 gives 17, and -3 to 0 gives -2, since floor rounds down below zero
    // too.
    return vect2f(std::floor((m_rect.minX + m_rect.maxX) * 0.5f),
                  std::floor((m_rect.minY + m_rect.maxY) * 0.5f));
}

void CUIRectButton::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    // Left set afterwards, as the widgets drawn next expect to set their own.
    if (m_hovered)
    {
        glColor3f(1.0f, 0.9f, 0.1f);
    }
    else
    {
        glColor3f(1.0f, 1.0f, 1.0f);
    }
    const vect2f origin = GetSpriteOrigin();
    glPushMatrix();
    glTranslatef(origin.x, origin.y, 0.0f);
    m_sprite->DrawPixelAligned();
    glPopMatrix();
}

bool CUIRectButton::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked() || button != 0 || !m_rect.Contains(point))
    {
        return false;
    }
    if (pressed)
    {
        ReportText(m_clickText);
    }
    // A release inside is taken as well, but sends nothing.
    return true;
}

bool CUIRectButton::OnMouseMove(const vect2f& point)
{
    if (!IsVisible())
    {
        return false;
    }
    m_hovered = m_rect.Contains(point);
    return m_hovered;
}

bool CUIRectButton::ApplyCommand(int command, float value, const std::string& text)
{
    // The base class still carries out the command; only its answer is dropped.
    CUIElement::ApplyCommand(command, value, text);
    return true;
}
