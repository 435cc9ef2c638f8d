/*
 * Draws a plain box and turns presses and pointer crossings over it into events. Both input
 * methods test the bounds, which are the bare rectangle, so a frame drawn outside it takes no
 * input.
 */
#include "ui/UIRectangle.h"

#include "render/GLDraw.h"

CUIRectangle::CUIRectangle(CUIParent* parent, const rectf& rect) : CUIElement(parent), m_rect(rect) {}

void CUIRectangle::SetStroke(float width, const CColour& colour)
{
    m_strokeWidth = width;
    m_strokeColour = colour;
}

void CUIRectangle::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    GetColour().ApplyGL();
    DrawRect(m_rect, true);
    if (m_strokeWidth != 0.0f)
    {
        m_strokeColour.ApplyGL();
        DrawRectFrame(m_rect, m_strokeWidth);
    }
}

bool CUIRectangle::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked() || !GetBounds().Contains(point))
    {
        return false;
    }
    if (button == 0 && pressed)
    {
        ReportEvent(UIE_ONCLICK);
    }
    // Left and right clicks stop at a panel even without a handler; a middle
    // click passes through to what lies below.
    return button == 0 || button == 1;
}

bool CUIRectangle::OnMouseMove(const vect2f& point)
{
    const bool inside = GetBounds().Contains(point);
    // Leaves m_hover as it was while input is blocked, so a crossing made meanwhile is reported by
    // the first move after the block ends.
    if (IsInputBlocked())
    {
        return false;
    }
    if (inside != m_hover)
    {
        ReportEvent(inside ? UIE_ONMOUSEOVER : UIE_ONMOUSEOUT);
    }
    m_hover = inside;
    return inside;
}
