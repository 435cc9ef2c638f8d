#pragma once

#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <string>

// One selectable line of a list, drawn from a template chosen by its style
// (see TemplateConstant) at its offset. Its parts report "Click",
// "MouseOver" and "MouseOut"; it recolours "Text", "Background" and
// "Outline" by state and reports its own handler texts to its owner.
class CUIListItem : public CUIElement, public CUIParent, public CUIProxy
{
public:
    CUIListItem(CUIParent* parent, const std::string& style);

    void Update(int dt) override { CUIParent::Update(dt); }
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    // The parts' bounds moved by the offset.
    rectf GetBounds() const override;
    CUIListItem* ToCUIListItem() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetPosition(const vect2f& position) { m_position = position; }
    vect2f GetPosition() const { return m_position; }
    void SetText(const std::string& text);
    // Each recolours only when the flag changes.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }
    void UpdateState();

    // The constant naming the template of a style; the comparison is exact,
    // and any other style falls back to "ListitemWidgetFile".
    static std::string TemplateConstant(const std::string& style);

private:
    vect2f m_position;
    bool m_highlighted = false;
    bool m_selected = false;
};
