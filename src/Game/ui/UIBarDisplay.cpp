/*
 * Draws a clamped fraction as layered rectangles: the background, the solid fill, the optional
 * transition band and finally the frame over them.
 */
#include "ui/UIBarDisplay.h"

#include "engine/MathUtil.h"
#include "render/GLDraw.h"

CUIBarDisplay::CUIBarDisplay(CUIParent* parent, const rectf& rect) : CUIElement(parent), m_rect(rect) {}

void CUIBarDisplay::SetValue(float value)
{
    m_value = Clamp(value, 0.0f, 1.0f);
}

void CUIBarDisplay::SetTransition(float transition)
{
    m_transition = Clamp(transition, 0.0f, 1.0f);
}

void CUIBarDisplay::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    const float width = m_rect.GetWidth();
    GetNamedColour("BarBack").ApplyGL();
    DrawRect(m_rect, true);
    if (m_value > 0.0f)
    {
        // The band is cut from the fill, not added to it: with a width of 100, value 0.8 and
        // transition 0.25, solid runs to 60 and the band from there to 80.
        const float solidEnd = m_rect.minX + (1.0f - m_transition) * width * m_value;
        GetNamedColour("BarSolid").ApplyGL();
        DrawRect(rectf(m_rect.minX, solidEnd, m_rect.minY, m_rect.maxY), true);
        if (m_transition > 0.0f)
        {
            GetNamedColour("BarTransition").ApplyGL();
            DrawRect(rectf(solidEnd, m_rect.minX + width * m_value, m_rect.minY, m_rect.maxY), true);
        }
    }
    GetNamedColour("BarSolid").ApplyGL();
    DrawRectFrame(m_rect, -1.0f);
}
