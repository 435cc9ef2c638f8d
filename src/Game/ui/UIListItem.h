#pragma once

#include "ui/UIOffsetComposite.h"

#include <string>

// One selectable line of a list, drawn from a template chosen by its style
// (see TemplateConstant) at its offset. Its parts report "Click",
// "MouseOver" and "MouseOut"; it recolours "Text", "Background" and
// "Outline" by state and reports its own handler texts to its owner.
class CUIListItem : public CUIOffsetComposite
{
public:
    CUIListItem(CUIParent* parent, const std::string& style);

    // The parts' bounds moved by the offset.
    rectf GetBounds() const override { return GetOffsetPartBounds(); }
    CUIListItem* ToCUIListItem() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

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
    bool m_highlighted = false;
    bool m_selected = false;
};
