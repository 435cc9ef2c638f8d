/*
 * Moves a composite widget's parts by its position: drawing translates by it, pointer input has it
 * subtracted, and the parts' bounds have it added. With the position at (100, 50), a pointer at
 * (110, 60) is dispatched to the parts as (10, 10).
 */
#include "ui/UIOffsetComposite.h"

#include "render/GL.h"

// The container part reports to the widget's own proxy part.
CUIOffsetComposite::CUIOffsetComposite(CUIParent* parent) : CUIElement(parent), CUIParent(this) {}

void CUIOffsetComposite::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    glPushMatrix();
    glTranslatef(m_position.x, m_position.y, 0.0f);
    DrawChildren();
    glPopMatrix();
}

bool CUIOffsetComposite::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseButton(button, point - m_position, pressed);
}

bool CUIOffsetComposite::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseMove(point - m_position);
}

rectf CUIOffsetComposite::GetOffsetPartBounds() const
{
    // The base is named because a derived GetBounds may itself be the caller.
    const rectf bounds = CUIParent::GetBounds();
    return rectf(bounds.minX + m_position.x, bounds.maxX + m_position.x, bounds.minY + m_position.y,
                 bounds.maxY + m_position.y);
}
