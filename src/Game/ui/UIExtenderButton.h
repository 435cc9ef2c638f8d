#pragma once

#include "ui/UIOffsetComposite.h"

#include <string>

// A button that shows or hides its template's part "Extender" (a panel that
// folds out) when its rectangle is clicked. The template
// ("ExtenderButtonWidgetFile") reports "TextMouseOver", "TextMouseOut" and
// "RectClick"; the part "Text" is recoloured by state. Drawn at its offset,
// but it reports empty bounds so that the folded-out panel never widens the
// bounds of the container it sits in.
class CUIExtenderButton : public CUIOffsetComposite
{
public:
    explicit CUIExtenderButton(CUIParent* parent);

    CUIExtenderButton* ToCUIExtenderButton() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetText(const std::string& text);
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }
    // Selected means extended: the "Extender" part shows.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    void UpdateState();

private:
    bool m_highlighted = false;
    bool m_selected = false;
};
