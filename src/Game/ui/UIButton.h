#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"
#include "ui/UIElement.h"

#include <string>

class CSprite;

// A round clickable sprite: a centre, a radius and a sprite, drawn in the
// "Highlite" colour while the pointer is over the disc, else in "Toggle" while
// toggled on (ApplyCommand 2 on, 3 off), else in the main colour. It reports
// onclick on a left press inside, and onmouseover / onmouseout, each even when
// the handler text is empty.
class CUIButton : public CUIElement
{
public:
    enum
    {
        CMD_TOGGLE_ON = 2,
        CMD_TOGGLE_OFF = 3,
    };

    // tipText is kept for owners that show it; the button never does.
    CUIButton(CUIParent* parent, const vect2f& centre, float radius, const std::string& spriteName,
              const std::string& tipText);

    // A sprite button has no colour fade.
    void Update(int) override {}
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    // Every command counts as handled.
    bool ApplyCommand(int command, float value, const std::string& text) override;

    void SetSprite(const std::string& spriteName);
    void SetHighliteColour(const CColour& colour) { SetNamedColour("Highlite", colour); }
    void SetToggleColour(const CColour& colour) { SetNamedColour("Toggle", colour); }
    const std::string& GetTipText() const { return m_tipText; }
    vect2f GetCentre() const { return m_centre; }
    float GetRadius() const { return m_radius; }
    bool IsToggled() const { return m_toggled; }
    bool IsHovered() const { return m_hovered; }
    // The colour the next Draw uses.
    CColour GetDrawColour() const;

private:
    // Strictly inside: a point on the rim is outside.
    bool IsInside(const vect2f& point) const;

    vect2f m_centre;
    float m_radius = 0.0f;
    CSprite* m_sprite = nullptr;
    std::string m_tipText;
    bool m_hovered = false;
    bool m_toggled = false;
};
