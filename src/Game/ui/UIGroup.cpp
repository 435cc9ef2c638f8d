/*
 * Passes drawing and pointer input on to the child widgets, with points unshifted; hiding stops
 * the drawing and blocked input stops the dispatch.
 */
#include "ui/UIGroup.h"

// Without a parent the container part starts with a null proxy.
CUIGroup::CUIGroup(CUIParent* parent)
    : CUIElement(parent), CUIParent(parent != nullptr ? parent->GetProxy() : nullptr)
{
}

void CUIGroup::Draw()
{
    if (IsVisible())
    {
        DrawChildren();
    }
}

bool CUIGroup::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseButton(button, point, pressed);
}

bool CUIGroup::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseMove(point);
}
