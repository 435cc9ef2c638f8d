/*
 * Draws a named sprite scaled to a rectangle and turns the mouse over that rectangle into events.
 * The sprite's raw size is what SetSprite, FitToFrame and Draw calculate with, while the rectangle
 * serves both as the drawn area and as the hit area. A remembered hover flag reduces mouse moves
 * to one event for each crossing of the edge.
 */
#include "ui/UIBitmap.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

CUIBitmap::CUIBitmap(CUIParent* parent, const rectf& rect, const std::string& spriteName)
    : CUIElement(parent), m_rect(rect), m_sprite(CTextureManager::GetInstance().GetSprite(spriteName))
{
}

void CUIBitmap::SetSprite(const std::string& spriteName, bool resize)
{
    m_sprite = CTextureManager::GetInstance().GetSprite(spriteName);
    if (resize)
    {
        m_rect.SetCentred(m_rect.GetCentre(), m_sprite->GetRawWidth(), m_sprite->GetRawHeight());
    }
}

void CUIBitmap::FitToFrame(const rectf& frame)
{
    const float rawWidth = m_sprite->GetRawWidth();
    const float rawHeight = m_sprite->GetRawHeight();
    const float w = frame.GetWidth();
    const float h = frame.GetHeight();
    if (rawWidth <= 0.0f || rawHeight <= 0.0f)
    {
        // No proportions to keep (the empty sprite): fill the frame.
        m_rect = frame;
        return;
    }
    const float aspect = rawWidth / rawHeight;
    // Starts by matching the widths. A 100 by 200 sprite in a 100 by 100 frame stays 100 wide and
    // becomes 200 high.
    float width = w;
    float height = w / aspect;
    if (w / h <= aspect)
    {
        // The sprite is relatively wider: the heights meet.
        height = h;
        // A 200 by 100 sprite in the same square frame becomes 200 wide and 100 high, running 50
        // over on each side.
        width = h * aspect;
    }
    m_rect.SetCentred(frame.GetCentre(), width, height);
}

void CUIBitmap::Draw()
{
    if (!IsVisible() || m_sprite == nullptr)
    {
        return;
    }
    const float rawWidth = m_sprite->GetRawWidth();
    const float rawHeight = m_sprite->GetRawHeight();
    if (rawWidth <= 0.0f || rawHeight <= 0.0f)
    {
        // The empty sprite of an unknown name: nothing to stretch.
        return;
    }
    const vect2f centre = m_rect.GetCentre();
    glPushMatrix();
    glTranslatef(centre.x, centre.y, 0.0f);
    GetColour().ApplyGL();
    // Each axis has its own factor, so the proportions follow the rectangle: a raw width of 64 in
    // a width of 128 is scaled by 2.
    m_sprite->DrawScaledXY(m_rect.GetWidth() / rawWidth, m_rect.GetHeight() / rawHeight);
    glPopMatrix();
}

bool CUIBitmap::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked() || !GetBounds().Contains(point))
    {
        return false;
    }
    if (button == 0 && pressed)
    {
        ReportEvent(UIE_ONCLICK);
    }
    // A picture takes every click on it, so the widgets below never see it.
    return true;
}

bool CUIBitmap::OnMouseMove(const vect2f& point)
{
    const bool inside = m_rect.Contains(point);
    // Leaves before the flag is updated, so a crossing made while input is blocked is reported by
    // the first move after the block ends, if the pointer is still on the other side.
    if (IsInputBlocked())
    {
        return false;
    }
    if (inside != m_hovered)
    {
        ReportEvent(inside ? UIE_ONMOUSEOVER : UIE_ONMOUSEOUT);
    }
    m_hovered = inside;
    return false;
}
