#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "ui/UIElement.h"

// A filled, optionally framed rectangle: panels, backgrounds, highlight boxes,
// the box behind the text menu and the world's drag-selection box. It takes
// left and right clicks landing on it (so they stop there) and the hover, and
// reports onclick, onmouseover and onmouseout when they are set. The fill is
// the main colour.
class CUIRectangle : public CUIElement
{
public:
    CUIRectangle(CUIParent* parent, const rectf& rect);

    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    rectf GetBounds() const override { return m_rect; }
    CUIRectangle* ToCUIRectangle() override { return this; }

    void SetRect(const rectf& rect) { m_rect = rect; }
    rectf GetRect() const { return m_rect; }
    // width 0: no frame; > 0 outside the rectangle, < 0 inside it.
    void SetStroke(float width, const CColour& colour);
    float GetStrokeWidth() const { return m_strokeWidth; }

private:
    rectf m_rect;
    float m_strokeWidth = 0.0f;
    CColour m_strokeColour;
    bool m_hover = false;
};
