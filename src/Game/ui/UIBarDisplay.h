#pragma once

#include "engine/Rectf.h"
#include "ui/UIElement.h"

// A horizontal bar filled from the left to a fraction, with an optional band
// at the end of the fill in a second colour (what was just lost or is about
// to be gained). Colours are the named parts "BarBack", "BarSolid" and
// "BarTransition", which the screen file's description names.
class CUIBarDisplay : public CUIElement
{
public:
    CUIBarDisplay(CUIParent* parent, const rectf& rect);

    void Draw() override;
    // Clamped to [0, 1].
    void SetValue(float value) override;
    CUIBarDisplay* ToCUIBarDisplay() override { return this; }

    // The share of the filled part drawn in the transition colour, clamped to [0, 1].
    void SetTransition(float transition);
    float GetValue() const { return m_value; }
    float GetTransition() const { return m_transition; }
    rectf GetRect() const { return m_rect; }

private:
    rectf m_rect;
    float m_value = 0.0f;
    float m_transition = 0.0f;
};
