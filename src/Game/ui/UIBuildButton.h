#pragma once

#include "ui/BuildButtonWidget.h"
#include "ui/UIOffsetComposite.h"

#include <string>

// The icon button of the HUD: the entries of the build, training, research
// and command menus, the chopper button and the purchase buttons. Its look is
// a template chosen by style (see TemplateConstant) whose "Icon" reports
// "IconMouseOver", "IconMouseOut" and "IconClick"; the parts "Icon", "Text"
// and "TextIcon" take the swatch "<state><part>" of the button's state.
//
// A disabled button keeps its other flags underneath and refuses the pointer
// altogether, so it stays highlighted until a later "IconMouseOut".
class CUIBuildButton : public CUIOffsetComposite, public IUIBuildButton
{
public:
    CUIBuildButton(CUIParent* parent, const std::string& style);

    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    // The parts' bounds moved by the offset.
    rectf GetBounds() const override { return GetOffsetPartBounds(); }
    CUIBuildButton* ToCUIBuildButton() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // The sprite of the "Icon" part, at the part's own size.
    void SetIcon(const std::string& spriteName) override;
    void SetText(const std::string& text) override;
    // Each recolours only when the flag changes.
    void SetHighlighted(bool highlighted);
    void SetSelected(bool selected) override;
    void SetDisabled(bool disabled) override;
    void SetAlternate(bool alternate);
    bool IsHighlighted() const { return m_highlighted; }
    bool IsSelected() const { return m_selected; }
    bool IsDisabled() const { return m_disabled; }
    bool IsAlternate() const { return m_alternate; }

    // "Disabled" over "Selected" over "Highlighted" over "AltNormal" over "Normal".
    std::string GetStateName() const;
    void UpdateState();

    // The constant naming the template of a style; the comparison is exact,
    // and any other style falls back to "BuildButtonWidgetFile".
    static std::string TemplateConstant(const std::string& style);

private:
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_disabled = false;
    bool m_alternate = false;
};
