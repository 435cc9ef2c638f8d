/*
 * Tracks whether the pointer lies in a fixed rectangle and draws an optional sprite at its centre,
 * floored to whole pixels.
 */
#include "ui/UIHotspot.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <cmath>

CUIHotspot::CUIHotspot(CUIParent* parent, const rectf& rect, const std::string& spriteName,
                       const std::string& text)
    : CUIElement(parent), m_rect(rect), m_text(text),
      m_sprite(spriteName.empty() ? nullptr : CTextureManager::GetInstance().GetSprite(spriteName))
{
}

void CUIHotspot::Draw()
{
    if (m_sprite == nullptr)
    {
        return;
    }
    const vect2f centre = m_rect.GetCentre();
    glPushMatrix();
    glTranslatef(std::floor(centre.x), std::floor(centre.y), 0.0f);
    // The current colour is GL state that outlasts a draw, so white clears any tint left by an
    // earlier widget.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_sprite->DrawPixelAligned();
    glPopMatrix();
}

bool CUIHotspot::OnMouseMove(const vect2f& point)
{
    // Edges count as inside, so a point on a border shared by two hotspots hovers both.
    m_hovered =
        point.x >= m_rect.minX && point.x <= m_rect.maxX && point.y >= m_rect.minY && point.y <= m_rect.maxY;
    return false;
}
