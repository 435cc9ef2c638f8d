#pragma once

#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <string>

// A button that shows or hides its template's part "Extender" (a panel that
// folds out) when its rectangle is clicked. The template
// ("ExtenderButtonWidgetFile") reports "TextMouseOver", "TextMouseOut" and
// "RectClick"; the part "Text" is recoloured by state. Drawn at its offset,
// but it reports empty bounds so that the folded-out panel never widens the
// bounds of the container it sits in.
class CUIExtenderButton : public CUIElement, public CUIParent, public CUIProxy
{
public:
    explicit CUIExtenderButton(CUIParent* parent);

    void Update(int dt) override { CUIParent::Update(dt); }
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    rectf GetBounds() const override { return CUIElement::GetBounds(); }
    CUIExtenderButton* ToCUIExtenderButton() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetPosition(const vect2f& position) { m_position = position; }
    void SetText(const std::string& text);
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }
    // Selected means extended: the "Extender" part shows.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    void UpdateState();

private:
    vect2f m_position;
    bool m_highlighted = false;
    bool m_selected = false;
};
